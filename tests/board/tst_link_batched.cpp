// Several items in one line: lists of Variables, collected pin lines and the
// DIO sequencer commands, against the simulated board.
#include "board/ControlBoard.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "tests/support/SimulatedBoard.h"

#include <QtTest>

#include <memory>

namespace {

// Answers one sequencer variable with a fixed value and takes every set.
class FixedAnswer : public SimulatedBoard::Handler
{
public:
    // Overrides reading alone, so a set does not change what the next get returns.
    explicit FixedAnswer(QByteArray value) : answer(std::move(value)) {}
    QByteArray get(SimulatedBoard &, const QByteArray &) override { return answer; }
    QByteArray answer;
};

} // namespace

class TstLinkBatched : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimulatedBoard> sim;
    std::unique_ptr<ControlBoard> board;

    // With nothing received the index is -1, for which value() returns an empty array where at()
    // would be out of range.
    QByteArray lastLine() const { return sim->receivedLines().value(sim->lineCount() - 1); }

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.link.debug=false")); }
    void init()
    {
        sim = std::make_unique<SimulatedBoard>();
        QVERIFY(sim->start());
        board = std::make_unique<ControlBoard>();
        QVERIFY(board->connectBoard(sim->devicePath()));
        // Shortens the wait for exchanges that get no usable reply. It is set after connecting, so
        // the connection itself runs with the default.
        board->setTimeout(200);
    }
    void cleanup()
    {
        // The board goes first, while the device it is connected to still exists.
        board.reset();
        sim.reset();
    }

    void setVariablesOneLine()
    {
        Variable a(0, QStringLiteral("A"), QString(), -10, 10);
        a = 3.7; // integer type, stored directly
        Variable b(0.25, QStringLiteral("B"), QString(), -1e9, 1e9);
        Variable c(1000000.0, QStringLiteral("C"), QString(), -1e9, 1e9);
        Variable s;
        s.setName(QStringLiteral("S"));
        s.setValue(QByteArray("txt"));
        Variable unset;
        unset.setName(QStringLiteral("U"));
        // An unset Variable is not sent, so its name is missing from the reply.
        QVERIFY(!board->setVariables({ &a, &b, &c, &s, &unset }));
        // The four set Variables went out although the call returned false. Numbers are written in
        // short form (3.7 was cut to 3 by the integer type, 1000000 becomes 1e+06), and a space
        // follows each item, the last one included.
        QCOMPARE(lastLine(), QByteArray("set A=3 B=0.25 C=1e+06 S=txt "));
        QVERIFY(board->setVariables({ &a, &b }));
        // An empty list counts as a failure, not as nothing to do.
        QVERIFY(!board->setVariables({}));
    }

    // Every name must come back in the reply.
    void setVariablesChecksTheReply()
    {
        // Answers a set of B under another name, so the reply lacks B. The line has already gone
        // out by then: false does not mean that the board took no value.
        struct Renamer : SimulatedBoard::Handler
        {
            QByteArray set(SimulatedBoard &, const QByteArray &, const QByteArray &) override { return "X:ok"; }
        };
        sim->addHandler("B", std::make_shared<Renamer>());
        Variable a(1, QStringLiteral("A"), QString(), 0, 10);
        Variable b(2, QStringLiteral("B"), QString(), 0, 10);
        QVERIFY(!board->setVariables({ &a, &b }));
        QCOMPARE(lastLine(), QByteArray("set A=1 B=2 "));
    }

    void getVariables_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::newRow("both") << QByteArray("A=5 B=6") << true << 5.0 << 6.0;
        // Both Variables start at 9, so an expected 9 means untouched. They are updated one by
        // one: A takes its 5 even though the call as a whole fails.
        QTest::newRow("B missing: B kept") << QByteArray("A=5") << false << 5.0 << 9.0;
        QTest::newRow("not a number: kept") << QByteArray("A=x5 B=6") << false << 9.0 << 6.0;
        QTest::newRow("failed transaction: both kept") << QByteArray("err") << false << 9.0 << 9.0;
    }
    void getVariables()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, ok);
        QFETCH(double, a);
        QFETCH(double, b);
        // Registered without the trailing space that the sent line carries.
        sim->addCommand("get A B", [reply](SimulatedBoard &, const QByteArray &) { return reply; });
        Variable va(9, QStringLiteral("A"), QString(), 0, 100);
        Variable vb(9, QStringLiteral("B"), QString(), 0, 100);
        QList<Variable *> list { &va, &vb };
        QCOMPARE(board->getVariables(&list), ok);
        QCOMPARE(lastLine(), QByteArray("get A B "));
        QCOMPARE(va.value(), a);
        QCOMPARE(vb.value(), b);
    }

    void pinLinesCollect()
    {
        // With false as last argument the item is put aside and the call returns false, which here
        // means not sent yet. The call with true sends what was collected together with its own
        // item.
        QVERIFY(!board->setPin("DIO1", 1, false));
        QVERIFY(!board->setPin("DIO2", 0, false));
        QVERIFY(board->setPin("DIO3", 1, true));
        QCOMPARE(lastLine(), QByteArray("set DIO1=1 DIO2=0 DIO3=1 "));
        // The collection is emptied by sending, so DIO4 goes out alone.
        QVERIFY(board->setPin("DIO4", 7, true));
        QCOMPARE(lastLine(), QByteArray("set DIO4=7 "));
        QVERIFY(!board->setPinDirection("DIO1", 1, false));
        QVERIFY(board->setPinDirection("DIO2", 0, true));
        QCOMPARE(lastLine(), QByteArray("set DIO1DIR=1 DIO2DIR=0 "));
    }

    void sequencerLines()
    {
        // The numbers have fixed widths: 1 stays one digit, 2 and 3 are padded to four. The data
        // bytes follow as two hex digits each.
        QVERIFY(board->setDioSeq1("a", "b", "c", 1, 2, 3, QByteArray("\x01\xab", 2)));
        QCOMPARE(lastLine(), QByteArray("set DIOSEQ1=a,b,c,1,0002,0003,01ab"));
        QVERIFY(board->setDioSeq2("p", 5, 1, 7));
        QCOMPARE(lastLine(), QByteArray("set DIOSEQ2=p,0005,1,07"));
        // The value is repeated as often as the second argument says, in hex and padded with a
        // space to two characters: three times 5 gives " 5 5 5". The unit becomes a flag, 1 for ms
        // and 0 for us. A wider value is not cut, so 0x1ab twice gives 1ab1ab.
        QVERIFY(board->setDioSeq2Pattern("SEQ", 3, 5, "ms"));
        QCOMPARE(lastLine(), QByteArray("set DIOSEQ2=SEQ,1, 5 5 5"));
        QVERIFY(board->setDioSeq2Pattern("SEQ", 2, 0x1ab, "us"));
        QCOMPARE(lastLine(), QByteArray("set DIOSEQ2=SEQ,0,1ab1ab"));
    }

    void sequencerReads()
    {
        sim->setValue("DIOSEQ1", "01ab");
        QByteArray data;
        QVERIFY(board->getDioSeq1(&data));
        QCOMPARE(data, QByteArray("\x01\xab", 2));

        sim->addHandler("DIOSEQ52", std::make_shared<FixedAnswer>("77"));
        QByteArray reply;
        // Sends a set and then a get. The reply comes back as received, with the name in front,
        // unlike the decoded data of getDioSeq1() above.
        QVERIFY(board->dioSeq52(0, "x", 1, 2, &reply));
        QCOMPARE(sim->receivedLines().mid(sim->lineCount() - 2),
                 (QList<QByteArray> { "set DIOSEQ52=x,0001,0002", "get DIOSEQ52" }));
        QCOMPARE(reply, QByteArray("DIOSEQ52=77"));

        sim->addHandler("DIOSEQ9", std::make_shared<FixedAnswer>("ff0102"));
        QList<int> values;
        QVERIFY(board->dioSeq9("a", "b", 1, 2, 3, &values));
        QCOMPARE(sim->receivedLines().mid(sim->lineCount() - 2),
                 (QList<QByteArray> { "set DIOSEQ9=a,b,01,02,0003", "get DIOSEQ9" }));
        // Each pair of hex digits is one signed byte, so ff becomes -1.
        QCOMPARE(values, (QList<int> { -1, 1, 2 }));
        values.clear();
        // Four values are asked for but the answer holds three. The call still returns true, so a
        // caller has to look at the list as well.
        QVERIFY(board->dioSeq9("a", "b", 1, 2, 4, &values)); // wrong length: nothing entered
        QVERIFY(values.isEmpty());

        // The reply is decoded from hex into bytes. The 300 replaces the board's timeout of 200
        // and stays in force after the call.
        QVERIFY(board->dioSeq(4, "0a0b", 300, &reply));
        QCOMPARE(reply, QByteArray("\x0a\x0b"));
        QCOMPARE(board->timeout(), 300);
        // Without a place for the reply no get follows, so the set is the last line.
        QVERIFY(board->dioSeq(5, "01", 300, nullptr));
        QCOMPARE(lastLine(), QByteArray("set DIOSEQ5=01"));
    }

    void sequencerRegister()
    {
        Register reg(16, QStringLiteral("SEQREG"), 0);
        reg.setUInt(0x1234);
        // Taken before the call, because dioSeq6() overwrites the register with the board's answer
        // even when writing.
        const QString before = reg.toHex(true, false);
        sim->addHandler("DIOSEQ6", std::make_shared<FixedAnswer>("beef"));
        // With 'w' the register's content is sent after its width, where 16 is written in decimal
        // as 0016. The answer beef then replaces 0x1234.
        QVERIFY(board->dioSeq6("a", "b", "c", 'w', &reg));
        QCOMPARE(sim->receivedLines().mid(sim->lineCount() - 2),
                 (QList<QByteArray> { "set DIOSEQ6=a,b,c,0016," + before.toLatin1(), "get DIOSEQ6" }));
        QCOMPARE(reg.toHex(true, false), QStringLiteral("beef"));
        // With 'r' the word read takes the place of the content.
        QVERIFY(board->dioSeq6("a", "b", "c", 'r', &reg));
        QCOMPARE(sim->receivedLines().at(sim->lineCount() - 2), QByteArray("set DIOSEQ6=a,b,c,0016,read"));
        // A reply without data leaves the register alone.
        sim->addHandler("DIOSEQ6", std::make_shared<FixedAnswer>("zz"));
        QVERIFY(!board->dioSeq6("a", "b", "c", 'r', &reg));
        QCOMPARE(reg.toHex(true, false), QStringLiteral("beef"));
    }

    void pinProxy()
    {
        sim->setValue("DIO7", "1");
        // selectPin() returns the object that the read or write goes through, so both are chained
        // to the selection.
        QCOMPARE(board->selectPin("DIO7")->readSelectedPin(), 1);
        QVERIFY(board->selectPin("DIO7")->writeSelectedPin(0));
        QCOMPARE(sim->value("DIO7"), QByteArray("0"));
        QVERIFY(!board->selectPin("PWM0")->writeSelectedPin(1));
        // PWM0 is refused here: the write fails and the read gives 0. The value alone therefore
        // cannot tell a low pin from one that cannot be read.
        QCOMPARE(board->selectPin("PWM0")->readSelectedPin(), 0);
    }
};

QTEST_MAIN(TstLinkBatched)
#include "tst_link_batched.moc"
