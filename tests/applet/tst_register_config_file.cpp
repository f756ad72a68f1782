/*
 * Checks the text form a register is kept in: a name, "::", the bits as 0 and 1, and a line feed.
 * The tests go from a Register to its line and back, run the reader over whole file contents, and
 * check how file names are built and which are accepted. Each test builds its own registers and
 * text and touches no file on disk, so no state is shared.
 */
#include <QtTest>

#include "applet/RegisterConfigFile.h"
#include "model/Register.h"

using Line = RegisterConfigFile::Line;

class TestRegisterConfigFile : public QObject
{
    Q_OBJECT

private slots:
    void lineHasBitZeroFirst();
    void parse_data();
    void parse();
    void roundTrip();
    void longLineImports();
    void fileNames();
    void acceptableName_data();
    void acceptableName();
};

void TestRegisterConfigFile::lineHasBitZeroFirst()
{
    Register reg(16, QStringLiteral("REG01"), 0);
    // 0x0003 sets bits 0 and 1, which become the two leading ones; the 14 zeros after them fill
    // the line to the width of 16.
    reg.setUInt(0x0003, true);
    QCOMPARE(RegisterConfigFile::line(QStringLiteral("REG01"), reg),
             QByteArray("REG01::1100000000000000\n"));
}

// Every line that is not blank comes back, a broken one (no "::", or two)
// as not well formed with its text as the name: nothing is dropped unseen.
void TestRegisterConfigFile::parse_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<QByteArray>>("bits");
    QTest::addColumn<QList<bool>>("wellFormed");

    QTest::newRow("lf") << QByteArray("A::10\nB::0011\n") << QStringList{"A", "B"}
                        << QList<QByteArray>{"10", "0011"} << QList<bool>{true, true};
    QTest::newRow("cr lf") << QByteArray("A::10\r\nB::0011\r\n") << QStringList{"A", "B"}
                           << QList<QByteArray>{"10", "0011"} << QList<bool>{true, true};
    QTest::newRow("no final line feed") << QByteArray("A::1") << QStringList{"A"}
                                        << QList<QByteArray>{"1"} << QList<bool>{true};
    // Seven lines go in and five come out: the empty one and the one of blanks and a carriage
    // return are skipped. A bare "::" is well formed, with an empty name and no bits.
    QTest::newRow("broken lines kept")
        << QByteArray("\nplain\nA::1::0\n::\n  \r\nB::01\nREG01L5") << QStringList{"plain", "A::1::0", "", "B", "REG01L5"}
        << QList<QByteArray>{"", "", "", "01", ""} << QList<bool>{false, false, true, true, false};
    // The explicit length carries the bytes after the zero into the array; without it the
    // constructor would stop at the zero itself and the row would prove nothing about the reader.
    // 16 is the 15 characters plus the literal's closing zero.
    QTest::newRow("stops at a zero byte") << QByteArray("A::1\nB::0\0C::1\n", 16)
                                          << QStringList{"A", "B"} << QList<QByteArray>{"1", "0"}
                                          << QList<bool>{true, true};
    QTest::newRow("empty") << QByteArray() << QStringList{} << QList<QByteArray>{} << QList<bool>{};
}

void TestRegisterConfigFile::parse()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, names);
    QFETCH(QList<QByteArray>, bits);
    QFETCH(QList<bool>, wellFormed);

    const QList<Line> lines = RegisterConfigFile::parse(content);
    QStringList gotNames;
    QList<QByteArray> gotBits;
    QList<bool> gotFormed;
    for (const Line &line : lines) {
        gotNames << line.name;
        gotBits << line.bits;
        gotFormed << line.wellFormed;
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotBits, bits);
    QCOMPARE(gotFormed, wellFormed);
}

void TestRegisterConfigFile::roundTrip()
{
    Register source(24, QStringLiteral("R"), 0);
    // Read in the wrong bit order this value would come back as 0x87C3A5, so a swap in the writer
    // or the reader alone shows.
    source.setUInt(0xA5C3E1, true);
    const QList<Line> lines = RegisterConfigFile::parse(
        RegisterConfigFile::line(QStringLiteral("R"), source).replace("\n", "\r\n"));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().name, QStringLiteral("R"));

    Register target(24, QStringLiteral("R"), 0);
    target.setBinaryAtOnce(lines.first().bits, true);
    QCOMPARE(target.toUInt(true), 0xA5C3E1u);
}

void TestRegisterConfigFile::longLineImports()
{
    // A line far longer than any buffer a reader might use.
    const QByteArray bits = "01" + QByteArray(200000, '-') + "\r";
    const QByteArray content = "X::0\n" + QByteArray("R::") + bits + "\nY::1\n";
    const QList<Line> lines = RegisterConfigFile::parse(content);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(1).name, QStringLiteral("R"));
    // The carriage return is the one byte that goes: 200,003 bytes in, 200,002 out. The '-'
    // characters count as bits text here, so parse() does not filter them.
    QCOMPARE(lines.at(1).bits.size(), bits.size() - 1);
    QCOMPARE(lines.at(2).name, QStringLiteral("Y"));
}

void TestRegisterConfigFile::fileNames()
{
    QCOMPARE(RegisterConfigFile::fileName(QStringLiteral("cfg.101"), QStringLiteral("SpiL552")),
             QStringLiteral("cfg.101.SpiL552"));
    // No "101" is put in when the name lacks it, so this file would not match the filter checked
    // below.
    QCOMPARE(RegisterConfigFile::fileName(QStringLiteral("cfg"), QStringLiteral("SpiL552")),
             QStringLiteral("cfg.SpiL552"));
    QCOMPARE(RegisterConfigFile::nameFilter(QStringLiteral("SpiL552")),
             QStringLiteral("*.101.SpiL552"));
}

void TestRegisterConfigFile::acceptableName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("plain") << "cfg.101" << true;
    QTest::newRow("no suffix") << "cfg" << true;
    QTest::newRow("blank inside") << "my cfg.101" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("slash") << "sub/cfg.101" << false;
    QTest::newRow("absolute") << "/tmp/cfg.101" << false;
    QTest::newRow("backslash") << "sub\\cfg.101" << false;
    QTest::newRow("parent") << "../cfg.101" << false;
    QTest::newRow("dot dot alone") << ".." << false;
    // Two dots in a row are refused anywhere, even where they name no parent directory.
    QTest::newRow("dot dot inside") << "cfg..101" << false;
}

void TestRegisterConfigFile::acceptableName()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QCOMPARE(RegisterConfigFile::isAcceptableName(name), accepted);
}

QTEST_GUILESS_MAIN(TestRegisterConfigFile)
#include "tst_register_config_file.moc"
