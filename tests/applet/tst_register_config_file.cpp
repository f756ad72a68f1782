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
    void applySetsOnlyTheGivenPositions_data();
    void applySetsOnlyTheGivenPositions();
    void roundTrip();
    void longLineImports();
    void fileNames();
    void acceptableName_data();
    void acceptableName();
};

void TestRegisterConfigFile::lineHasBitZeroFirst()
{
    Register reg(16, QStringLiteral("REG01"), 0);
    reg.setUInt(0x0003, true);
    QCOMPARE(RegisterConfigFile::line(QStringLiteral("REG01"), reg),
             QByteArray("REG01::1100000000000000\n"));
}

void TestRegisterConfigFile::parse_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<QByteArray>>("bits");

    QTest::newRow("lf") << QByteArray("A::10\nB::0011\n") << QStringList{"A", "B"}
                        << QList<QByteArray>{"10", "0011"};
    QTest::newRow("cr lf") << QByteArray("A::10\r\nB::0011\r\n") << QStringList{"A", "B"}
                           << QList<QByteArray>{"10", "0011"};
    QTest::newRow("no final line feed") << QByteArray("A::1") << QStringList{"A"}
                                        << QList<QByteArray>{"1"};
    QTest::newRow("skipped lines")
        << QByteArray("\nplain\nA::1::0\n::\nB::01\n") << QStringList{"", "B"}
        << QList<QByteArray>{"", "01"};
    QTest::newRow("stops at a zero byte") << QByteArray("A::1\nB::0\0C::1\n", 16)
                                          << QStringList{"A", "B"} << QList<QByteArray>{"1", "0"};
    QTest::newRow("empty") << QByteArray() << QStringList{} << QList<QByteArray>{};
}

void TestRegisterConfigFile::parse()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, names);
    QFETCH(QList<QByteArray>, bits);

    const QList<Line> lines = RegisterConfigFile::parse(content);
    QStringList gotNames;
    QList<QByteArray> gotBits;
    for (const Line &line : lines) {
        gotNames << line.name;
        gotBits << line.bits;
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotBits, bits);
}

void TestRegisterConfigFile::applySetsOnlyTheGivenPositions_data()
{
    QTest::addColumn<QByteArray>("bits");
    QTest::addColumn<uint>("before");
    QTest::addColumn<uint>("after");

    QTest::newRow("101 over ones") << QByteArray("101") << 0xFFFFu << 0xFFFDu;
    QTest::newRow("101 over zeros") << QByteArray("101") << 0x0000u << 0x0005u;
    QTest::newRow("other characters keep their bit")
        << QByteArray("1x0-1") << 0x000Eu << 0x001Bu;
    QTest::newRow("longer than the register") << QByteArray("00000000000000001111")
                                              << 0xFFFFu << 0x0000u;
}

void TestRegisterConfigFile::applySetsOnlyTheGivenPositions()
{
    QFETCH(QByteArray, bits);
    QFETCH(uint, before);
    QFETCH(uint, after);

    Register reg(16, QStringLiteral("REG"), 0);
    reg.setUInt(before, true);
    RegisterConfigFile::apply({QStringLiteral("REG"), bits}, reg);
    QCOMPARE(reg.toUInt(true), after);
}

void TestRegisterConfigFile::roundTrip()
{
    Register source(24, QStringLiteral("R"), 0);
    source.setUInt(0xA5C3E1, true);
    const QList<Line> lines = RegisterConfigFile::parse(
        RegisterConfigFile::line(QStringLiteral("R"), source).replace("\n", "\r\n"));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().name, QStringLiteral("R"));

    Register target(24, QStringLiteral("R"), 0);
    RegisterConfigFile::apply(lines.first(), target);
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
    QCOMPARE(lines.at(1).bits.size(), bits.size() - 1);

    Register reg(8, QStringLiteral("R"), 0);
    reg.setUInt(0xF1, true);
    RegisterConfigFile::apply(lines.at(1), reg);
    QCOMPARE(reg.toUInt(true), 0xF2u);
}

void TestRegisterConfigFile::fileNames()
{
    QCOMPARE(RegisterConfigFile::fileName(QStringLiteral("cfg.101"), QStringLiteral("SpiL552")),
             QStringLiteral("cfg.101.SpiL552"));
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
