// SpiEEPROM through the real board link against a simulated 25xx EEPROM:
// instruction frames, block reads and page-cut writes with their status
// polls, the descriptor and the device-parameter blocks of an EEPROM image.
#include "applet/ApplicationFont.h"
#include "tests/support/SimEeprom25xx.h"
#include "tests/support/FormCheck.h"
#include "tests/support/LinkLogRecorder.h"
#include "tests/tools/SpiBench.h"
#include "tools/SpiEEPROM.h"
#include "ui_SpiEEPROM.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Release 1, made 15.3.2024, updated 1.2.2025, operator 5, board 2, device
// 7, phases 2, 12 control registers in 24 bytes at 64, parameters at 192.
QByteArray descriptorBytes(quint8 paramsAddress = 192)
{
    QByteArray bytes = QByteArray::fromHex("010f0318010219050207020c1840");
    bytes.append(char(paramsAddress));
    return bytes;
}

QList<int> opcodes(const QList<QByteArray> &frames)
{
    QList<int> codes;
    for (const QByteArray &frame : frames)
        codes.append(quint8(frame.at(0)));
    return codes;
}

} // namespace

class TstSpiEeprom : public QObject
{
    Q_OBJECT

    std::unique_ptr<SpiBench> bench;
    std::unique_ptr<SpiEEPROM> tool;
    std::shared_ptr<SimEeprom25xx> eeprom;

    QList<QByteArray> lines() const { return bench->sim->receivedLines(); }
    QList<QByteArray> setLines() const
    {
        QList<QByteArray> sets;
        for (const QByteArray &line : lines()) {
            if (line.startsWith("set "))
                sets.append(line);
        }
        return sets;
    }
    QList<QByteArray> writeFrames() const
    {
        QList<QByteArray> writes;
        for (const QByteArray &frame : eeprom->frames()) {
            if (quint8(frame.at(0)) == SpiEEPROM::WriteData)
                writes.append(frame);
        }
        return writes;
    }
    QByteArray pattern(int count, int seed = 1) const
    {
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes.append(char((i * 7 + seed) & 0xFF));
        return bytes;
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        ApplicationFont::install();
    }

    void init()
    {
        bench = std::make_unique<SpiBench>();
        eeprom = std::make_shared<SimEeprom25xx>();
        SimSpiDevice::attach(*bench->sim, 6, eeprom);
        SimSpiDevice::attach(*bench->sim, 2, eeprom);
        QVERIFY(bench->open());
        tool = std::make_unique<SpiEEPROM>();
        tool->setBoard(bench->board.get());
        QVERIFY(tool->setup());
    }
    void cleanup()
    {
        tool.reset();
        bench.reset();
        eeprom.reset();
    }

    // Every text of the form fits its widget in the program's font.
    void textsFit()
    {
        if (const QString missing = FormCheck::fontMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QCOMPARE(FormCheck::clippedTexts(*tool), QStringList());
    }

    void instructionFrames_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArrayList>("sets");
        QTest::newRow("readStatus") << "readStatus" << QByteArrayList { "set SPILEDCS6DATA=0405000000" };
        QTest::newRow("writeStatus") << "writeStatus" << QByteArrayList { "set SPILEDCS6DATA=0401000000" };
        QTest::newRow("enableWrite") << "enableWrite" << QByteArrayList { "set SPILEDCS6DATA=0406000000" };
        QTest::newRow("disableWrite") << "disableWrite" << QByteArrayList { "set SPILEDCS6DATA=0404000000" };
        QTest::newRow("readByte") << "readByte" << QByteArrayList { "set SPILEDCS6DATA=0403012300" };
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
        QCOMPARE(tool->get(QStringLiteral("OpCode")).toInt(), 2);

        // The write cycle shows in the status register.
        QVERIFY(tool->run(QStringLiteral("readStatus"), none).toBool());
        QCOMPARE(tool->get(QStringLiteral("DataOut[]")).toUInt() & 1u, 1u);
    }

    void failedInstruction()
    {
        tool->set(QStringLiteral("DataOut[]"), 0x33u);
        AppletLogRecorder log(tool.get());
        bench->sim->queueFault(SimulatedBoard::Fault::Err);
        QVariant none;
        QVERIFY(!tool->run(QStringLiteral("readStatus"), none).toBool());
        QCOMPARE(tool->get(QStringLiteral("DataOut[]")).toUInt(), 0x33u);
        eeprom->setReadBackOverride("0405000");
        QVERIFY(!tool->run(QStringLiteral("readStatus"), none).toBool());
        QCOMPARE(tool->get(QStringLiteral("DataOut[]")).toUInt(), 0x33u);
        QVERIFY(log.lines.isEmpty());
        QVERIFY(!tool->run(QStringLiteral("ReadStatus"), none).toBool());
        QVERIFY(!tool->run(QString(), none).toBool());
        QVERIFY(tool->functions().isEmpty());
    }

    void clock()
    {
        QVERIFY(tool->set(QStringLiteral("EEPROMChannel"), 2));
        QVERIFY(tool->set(QStringLiteral("EEPROMFreq"), 1.5));
        QVERIFY(!tool->set(QStringLiteral("EEPROMFreq"), 0));
        bench->sim->clearReceived();
        QVariant none;
        QVERIFY(tool->run(QStringLiteral("setEEPROMFreq"), none).toBool());
        QCOMPARE(lines(), QByteArrayList({ "set SPILEDCS2SPEED=1500000" }));
        bench->sim->queueFault(SimulatedBoard::Fault::Err);
        QVERIFY(!tool->run(QStringLiteral("setEEPROMFreq"), none).toBool());
        // A refused channel sends nothing.
        QVERIFY(!tool->set(QStringLiteral("EEPROMChannel"), 16));
        bench->sim->clearReceived();
        QVERIFY(!tool->run(QStringLiteral("setEEPROMFreq"), none).toBool());
        QVERIFY(!tool->run(QStringLiteral("readStatus"), none).toBool());
        QVERIFY(tool->readData(0, 1).isEmpty());
        QVERIFY(lines().isEmpty());
    }

    void readData()
    {
        eeprom->load(0, QByteArray::fromHex("0f"));
        QCOMPARE(tool->readData(0, 1), QByteArray("0f"));
        QCOMPARE(lines(), QByteArrayList({ "set SPILEDCS6DATA=0403000000", "get SPILEDCS6DATA" }));

        // 200 bytes go in one frame.
        const QByteArray image = pattern(254);
        eeprom->load(193, image);
        bench->sim->clearReceived();
        QCOMPARE(tool->readData(193, 200), image.left(200).toHex());
        QCOMPARE(lines().size(), 2);
        QVERIFY(lines().first().startsWith("set SPILEDCS6DATA=cb0300c1000000"));

        // More than a frame carries is read in parts.
        bench->sim->clearReceived();
        QCOMPARE(tool->readData(193, 254), image.toHex());
        QCOMPARE(setLines().size(), 2);
        QVERIFY(setLines().at(0).startsWith("set SPILEDCS6DATA=ff0300c1"));
        QVERIFY(setLines().at(1).startsWith("set SPILEDCS6DATA=050301bd0000"));
    }

    void failedReadGivesNothing_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("readBack");
        QTest::newRow("set refused") << int(SimulatedBoard::Fault::Err) << QByteArray();
        QTest::newRow("no answer") << int(SimulatedBoard::Fault::Silent) << QByteArray();
        QTest::newRow("short read-back") << -1 << QByteArray("04030000");
        QTest::newRow("count differs") << -1 << QByteArray("0503000000ff");
    }
    void failedReadGivesNothing()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, readBack);
        bench->board->setTimeout(200);
        if (fault >= 0)
            bench->sim->queueFault(SimulatedBoard::Fault(fault));
        if (!readBack.isNull())
            eeprom->setReadBackOverride(readBack);
        // Never "00": a failed read is not a byte of value 0.
        QCOMPARE(tool->readData(192, 1), QByteArray());
        if (fault < 0) {
            QByteArray bytes = "kept";
            QVERIFY(!tool->readBytes(6, 192, 1, &bytes));
            QCOMPARE(bytes, QByteArray("kept"));
        }
    }

    void writeCutsAtPages_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArrayList>("heads"); // instruction, address, count of each write frame
        QTest::newRow("33 bytes at 192") << 192 << 33 << QByteArrayList { "0200c0:32", "0200e0:1" };
        QTest::newRow("32 bytes at 192") << 192 << 32 << QByteArrayList { "0200c0:32" };
        QTest::newRow("60 bytes at 200") << 200 << 60 << QByteArrayList { "0200c8:24", "0200e0:32", "020100:4" };
        QTest::newRow("descriptor at 0") << 0 << 16 << QByteArrayList { "020000:16" };
        QTest::newRow("complements at 480") << 480 << 16 << QByteArrayList { "0201e0:16" };
        QTest::newRow("one byte at 31") << 31 << 1 << QByteArrayList { "02001f:1" };
    }
    void writeCutsAtPages()
    {
        QFETCH(int, address);
        QFETCH(int, count);
        QFETCH(QByteArrayList, heads);
        const QByteArray data = pattern(count, 3);
        const QByteArray before = eeprom->memory(0, SimEeprom25xx::Size);
        QVERIFY(tool->writeData(quint16(address), data.toHex()));

        QByteArrayList seen;
        for (const QByteArray &frame : writeFrames())
            seen.append(frame.left(3).toHex() + ':' + QByteArray::number(frame.size() - 3));
        QCOMPARE(seen, heads);
        // Every byte where it belongs, nothing else touched (a page write
        // that wrapped would overwrite the start of its page).
        QByteArray expected = before;
        expected.replace(address, count, data);
        QCOMPARE(eeprom->memory(0, SimEeprom25xx::Size), expected);
        // The last write cycle has ended when the write returns.
        QCOMPARE(eeprom->status() & 0x01, 0);
        QCOMPARE(int(quint8(eeprom->frames().last().at(0))), int(SpiEEPROM::ReadStatus));
    }

    void writeFrameLines()
    {
        const QByteArray data = pattern(33);
        QVERIFY(tool->writeData(192, data.toHex()));
        QVERIFY(setLines().contains("set SPILEDCS6DATA=230200c0" + data.left(32).toHex()));
        QVERIFY(setLines().contains("set SPILEDCS6DATA=040200e0" + data.mid(32).toHex()));
        // Before each page: wait for idle, enable, wait for the latch; after
        // the last one: wait for the write cycle to end (two busy reads).
        QCOMPARE(opcodes(eeprom->frames()),
                 QList<int>({ 5, 6, 5, 2, 5, 5, 5, 6, 5, 2, 5, 5, 5 }));
        // The write frames are not read back.
        QCOMPARE(lines().size(), 2 * eeprom->frames().size() - 2);
    }

    void writeNothing()
    {
        QVERIFY(tool->writeData(192, QByteArray()));
        QVERIFY(lines().isEmpty());
        AppletLogRecorder log(tool.get());
        QVERIFY(!tool->writeData(192, "0g"));
        QVERIFY(!tool->writeData(192, "123"));
        QVERIFY(lines().isEmpty());
        QCOMPARE(log.count(QStringLiteral("Problem with SPI communication"), -1), 2);
    }

    void writeFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("statusReads");
        QTest::addColumn<int>("writes");
        QTest::newRow("never idle") << "busy" << 10 << 0;
        QTest::newRow("latch never set") << "latch" << 11 << 0;
        QTest::newRow("write frame refused") << "refuse" << 2 << 0;
        QTest::newRow("status read fails") << "statusErr" << 1 << 0;
        QTest::newRow("last cycle never ends") << "slow" << 12 << 1;
    }
    void writeFailures()
    {
        QFETCH(QString, fault);
        QFETCH(int, statusReads);
        QFETCH(int, writes);
        if (fault == QLatin1String("busy")) {
            // A write cycle that never ends.
            eeprom->setBusyReads(-1);
            QVariant none;
            QVERIFY(tool->run(QStringLiteral("writeByte"), none).toBool());
            eeprom->clearFrames();
        } else if (fault == QLatin1String("latch")) {
            eeprom->setIgnoreWriteEnable(true);
        } else if (fault == QLatin1String("refuse")) {
            eeprom->setRefusedFirstByte(SpiEEPROM::WriteData);
        } else if (fault == QLatin1String("statusErr")) {
            eeprom->setReadBackOverride("zz");
        } else if (fault == QLatin1String("slow")) {
            eeprom->setBusyReads(20);
        }
        AppletLogRecorder log(tool.get());
        QVERIFY(!tool->writeData(192, pattern(8).toHex()));
        int reads = 0;
        for (const QByteArray &frame : eeprom->frames())
            reads += quint8(frame.at(0)) == SpiEEPROM::ReadStatus;
        QCOMPARE(reads, statusReads);
        QCOMPARE(eeprom->writeCycles() - (fault == QLatin1String("busy") ? 1 : 0), writes);
        // Not started from a control: logged, no box.
        QCOMPARE(log.count(QStringLiteral("Problem with SPI communication"), -1), 1);
    }

    // The box opens once the write (and an exchange the caller keeps around
    // it) has given the link back.
    void writeFailureBoxForTheUser()
    {
        eeprom->setIgnoreWriteEnable(true);
        QString title;
        QString text;
        bool linkFree = false;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                text = box->text();
                linkFree = linkFreeForOthers(*bench->board);
                box->done(QMessageBox::Ok);
            }
        });
        closer.start(10);
        AppletLogRecorder log(tool.get());
        {
            QMutexLocker exchange(&tool->exchangeLock());
            QVERIFY(!tool->writeBlock(192, "\x01", SpiEEPROM::Report::Box));
            QVERIFY(text.isEmpty());
        }
        QTRY_COMPARE(text, QStringLiteral("Problem with SPI communication"));
        QCOMPARE(title, QStringLiteral("EEPROM error"));
        QVERIFY(linkFree);
        QVERIFY(log.lines.isEmpty());
    }

    void writeOnAnotherChannel()
    {
        QVERIFY(tool->writeBytes(2, 300, QByteArray::fromHex("a1b2")));
        QCOMPARE(eeprom->memory(300, 2), QByteArray::fromHex("a1b2"));
        for (const QByteArray &line : lines())
            QVERIFY(line.contains("SPILEDCS2DATA"));
        QByteArray bytes;
        QVERIFY(tool->readBytes(2, 300, 2, &bytes));
        QCOMPARE(bytes, QByteArray::fromHex("a1b2"));
        QVERIFY(!tool->writeBytes(16, 300, QByteArray::fromHex("a1")));
    }

    void blockWrites()
    {
        // The descriptor and a parameter block as the readers expect them.
        QVERIFY(tool->writeBlock(0, descriptorBytes()));
        QVERIFY(tool->writeBlock(192, QByteArray::fromHex("2c01070a00")));
        QCOMPARE(eeprom->memory(0, 16), char(15) + descriptorBytes());
        QCOMPARE(quint8(eeprom->memory(480, 1).at(0)), quint8(240));
        const DeviceConfig config = tool->readDeviceConfig();
        QVERIFY(config.valid);
        tool->readDeviceParamsBuck(config);
        QVERIFY(tool->buckParams.valid);
        QCOMPARE(tool->buckParams.inductor1, quint16(300));

        // A block that would overwrite the descriptor or the complement area
        // is refused before anything is sent.
        bench->sim->clearReceived();
        AppletLogRecorder log(tool.get());
        QVERIFY(!tool->writeBlock(8, QByteArray(4, '\x01')));
        QVERIFY(!tool->writeBlock(470, QByteArray(20, '\x01')));
        QVERIFY(!tool->writeBlock(192, QByteArray()));
        QVERIFY(lines().isEmpty());
        QCOMPARE(log.count(QStringLiteral("Problem with SPI communication"), -1), 3);

        // A failed data write: the complements are not written.
        eeprom->clearFrames();
        eeprom->setIgnoreWriteEnable(true);
        QVERIFY(!tool->writeBlock(192, QByteArray::fromHex("01")));
        QCOMPARE(writeFrames().size(), 0);
        int reads = 0;
        for (const QByteArray &frame : eeprom->frames())
            reads += quint8(frame.at(0)) == SpiEEPROM::ReadStatus;
        QCOMPARE(reads, 11); // one block's polls, none for the complements
    }

    void descriptor()
    {
        eeprom->loadBlock(0, descriptorBytes());
        const DeviceConfig config = tool->readDeviceConfig();
        QVERIFY(config.valid);
        QCOMPARE(config.release, 1);
        QCOMPARE(config.manufactured, (24 << 16) | (3 << 8) | 15);
        QCOMPARE(config.lastUpdate, (25 << 16) | (2 << 8) | 1);
        QCOMPARE(config.operatorCode, 5);
        QCOMPARE(config.boardType, 2);
        QCOMPARE(config.deviceCode, 7);
        QCOMPARE(config.phases, 2);
        QCOMPARE(int(config.controlRegisterCount), 12);
        QCOMPARE(int(config.byteCount), 24);
        QCOMPARE(int(config.controlRegistersAddress), 64);
        QCOMPARE(int(config.deviceParamsAddress), 192);
        QCOMPARE(setLines(), QByteArrayList({ "set SPILEDCS6DATA=0403000000",
                                              "set SPILEDCS6DATA=12030001" + QByteArray(30, '0'),
                                              "set SPILEDCS6DATA=120301e1" + QByteArray(30, '0') }));
    }

    void badDescriptor_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("reads");
        QTest::newRow("erased") << "erased" << false << 1;
        QTest::newRow("all zero") << "zero" << false << 1;
        QTest::newRow("length complement wrong") << "length complement" << true << 3;
        QTest::newRow("complement at 490 wrong") << "490" << false << 3;
        QTest::newRow("length 15, rest zero") << "length only" << false << 3;
        QTest::newRow("data read fails") << "data read fails" << false << 2;
        QTest::newRow("zero data, good complements") << "zero data" << true << 3;
    }
    void badDescriptor()
    {
        QFETCH(QString, image);
        QFETCH(bool, valid);
        QFETCH(int, reads);
        if (image == QLatin1String("zero")) {
            eeprom->load(0, QByteArray(SimEeprom25xx::Size, '\0'));
        } else if (image == QLatin1String("length complement")) {
            eeprom->loadBlock(0, descriptorBytes());
            eeprom->load(480, QByteArray(1, '\0'));
        } else if (image == QLatin1String("490")) {
            eeprom->loadBlock(0, descriptorBytes());
            eeprom->load(490, QByteArray(1, '\0'));
        } else if (image == QLatin1String("length only")) {
            eeprom->load(0, QByteArray(SimEeprom25xx::Size, '\0'));
            eeprom->load(0, QByteArray(1, '\x0f'));
        } else if (image.endsWith(QLatin1String("data read fails")) || image == QLatin1String("zero data")) {
            eeprom->loadBlock(0, QByteArray(15, '\0'));
            if (image == QLatin1String("data read fails")) {
                // Length read (set, get) passes; the data read's set fails.
                bench->sim->queueFault(SimulatedBoard::Fault::Late, 0);
                bench->sim->queueFault(SimulatedBoard::Fault::Late, 0);
                bench->sim->queueFault(SimulatedBoard::Fault::Err);
            }
        }
        QCOMPARE(tool->readDeviceConfig().valid, valid);
        QCOMPARE(setLines().size(), reads);
    }

    void parameterBlocks_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<int>("length");
        QTest::newRow("KXL40552/531") << 0 << 13;
        QTest::newRow("KXL40573") << 1 << 19;
        QTest::newRow("KXL40568/574") << 2 << 27;
        QTest::newRow("KXL40516/517") << 3 << 15;
        QTest::newRow("KXL40561") << 4 << 14;
        QTest::newRow("KXL40537") << 5 << 21;
        QTest::newRow("KXL40589") << 6 << 32;
    }
    void parameterBlocks()
    {
        QFETCH(int, reader);
        QFETCH(int, length);
        // Each reader, and what it shows of the block bytes 0, 1, 2, ...
        const std::function<void(DeviceConfig)> read[] = {
            [this](DeviceConfig c) { tool->readDeviceParamsBuck(c); },
            [this](DeviceConfig c) { tool->readDeviceParamsBuck573(c); },
            [this](DeviceConfig c) { tool->readDeviceParamsBuck568(c); },
            [this](DeviceConfig c) { tool->readDeviceParamsBoost(c); },
            [this](DeviceConfig c) { tool->readDeviceParamsBoost561(c); },
            [this](DeviceConfig c) { tool->readDeviceParamsBuckBoost(c); },
            [this](DeviceConfig c) { tool->readDeviceParamsBuckBoost589(c); },
        };
        const std::function<bool()> valid[] = {
            [this] { return tool->buckParams.valid; }, [this] { return tool->buckParams.valid; },
            [this] { return tool->buckParams.valid; }, [this] { return tool->boostParams.valid; },
            [this] { return tool->boostParams.valid; }, [this] { return tool->buckBoostParams.valid; },
            [this] { return tool->buckBoostParams.valid; },
        };
        // The last field of each layout, from the block's last bytes.
        const std::function<uint()> lastField[] = {
            [this] { return uint(tool->buckParams.diode); },
            [this] { return uint(tool->buckParams.diode); },
            [this] { return uint(tool->buckParams.rdsonLo3); },
            [this] { return uint(tool->boostParams.rsense3); },
            [this] { return uint(tool->boostParams.diode2); },
            [this] { return uint(tool->buckBoostParams.boostDiode1); },
            [this] { return uint(tool->buckBoostParams.boostDiode2); },
        };
        const bool wide = reader == 2 || reader == 3;
        const uint expectedLast = wide ? uint(((length) << 8) | (length - 1)) : uint(length);

        QByteArray block;
        for (int i = 1; i <= length; ++i)
            block.append(char(i));
        block[0] = char(0x2c);
        block[1] = char(0x01);
        eeprom->loadBlock(0, descriptorBytes());
        eeprom->loadBlock(192, block);
        const DeviceConfig config = tool->readDeviceConfig();
        QVERIFY(config.valid);

        bench->sim->clearReceived();
        read[reader](config);
        QVERIFY(valid[reader]());
        QCOMPARE(lastField[reader](), expectedLast);
        if (reader == 0)
            QCOMPARE(tool->buckParams.inductor1, quint16(300));
        QCOMPARE(setLines().at(0), QByteArray("set SPILEDCS6DATA=040300c000"));
        // The complements at 192 + 481.
        QVERIFY(setLines().at(2).startsWith("set SPILEDCS6DATA=" + QByteArray::number(length + 3, 16).rightJustified(2, '0')
                                            + "0302a1"));

        // One wrong complement: refused, the fields stay as read before.
        eeprom->load(192 + 481 + length - 1, QByteArray(1, '\0'));
        read[reader](config);
        QVERIFY(!valid[reader]());
        QCOMPARE(lastField[reader](), expectedLast);
    }

    void parameterBlockRefusals_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("reads");
        QTest::newRow("descriptor invalid") << "invalid descriptor" << 0;
        QTest::newRow("length 255") << "erased" << 1;
        QTest::newRow("length 0") << "zero" << 1;
        QTest::newRow("address inside the descriptor") << "address 8" << 0;
        QTest::newRow("block into the complement area") << "long" << 1;
        QTest::newRow("data read fails") << "data read fails" << 2;
    }
    void parameterBlockRefusals()
    {
        QFETCH(QString, image);
        QFETCH(int, reads);
        DeviceConfig config = DeviceConfig::fromBytes(descriptorBytes());
        tool->buckParams.inductor1 = 123;
        tool->buckParams.valid = true;
        if (image == QLatin1String("invalid descriptor")) {
            config.valid = false;
        } else if (image == QLatin1String("zero")) {
            eeprom->load(192, QByteArray(1, '\0'));
        } else if (image == QLatin1String("address 8")) {
            config.deviceParamsAddress = 8;
        } else if (image == QLatin1String("long")) {
            config.deviceParamsAddress = 250;
            eeprom->loadBlock(250, QByteArray(240, '\x01'));
        } else if (image == QLatin1String("data read fails")) {
            eeprom->loadBlock(192, QByteArray(13, '\0'));
            bench->sim->queueFault(SimulatedBoard::Fault::Late, 0);
            bench->sim->queueFault(SimulatedBoard::Fault::Late, 0);
            bench->sim->queueFault(SimulatedBoard::Fault::Err);
        }
        tool->readDeviceParamsBuck(config);
        QVERIFY(!tool->buckParams.valid);
        QCOMPARE(tool->buckParams.inductor1, quint16(123));
        QCOMPARE(setLines().size(), reads);
    }

    void shortAndLongBlocks()
    {
        const DeviceConfig config = DeviceConfig::fromBytes(descriptorBytes());
        tool->buckParams.inductor3 = 99;
        // Five bytes of a 13-byte layout: the rest reads as 0.
        eeprom->loadBlock(192, QByteArray::fromHex("2c01070a00"));
        tool->readDeviceParamsBuck(config);
        QVERIFY(tool->buckParams.valid);
        QCOMPARE(tool->buckParams.inductor1, quint16(300));
        QCOMPARE(tool->buckParams.inductor2, quint16(10));
        QCOMPARE(tool->buckParams.capacitor1, quint16(0));
        QCOMPARE(tool->buckParams.inductor3, quint16(99)); // not in the layout
        // A longer block: every complement checked, the extra bytes ignored.
        QByteArray longer(40, '\x05');
        eeprom->loadBlock(192, longer);
        tool->readDeviceParamsBuck(config);
        QVERIFY(tool->buckParams.valid);
        eeprom->load(192 + 481 + 39, QByteArray(1, '\0'));
        tool->readDeviceParamsBuck(config);
        QVERIFY(!tool->buckParams.valid);
    }
};

QTEST_MAIN(TstSpiEeprom)
#include "tst_spieeprom.moc"
