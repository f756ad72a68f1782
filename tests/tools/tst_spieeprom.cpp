// SpiEEPROM through the chip link against a simulated 25xx EEPROM: its
// instruction frames and commands, and how it follows the EEPROM exchanges
// that others make through the link.
#include "applet/ApplicationFont.h"
#include "tests/support/SimEeprom25xx.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/FormCheck.h"
#include "tests/tools/SpiBench.h"
#include "link/BoardEeprom.h"
#include "tools/SpiEEPROM.h"
#include "ui_SpiEEPROM.h"

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>


// Runs the tool's commands over a simulated board and checks each result from several sides: the
// lines the board received, the contents of the simulated EEPROM, and the items and widgets of the
// tool. The fixture chains EEPROM, board, chip link and tool, and is rebuilt for each test, so no
// memory, log or channel carries over. Tests set Address, DataIn or the channel first, clear the
// received lines where they compare them, and then run a command. Failure tests plant a marker
// value in DataOut and expect to find it unchanged.
class TstSpiEeprom : public QObject
{
    Q_OBJECT

    std::unique_ptr<SpiBench> bench;
    std::unique_ptr<SpiEEPROM> tool;
    std::shared_ptr<SimEeprom25xx> eeprom;

    QList<QByteArray> lines() const { return bench->sim->receivedLines(); }
    QList<QByteArray> setLines() const { return bench->setLines(); }
private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        ApplicationFont::install();
    }

    // Qt Test calls this before every test function and again for every data row. The fresh EEPROM
    // matters to writesAskFromTheirButtons, where a byte left by a "Yes" row would make a later
    // "Escape" row look written.
    void init()
    {
        bench = std::make_unique<SpiBench>();
        eeprom = std::make_shared<SimEeprom25xx>();
        // One EEPROM answers on both channels. The tests that set no channel expect their frames
        // on 6, while 2 serves the clock test and the exchanges made by others.
        SimSpiDevice::attach(*bench->sim, 6, eeprom);
        SimSpiDevice::attach(*bench->sim, 2, eeprom);
        QVERIFY(bench->open());
        tool = std::make_unique<SpiEEPROM>();
        // The link comes before setup(), and the tool keeps only a plain pointer to it, which
        // stays owned by the bench.
        tool->setLink(bench->chipLink.get());
        QVERIFY(tool->setup());
    }
    void cleanup()
    {
        // The tool goes first because it was given a pointer into the bench's chip link.
        tool.reset();
        bench.reset();
        eeprom.reset();
    }

    // Every text of the form fits its widget in the program's font.
    void textsFit()
    {
        // Without the program's font the text widths would say nothing about the real form, so the
        // test is skipped, not failed.
        if (const QString missing = FormCheck::fontMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QCOMPARE(FormCheck::clippedTexts(*tool), QStringList());
    }

    void instructionFrames_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArrayList>("sets");
        // A frame is the byte count 04, then opcode, two address bytes and one data byte. The test
        // sets Address 0x123 and DataIn 0xA5 for every row, yet this frame carries zeros in their
        // place: an instruction sends just the fields it uses.
        QTest::newRow("readStatus") << "readStatus" << QByteArrayList { "set SPILEDCS6DATA=0405000000" };
        QTest::newRow("writeStatus") << "writeStatus" << QByteArrayList { "set SPILEDCS6DATA=0401000000" };
        QTest::newRow("enableWrite") << "enableWrite" << QByteArrayList { "set SPILEDCS6DATA=0406000000" };
        QTest::newRow("disableWrite") << "disableWrite" << QByteArrayList { "set SPILEDCS6DATA=0404000000" };
        QTest::newRow("readByte") << "readByte" << QByteArrayList { "set SPILEDCS6DATA=0403012300" };
        // A 25xx EEPROM ignores a write unless its write enable latch is set, so opcode 06 must go
        // out before 02. The second frame reads 04, 02, 0123, a5.
        QTest::newRow("writeByte") << "writeByte"
                                   << QByteArrayList { "set SPILEDCS6DATA=0406000000", "set SPILEDCS6DATA=04020123a5" };
    }
    void instructionFrames()
    {
        QFETCH(QString, command);
        QFETCH(QByteArrayList, sets);
        QVERIFY(tool->set(QStringLiteral("Address"), 0x123));
        QVERIFY(tool->set(QStringLiteral("DataIn"), 0xA5));
        bench->sim->clearReceived();
        QVariant none;
        QVERIFY(tool->run(command, none).toBool());
        // For writeByte this means two sets and four lines in total, the last being the read-back
        // of the write itself.
        QCOMPARE(setLines(), sets);
        // Every set is read back.
        QCOMPARE(lines().size(), 2 * sets.size());
        QCOMPARE(lines().last(), QByteArray("get SPILEDCS6DATA"));
    }

    void instructionsReachTheEeprom()
    {
        eeprom->load(0x123, QByteArray::fromHex("5a"));
        tool->set(QStringLiteral("Address"), 0x123);
        QVariant none;
        QVERIFY(tool->run(QStringLiteral("readByte"), none).toBool());
        // 0x5A is 01011010 in binary, so bit 6 is ticked, bit 0 is not, and the edit shows 90 in
        // decimal.
        QCOMPARE(tool->get(QStringLiteral("DataOut[]")).toUInt(), 0x5Au);
        QVERIFY(tool->ui->cbDataOut_6->isChecked());
        QVERIFY(!tool->ui->cbDataOut_0->isChecked());
        QCOMPARE(tool->ui->leDataOut_7_0->value(), 90.0);

        tool->set(QStringLiteral("Address"), 10);
        tool->set(QStringLiteral("DataIn"), 0xA5);
        QVERIFY(tool->run(QStringLiteral("writeByte"), none).toBool());
        QCOMPARE(eeprom->memory(10, 1), QByteArray::fromHex("a5"));
        QCOMPARE(tool->get(QStringLiteral("Address")).toInt(), 10);
        QCOMPARE(tool->get(QStringLiteral("DataIn")).toInt(), 0xA5);
        // The write leaves its own opcode 2 here, not the 6 of the write enable sent before it.
        QCOMPARE(tool->get(QStringLiteral("OpCode")).toInt(), 2);

        // The write cycle shows in the status register.
        QVERIFY(tool->run(QStringLiteral("readStatus"), none).toBool());
        // Bit 0 of a 25xx status register is write in progress. The mask keeps other bits, such as
        // the write enable latch, out of the check.
        QCOMPARE(tool->get(QStringLiteral("DataOut[]")).toUInt() & 1u, 1u);
    }

    // The writes the EEPROM keeps ask once from their buttons (No the
    // default, Escape No) and only Yes writes; a request of automation
    // opens no box, writes, and is logged as taken as confirmed.
    void writesAskFromTheirButtons_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("road"); // a key at the box, "Yes", or "automation"
        QTest::addColumn<QString>("what");
        // The question gives the address in decimal, so 0x123 appears as 291, and the data in
        // hexadecimal.
        const QString byte = QStringLiteral("Write 0xa5 to address 291 of the SPI EEPROM on channel 6");
        // The status write names 0x00 although DataIn holds 0xA5, which matches the zero data byte
        // of its frame.
        const QString status = QStringLiteral("Write 0x00 to the status register of the SPI EEPROM on channel 6");
        for (const char *road : { "Return", "Escape", "Yes", "automation" }) {
            QTest::addRow("writeByte, %s", road) << "writeByte" << road << byte;
            QTest::addRow("writeStatus, %s", road) << "writeStatus" << road << status;
        }
    }
    void writesAskFromTheirButtons()
    {
        QFETCH(QString, command);
        QFETCH(QString, road);
        QFETCH(QString, what);
        QVERIFY(tool->set(QStringLiteral("Address"), 0x123));
        QVERIFY(tool->set(QStringLiteral("DataIn"), 0xA5));
        bench->sim->clearReceived();
        AppletLogRecorder log(tool.get());
        // The form's buttons are found by a fixed prefix plus the command name, so renaming either
        // one breaks this lookup.
        auto *button = tool->findChild<QPushButton *>(QStringLiteral("pbSpiEEPROM_") + command);
        QVERIFY(button);
        QList<KeyAnswer::Box> boxes;
        if (road == QLatin1String("automation")) {
            const WindowRecorder windows;
            QVariant none;
            QVERIFY(tool->run(command, none).toBool());
            QVERIFY(windows.shown.isEmpty());
        } else if (road == QLatin1String("Yes")) {
            // The answer object must exist before the click, and its boxes are copied out before
            // it leaves its scope.
            const ButtonAnswer answer(QMessageBox::Yes);
            fromEventLoop([button] { button->click(); });
            boxes = answer.boxes;
        } else {
            const KeyAnswer answer(road == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Escape);
            fromEventLoop([button] { button->click(); });
            boxes = answer.boxes;
        }
        const bool written = road == QLatin1String("Yes") || road == QLatin1String("automation");
        if (road != QLatin1String("automation")) {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes.first().text, what + QLatin1Char('?'));
            QCOMPARE(boxes.first().defaultButton, QMessageBox::No);
            QCOMPARE(boxes.first().escapeButton, QMessageBox::No);
        }
        const QByteArray write = command == QLatin1String("writeByte") ? "set SPILEDCS6DATA=04020123a5"
                                                                       : "set SPILEDCS6DATA=0401000000";
        QCOMPARE(setLines().contains(write), written);
        // A refusal must hold back the write enable as well, not just the write frame.
        if (!written)
            QVERIFY(setLines().isEmpty());
        // Both sides are booleans: the byte must be 0xa5 after a confirmed writeByte and must
        // differ in every other row, including a confirmed writeStatus.
        QCOMPARE(eeprom->memory(0x123, 1) == QByteArray::fromHex("a5"), written && command == QLatin1String("writeByte"));
        QCOMPARE(log.count(QStringLiteral("SpiEEPROM: %1: requested by automation, taken as confirmed").arg(what), 0),
                 road == QLatin1String("automation") ? 1 : 0);
    }

    void failedInstruction()
    {
        // A marker that a failed read must leave in place.
        tool->set(QStringLiteral("DataOut[]"), 0x33u);
        AppletLogRecorder log(tool.get());
        bench->sim->queueFault(SimulatedBoard::Fault::Err);
        QVariant none;
        QVERIFY(!tool->run(QStringLiteral("readStatus"), none).toBool());
        QCOMPARE(tool->get(QStringLiteral("DataOut[]")).toUInt(), 0x33u);
        // The count 04 promises eight hexadecimal digits after it, but here five follow, so the
        // read-back is refused even though the board answered.
        eeprom->setReadBackOverride("0405000");
        QVERIFY(!tool->run(QStringLiteral("readStatus"), none).toBool());
        QCOMPARE(tool->get(QStringLiteral("DataOut[]")).toUInt(), 0x33u);
        QVERIFY(log.lines.isEmpty());
        // Command names are case-sensitive, and an empty name is no command.
        QVERIFY(!tool->run(QStringLiteral("ReadStatus"), none).toBool());
        QVERIFY(!tool->run(QString(), none).toBool());
        QVERIFY(tool->functions().isEmpty());
    }

    void clock()
    {
        QVERIFY(tool->set(QStringLiteral("EEPROMChannel"), 2));
        QVERIFY(tool->set(QStringLiteral("EEPROMFreq"), 1.5));
        // Zero is refused and the earlier 1.5 stays, as the speed line below shows.
        QVERIFY(!tool->set(QStringLiteral("EEPROMFreq"), 0));
        bench->sim->clearReceived();
        QVariant none;
        QVERIFY(tool->run(QStringLiteral("setEEPROMFreq"), none).toBool());
        // The item is in megahertz and the board takes hertz, so 1.5 becomes 1500000. Unlike a
        // data frame, a speed set is not read back.
        QCOMPARE(lines(), QByteArrayList({ "set SPILEDCS2SPEED=1500000" }));
        bench->sim->queueFault(SimulatedBoard::Fault::Err);
        QVERIFY(!tool->run(QStringLiteral("setEEPROMFreq"), none).toBool());
        // A refused channel sends nothing.
        QVERIFY(!tool->set(QStringLiteral("EEPROMChannel"), 16));
        bench->sim->clearReceived();
        QVERIFY(!tool->run(QStringLiteral("setEEPROMFreq"), none).toBool());
        // The refusal of 16 also blocks instructions; the tool does not fall back to channel 2,
        // which it had accepted before.
        QVERIFY(!tool->run(QStringLiteral("readStatus"), none).toBool());
        QVERIFY(lines().isEmpty());
    }

    // A block write through the link (as a chip applet or the EEPROM editor
    // makes it) shows in the tool as the byte of its last status poll. The
    // tool's own instruction stays the one its user gave (channel, address,
    // data), whatever the link sent meanwhile: the next "writeByte" writes
    // the user's byte at the user's address, not the status poll's zeros. A
    // failed poll keeps "DataOut".
    void followsTheLinksExchanges()
    {
        QVERIFY(tool->set(QStringLiteral("Address"), 0x123));
        QVERIFY(tool->set(QStringLiteral("DataIn"), 0x5A));
        QVERIFY(tool->set(QStringLiteral("DataOut[]"), 0x33u));
        QVERIFY(tool->set(QStringLiteral("EEPROMChannel"), 6));
        // Channel and address differ from the tool's 6 and 0x123, so any leak into its items would
        // show.
        QVERIFY(bench->chipLink->eeprom().writeBlock(2, 192, QByteArray::fromHex("2c01")));
        QCOMPARE(tool->get(QStringLiteral("DataOut[]")).toUInt(), 0u);
        QCOMPARE(tool->get(QStringLiteral("EEPROMChannel")).toInt(), 6);
        // This is neither the 5 of a status poll nor the 2 of a byte write, so the link's opcodes
        // do not land in the tool's item.
        QCOMPARE(tool->get(QStringLiteral("OpCode")).toInt(), 1);
        QCOMPARE(tool->get(QStringLiteral("Address")).toInt(), 0x123);
        QCOMPARE(tool->get(QStringLiteral("DataIn")).toInt(), 0x5A);
        QCOMPARE(tool->ui->leEEPROMChannel->text(), QStringLiteral("6"));

        bench->sim->clearReceived();
        QVariant none;
        QVERIFY(tool->run(QStringLiteral("writeByte"), none).toBool());
        QCOMPARE(setLines(), QByteArrayList({ "set SPILEDCS6DATA=0406000000", "set SPILEDCS6DATA=040201235a" }));
        QCOMPARE(eeprom->memory(0x123, 1), QByteArray::fromHex("5a"));

        // A new marker, so that the value checked after the failed poll cannot come from the
        // exchanges above.
        QVERIFY(tool->set(QStringLiteral("DataOut[]"), 0x44u));
        bench->sim->queueFault(SimulatedBoard::Fault::Err);
        QVERIFY(!bench->chipLink->eeprom().instruction(2, BoardEeprom::ReadStatus, 0, 0));
        QCOMPARE(tool->get(QStringLiteral("DataOut[]")).toUInt(), 0x44u);
    }

};

// QTEST_MAIN creates the application object that the widgets need. The moc include has to follow
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstSpiEeprom)
#include "tst_spieeprom.moc"
