// The matrix applet's board commands in the running program: "UPDATE" into
// the board's flash, "BAUDRATE" and "MAPENA", through the pipe with a real
// QLocalSocket client; step files into the flash ("Flash MCU", its read-back,
// scripts) and the board's player buttons; all on the simulated board opened
// as a serial port.
#include <QtTest>

#include "applet/AppletRegistry.h"
#include "board/FlashRecord.h"
#include "pixelbus/CSVReader.h"
#include "pixelbus/L507.h"
#include "tests/app/PixelBusProgram.h"
#include "tests/app/StepFiles.h"
#include "tests/pixelbus/ScriptedPrompts.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/PipeRequest.h"
#include "tests/support/RegisteredApplet.h"
#include "tests/support/SimFlashLoader.h"
#include "tests/support/Watchdog.h"
#include "applet/DialogProgressBar.h"
#include "ui_L507.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr quint32 AnimationArea = 0x800300FF;

// The address of every record line, in order.
QList<quint32> recordAddresses(const QByteArrayList &lines)
{
    QList<quint32> addresses;
    for (const QByteArray &line : lines) {
        if (line.startsWith("set flash="))
            addresses.append(line.mid(10, 8).toUInt(nullptr, 16));
    }
    return addresses;
}

// The record addresses of `count` blocks from `start`.
QList<quint32> blocksFrom(quint32 start, int count)
{
    QList<quint32> addresses;
    for (int i = 0; i < count; ++i)
        addresses.append(start + quint32(i) * 256);
    return addresses;
}

// The prompts of these tests: the one question before the buttons write the
// flash ("Flash MCU", "Start Script") is kept apart and answered from
// flashAnswers (Yes when it is empty), so the other prompts are those of
// the upload's outcome.
class UploadPrompts : public ScriptedPrompts
{
public:
    QStringList flashQuestions; // "title: text"
    std::deque<bool> flashAnswers;

    bool question(QWidget *parent, const QString &title, const QString &text) override
    {
        if (title != QLatin1String("Flash MCU") && title != QLatin1String("Start Script"))
            return ScriptedPrompts::question(parent, title, text);
        flashQuestions.append(title + QStringLiteral(": ") + text);
        if (flashAnswers.empty())
            return true;
        const bool answer = flashAnswers.front();
        flashAnswers.pop_front();
        return answer;
    }
};

} // namespace

class TestL507Upload : public QObject
{
    Q_OBJECT

    CSVReader *stepFile(int devices, int steps, int repeats = 0)
    {
        return generatedStepFile(registeredApplet<L507>(), devices, steps, repeats);
    }

    // Clicks the applet's button.
    void click(QPushButton *button) { button->click(); }

    // The board lines that start so, since the last call.
    QByteArrayList takeLines(const QByteArray &start)
    {
        QByteArrayList lines;
        for (const QByteArray &line : bench.board.receivedLines()) {
            if (line.startsWith(start))
                lines.append(line);
        }
        bench.board.clearReceived();
        return lines;
    }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        SimFlashLoader::attach(bench.board, flash);
        const QString failure = startWithPixelChain(bench, chain);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(registeredApplet<L507>());
        bench.board.clearReceived();
    }

    void init()
    {
        // No device has an address.
        for (const L507::DeviceControls &device : std::as_const(registeredApplet<L507>()->deviceControls))
            device.addressEdit->setText(QStringLiteral("-1"));
        registeredApplet<L507>()->scriptSteps.clear();
        registeredApplet<L507>()->ui->cbCheckData->setChecked(false);
        registeredApplet<L507>()->ui->sbScriptLoops->setValue(1);
        prompts.asked.clear();
        prompts.flashQuestions.clear();
        prompts.flashAnswers.clear();
        registeredApplet<L507>()->setPrompts(&prompts);
        bench.board.clearReceived();
    }

    void cleanup()
    {
        registeredApplet<L507>()->setPrompts(nullptr);
        // Every upload leaves the next one at the start of the area.
        QCOMPARE(registeredApplet<L507>()->flashStartAddress, AnimationArea);
    }

    void updateWritesTheFlash()
    {
        Watchdog watchdog(60s, "UPDATE into the board's flash");
        QCOMPARE(pipeRequest("run\tL507.UPDATE\n"), QByteArray("i1"));

        // "START", 50 ms, no device, one step, "END", then zeros.
        const QByteArray image = QByteArray("START\x32\x00\x01", 8) + "END";
        QCOMPARE(image.size(), 11);
        const QByteArray record = FlashRecord::line(AnimationArea, image + QByteArray(245, '\0'));
        QCOMPARE(record.size(), 547);
        QVERIFY(record.startsWith("set flash=800300ff"));
        // The board takes the line without its carriage return.
        QCOMPARE(takeLines("set "), QByteArrayList { record.chopped(1) });
        QCOMPARE(flash->written().value(AnimationArea).left(11), image);
        QVERIFY(flash->faults().isEmpty());
        QCOMPARE(registeredApplet<L507>()->ui->lbFlashSize->text(), QStringLiteral("Required flash size 11 B"));
        QCOMPARE(registeredApplet<L507>()->flashAddress, AnimationArea + 256);
        // Without Autoupdate nothing starts.
        QVERIFY(flash->animationStarts().isEmpty());
    }

    void refusedRecordStartsNothing()
    {
        Watchdog watchdog(60s, "UPDATE with a refused record");
        registeredApplet<L507>()->ui->cbAutoupdate->setChecked(true);
        QCOMPARE(pipeRequest("run\tL507.UPDATE\n"), QByteArray("i1"));
        QCOMPARE(flash->animationStarts(), QByteArrayList { "01" });
        QCOMPARE(takeLines("set l507animation="), QByteArrayList { "set l507animation=01" });

        // Another matrix, so that there is something to write.
        registeredApplet<L507>()->deviceControls.first().addressEdit->setText(QStringLiteral("3"));
        flash->refuseNext();
        QCOMPARE(pipeRequest("run\tL507.UPDATE\n"), QByteArray("i0"));
        QCOMPARE(takeLines("set ").size(), 1);
        QCOMPARE(flash->animationStarts(), QByteArrayList { "01" });
        QCOMPARE(registeredApplet<L507>()->flashAddress, AnimationArea);
        registeredApplet<L507>()->ui->cbAutoupdate->setChecked(false);
    }

    // The board goes silent inside the upload: the record times out, the
    // request answers i0 without hanging and starts nothing; the next
    // upload goes through again.
    void silentBoardInsideTheUpload()
    {
        Watchdog watchdog(60s, "UPDATE on a silent board");
        registeredApplet<L507>()->ui->cbAutoupdate->setChecked(true);
        const int starts = int(flash->animationStarts().size());
        bench.board.queueFault(SimulatedBoard::Fault::Silent);
        QCOMPARE(pipeRequest("run\tL507.UPDATE\n"), QByteArray("i0"));
        QCOMPARE(takeLines("set l507animation="), QByteArrayList());
        QCOMPARE(int(flash->animationStarts().size()), starts);

        QCOMPARE(pipeRequest("run\tL507.UPDATE\n"), QByteArray("i1"));
        QCOMPARE(takeLines("set l507animation="), QByteArrayList { "set l507animation=01" });
        registeredApplet<L507>()->ui->cbAutoupdate->setChecked(false);
    }

    void busRate()
    {
        Watchdog watchdog(60s, "BAUDRATE");
        QCOMPARE(registeredApplet<L507>()->ui->cbBAUDRATE->currentIndex(), 0);
        QCOMPARE(pipeRequest("run\tL507.BAUDRATE\n"), QByteArray("i1"));
        QCOMPARE(takeLines("set "), QByteArrayList { "set SER2BAUD=125000" });
    }

    void mapenaStartsTheBoardsAnimation()
    {
        Watchdog watchdog(60s, "MAPENA");
        const int frames = int(chain->frames().size());
        QCOMPARE(pipeRequest("run\tL507.MAPENA\n"), QByteArray("i1"));
        QCOMPARE(takeLines("set "), QByteArrayList { "set l507animation=01" });
        QCOMPARE(int(chain->frames().size()), frames);
    }

    // A box of the user's is up when the request comes: the request waits
    // for it, sends nothing meanwhile, and runs once it has closed.
    void updateWhileABoxIsOpen()
    {
        Watchdog watchdog(60s, "UPDATE while a box is open");
        // A matrix the flash does not hold yet.
        registeredApplet<L507>()->deviceControls.first().addressEdit->setText(QStringLiteral("5"));
        PipeClient client;
        QByteArrayList linesWhileOpen { "<box never seen>" };
        QByteArray replyWhileOpen;
        const WhileABoxIsUp watch(
            300,
            [&](QMessageBox &) {
                bench.board.clearReceived();
                QVERIFY(client.send("run\tL507.UPDATE\n"));
            },
            [&] {
                linesWhileOpen = bench.board.receivedLines();
                replyWhileOpen = client.reply.isEmpty() ? QByteArray("none") : client.reply;
            });
        fromEventLoop([] { QMessageBox::information(nullptr, QStringLiteral("Box"), QStringLiteral("open")); });

        QCOMPARE(linesWhileOpen, QByteArrayList());
        QCOMPARE(replyWhileOpen, QByteArray("none"));
        QTRY_VERIFY_WITH_TIMEOUT(client.closed(), 10000);
        QCOMPARE(client.reply, QByteArray("i1"));
        QCOMPARE(takeLines("set flash=").size(), 1);
    }

    // "Flash MCU" fills the area to its last byte, and refuses one byte more
    // before any record.
    void flashMcuStaysInTheArea_data()
    {
        QTest::addColumn<int>("devices");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("repeats");
        QTest::addColumn<int>("required");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("used");
        QTest::newRow("the whole area") << 43 << 253 << 4 << 130558 << 510 << "Used flash size 130560 B";
        QTest::newRow("one byte over") << 45 << 243 << 65 << 130561 << 0 << "Reached max size 130560 B";
        QTest::newRow("one block") << 1 << 2 << 0 << 36 << 1 << "Used flash size 256 B";
    }

    void flashMcuStaysInTheArea()
    {
        QFETCH(int, devices);
        QFETCH(int, steps);
        QFETCH(int, repeats);
        QFETCH(int, required);
        QFETCH(int, records);
        QFETCH(QString, used);
        Watchdog watchdog(120s, "Flash MCU of a large step file");
        registeredApplet<L507>()->csvReader = stepFile(devices, steps, repeats);
        const quint32 before = registeredApplet<L507>()->flashAddress;

        click(registeredApplet<L507>()->ui->pbFlashMCU);

        QCOMPARE(registeredApplet<L507>()->ui->lbFlashSize->text(), QStringLiteral("Required flash size %1 B").arg(required));
        QCOMPARE(registeredApplet<L507>()->ui->lbUsedFlashSize->text(), used);
        const QByteArrayList lines = takeLines("set ");
        QCOMPARE(recordAddresses(lines), blocksFrom(AnimationArea, records));
        QCOMPARE(int(lines.size()), records);
        // One question, once the image is known to fit.
        QCOMPARE(prompts.flashQuestions.size(), records ? 1 : 0);
        QVERIFY(flash->faults().isEmpty());
        QCOMPARE(registeredApplet<L507>()->flashAddress, records ? AnimationArea + quint32(records) * 256 : before);
        // The box says how it ended.
        QCOMPARE(prompts.kinds(), QStringList { records ? QStringLiteral("information") : QStringLiteral("warning") });
        QCOMPARE(prompts.asked.first().title, QStringLiteral("KXL40507"));
        if (records)
            QCOMPARE(prompts.asked.first().text,
                     QStringLiteral("Done: %1 records written from 0x800300ff.").arg(records));
        else
            QVERIFY(prompts.asked.first().text.startsWith(QLatin1String("An error appeard while sending")));
        if (records == 510) {
            const QByteArray last = flash->written().value(AnimationArea + 509 * 256);
            QCOMPARE(last.mid(required - 509 * 256 - 3, 5), QByteArray("END\0\0", 5));
        }
    }

    // Both buttons that write the flash ask once first; No sends nothing
    // and leaves the flash figures as they were.
    void uploadButtonsAskFirst_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("question");
        QTest::newRow("Flash MCU") << "pbFlashMCU"
                                   << "Flash MCU: Write the animation (768 B) into the board's flash from 0x800300ff?";
        QTest::newRow("Start Script") << "pbStartScript"
                                      << "Start Script: Write the script's 2 animation(s) into the board's flash "
                                         "from 0x800300ff?";
    }

    void uploadButtonsAskFirst()
    {
        QFETCH(QString, button);
        QFETCH(QString, question);
        Watchdog watchdog(60s, "an upload answered No");
        registeredApplet<L507>()->csvReader = stepFile(1, 42); // 516 B: three records
        registeredApplet<L507>()->scriptSteps = { stepFile(1, 42), stepFile(1, 1) };
        const quint32 before = registeredApplet<L507>()->flashAddress;
        prompts.flashAnswers = { false };

        click(registeredApplet<L507>()->findChild<QPushButton *>(button));

        QCOMPARE(prompts.flashQuestions, QStringList { question });
        QCOMPARE(takeLines(QByteArray()), QByteArrayList());
        QVERIFY(prompts.asked.isEmpty());
        QCOMPARE(registeredApplet<L507>()->flashAddress, before);
        if (button == QLatin1String("pbFlashMCU"))
            QCOMPARE(registeredApplet<L507>()->ui->lbUsedFlashSize->text(), QString());
    }

    // A record the board refuses ends the upload there: nothing after it.
    void flashMcuStopsAtARefusedRecord()
    {
        Watchdog watchdog(60s, "Flash MCU with a refused record");
        registeredApplet<L507>()->csvReader = stepFile(1, 42); // 516 B: three records
        flash->refuseRecord(int(flash->addresses().size()) + 1);

        click(registeredApplet<L507>()->ui->pbFlashMCU);

        QCOMPARE(recordAddresses(takeLines("set ")), blocksFrom(AnimationArea, 2));
        QCOMPARE(registeredApplet<L507>()->flashAddress, AnimationArea + 256);
        // The same warning as a failed read-back, and the figures of this file.
        QCOMPARE(prompts.kinds(), QStringList { QStringLiteral("warning") });
        QCOMPARE(prompts.asked.first().title, QStringLiteral("KXL40507"));
        QVERIFY(prompts.asked.first().parented);
        QCOMPARE(prompts.asked.first().text, QStringLiteral("An error appeard while sending:\nthe board did not take "
                                                            "the record at 0x800301ff (1 of 3 records taken)"));
        QCOMPARE(registeredApplet<L507>()->ui->lbFlashSize->text(), QStringLiteral("Required flash size 516 B"));
        QCOMPARE(registeredApplet<L507>()->ui->lbUsedFlashSize->text(), QStringLiteral("Used flash size 768 B"));
    }

    // "Check data" reads every block back; one that the flash does not hold
    // as written ends the read there with the warning box.
    void flashMcuChecksTheData_data()
    {
        QTest::addColumn<int>("changedBlock"); // -1: none
        QTest::addColumn<int>("reads");
        QTest::newRow("alike") << -1 << 3;
        QTest::newRow("second block changed") << 1 << 2;
    }

    void flashMcuChecksTheData()
    {
        QFETCH(int, changedBlock);
        QFETCH(int, reads);
        Watchdog watchdog(60s, "Flash MCU with Check data");
        CSVReader *file = stepFile(1, 42);
        registeredApplet<L507>()->csvReader = file;
        registeredApplet<L507>()->ui->cbCheckData->setChecked(true);
        if (changedBlock >= 0)
            flash->holdBlock(AnimationArea + quint32(changedBlock) * 256, QByteArray(256, '\x11'));

        click(registeredApplet<L507>()->ui->pbFlashMCU);
        flash->holdBlock(AnimationArea + quint32(qMax(changedBlock, 0)) * 256, QByteArray());

        const QByteArrayList lines = takeLines(QByteArray());
        QCOMPARE(recordAddresses(lines), blocksFrom(AnimationArea, 3));
        QByteArrayList expectedReads;
        for (const quint32 address : blocksFrom(AnimationArea, reads))
            expectedReads.append("get flash=" + QByteArray::number(address, 16) + "00000100");
        QCOMPARE(lines.mid(3), expectedReads);
        QCOMPARE(lines.mid(3).first().size(), 26);
        if (changedBlock < 0) {
            QCOMPARE(prompts.summary(),
                     QStringList { "information: Done: 3 records written from 0x800300ff and read back alike." });
            QCOMPARE(registeredApplet<L507>()->flashAddress, AnimationArea + 3 * 256);
            return;
        }
        QCOMPARE(prompts.summary(), QStringList { "warning: An error appeard while sending:\nthe block at 0x800301ff "
                                                  "did not read back alike" });
        QCOMPARE(prompts.asked.first().title, QStringLiteral("KXL40507"));
        QVERIFY(prompts.asked.first().parented);
        QCOMPARE(registeredApplet<L507>()->flashAddress, AnimationArea + quint32(changedBlock) * 256);
    }

    // A step file that is no animation sends nothing; the box says why and
    // no figures of an earlier file stay on show.
    void flashMcuRefusesABadStepFile()
    {
        registeredApplet<L507>()->csvReader = stepFile(1, 2);
        click(registeredApplet<L507>()->ui->pbFlashMCU);
        takeLines(QByteArray());
        prompts.asked.clear();
        CSVReader *file = stepFile(2, 3);
        file->rows[1][5] = QStringLiteral("201");
        registeredApplet<L507>()->csvReader = file;
        click(registeredApplet<L507>()->ui->pbFlashMCU);
        QCOMPARE(takeLines(QByteArray()), QByteArrayList());
        QCOMPARE(prompts.kinds(), QStringList { QStringLiteral("warning") });
        QCOMPARE(prompts.asked.first().title, QStringLiteral("KXL40507"));
        QVERIFY2(prompts.asked.first().text.endsWith(QLatin1String("step 2, switch 5: \"201\" is not 0 to 200")),
                 qPrintable(prompts.asked.first().text));
        QCOMPARE(registeredApplet<L507>()->ui->lbFlashSize->text(), QString());
        QCOMPARE(registeredApplet<L507>()->ui->lbUsedFlashSize->text(), QString());
    }

    // From the button the records go while a progress window counts them:
    // the window keeps turning its events, and a pipe request that comes
    // meanwhile waits for the end of the upload, then runs.
    void flashMcuShowsItsProgress()
    {
        Watchdog watchdog(60s, "Flash MCU with its progress window");
        registeredApplet<L507>()->csvReader = stepFile(1, 255); // 3072 B: twelve records
        QString firstText;
        QList<int> values;
        PipeClient client;
        bool sent = false;
        QByteArray replyDuringUpload;
        const WindowShown watch([&](QWidget *window) {
            auto *progress = qobject_cast<DialogProgressBar *>(window);
            if (!progress || sent)
                return;
            firstText = progress->text();
            connect(progress->findChild<QProgressBar *>(), &QProgressBar::valueChanged, this, [&](int value) {
                values.append(value);
                replyDuringUpload += client.reply;
            });
            sent = client.send("run\tL507.UPDATE\n");
        });
        int ticks = 0;
        const Ticker ticker([&] { ++ticks; });
        QElapsedTimer clock;
        clock.start();
        fromEventLoop([this] { click(registeredApplet<L507>()->ui->pbFlashMCU); });
        const qint64 took = clock.elapsed();

        QVERIFY(sent);
        QCOMPARE(firstText, QStringLiteral("Records sent 0 of 12"));
        QCOMPARE(values.last(), 12);
        QCOMPARE(replyDuringUpload, QByteArray());
        // The window turned its events all along: no gap of a whole upload.
        QVERIFY2(ticks >= took / 50, qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(took)));
        QCOMPARE(prompts.summary(), QStringList { "information: Done: 12 records written from 0x800300ff." });
        QTRY_VERIFY_WITH_TIMEOUT(client.closed(), 10000);
        QCOMPARE(client.reply, QByteArray("i1"));
        // The step file's records, then the request's one.
        QCOMPARE(recordAddresses(takeLines("set flash=")), blocksFrom(AnimationArea, 12) + blocksFrom(AnimationArea, 1));
    }

    void erasedBlock()
    {
        const quint32 next = registeredApplet<L507>()->flashAddress;
        QVERIFY(registeredApplet<L507>()->sendFlashData(AnimationArea + 512));
        QCOMPARE(takeLines(QByteArray()),
                 QByteArrayList { FlashRecord::line(AnimationArea + 512, QByteArray(256, '\xFF')).chopped(1) });
        QCOMPARE(flash->written().value(AnimationArea + 512), QByteArray(256, '\xFF'));
        QCOMPARE(registeredApplet<L507>()->flashAddress, next);
        // Past the area nothing goes out.
        QVERIFY(!registeredApplet<L507>()->sendFlashData(AnimationArea + 130560));
        QCOMPARE(takeLines(QByteArray()), QByteArrayList());
    }

    void playerButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("loops");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("start, 10 loops") << "pbStartAnimation" << 10 << QByteArray("set l507animation=0a");
        QTest::newRow("start, 1 loop") << "pbStartAnimation" << 1 << QByteArray("set l507animation=01");
        QTest::newRow("start, endless") << "pbStartAnimation" << 255 << QByteArray("set l507animation=ff");
        QTest::newRow("pause") << "pbStopAnimation" << 10 << QByteArray("set l507stopanim");
        QTest::newRow("continue") << "pbContinueAnimation" << 10 << QByteArray("set l507contanim");
    }

    void playerButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, loops);
        QFETCH(QByteArray, line);
        Watchdog watchdog(30s, "the player's buttons");
        registeredApplet<L507>()->ui->sbLoops->setValue(loops);
        const qsizetype before = flash->playerCommands().size();
        click(registeredApplet<L507>()->findChild<QPushButton *>(button));
        QCOMPARE(takeLines(QByteArray()), QByteArrayList { line });
        QCOMPARE(flash->playerCommands().mid(before), QByteArrayList { line.mid(4) });
    }

    // Each entry from where the one before ends, one free block between
    // them; then the script's start names every base.
    void scriptStart_data()
    {
        QTest::addColumn<QList<int>>("stepsPerEntry"); // one device each
        QTest::addColumn<int>("loops");
        QTest::addColumn<QList<quint32>>("records");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("two entries") << QList<int> { 42, 1 } << 1
                                     << blocksFrom(AnimationArea, 3) + blocksFrom(AnimationArea + 0x400, 1)
                                     << QByteArray("set l507script=0102800300ff800304ff");
        QTest::newRow("one entry") << QList<int> { 2 } << 255 << blocksFrom(AnimationArea, 1)
                                   << QByteArray("set l507script=ff01800300ff");
        QTest::newRow("three entries") << QList<int> { 1, 21, 1 } << 2
                                       << blocksFrom(AnimationArea, 1) + blocksFrom(AnimationArea + 0x200, 2)
                                              + blocksFrom(AnimationArea + 0x500, 1)
                                       << QByteArray("set l507script=0203800300ff800302ff800305ff");
        QTest::newRow("empty list") << QList<int> {} << 3 << QList<quint32> {}
                                    << QByteArray("set l507script=0300800300ff");
    }

    void scriptStart()
    {
        QFETCH(QList<int>, stepsPerEntry);
        QFETCH(int, loops);
        QFETCH(QList<quint32>, records);
        QFETCH(QByteArray, start);
        Watchdog watchdog(60s, "a script start");
        CSVReader *shown = stepFile(1, 1);
        registeredApplet<L507>()->csvReader = shown;
        for (const int steps : stepsPerEntry)
            registeredApplet<L507>()->scriptSteps.append(stepFile(1, steps));
        registeredApplet<L507>()->ui->sbScriptLoops->setValue(loops);
        registeredApplet<L507>()->ui->cbCheckData->setChecked(true);

        click(registeredApplet<L507>()->ui->pbStartScript);

        const QByteArrayList lines = takeLines(QByteArray());
        QCOMPARE(recordAddresses(lines), records);
        QCOMPARE(lines.last(), start);
        QCOMPARE(int(lines.size()), int(records.size()) + 1); // no read-back
        QVERIFY(!registeredApplet<L507>()->ui->cbCheckData->isChecked());
        QCOMPARE(registeredApplet<L507>()->csvReader, stepsPerEntry.isEmpty() ? shown : registeredApplet<L507>()->scriptSteps.last());
        QVERIFY(flash->faults().isEmpty());
    }

    // A script that cannot be laid out whole goes nowhere: no record, no
    // start, the current step file unchanged.
    void scriptStartSendsNothing_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("too big for the area") << "two halves";
        QTest::newRow("an entry is no animation") << "bad second entry";
        QTest::newRow("256 entries") << "256 entries";
    }

    void scriptStartSendsNothing()
    {
        QFETCH(QString, script);
        Watchdog watchdog(60s, "a script start that sends nothing");
        CSVReader *shown = stepFile(1, 1);
        registeredApplet<L507>()->csvReader = shown;
        if (script == QLatin1String("two halves")) {
            // 255 blocks each: with the free block between them they need
            // 511 of the area's 510.
            CSVReader *half = stepFile(22, 247);
            registeredApplet<L507>()->scriptSteps = { half, half };
        } else if (script == QLatin1String("bad second entry")) {
            CSVReader *bad = stepFile(1, 2);
            bad->addresses[0] = QStringLiteral("32");
            registeredApplet<L507>()->scriptSteps = { stepFile(1, 1), bad };
        } else {
            registeredApplet<L507>()->scriptSteps = QList<CSVReader *>(256, stepFile(1, 1));
        }

        click(registeredApplet<L507>()->ui->pbStartScript);

        QCOMPARE(takeLines(QByteArray()), QByteArrayList());
        QCOMPARE(registeredApplet<L507>()->csvReader, shown);
    }

    // A record refused or a board gone silent inside the second upload: the
    // start stops there, without the script's start line, and no hang.
    void scriptStopsAtAFailedUpload_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("record refused") << false;
        QTest::newRow("board silent") << true;
    }

    void scriptStopsAtAFailedUpload()
    {
        QFETCH(bool, silent);
        Watchdog watchdog(60s, "a script start with a failed upload");
        // Three records, then 48.
        registeredApplet<L507>()->scriptSteps = { stepFile(1, 42), stepFile(4, 255) };
        std::thread fault;
        if (silent) {
            // As soon as the first entry's records are in, the board stops
            // answering one line: a record of the second entry.
            fault = std::thread([this] {
                if (bench.board.waitForLines(3, 20000))
                    bench.board.queueFault(SimulatedBoard::Fault::Silent);
            });
        } else {
            flash->refuseRecord(int(flash->addresses().size()) + 4);
        }

        click(registeredApplet<L507>()->ui->pbStartScript);
        if (fault.joinable())
            fault.join();

        const QByteArrayList lines = takeLines(QByteArray());
        const QList<quint32> addresses = recordAddresses(lines);
        QCOMPARE(addresses.mid(0, 3), blocksFrom(AnimationArea, 3));
        QVERIFY2(addresses.size() > 3 && addresses.size() < 3 + 48, qPrintable(QString::number(addresses.size())));
        QCOMPARE(addresses.mid(3), blocksFrom(AnimationArea + 0x400, int(addresses.size()) - 3));
        QCOMPARE(lines.size(), addresses.size());
        if (!silent)
            QCOMPARE(addresses.size(), 3 + 2);

        // The board answers again: the next start goes through.
        registeredApplet<L507>()->scriptSteps = { stepFile(1, 1) };
        click(registeredApplet<L507>()->ui->pbStartScript);
        QCOMPARE(takeLines("set l507script="), QByteArrayList { "set l507script=0101800300ff" });
    }

    // A box of the user's is up when the script is started from its loop,
    // and a pipe request comes in meanwhile: the script goes out whole, and
    // the request waits for the box and runs after it.
    void scriptStartWhileABoxIsOpen()
    {
        Watchdog watchdog(60s, "a script start while a box is open");
        registeredApplet<L507>()->scriptSteps = { stepFile(1, 42), stepFile(1, 1) };
        PipeClient client;
        QByteArrayList linesWhileOpen;
        QByteArray replyWhileOpen;
        const WhileABoxIsUp watch(
            300,
            [&](QMessageBox &) {
                QVERIFY(client.send("run\tL507.UPDATE\n"));
                click(registeredApplet<L507>()->ui->pbStartScript);
            },
            [&] {
                linesWhileOpen = bench.board.receivedLines();
                replyWhileOpen = client.reply.isEmpty() ? QByteArray("none") : client.reply;
            });
        fromEventLoop([] { QMessageBox::information(nullptr, QStringLiteral("Box"), QStringLiteral("open")); });

        QCOMPARE(recordAddresses(linesWhileOpen), blocksFrom(AnimationArea, 3) + blocksFrom(AnimationArea + 0x400, 1));
        QCOMPARE(linesWhileOpen.last(), QByteArray("set l507script=0102800300ff800304ff"));
        QCOMPARE(replyWhileOpen, QByteArray("none"));
        QTRY_VERIFY_WITH_TIMEOUT(client.closed(), 10000);
        QCOMPARE(client.reply, QByteArray("i1"));
        const QByteArrayList lines = takeLines(QByteArray());
        QCOMPARE(lines.mid(0, linesWhileOpen.size()), linesWhileOpen);
        QCOMPARE(recordAddresses(lines.mid(linesWhileOpen.size())), QList<quint32> { AnimationArea });
    }

    void cleanupTestCase() { bench.stop(); }

private:
    ProgramBench bench;
    std::shared_ptr<SimPixelChain> chain = std::make_shared<SimPixelChain>(QList<int> { 5 });
    std::shared_ptr<SimFlashLoader> flash = std::make_shared<SimFlashLoader>();
    UploadPrompts prompts;
};

QTEST_MAIN(TestL507Upload)
#include "tst_l507_upload.moc"
