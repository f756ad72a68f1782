// Board outputs per position: the exact lines the board sees for PWM,
// timer-wave and digital outputs, against the simulated board.
#include "board/ControlBoard.h"
#include "link/ChipLink.h"
#include "link/McuCommunicate.h"
#include "tests/support/SimulatedBoard.h"

#include <QtTest>

#include <memory>

// Tables of operations go through one dispatcher, run(), to the outputs object of the link, and
// the text the simulated board received is compared with the expected text. init() builds the
// simulated board, the board connected to it and the link over that board, each on top of the one
// before. An operation answers true when every line it sent was answered, also when it had none to
// send, and false when a line failed or no board is connected. What was set is announced by the
// link's outputSet signal with the position and the output's name.
class TstMcuCommunicate : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimulatedBoard> sim;
    std::unique_ptr<ControlBoard> board;
    std::unique_ptr<ChipLink> link;

    // An empty list joins to an empty array, so a row with QByteArray() as expected text demands
    // that nothing was sent.
    QByteArray seen() const { return sim->receivedLines().join('\n'); }

    McuCommunicate &outputs() { return link->outputs(); }

    // The tables hold plain integers and the casts narrow them to the parameter types, so a
    // position or index over 255 would wrap: 256 would be tested as 0. b is unused for wave and
    // conf, and c counts only for pwm.
    bool run(const QString &op, int position, int a, int b, qint64 c)
    {
        if (op == QLatin1String("pwm"))
            return outputs().setPwm(quint8(position), quint8(a), quint8(b), quint32(c));
        if (op == QLatin1String("wave"))
            return outputs().setTcsWave(quint8(position), quint8(a));
        if (op == QLatin1String("conf"))
            return outputs().configureDio(quint8(position), quint8(a));
        if (op == QLatin1String("dio"))
            return outputs().setDio(quint8(position), quint8(a), quint8(b));
        // Ends the whole test program, so a misspelt operation in a table cannot pass for a row
        // that sends nothing. It does not return, hence no return value after it.
        qFatal("unknown operation");
    }

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false")); }
    void init()
    {
        sim = std::make_unique<SimulatedBoard>();
        QVERIFY(sim->start());
        board = std::make_unique<ControlBoard>();
        QVERIFY(board->connectBoard(sim->devicePath()));
        link = std::make_unique<ChipLink>(board.get());
        // Drops whatever arrived while connecting; the tests compare the complete list of lines.
        sim->clearReceived();
    }
    void cleanup()
    {
        // The link was given a plain pointer to the board, and the board is connected to the
        // simulator's device, so they go in this order. Left to the next init(), sim would be
        // replaced first, while the old board was still connected to it.
        link.reset();
        board.reset();
        sim.reset();
    }

    void lines_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("a");     // output or pin index, pin count for conf
        QTest::addColumn<int>("b");     // duty or level
        // Qt Test checks the type of each value against its column, so the rows write qint64(...)
        // even for small numbers. The 64 bits are needed for the row with 4294967295, which does
        // not fit an int.
        QTest::addColumn<qint64>("c");  // frequency
        QTest::addColumn<QByteArray>("expected");

        // setPwm on PWM outputs: never started or stopped.
        QTest::newRow("pwm 4/0 PWM0") << "pwm" << 4 << 0 << 50 << qint64(1000)
                                      << QByteArray("set PWM0FREQ=1000\nset PWM0DUTY=50");
        // Position 5 drives the same PWM0 as position 4, so setting one changes the other.
        QTest::newRow("pwm 5/0 same pair") << "pwm" << 5 << 0 << 50 << qint64(1000)
                                           << QByteArray("set PWM0FREQ=1000\nset PWM0DUTY=50");
        QTest::newRow("pwm 4/1 PWM1") << "pwm" << 4 << 1 << 10 << qint64(20)
                                      << QByteArray("set PWM1FREQ=20\nset PWM1DUTY=10");
        QTest::newRow("pwm 5/2 PWM2") << "pwm" << 5 << 2 << 1 << qint64(2)
                                      << QByteArray("set PWM2FREQ=2\nset PWM2DUTY=1");
        // With both values 0 only the duty line goes out and the frequency is left as it was.
        QTest::newRow("pwm stop is duty 0") << "pwm" << 4 << 0 << 0 << qint64(0)
                                            << QByteArray("set PWM0DUTY=0");
        // A duty of 0 next to a frequency leaves the duty alone and does not stop the output,
        // which goes on with the duty it had. Stopping needs both values 0.
        QTest::newRow("pwm duty 0: frequency only") << "pwm" << 4 << 0 << 0 << qint64(2000)
                                                    << QByteArray("set PWM0FREQ=2000");
        QTest::newRow("pwm frequency 0: duty only") << "pwm" << 5 << 0 << 30 << qint64(0)
                                                    << QByteArray("set PWM0DUTY=30");
        // Duty is capped at 100: 150 goes out as 100. From here on the index is not the PWM
        // number: 6/0 is PWM2, 7/1 is PWM0 and 6/2 is PWM1.
        QTest::newRow("pwm 6/0 PWM2, duty 150 -> 100")
            << "pwm" << 6 << 0 << 150 << qint64(1000)
            << QByteArray("set PWM2FREQ=1000\nset PWM2DUTY=100");
        QTest::newRow("pwm 7/1 PWM0, duty 100") << "pwm" << 7 << 1 << 100 << qint64(500)
                                                << QByteArray("set PWM0FREQ=500\nset PWM0DUTY=100");
        QTest::newRow("pwm 6/2 PWM1") << "pwm" << 6 << 2 << 5 << qint64(6)
                                      << QByteArray("set PWM1FREQ=6\nset PWM1DUTY=5");
        QTest::newRow("pwm 9/1 PWM2") << "pwm" << 9 << 1 << 40 << qint64(100)
                                      << QByteArray("set PWM2FREQ=100\nset PWM2DUTY=40");
        // The set-up row for the same pair, wave 9/2, expects OUT2 and not PWM0: setPwm and
        // setTcsWave differ in where this pair leads, so one table of wiring cannot serve both
        // unchanged.
        QTest::newRow("pwm 9/2 PWM0") << "pwm" << 9 << 2 << 40 << qint64(100)
                                      << QByteArray("set PWM0FREQ=100\nset PWM0DUTY=40");
        QTest::newRow("pwm largest frequency") << "pwm" << 4 << 0 << 1 << qint64(4294967295)
                                               << QByteArray("set PWM0FREQ=4294967295\nset PWM0DUTY=1");

        // setPwm on timer-wave outputs: started with both, stopped with neither.
        QTest::newRow("tcs 0/1 OUT8 start")
            << "pwm" << 0 << 1 << 50 << qint64(1000)
            << QByteArray("set TCSWAVEFREQ=1000\nset TCSWAVEOUT8DUTY=50\nset TCSWAVEOUT8START");
        // A timer-wave output with both values 0 gets a STOP line and no duty line, where a PWM
        // output gets duty 0.
        QTest::newRow("tcs 0/1 OUT8 stop") << "pwm" << 0 << 1 << 0 << qint64(0)
                                           << QByteArray("set TCSWAVEOUT8STOP");
        // TCSWAVEFREQ names no output, so the TCSWAVE outputs share one frequency: this start at
        // 10 would also change an OUT8 running at 1000.
        QTest::newRow("tcs 2/2 OUT9, duty 255 -> 100")
            << "pwm" << 2 << 2 << 255 << qint64(10)
            << QByteArray("set TCSWAVEFREQ=10\nset TCSWAVEOUT9DUTY=100\nset TCSWAVEOUT9START");
        // With just one value given there is neither START nor STOP, so an output at rest stays at
        // rest and a running one keeps running.
        QTest::newRow("tcs 3/2 duty 0: frequency only") << "pwm" << 3 << 2 << 0 << qint64(7)
                                                        << QByteArray("set TCSWAVEFREQ=7");
        QTest::newRow("tcs 2/2 frequency 0: duty only") << "pwm" << 2 << 2 << 20 << qint64(0)
                                                        << QByteArray("set TCSWAVEOUT9DUTY=20");
        QTest::newRow("tcwave 1/0 start")
            << "pwm" << 1 << 0 << 50 << qint64(300000)
            << QByteArray("set TCWAVECH0FREQ=300000\nset TCWAVECH0OUT2DUTY=50\nset TCWAVECH0START");
        QTest::newRow("tcwave 3/0 stop") << "pwm" << 3 << 0 << 0 << qint64(0)
                                         << QByteArray("set TCWAVECH0STOP");
        QTest::newRow("tcwave 2/0 duty only") << "pwm" << 2 << 0 << 120 << qint64(0)
                                              << QByteArray("set TCWAVECH0OUT2DUTY=100");
        QTest::newRow("tcs 8/0 OUT1 stop") << "pwm" << 8 << 0 << 0 << qint64(0)
                                           << QByteArray("set TCSWAVEOUT1STOP");
        // The rows for 10 to 13 switch between the two positions of a pair while the index goes
        // from 0 to 2. Positions 10 and 11 give OUT2, OUT1, OUT4 in that order; 12 and 13 give
        // OUT4, OUT2, OUT1.
        QTest::newRow("tcs 10/0 OUT2")
            << "pwm" << 10 << 0 << 60 << qint64(80)
            << QByteArray("set TCSWAVEFREQ=80\nset TCSWAVEOUT2DUTY=60\nset TCSWAVEOUT2START");
        QTest::newRow("tcs 11/1 OUT1 stop") << "pwm" << 11 << 1 << 0 << qint64(0)
                                            << QByteArray("set TCSWAVEOUT1STOP");
        QTest::newRow("tcs 10/2 OUT4 stop") << "pwm" << 10 << 2 << 0 << qint64(0)
                                            << QByteArray("set TCSWAVEOUT4STOP");
        QTest::newRow("tcs 12/0 OUT4 stop") << "pwm" << 12 << 0 << 0 << qint64(0)
                                            << QByteArray("set TCSWAVEOUT4STOP");
        QTest::newRow("tcs 13/1 OUT2 stop") << "pwm" << 13 << 1 << 0 << qint64(0)
                                            << QByteArray("set TCSWAVEOUT2STOP");
        QTest::newRow("tcs 12/2 OUT1 stop") << "pwm" << 12 << 2 << 0 << qint64(0)
                                            << QByteArray("set TCSWAVEOUT1STOP");
        QTest::newRow("tcs 14/0 OUT4")
            << "pwm" << 14 << 0 << 25 << qint64(1)
            << QByteArray("set TCSWAVEFREQ=1\nset TCSWAVEOUT4DUTY=25\nset TCSWAVEOUT4START");
        // At positions 14 and 15 the index makes no difference: 0, 3 and even 255 lead to OUT4,
        // while 13/3 further down leads nowhere.
        QTest::newRow("tcs 15/3 OUT4 stop") << "pwm" << 15 << 3 << 0 << qint64(0)
                                            << QByteArray("set TCSWAVEOUT4STOP");
        QTest::newRow("tcs 14/255 OUT4 stop") << "pwm" << 14 << 255 << 0 << qint64(0)
                                              << QByteArray("set TCSWAVEOUT4STOP");

        // Nothing wired there.
        QTest::newRow("pwm position 16") << "pwm" << 16 << 0 << 50 << qint64(1000) << QByteArray();
        QTest::newRow("pwm position 17") << "pwm" << 17 << 0 << 50 << qint64(1000) << QByteArray();
        QTest::newRow("pwm position 254") << "pwm" << 254 << 0 << 50 << qint64(1000) << QByteArray();
        QTest::newRow("pwm position 255") << "pwm" << 255 << 0 << 50 << qint64(1000) << QByteArray();
        // Index 3 is one past the last output here. Nothing is sent, yet the operation must still
        // answer true, as an unwired place is no failure.
        QTest::newRow("pwm 0/3") << "pwm" << 0 << 3 << 50 << qint64(1000) << QByteArray();
        QTest::newRow("pwm 13/3") << "pwm" << 13 << 3 << 50 << qint64(1000) << QByteArray();

        // setTcsWave: the default waveform of each kind.
        QTest::newRow("wave 4/0 PWM0")
            << "wave" << 4 << 0 << 0 << qint64(0)
            << QByteArray("set PWM0CONF\nset PWM0FREQ=8000\nset PWM0DUTY=0\nset PWM0START");
        // The set-up starts a PWM output at duty 0, so setPwm has only the frequency and the duty
        // left to send later.
        QTest::newRow("wave 7/0 PWM2")
            << "wave" << 7 << 0 << 0 << qint64(0)
            << QByteArray("set PWM2CONF\nset PWM2FREQ=8000\nset PWM2DUTY=0\nset PWM2START");
        QTest::newRow("wave 9/2 OUT2 (not PWM0)")
            << "wave" << 9 << 2 << 0 << qint64(0)
            << QByteArray("set TCSWAVEOUT2CONF\nset TCSWAVEFREQ=1000\nset TCSWAVEOUT2DUTY=50\n"
                          "set TCSWAVEOUT2STOP");
        QTest::newRow("wave 8/1 PWM2")
            << "wave" << 8 << 1 << 0 << qint64(0)
            << QByteArray("set PWM2CONF\nset PWM2FREQ=8000\nset PWM2DUTY=0\nset PWM2START");
        // TCWAVECH0 is left running by the set-up, unlike the TCSWAVE outputs, which get the same
        // duty of 50 but end with STOP.
        QTest::newRow("wave 0/0 TCWAVECH0")
            << "wave" << 0 << 0 << 0 << qint64(0)
            << QByteArray("set TCWAVECH0OUT2CONF\nset TCWAVECH0FREQ=300000\n"
                          "set TCWAVECH0OUT2DUTY=50\nset TCWAVECH0START");
        QTest::newRow("wave 3/1 OUT8")
            << "wave" << 3 << 1 << 0 << qint64(0)
            << QByteArray("set TCSWAVEOUT8CONF\nset TCSWAVEFREQ=1000\nset TCSWAVEOUT8DUTY=50\n"
                          "set TCSWAVEOUT8STOP");
        QTest::newRow("wave 13/2 OUT1 prepared like the others")
            << "wave" << 13 << 2 << 0 << qint64(0)
            << QByteArray("set TCSWAVEOUT1CONF\nset TCSWAVEFREQ=1000\nset TCSWAVEOUT1DUTY=50\n"
                          "set TCSWAVEOUT1STOP");
        QTest::newRow("wave 15/9 OUT4")
            << "wave" << 15 << 9 << 0 << qint64(0)
            << QByteArray("set TCSWAVEOUT4CONF\nset TCSWAVEFREQ=1000\nset TCSWAVEOUT4DUTY=50\n"
                          "set TCSWAVEOUT4STOP");
        QTest::newRow("wave position 16") << "wave" << 16 << 0 << 0 << qint64(0) << QByteArray();
        QTest::newRow("wave 11/3") << "wave" << 11 << 3 << 0 << qint64(0) << QByteArray();

        // configureDio: three lines per pin, pin after pin.
        const QByteArray dio7 = "set DIO7CONF=00\nset DIO7DIR=0\nset DIO7=0";
        const QByteArray dio9 = "set DIO9CONF=00\nset DIO9DIR=0\nset DIO9=0";
        const QByteArray dio12 = "set DIO12CONF=00\nset DIO12DIR=0\nset DIO12=0";
        const QByteArray dio2 = "set DIO2CONF=00\nset DIO2DIR=0\nset DIO2=0";
        const QByteArray dio3 = "set DIO3CONF=00\nset DIO3DIR=0\nset DIO3=0";
        const QByteArray dio4 = "set DIO4CONF=00\nset DIO4DIR=0\nset DIO4=0";
        // One pair of pins serves all the positions from 4 to 15 that are tried here, so a change
        // at one of them reaches the others.
        const QByteArray dio13and26 =
            "set DIO13CONF=00\nset DIO13DIR=0\nset DIO13=0\nset DIO26CONF=00\nset DIO26DIR=0\nset DIO26=0";
        // The count takes pins from the front of the list 7, 9, 12: two pins mean DIO7 and DIO9,
        // and DIO12 is left untouched.
        QTest::newRow("conf 0, 2 pins") << "conf" << 0 << 2 << 0 << qint64(0) << dio7 + '\n' + dio9;
        QTest::newRow("conf 1, 3 pins") << "conf" << 1 << 3 << 0 << qint64(0)
                                        << dio7 + '\n' + dio9 + '\n' + dio12;
        QTest::newRow("conf 2, 2 pins") << "conf" << 2 << 2 << 0 << qint64(0) << dio2 + '\n' + dio3;
        QTest::newRow("conf 3, 3 pins") << "conf" << 3 << 3 << 0 << qint64(0)
                                        << dio2 + '\n' + dio3 + '\n' + dio4;
        // Of the counts tried at positions 0 to 3 only 2 and 3 do anything; 0, 1 and 4 send
        // nothing instead of being cut to fit, and still answer true.
        QTest::newRow("conf 0, 0 pins") << "conf" << 0 << 0 << 0 << qint64(0) << QByteArray();
        QTest::newRow("conf 1, 1 pin") << "conf" << 1 << 1 << 0 << qint64(0) << QByteArray();
        QTest::newRow("conf 2, 4 pins") << "conf" << 2 << 4 << 0 << qint64(0) << QByteArray();
        QTest::newRow("conf 7, count ignored") << "conf" << 7 << 0 << 0 << qint64(0) << dio13and26;
        QTest::newRow("conf 4") << "conf" << 4 << 3 << 0 << qint64(0) << dio13and26;
        QTest::newRow("conf 15") << "conf" << 15 << 2 << 0 << qint64(0) << dio13and26;
        QTest::newRow("conf 16") << "conf" << 16 << 2 << 0 << qint64(0) << QByteArray();

        // setDio.
        QTest::newRow("dio 0/0") << "dio" << 0 << 0 << 1 << qint64(0) << QByteArray("set DIO7=1");
        // The index counts within the position's own pins: 0, 1 and 2 mean 7, 9 and 12 at
        // positions 0 and 1, and 2, 3 and 4 at positions 2 and 3.
        QTest::newRow("dio 1/1") << "dio" << 1 << 1 << 0 << qint64(0) << QByteArray("set DIO9=0");
        QTest::newRow("dio 0/2") << "dio" << 0 << 2 << 1 << qint64(0) << QByteArray("set DIO12=1");
        QTest::newRow("dio 2/0") << "dio" << 2 << 0 << 1 << qint64(0) << QByteArray("set DIO2=1");
        QTest::newRow("dio 3/1") << "dio" << 3 << 1 << 0 << qint64(0) << QByteArray("set DIO3=0");
        QTest::newRow("dio 3/2") << "dio" << 3 << 2 << 1 << qint64(0) << QByteArray("set DIO4=1");
        QTest::newRow("dio 10, any pin") << "dio" << 10 << 1 << 0 << qint64(0)
                                         << QByteArray("set DIO13=0\nset DIO26=0");
        QTest::newRow("dio 15, pin 200") << "dio" << 15 << 200 << 1 << qint64(0)
                                         << QByteArray("set DIO13=1\nset DIO26=1");
        // The level is passed on as given and not reduced to 0 or 1.
        QTest::newRow("dio 5, level 7") << "dio" << 5 << 0 << 7 << qint64(0)
                                        << QByteArray("set DIO13=7\nset DIO26=7");
        QTest::newRow("dio 0/3") << "dio" << 0 << 3 << 1 << qint64(0) << QByteArray();
        QTest::newRow("dio 16") << "dio" << 16 << 0 << 1 << qint64(0) << QByteArray();
    }
    void lines()
    {
        QFETCH(QString, op);
        QFETCH(int, position);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(qint64, c);
        QFETCH(QByteArray, expected);
        // Every line answered (or none due): the operation answers true.
        QVERIFY(run(op, position, a, b, c));
        QCOMPARE(seen(), expected);
    }

    // A refused or unanswered line does not stop the ones after it, and the
    // operation answers false; so does each kind of operation.
    void unansweredLineFailsTheOperation_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<qint64>("c");
        QTest::addColumn<int>("fault");
        // The full number of lines of the operation, which proves that it went on after the
        // failure: CONF, FREQ, DUTY and START make 4 for wave, and 3 pins of 3 lines make 9 for
        // conf.
        QTest::addColumn<int>("lines");
        QTest::newRow("wave, first line err") << "wave" << 4 << 0 << 0 << qint64(0) << int(SimulatedBoard::Fault::Err) << 4;
        QTest::newRow("pwm, first line silent") << "pwm" << 4 << 0 << 50 << qint64(1000)
                                                << int(SimulatedBoard::Fault::Silent) << 2;
        QTest::newRow("conf, err") << "conf" << 0 << 3 << 0 << qint64(0) << int(SimulatedBoard::Fault::Err) << 9;
        QTest::newRow("dio, err") << "dio" << 9 << 0 << 1 << qint64(0) << int(SimulatedBoard::Fault::Err) << 2;
    }
    void unansweredLineFailsTheOperation()
    {
        QFETCH(QString, op);
        QFETCH(int, position);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(qint64, c);
        QFETCH(int, fault);
        QFETCH(int, lines);
        board->setTimeout(200);
        // One queued fault spoils one line, the first; it is then used up, so the second run below
        // can succeed.
        sim->queueFault(SimulatedBoard::Fault(fault));
        QVERIFY(!run(op, position, a, b, c));
        QCOMPARE(sim->receivedLines().size(), lines);
        // The next operation is judged on its own lines.
        sim->clearReceived();
        QVERIFY(run(op, position, a, b, c));
    }

    // Each output or pin an operation set is told on the link once, by the
    // board's name of it and the position, when every line for it was
    // answered; a pin whose line was refused is not told.
    void announcesWhatItSet_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<qint64>("c");
        QTest::addColumn<int>("fault"); // -1: none
        QTest::addColumn<QStringList>("told");
        QTest::newRow("pwm") << "pwm" << 4 << 1 << 10 << qint64(20) << -1 << QStringList{"4 PWM1"};
        QTest::newRow("timer wave start") << "pwm" << 0 << 1 << 50 << qint64(1000) << -1 << QStringList{"0 TCSWAVEOUT8"};
        // A stop is told as well, and by the output's name, TCWAVECH0OUT2, although the line sent
        // names only the channel.
        QTest::newRow("timer wave stop") << "pwm" << 3 << 0 << 0 << qint64(0) << -1 << QStringList{"3 TCWAVECH0OUT2"};
        QTest::newRow("set-up") << "wave" << 4 << 0 << 0 << qint64(0) << -1 << QStringList{"4 PWM0"};
        QTest::newRow("pins") << "conf" << 0 << 3 << 0 << qint64(0) << -1 << QStringList{"0 DIO7", "0 DIO9", "0 DIO12"};
        QTest::newRow("shared pins") << "dio" << 10 << 1 << 0 << qint64(0) << -1 << QStringList{"10 DIO13", "10 DIO26"};
        QTest::newRow("no pin") << "dio" << 0 << 3 << 1 << qint64(0) << -1 << QStringList();
        // The fault hits CONF of DIO7, the first of nine lines. DIO7 drops out even though its
        // other two lines were answered, and the pins after it are told as usual.
        QTest::newRow("a pin's line refused") << "conf" << 0 << 3 << 0 << qint64(0) << int(SimulatedBoard::Fault::Err)
                                              << QStringList{"0 DIO9", "0 DIO12"};
        QTest::newRow("set-up unanswered") << "wave" << 4 << 0 << 0 << qint64(0) << int(SimulatedBoard::Fault::Err)
                                           << QStringList();
    }
    void announcesWhatItSet()
    {
        QFETCH(QString, op);
        QFETCH(int, position);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(qint64, c);
        QFETCH(int, fault);
        QFETCH(QStringList, told);
        board->setTimeout(200);
        if (fault >= 0)
            sim->queueFault(SimulatedBoard::Fault(fault));
        QStringList heard;
        connect(link.get(), &ChipLink::outputSet, this,
                [&heard](int at, const QString &output) { heard << QStringLiteral("%1 %2").arg(at).arg(output); });
        // The answer is not checked because rows with a fault answer false; only the announcements
        // matter here.
        run(op, position, a, b, c);
        QCOMPARE(heard, told);
        // A board variable has no position.
        heard.clear();
        QVERIFY(outputs().setVariable("L573EN", "01"));
        QCOMPARE(heard, QStringList{"-1 L573EN"});
    }

    // A board variable is one plain line, whatever the position; a refused
    // or unanswered line fails it, and the next one is judged on its own.
    void boardVariable_data()
    {
        QTest::addColumn<int>("fault"); // -1: none
        QTest::addColumn<bool>("answered");
        QTest::newRow("answered") << -1 << true;
        QTest::newRow("err") << int(SimulatedBoard::Fault::Err) << false;
        QTest::newRow("silent") << int(SimulatedBoard::Fault::Silent) << false;
    }
    void boardVariable()
    {
        QFETCH(int, fault);
        QFETCH(bool, answered);
        board->setTimeout(200);
        if (fault >= 0)
            sim->queueFault(SimulatedBoard::Fault(fault));
        QCOMPARE(outputs().setVariable("L573EN", "01"), answered);
        // The line goes out in all three rows; the fault changes the answer and not what is sent.
        QCOMPARE(seen(), QByteArray("set L573EN=01"));
        sim->clearReceived();
        QVERIFY(outputs().setVariable("L573EN", "00"));
        QCOMPARE(seen(), QByteArray("set L573EN=00"));
    }

    void nothingWhileTheLinkIsDown()
    {
        board->disconnectBoard(ControlBoard::ReasonByUser);
        sim->clearReceived();
        // Sending nothing is a failure here, unlike at an unwired position, where a connected
        // board makes the answer true.
        QVERIFY(!outputs().setPwm(4, 0, 50, 1000));
        QVERIFY(!outputs().setTcsWave(0, 0));
        QVERIFY(!outputs().configureDio(0, 3));
        QVERIFY(!outputs().setDio(9, 0, 1));
        QVERIFY(!outputs().setVariable("L573EN", "01"));
        // Leaves time for a line sent by mistake to arrive and be counted.
        QTest::qWait(50);
        QCOMPARE(sim->lineCount(), 0);
    }

    void nothingWithoutABoard()
    {
        // The board made in init() stays connected to the simulator, so the count at the end also
        // shows that the link without a board did not reach it.
        ChipLink bare(nullptr);
        QVERIFY(!bare.outputs().setPwm(4, 0, 50, 1000));
        QVERIFY(!bare.outputs().setVariable("L573EN", "01"));
        QTest::qWait(50);
        QCOMPARE(sim->lineCount(), 0);
    }
};

// Creates a QCoreApplication, so the test runs without a display and still has the event loop that
// qWait() spins.
QTEST_GUILESS_MAIN(TstMcuCommunicate)
#include "tst_mcucommunicate.moc"
