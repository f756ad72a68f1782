// SpiRaw and SpiRaw4B through the real board link against the simulated
// board with chips behind its SPI channels: the lines the board sees, the
// replies decoded, refusals and failures, commands and the forms.
#include "applet/ApplicationFont.h"
#include "tests/support/SimFrameChip.h"
#include "tests/support/FormCheck.h"
#include "tests/support/SimWordChip.h"
#include "tests/tools/SpiBench.h"
#include "link/Crc4.h"
#include "tools/SpiRaw.h"
#include "tools/SpiRaw4B.h"
#include "tools/SpiEEPROM.h"
#include "controls/AccessibleToggle.h"
#include "controls/CheckBox.h"
#include "ui_SpiRaw.h"
#include "ui_SpiRaw4B.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Ends the test program when a test outlives its limit, so that a deadlock
// fails the run instead of hanging it.
class Watchdog
{
public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread([this, limit] {
            std::unique_lock<std::mutex> lock(mutex);
            if (!ended.wait_for(lock, limit, [this] { return finished; }))
                qFatal("Watchdog: the test did not end within its limit");
        })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            finished = true;
        }
        ended.notify_one();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    std::thread thread;
};

// Types a value into a bound edit as the user does: clears it, types, and
// presses Return (also when the edit showed that text already).
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class TstSpiRaw : public QObject
{
    Q_OBJECT

    std::unique_ptr<SpiBench> bench;
    std::unique_ptr<SpiRaw> raw;
    std::unique_ptr<SpiRaw4B> raw4;
    std::shared_ptr<SimWordChip> chip5 = std::make_shared<SimWordChip>();
    std::shared_ptr<SimFrameChip> frameChip = std::make_shared<SimFrameChip>();

    QList<QByteArray> lines() const { return bench->sim->receivedLines(); }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        ApplicationFont::install();
        // As the program does at start-up, before any window is made.
        CustomControls::installAccessibleToggles();
    }

    void init()
    {
        bench = std::make_unique<SpiBench>();
        chip5 = std::make_shared<SimWordChip>();
        frameChip = std::make_shared<SimFrameChip>();
        for (int channel : { 0, 5, 12 })
            SimSpiDevice::attach(*bench->sim, channel, chip5);
        SimSpiDevice::attach(*bench->sim, 3, frameChip);
        QVERIFY(bench->open());
        raw = std::make_unique<SpiRaw>();
        raw->setLink(bench->chipLink.get());
        QVERIFY(raw->setup());
        raw4 = std::make_unique<SpiRaw4B>();
        raw4->setLink(bench->chipLink.get());
        QVERIFY(raw4->setup());
    }
    void cleanup()
    {
        raw.reset();
        raw4.reset();
        bench.reset();
    }

    // Names for automation, titles, and forms of a fixed size in their sub-windows.
    void toolWindows()
    {
        SpiEEPROM eeprom;
        const QList<QPair<Applet *, QString>> tools = { { raw.get(), QStringLiteral("SPI Raw") },
                                                        { raw4.get(), QStringLiteral("SPI Raw 4B") },
                                                        { &eeprom, QStringLiteral("External SPI EEPROM") } };
        const QStringList names = { QStringLiteral("SpiRaw"), QStringLiteral("SpiRaw4B"), QStringLiteral("SpiEEPROM") };
        for (int i = 0; i < tools.size(); ++i) {
            Applet *tool = tools.at(i).first;
            QCOMPARE(tool->objectName(), names.at(i));
            QCOMPARE(tool->windowTitle(), tools.at(i).second);
            const QSize form = tool->size();
            std::unique_ptr<QWidget> window(tool->createContainer(Applet::SubWindow, nullptr));
            // The form keeps its size; its window never grows past it and
            // may only shrink to scroll it on a small screen.
            QCOMPARE(tool->minimumSize(), form);
            QVERIFY(window->maximumWidth() < QWIDGETSIZE_MAX && window->maximumHeight() < QWIDGETSIZE_MAX);
            QVERIFY(window->maximumWidth() >= form.width() && window->maximumHeight() >= form.height());
            tool->setParent(nullptr); // the test keeps the tool
        }
    }

    // Every text of both forms fits its widget in the program's font.
    void textsFit()
    {
        if (const QString missing = FormCheck::fontMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QCOMPARE(FormCheck::clippedTexts(*raw), QStringList());
        QCOMPARE(FormCheck::clippedTexts(*raw4), QStringList());
    }

    void wordTransfer_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<uint>("request");
        QTest::addColumn<uint>("reply");
        QTest::addColumn<QByteArray>("setLine");
        QTest::addColumn<QByteArray>("getLine");
        QTest::newRow("channel 5") << 5 << 0xABCDu << 0x1234u << QByteArray("set SPILEDCS5DATA=02abcd")
                                   << QByteArray("get SPILEDCS5DATA");
        QTest::newRow("channel 12") << 12 << 0x8001u << 0xFFFFu << QByteArray("set SPILEDCS12DATA=028001")
                                    << QByteArray("get SPILEDCS12DATA");
        QTest::newRow("leading zeros kept") << 0 << 0x0005u << 0x0000u << QByteArray("set SPILEDCS0DATA=020005")
                                            << QByteArray("get SPILEDCS0DATA");
    }
    void wordTransfer()
    {
        QFETCH(int, channel);
        QFETCH(uint, request);
        QFETCH(uint, reply);
        QFETCH(QByteArray, setLine);
        QFETCH(QByteArray, getLine);
        chip5->setReply(quint16(reply));

        QVERIFY(raw->set(QStringLiteral("SPIChannel"), channel));
        QVERIFY(raw->set(QStringLiteral("SpiIn[]"), request));
        QVERIFY(raw->transfer());
        QCOMPARE(lines(), QList<QByteArray>({ setLine, getLine }));
        QCOMPARE(raw->get(QStringLiteral("SpiOut[]")).toUInt(), reply);
        // The form shows the reply word and its bits.
        QCOMPARE(raw->ui->leSpiOut_15_0->value(), double(reply));
        QCOMPARE(raw->ui->cbSpiOut_0->isChecked(), (reply & 1) != 0);
        QCOMPARE(raw->ui->cbSpiOut_15->isChecked(), (reply & 0x8000) != 0);
    }

    void malformedReadBack_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<uint>("out");
        QTest::newRow("upper case digits") << QByteArray("02BEEF") << true << 0xBEEFu;
        QTest::newRow("count alone") << QByteArray("02") << false << 0x7777u;
        QTest::newRow("not hexadecimal") << QByteArray("02zz12") << false << 0x7777u;
        QTest::newRow("count differs") << QByteArray("041234") << false << 0x7777u;
        QTest::newRow("short") << QByteArray("0212") << false << 0x7777u;
        QTest::newRow("too long") << QByteArray("02123456") << false << 0x7777u;
        QTest::newRow("no value") << QByteArray("") << false << 0x7777u;
    }
    void malformedReadBack()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, ok);
        QFETCH(uint, out);
        AppletLogRecorder log(raw.get());
        // The reply of an earlier transfer, which a failed one keeps.
        chip5->setReply(0x7777);
        QVERIFY(raw->transfer());
        chip5->setReadBackOverride(value);
        QCOMPARE(raw->transfer(), ok);
        QCOMPARE(raw->get(QStringLiteral("SpiOut[]")).toUInt(), out);
        QCOMPARE(log.count(QStringLiteral("SPI data transfer failed"), -1), ok ? 0 : 1);
        // The command answers the real outcome.
        QVariant none;
        QCOMPARE(raw->run(QStringLiteral("Transfer"), none).toBool(), ok);
    }

    void failedWriteSendsNoGet()
    {
        chip5->setReply(0x4321);
        QVERIFY(raw->transfer());
        bench->sim->clearReceived();
        AppletLogRecorder log(raw.get());
        bench->sim->queueFault(SimulatedBoard::Fault::Err);
        QVERIFY(!raw->transfer());
        QCOMPARE(lines(), QList<QByteArray>({ "set SPILEDCS5DATA=020000" }));
        QCOMPARE(log.count(QStringLiteral("SPI data transfer failed"), -1), 1);
        QCOMPARE(raw->get(QStringLiteral("SpiOut[]")).toUInt(), 0x4321u);
    }

    void refusedChannelFailsTheTransfer()
    {
        AppletLogRecorder log(raw.get());
        QVERIFY(!raw->set(QStringLiteral("SPIChannel"), 16));
        QVERIFY(!raw->transfer());
        QVERIFY(!raw->set(QStringLiteral("SPIChannel"), QStringLiteral("five")));
        QVERIFY(!raw->transfer());
        quint16 reply = 0;
        // Another applet's failed exchange is not the tool's to tell.
        QVERIFY(!bench->chipLink->transferWord(-1, 0x1234, &reply));
        QVERIFY(lines().isEmpty());
        QCOMPARE(log.count(QStringLiteral("SPI data transfer failed"), -1), 2);

        // A channel that is taken works again.
        chip5->setReply(0x0102);
        QVERIFY(bench->chipLink->transferWord(12, 0x00FF, &reply));
        QCOMPARE(reply, quint16(0x0102));
        QCOMPARE(lines(), QList<QByteArray>({ "set SPILEDCS12DATA=0200ff", "get SPILEDCS12DATA" }));
    }

    // A refused write of a tool's channel, on any path, leaves the channel
    // as it was and makes every transfer fail; a channel taken on any path
    // (automation, typed into the window, restored from the state file)
    // works again, also when it is the channel the tool had before.
    void channelRecoversAfterRefusal_data()
    {
        QTest::addColumn<bool>("frames");
        QTest::addColumn<QString>("refusedBy");
        QTest::addColumn<QVariant>("refused");
        QTest::addColumn<QString>("takenBy");
        QTest::addColumn<int>("channel");
        QTest::newRow("set 16, set 12") << false << "set" << QVariant(16) << "set" << 12;
        QTest::newRow("set five, set 5") << false << "set" << QVariant(QStringLiteral("five")) << "set" << 5;
        QTest::newRow("set 16, typed 12") << false << "set" << QVariant(16) << "form" << 12;
        QTest::newRow("set five, typed 5") << false << "set" << QVariant(QStringLiteral("five")) << "form" << 5;
        QTest::newRow("set 16, restored 12") << false << "set" << QVariant(16) << "state" << 12;
        QTest::newRow("set -1, restored 5") << false << "set" << QVariant(-1) << "state" << 5;
        QTest::newRow("typed 20, set 5") << false << "form" << QVariant(20) << "set" << 5;
        QTest::newRow("restored 99, typed 5") << false << "state" << QVariant(99) << "form" << 5;
        QTest::newRow("frames: set 16, typed 3") << true << "set" << QVariant(16) << "form" << 3;
        QTest::newRow("frames: set 16, restored 3") << true << "set" << QVariant(16) << "state" << 3;
    }
    void channelRecoversAfterRefusal()
    {
        QFETCH(bool, frames);
        QFETCH(QString, refusedBy);
        QFETCH(QVariant, refused);
        QFETCH(QString, takenBy);
        QFETCH(int, channel);
        SpiTool *tool = frames ? static_cast<SpiTool *>(raw4.get()) : raw.get();
        const QString item = frames ? QStringLiteral("SPIChannel4B") : QStringLiteral("SPIChannel");
        QLineEdit *edit = frames ? static_cast<QLineEdit *>(raw4->ui->leSPIChannel4B) : raw->ui->leSPIChannel;
        const auto write = [&](const QString &path, const QVariant &value) {
            if (path == QLatin1String("set"))
                tool->set(item, value);
            else if (path == QLatin1String("form"))
                typeInto(edit, value.toString());
            else
                tool->restoreState(item.toLatin1() + ':' + value.toString().toLatin1() + '\n');
        };
        QVERIFY(tool->set(item, 5));

        write(refusedBy, refused);
        // Nothing is written, and the older channel is not used.
        QCOMPARE(tool->get(item).toDouble(), 5.0);
        QVariant none;
        QVERIFY(!tool->run(QStringLiteral("Transfer"), none).toBool());
        QVERIFY(lines().isEmpty());

        write(takenBy, channel);
        QCOMPARE(tool->get(item).toDouble(), double(channel));
        QCOMPARE(edit->text(), QString::number(channel));
        QVERIFY(tool->run(QStringLiteral("Transfer"), none).toBool());
        const QByteArray variable = "SPILEDCS" + QByteArray::number(channel) + "DATA";
        QCOMPARE(lines().size(), 2);
        QVERIFY(lines().at(0).startsWith("set " + variable + '='));
        QCOMPARE(lines().at(1), "get " + variable);
    }

    void clockCommand_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("command");
        QTest::addColumn<double>("kilohertz");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("16-bit 300 kHz") << "SpiRaw" << "setSPIFreq" << 300.0 << QByteArray("set SPILEDCS5SPEED=300000");
        QTest::newRow("16-bit 10 MHz") << "SpiRaw" << "setSPIFreq" << 10000.0 << QByteArray("set SPILEDCS5SPEED=10000000");
        QTest::newRow("32-bit 1 MHz") << "SpiRaw4B" << "setSPIFreq4B" << 1000.0 << QByteArray("set SPILEDCS5SPEED=1000000");
    }
    void clockCommand()
    {
        QFETCH(QString, tool);
        QFETCH(QString, command);
        QFETCH(double, kilohertz);
        QFETCH(QByteArray, line);
        Applet *applet = tool == QLatin1String("SpiRaw") ? static_cast<Applet *>(raw.get()) : raw4.get();
        QVERIFY(applet->set(tool == QLatin1String("SpiRaw") ? QStringLiteral("SPIFreq") : QStringLiteral("SPIFreq4B"),
                            kilohertz));
        QVariant none;
        QVERIFY(applet->run(command, none).toBool());
        QCOMPARE(lines(), QList<QByteArray>({ line }));
        // A board that answers "err" makes the command answer false.
        bench->sim->queueFault(SimulatedBoard::Fault::Err);
        QVERIFY(!applet->run(command, none).toBool());
    }

    void commandNames()
    {
        QVariant none;
        QVERIFY(!raw->run(QStringLiteral("transfer"), none).toBool());
        QVERIFY(!raw->run(QStringLiteral("Transfer "), none).toBool());
        QVERIFY(!raw->run(QString(), none).toBool());
        QVERIFY(lines().isEmpty());
        QCOMPARE(raw->functions(), QStringList({ "Transfer", "setSPIFreq" }));
        QVERIFY(!raw4->run(QString(), none).toBool());
        QCOMPARE(raw4->functions(), QStringList({ "Transfer", "calcCRC", "setSPIFreq4B" }));
    }

    void formButtonTransfers()
    {
        chip5->setReply(0x00F0);
        raw->ui->leSpiIn_15_0->setText(QStringLiteral("0x1234"));
        QTest::keyClick(raw->ui->leSpiIn_15_0, Qt::Key_Return);
        QCOMPARE(raw->get(QStringLiteral("SpiIn[]")).toUInt(), 0x1234u);
        raw->ui->pbSpiRaw_Transfer->click();
        QCOMPARE(lines(), QList<QByteArray>({ "set SPILEDCS5DATA=021234", "get SPILEDCS5DATA" }));
        QVERIFY(raw->ui->cbSpiOut_4->isChecked());
        QVERIFY(!raw->ui->cbSpiOut_3->isChecked());
    }

    // Before any transfer the reply shows none: "-" in its edits, every bit
    // box unticked, and the pipe's get answers no value, also in a saved
    // state. A failed transfer leaves it so; the first exchange that works
    // shows its reply, which a state saved before it does not take away. Each bit box is named for
    // assistive tools by its bit.
    void noReplyBeforeATransfer_data()
    {
        QTest::addColumn<bool>("frames");
        QTest::newRow("SPI Raw 4B") << true;
        QTest::newRow("SPI Raw") << false;
    }
    void noReplyBeforeATransfer()
    {
        QFETCH(bool, frames);
        Applet *tool = frames ? static_cast<Applet *>(raw4.get()) : static_cast<Applet *>(raw.get());
        const QString reply = frames ? QStringLiteral("SpiOut4B") : QStringLiteral("SpiOut");
        const QString request = frames ? QStringLiteral("SpiIn4B") : QStringLiteral("SpiIn");
        const int bits = frames ? 32 : 16;
        const auto edits = [&] {
            QStringList texts;
            for (QLineEdit *edit : tool->findChildren<QLineEdit *>()) {
                if (edit->objectName().startsWith(QStringLiteral("le") + reply + u'_'))
                    texts << edit->text();
            }
            return texts;
        };
        const auto ticked = [&] {
            int count = 0;
            for (int bit = 0; bit < bits; ++bit)
                count += tool->findChild<QCheckBox *>(QStringLiteral("cb%1_%2").arg(reply).arg(bit))->isChecked();
            return count;
        };
        for (int bit = 0; bit < bits; ++bit) {
            for (const QString &item : { reply, request }) {
                auto *box = tool->findChild<QCheckBox *>(QStringLiteral("cb%1_%2").arg(item).arg(bit));
                QVERIFY(box);
                QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name),
                         QStringLiteral("%1[%2]").arg(item).arg(bit));
            }
        }

        const QStringList none(edits().size(), QStringLiteral("-"));
        QVERIFY(!none.isEmpty());
        QCOMPARE(edits(), none);
        QCOMPARE(ticked(), 0);
        QVERIFY(!tool->get(reply + QStringLiteral("[]")).isValid());
        const QByteArray unread = tool->saveState();
        QVERIFY2(unread.contains(reply.toLatin1() + ":-\n"), unread.constData());

        // A transfer that fails shows nothing either.
        QVERIFY(tool->set(frames ? QStringLiteral("SPIChannel4B") : QStringLiteral("SPIChannel"), 3));
        QVERIFY(tool->set(request + QStringLiteral("[]"), frames ? 0x8212345Au : 0x0212u));
        bench->sim->queueFault(SimulatedBoard::Fault::Err);
        QVERIFY(!(frames ? raw4->transfer() : raw->transfer()));
        QCOMPARE(edits(), none);
        QCOMPARE(ticked(), 0);

        if (!frames)
            SimSpiDevice::attach(*bench->sim, 3, chip5);
        QVERIFY(frames ? raw4->transfer() : raw->transfer());
        QVERIFY(!edits().contains(QStringLiteral("-")));
        const QVariant shown = tool->get(reply + QStringLiteral("[]"));
        QVERIFY(shown.isValid());
        QCOMPARE(ticked(), qPopulationCount(shown.toUInt()));

        // A state saved before it holds no reply to take: the reply stays.
        const QStringList replied = edits();
        QVERIFY(tool->restoreState(unread));
        QCOMPARE(edits(), replied);
        QCOMPARE(tool->get(reply + QStringLiteral("[]")), shown);
    }

    // The reply is a read-out of the tool's own transfers: a chip applet's
    // exchange on the same link (as a chip's periodic read or Connect makes)
    // shows in neither tool, before or after the tool's own transfer. Nothing
    // from outside writes the reply: not the pipe's set, a typed edit, a
    // click or an assistive tool's Toggle on a bit box, nor a restored state.
    void replyIsTheToolsOwn_data()
    {
        QTest::addColumn<bool>("frames");
        QTest::newRow("SPI Raw 4B") << true;
        QTest::newRow("SPI Raw") << false;
    }
    void replyIsTheToolsOwn()
    {
        QFETCH(bool, frames);
        Applet *tool = frames ? static_cast<Applet *>(raw4.get()) : static_cast<Applet *>(raw.get());
        const QString reply = (frames ? QStringLiteral("SpiOut4B") : QStringLiteral("SpiOut")) + QStringLiteral("[]");
        const auto transfer = [&] { return frames ? raw4->transfer() : raw->transfer(); };
        // Another applet's exchange on the tool's own channel, with a reply
        // of its own.
        const auto otherExchange = [&] {
            if (frames) {
                quint32 answer = 0;
                frameChip->setReg(2, 0x0AAAA);
                return bench->chipLink->transferFrame(3, withRequestCrc(0x04000000u), &answer);
            }
            quint16 answer = 0;
            chip5->setReply(0x7F00);
            return bench->chipLink->transferWord(5, 0x0300, &answer);
        };
        auto *edit = tool->findChild<QLineEdit *>(frames ? QStringLiteral("leSpiOut4B_24_4") : QStringLiteral("leSpiOut_15_0"));
        QVERIFY(edit);
        tool->show();
        QVERIFY(QTest::qWaitForWindowExposed(tool));

        QVERIFY(otherExchange());
        QCoreApplication::processEvents();
        QVERIFY(!tool->get(reply).isValid());
        QCOMPARE(edit->text(), QStringLiteral("-"));

        if (frames) {
            QVERIFY(raw4->set(QStringLiteral("SPIChannel4B"), 3));
            QVERIFY(raw4->set(QStringLiteral("SpiIn4B[]"), withRequestCrc(0x04000000u)));
            frameChip->setReg(2, 0x12345);
        } else {
            chip5->setReply(0x0155);
        }
        QVERIFY(transfer());
        const uint own = tool->get(reply).toUInt();
        QCOMPARE(frames ? (own >> 4) & 0x1FFFFF : own, frames ? 0x12345u : 0x0155u);
        const QString shown = edit->text();

        QVERIFY(otherExchange());
        QCoreApplication::processEvents();
        QCOMPARE(tool->get(reply).toUInt(), own);
        QCOMPARE(edit->text(), shown);

        // No road from outside writes it.
        QVERIFY(!tool->setFromOutside(reply, 8u));
        QVERIFY(edit->isReadOnly());
        QVERIFY(tool->restoreState((frames ? "SpiOut4B:0x8\n" : "SpiOut:0x8\n")));
        const QString bits = frames ? QStringLiteral("cbSpiOut4B_%1") : QStringLiteral("cbSpiOut_%1");
        for (int bit : { 0, 3, frames ? 31 : 15 }) {
            auto *box = tool->findChild<CustomControls::CheckBox *>(bits.arg(bit));
            QVERIFY(box && box->isReadOut());
            const bool before = box->isChecked();
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
            QVERIFY2(box->isChecked() == before, qPrintable(box->objectName() + " click"));
            QTest::keyClick(box, Qt::Key_Space);
            QVERIFY2(box->isChecked() == before, qPrintable(box->objectName() + " space"));
            QAccessible::queryAccessibleInterface(box)->actionInterface()->doAction(
                QAccessibleActionInterface::toggleAction());
            QCoreApplication::processEvents();
            QVERIFY2(box->isChecked() == before, qPrintable(box->objectName() + " toggle"));
        }
        QCOMPARE(tool->get(reply).toUInt(), own);
        QCOMPARE(edit->text(), shown);
    }

    void frameTransfer()
    {
        QVERIFY(raw4->set(QStringLiteral("SPIChannel4B"), 3));
        QVERIFY(raw4->set(QStringLiteral("SpiIn4B[]"), 0x8212345Au));
        QVERIFY(raw4->transfer());
        QCOMPARE(lines(), QList<QByteArray>({ "set SPILEDCS3DATA=048212345a", "get SPILEDCS3DATA" }));
        QCOMPARE(frameChip->reg(1), 0x12345u);
        const uint reply = raw4->get(QStringLiteral("SpiOut4B[]")).toUInt();
        QCOMPARE(reply >> 4, 0x12345u);
        QVERIFY(replyCrcValid(reply, 0x8212345A));
        QVERIFY(raw4->ui->cb_CRCvalid->isChecked());
        QCOMPARE(raw4->ui->leSpiOut4B_24_4->value(), double(0x12345));

        // A reply with a wrong ECRC clears the box and still succeeds.
        frameChip->setCorruptEcrc(true);
        AppletLogRecorder log(raw4.get());
        QVERIFY(raw4->transfer());
        QVERIFY(!raw4->ui->cb_CRCvalid->isChecked());
        QVERIFY(!raw4->lastReplyCrcValid());
        QVERIFY(log.lines.isEmpty());
        // The verdict shows on the box only; the variable keeps its value.
        QCOMPARE(raw4->get(QStringLiteral("CRCValid")).toDouble(), 0.0);
    }

    void frameReadBack_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<uint>("out");
        QTest::newRow("bit 31 set") << QByteArray("0480000005") << true << 0x80000005u;
        QTest::newRow("upper case") << QByteArray("04ABCDEF01") << true << 0xABCDEF01u;
        QTest::newRow("count alone") << QByteArray("04") << false << 0u;
        QTest::newRow("16-bit count") << QByteArray("021234") << false << 0u;
        QTest::newRow("not hexadecimal") << QByteArray("04123456zz") << false << 0u;
    }
    void frameReadBack()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, ok);
        QFETCH(uint, out);
        raw4->set(QStringLiteral("SPIChannel4B"), 3);
        // The reply of an earlier transfer, which a failed one keeps.
        QVERIFY(raw4->transfer());
        const uint before = raw4->get(QStringLiteral("SpiOut4B[]")).toUInt();
        frameChip->setReadBackOverride(value);
        AppletLogRecorder log(raw4.get());
        QCOMPARE(raw4->transfer(), ok);
        QCOMPARE(raw4->get(QStringLiteral("SpiOut4B[]")).toUInt(), ok ? out : before);
        QCOMPARE(log.count(QStringLiteral("SPI data transfer failed"), -1), ok ? 0 : 1);
    }

    void calcCrc()
    {
        QVERIFY(raw4->set(QStringLiteral("SpiIn4B[]"), 0x82123450u));
        QVariant none;
        QVERIFY(raw4->run(QStringLiteral("calcCRC"), none).toBool());
        QCOMPARE(raw4->get(QStringLiteral("SpiIn4B[]")).toUInt(), 0x8212345Au);
        QCOMPARE(raw4->ui->leSpiIn4B_3_0->value(), 10.0);
        // Bits 3..0 are replaced, not mixed in.
        raw4->set(QStringLiteral("SpiIn4B[3:0]"), 0x5u);
        raw4->ui->pb_CalculateCRC->click();
        QCOMPARE(raw4->get(QStringLiteral("SpiIn4B[]")).toUInt(), 0x8212345Au);

        // No CRC type shown: nothing changes and the command fails.
        raw4->ui->cb_CRCtype->clear();
        raw4->set(QStringLiteral("SpiIn4B[]"), 0x82123450u);
        QVERIFY(!raw4->run(QStringLiteral("calcCRC"), none).toBool());
        QCOMPARE(raw4->get(QStringLiteral("SpiIn4B[]")).toUInt(), 0x82123450u);
        QVERIFY(lines().isEmpty());
    }

    void chipRoadsWithFrames()
    {
        quint32 reply = 0;
        QVERIFY(bench->chipLink->transferFrame(3, withRequestCrc(0x86000000u | (0x1F00Fu << 4)), &reply)); // write address 3
        QVERIFY(replyCrcValid(reply, withRequestCrc(0x86000000u | (0x1F00Fu << 4))));
        const quint32 read = withRequestCrc(0x06000000u);
        QVERIFY(bench->chipLink->transferFrame(3, read, &reply));
        QCOMPARE((reply >> 4) & 0x1FFFFF, 0x1F00Fu);
        QCOMPARE(reply >> 31, 0u);
        QVERIFY(replyCrcValid(reply, read));
        // A request with a bad CRC comes back with SPIERR.
        QVERIFY(bench->chipLink->transferFrame(3, read ^ 0x1, &reply));
        QCOMPARE(reply >> 31, 1u);
        QVERIFY(!bench->chipLink->transferFrame(16, read, &reply));
    }

    // The tool's own frame sent from a worker (as a pipe command runs): the
    // verdict box and the reply edit change in the GUI thread, once it gets
    // to its events. The tool's own frame stays the one its user set.
    void frameFromWorker()
    {
        QVERIFY(raw4->set(QStringLiteral("SPIChannel4B"), 3));
        QVERIFY(raw4->set(QStringLiteral("SpiIn4B[]"), withRequestCrc(0x04000000u)));
        QList<QThread *> widgetThreads;
        const auto record = [&widgetThreads] { widgetThreads.append(QThread::currentThread()); };
        connect(raw4->ui->cb_CRCvalid, &QCheckBox::toggled, this, record, Qt::DirectConnection);
        connect(raw4->ui->leSpiOut4B_24_4, &QLineEdit::textChanged, this, record, Qt::DirectConnection);
        frameChip->setReg(2, 0xABCDE);
        bool ok = false;
        QThread *worker = QThread::create([&] { ok = raw4->transfer(); });
        worker->start();
        QVERIFY(worker->wait(5000));
        delete worker;
        QVERIFY(ok);
        QVERIFY(widgetThreads.isEmpty());
        QCOMPARE((raw4->get(QStringLiteral("SpiOut4B[]")).toUInt() >> 4) & 0x1FFFFF, 0xABCDEu);
        QTRY_VERIFY(raw4->ui->cb_CRCvalid->isChecked());
        QTRY_COMPARE(raw4->ui->leSpiOut4B_24_4->value(), double(0xABCDE));
        QCOMPARE(raw4->get(QStringLiteral("SpiIn4B[]")).toUInt(), withRequestCrc(0x04000000u));
        for (QThread *thread : std::as_const(widgetThreads))
            QCOMPARE(thread, qApp->thread());
    }

    // Transfers from a worker and from the GUI thread never interleave on
    // the link, each gets its own reply, and the form is refreshed in the GUI
    // thread only.
    void exchangesDoNotInterleave()
    {
        auto chip7 = std::make_shared<SimWordChip>();
        chip7->setReply(0x7777);
        chip5->setReply(0x5555);
        SimSpiDevice::attach(*bench->sim, 7, chip7);
        QList<QThread *> refreshThreads;
        connect(raw->ui->leSpiOut_15_0, &QLineEdit::textChanged, this,
                [&refreshThreads] { refreshThreads.append(QThread::currentThread()); }, Qt::DirectConnection);

        constexpr int Rounds = 40;
        std::atomic<int> workerFailures { 0 };
        QThread *worker = QThread::create([&] {
            for (int i = 0; i < Rounds; ++i) {
                quint16 reply = 0;
                if (!bench->chipLink->transferWord(7, quint16(0x7000 + i), &reply) || reply != 0x7777)
                    ++workerFailures;
            }
        });
        worker->start();
        int guiFailures = 0;
        for (int i = 0; i < Rounds; ++i) {
            quint16 reply = 0;
            if (!bench->chipLink->transferWord(5, quint16(0x5000 + i), &reply) || reply != 0x5555)
                ++guiFailures;
        }
        QVERIFY(worker->wait(20000));
        delete worker;
        QCoreApplication::processEvents();
        QCOMPARE(workerFailures.load(), 0);
        QCOMPARE(guiFailures, 0);

        const QList<QByteArray> seen = lines();
        QCOMPARE(seen.size(), 4 * Rounds);
        for (int i = 0; i < seen.size(); i += 2) {
            QVERIFY(seen.at(i).startsWith("set SPILEDCS"));
            const QByteArray variable = seen.at(i).mid(4, seen.at(i).indexOf('=') - 4);
            QCOMPARE(seen.at(i + 1), "get " + variable);
        }
        for (QThread *thread : std::as_const(refreshThreads))
            QCOMPARE(thread, qApp->thread());
    }

    // A chip's periodic reads run on a worker while the GUI thread keeps
    // writing the tool's channel and request word on every path a user or a
    // script has (automation set, typed into the window, restored state).
    // Those writes wait for the exchange under way: every read goes out on
    // the chip's channel with the chip's request word, nothing on the
    // channel the other side chooses.
    void itemWritesWaitForExchanges()
    {
        const Watchdog watchdog(std::chrono::seconds(120));
        auto other = std::make_shared<SimWordChip>();
        SimSpiDevice::attach(*bench->sim, 3, other);
        chip5->setReply(0x5A5A);

        constexpr int Rounds = 10000;
        std::atomic<bool> stop { false };
        std::atomic<int> rounds { 0 };
        std::atomic<int> failures { 0 };
        QThread *reader = QThread::create([&] {
            for (int i = 0; i < Rounds && !stop; ++i) {
                quint16 reply = 0;
                // The reader's request words stay below 0x1000.
                if (!bench->chipLink->transferWord(5, quint16(i % 0x1000), &reply) || reply != 0x5A5A)
                    ++failures;
                ++rounds;
            }
        });
        reader->start();
        QElapsedTimer clock;
        clock.start();
        for (int edit = 0; !reader->isFinished() && clock.elapsed() < 90000; ++edit) {
            switch (edit % 3) {
            case 0:
                raw->set(QStringLiteral("SPIChannel"), 3);
                raw->set(QStringLiteral("SpiIn[]"), 0xDEADu);
                break;
            case 1:
                typeInto(raw->ui->leSPIChannel, QStringLiteral("3"));
                typeInto(raw->ui->leSpiIn_15_0, QStringLiteral("0xBEEF"));
                break;
            default:
                raw->restoreState("SPIChannel:3.000000\nSpiIn:0xfeed\n");
                break;
            }
            QCoreApplication::processEvents();
        }
        stop = true;
        QVERIFY(reader->wait(10000));
        delete reader;
        QCOMPARE(rounds.load(), Rounds);

        // Pairs of lines: the reader's request word on channel 5, its read-back.
        const QList<QByteArray> seen = lines();
        int foreign = 0;
        for (int i = 0; i + 1 < seen.size(); i += 2) {
            const QByteArray &write = seen.at(i);
            const bool own = write.startsWith("set SPILEDCS5DATA=02") && write.size() == 24
                             && write.mid(20).toUInt(nullptr, 16) < 0x1000 && seen.at(i + 1) == "get SPILEDCS5DATA";
            foreign += !own;
        }
        QCOMPARE(foreign, 0);
        QVERIFY(other->words().isEmpty());
        QCOMPARE(seen.size(), 2 * Rounds);
        QCOMPARE(failures.load(), 0);
    }

    // A periodic reader exchanges on channel 5 while a script sets the
    // tool's channel to 3 and transfers, again and again. The tool's channel
    // is the one its user gave: no word of the script goes out on the
    // reader's channel.
    void ownChannelChangesOnlyByItsUser()
    {
        const Watchdog watchdog(std::chrono::seconds(120));
        auto board3 = std::make_shared<SimWordChip>();
        SimSpiDevice::attach(*bench->sim, 3, board3);
        std::atomic<bool> stop { false };
        QThread *reader = QThread::create([&] {
            for (int i = 0; !stop; ++i) {
                quint16 reply = 0;
                // The reader's request words stay below 0x1000.
                bench->chipLink->transferWord(5, quint16(i % 0x1000), &reply);
            }
        });
        reader->start();
        constexpr int Rounds = 2000;
        int failed = 0;
        QVariant none;
        for (int i = 0; i < Rounds; ++i) {
            failed += !raw->set(QStringLiteral("SPIChannel"), 3);
            failed += !raw->set(QStringLiteral("SpiIn[]"), 0xC000u | uint(i % 0x1000));
            failed += !raw->run(QStringLiteral("Transfer"), none).toBool();
        }
        stop = true;
        QVERIFY(reader->wait(10000));
        delete reader;
        QCOMPARE(failed, 0);

        int strays = 0;
        for (const QByteArray &line : lines()) {
            if (line.startsWith("set SPILEDCS5DATA=02") && line.mid(20).toUInt(nullptr, 16) >= 0xC000)
                ++strays;
        }
        QCOMPARE(strays, 0);
        QCOMPARE(board3->words().size(), Rounds);
        QCOMPARE(raw->get(QStringLiteral("SPIChannel")).toInt(), 3);
    }
};

QTEST_MAIN(TstSpiRaw)
#include "tst_spiraw.moc"
