#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

// Spreads a long test program's rows over several runs of it, which CTest
// runs side by side (lumatrix_test's SHARDS): with LUMATRIX_TEST_SHARD="k/n"
// in the environment (k from 1 to n) a run keeps every n-th row from the
// k-th on and skips the others. Without it a run keeps every row.
//
//     void init()
//     {
//         if (!TestShard::ownsNextRow())
//             QSKIP("another shard's row");
//         ...
//     }
//
// Rows are counted in the order Qt Test runs them, which is the same in
// every run of the program, so every row runs in exactly one shard.
class TestShard
{
public:
    static bool ownsNextRow()
    {
        static const std::pair<int, int> shard = fromEnvironment();
        static int row = 0;
        const auto [index, count] = shard;
        return count <= 1 || row++ % count == index;
    }

private:
    // {k - 1, n}, or {0, 1} for no shard or a text that is none.
    static std::pair<int, int> fromEnvironment()
    {
        const QList<QByteArray> parts = qgetenv("LUMATRIX_TEST_SHARD").split('/');
        if (parts.size() != 2)
            return { 0, 1 };
        bool indexOk = false;
        bool countOk = false;
        const int index = parts[0].toInt(&indexOk);
        const int count = parts[1].toInt(&countOk);
        if (!indexOk || !countOk || count < 1 || index < 1 || index > count)
            return { 0, 1 };
        return { index - 1, count };
    }
};
