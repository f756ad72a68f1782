// The 32-bit chip toolkit without a family: the frame layer alone against a
// chip whose registers are addressed one by one, and the map layer with a
// small made-up map against the simulated map chip, both over the real board
// link to a simulated board.
#include "chips/common/Map32Applet.h"
#include "link/SpiFrame.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "tests/support/EepromCellMap.h"
#include "tests/chips/L574Descriptor.h"
#include "tests/support/SimEeprom25xx.h"
#include "tests/support/SimFrameChip.h"
#include "tests/support/SimMapChip.h"
#include "tests/tools/SpiBench.h"
#include "chips/common/InternalEepromMap.h"
#include "chips/common/internal_eeprom.h"

#include <QLineEdit>
#include <QLoggingCategory>
#include <QTest>

#include <memory>

namespace {

constexpr int ChipChannel = 0;
constexpr int EepromChannel = 1;

// A family on the frame layer alone: no map, no frame registers.
class FrameOnlyApplet : public Frame32Applet
{
protected:
    QList<Register *> eepromRegisters() const override { return {}; }
    int bytesPerRegister() const override { return 4; }
    int parameterBlockSize() const override { return 0; }
};

// A chip whose replies to writes carry SPIERR while refusing is on.
class RefusingChip : public SimFrameChip
{
public:
    bool refusing = false;

protected:
    quint32 answer(bool write, int address, quint32 data, bool crcOk) override
    {
        const quint32 reply = SimFrameChip::answer(write, address, data, crcOk);
        return write && refusing ? reply | (quint32(1) << 31) : reply;
    }
};

// A made-up map chip: two channels with an enable each at address 13, a
// setting per channel at 1 and 5, a shared setting at 17 and the
// internal-EEPROM window at 27, 28, 62 and 63 with a cell field of
// addressBits bits.
class TinyMapApplet : public Map32Applet
{
public:
    explicit TinyMapApplet(int addressBits)
    {
        auto *edit = new QLineEdit(QString::number(EepromChannel), this);
        edit->setObjectName(QStringLiteral("leEEPROMChannel"));
        attachChannelEdits();
        request.setDescription(QStringLiteral("@register=IN;@field=CRC[3:0] @value=0;@field=WRITE_DATA[20:0] @value=0;"
                                              "@field=WRITE_ADDR[5:0] @value=0;@field=CMD @value=0;"));
        writeReply.setDescription(QStringLiteral("@register=OUTW;@field=ECRC[3:0] @value=0;"
                                                 "@field=LAST_DATA[20:0] @value=0;@field=LAST_ADDR[5:0] @value=0;"
                                                 "@field=SPIERR @value=0;"));
        readReply.setDescription(QStringLiteral("@register=OUTR;@field=ECRC[3:0] @value=0;"
                                                "@field=READ_DATA[20:0] @value=0;@field=FLAGS[5:0] @value=0;"
                                                "@field=SPIERR @value=0;"));
        crcExt.setDescription(QStringLiteral("@register=EXT;@field=REQ[6:0] @value=0;@field=ZERO @value=0;"
                                             "@field=REPLY[27:0] @value=0;"));
        const QList<QPair<int, QString>> rows = {
            { 1, QStringLiteral("A_LEVEL[7:0] A_MODE[2:0] NA1[9:0]") },
            { 5, QStringLiteral("B_LEVEL[7:0] B_MODE[2:0] NA5[9:0]") },
            { 13, QStringLiteral("A_EN B_EN NA13[18:0]") },
            { 17, QStringLiteral("SHARED[7:0] NA17[12:0]") },
            { 27, QStringLiteral("EEPROM_DATA_WRITE[19:0] NA27") },
            { 28, QStringLiteral("EEPROM_CTRL[3:0] EEPROM_ADDRESS[%1:0] NA28[%2:0]")
                      .arg(addressBits - 1)
                      .arg(20 - 4 - addressBits) },
            { 62, QStringLiteral("EEPROM_DATA_READ[19:0] NA62") },
            { 63, QStringLiteral("REVID[12:0] EEPROM_BUSY EEPROM_READFAIL EEPROM_WRITEFAIL NA63[4:0]") },
        };
        QString text = QStringLiteral("@register=MAP;");
        for (const auto &row : rows) {
            for (const QString &item : row.second.split(u' ')) {
                const QString fieldName = item.section(u'[', 0, 0);
                const QString width = item.contains(u'[') ? item.mid(item.indexOf(u'[')) : QString();
                text += QStringLiteral("@field=%1%2 @value=0 @ADD=%3;").arg(fieldName, width).arg(row.first);
            }
        }
        map.setDescription(text);
        setFrameRegisters(&request, &writeReply, &readReply, &crcExt, &map);
        selected.setDescription(QStringLiteral("@variable=SELECTED @value=0 @min=0 @max=3"));
        addRegister(&map, -1);
        addVariable(&selected);

        InternalEepromWindow window;
        window.addressBits = addressBits;
        window.cellCount = 1 << addressBits;
        window.preWriteCode = 0x5;
        setInternalEepromWindow(window);
        setSavedAddresses({ 1, 5, 13 });

        // Cells 0x00 (factory) and 0x0f, 0x10 (customer) on the page.
        const InternalEepromMap cellMap = eepromCellMap(20, { { 0x00, 19, 0, "cell0", "Factory" },
                                                              { 0x0F, 19, 0, "cell15", "Customer RW" },
                                                              { 0x10, 19, 0, "cell16", "Customer RW" } });
        for (int i = 0; i < 3; ++i) {
            cellRegisters.push_back(std::make_unique<Register>());
            cellRegisters.back()->setDescription(internal_eeprom::registerDescription(i, i, cellMap));
            cellRegisters.back()->setAttribute(QStringLiteral("wr_access"), cellMap.writeAccess.at(i));
            pageCells << cellRegisters.back().get();
        }
    }

    using Map32Applet::setCopyBytesFromDescriptor;
    using Map32Applet::writeDefaultConfig;

    QList<Register *> pageCells;
    Variable selected;

protected:
    int parameterBlockSize() const override { return 27; }

private:
    Register request, writeReply, readReply, crcExt, map;
    std::vector<std::unique_ptr<Register>> cellRegisters;
};

using Requests = QList<QPair<bool, int>>; // (write, address)

template <class Chip>
Requests requestsOf(const Chip &chip)
{
    Requests list;
    for (const auto &frame : chip.requests())
        list.append({ frame.write, frame.address });
    return list;
}

quint32 wordOf(const QByteArray &frame)
{
    return quint32(SpiFrame::fromBigEndian(frame));
}

} // namespace

class TestChip32Layers : public QObject
{
    Q_OBJECT

    std::unique_ptr<SpiBench> bench;

    bool openBench(const std::shared_ptr<SimSpiDevice> &chip, const std::shared_ptr<SimSpiDevice> &eeprom = {})
    {
        bench = std::make_unique<SpiBench>();
        SimSpiDevice::attach(*bench->sim, ChipChannel, chip);
        if (eeprom)
            SimSpiDevice::attach(*bench->sim, EepromChannel, eeprom);
        return bench->open();
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    }

    void cleanup() { bench.reset(); }

    // --- frame layer ----------------------------------------------------------

    // One frame an access, exactly as built: the address's low 6 bits, the
    // data's low 21 bits, the CRC.
    void framesGoOutExactly_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<int>("address");
        QTest::addColumn<uint>("data");
        QTest::addColumn<uint>("frame");
        QTest::newRow("read 0x21") << false << 0x21 << 0u << 0x42000001u;
        QTest::newRow("read 0x00") << false << 0x00 << 0u << 0x00000007u;
        QTest::newRow("read 0x3f") << false << 0x3F << 0u << 0x7E000004u;
        QTest::newRow("write 7 to 0x01") << true << 0x01 << 7u << 0x8200007Bu;
        QTest::newRow("write 0 to 0x02") << true << 0x02 << 0u << 0x8400000Bu;
        QTest::newRow("address and data cut") << true << 0x41 << 0x200007u << 0x8200007Bu;
    }
    void framesGoOutExactly()
    {
        QFETCH(bool, write);
        QFETCH(int, address);
        QFETCH(uint, data);
        QFETCH(uint, frame);
        auto chip = std::make_shared<SimFrameChip>();
        QVERIFY(openBench(chip));
        FrameOnlyApplet applet;
        applet.setLink(bench->chipLink.get());
        chip->setReg(address & 63, 0x1234);
        const Frame32Applet::Frame result = write ? applet.writeFrame(address, data) : applet.readFrame(address);
        QVERIFY(result.transferred && result.crcOk && result.good);
        QCOMPARE(chip->frames().size(), 1);
        QCOMPARE(wordOf(chip->frames().first()), frame);
        QCOMPARE(result.request, frame);
        if (write)
            QCOMPARE(chip->reg(address & 63), data & 0x1FFFFF);
        else
            QCOMPARE(result.data(), 0x1234u);
    }

    // The verdict: by SPIERR (the CRC only logged), or by the reply CRC
    // (SPIERR only data).
    void verdicts_data()
    {
        QTest::addColumn<bool>("byCrc");
        QTest::addColumn<uint>("flags");
        QTest::addColumn<bool>("badEcrc");
        QTest::addColumn<bool>("good");
        QTest::newRow("SPIERR verdict, clean") << false << 0u << false << true;
        QTest::newRow("SPIERR verdict, SPIERR set") << false << 0x40u << false << false;
        QTest::newRow("SPIERR verdict, bad ECRC") << false << 0u << true << true;
        QTest::newRow("CRC verdict, clean") << true << 0u << false << true;
        QTest::newRow("CRC verdict, SPIERR set") << true << 0x40u << false << true;
        QTest::newRow("CRC verdict, bad ECRC") << true << 0u << true << false;
    }
    void verdicts()
    {
        QFETCH(bool, byCrc);
        QFETCH(uint, flags);
        QFETCH(bool, badEcrc);
        QFETCH(bool, good);
        auto chip = std::make_shared<SimFrameChip>();
        QVERIFY(openBench(chip));
        FrameOnlyApplet applet;
        applet.setLink(bench->chipLink.get());
        applet.setVerdict(byCrc ? Frame32Applet::Verdict::ReplyCrc : Frame32Applet::Verdict::SpiErr);
        AppletLogRecorder log(&applet);
        chip->setReg(9, 0x155);
        chip->setReplyFlags(flags | 0x05);
        chip->setCorruptEcrc(badEcrc);

        const Frame32Applet::Frame frame = applet.readFrame(9);
        QVERIFY(frame.transferred);
        QCOMPARE(frame.good, good);
        QCOMPARE(frame.crcOk, !badEcrc);
        QCOMPARE(frame.data(), 0x155u);
        QCOMPARE(frame.flags(), flags | 0x05);
        QCOMPARE(log.count(QStringLiteral("CRC failed, Read data invalid!"), -1), badEcrc ? 1 : 0);
        QCOMPARE(wordOf(chip->frames().first()), SimFrameChip::request(false, 9, 0));
    }

    // A write is told as the record has it: taken, with the data bits that
    // went, or refused, never both; one of an outcome not known (a reply
    // that does not check, or SPIERR where the CRC judges) neither way.
    void writesAreToldAsTheirVerdictHasIt_data()
    {
        QTest::addColumn<bool>("byCrc");
        QTest::addColumn<bool>("refusing");
        QTest::addColumn<bool>("badEcrc");
        QTest::addColumn<QString>("told");
        QTest::newRow("SPIERR verdict, clean") << false << false << false << "sent register 0x05 7";
        QTest::newRow("SPIERR verdict, SPIERR set") << false << true << false << "refused register 0x05";
        QTest::newRow("SPIERR verdict, bad ECRC") << false << false << true << "";
        QTest::newRow("CRC verdict, clean") << true << false << false << "sent register 0x05 7";
        QTest::newRow("CRC verdict, SPIERR set") << true << true << false << "";
        QTest::newRow("CRC verdict, bad ECRC") << true << false << true << "";
    }
    void writesAreToldAsTheirVerdictHasIt()
    {
        QFETCH(bool, byCrc);
        QFETCH(bool, refusing);
        QFETCH(bool, badEcrc);
        QFETCH(QString, told);
        auto chip = std::make_shared<RefusingChip>();
        QVERIFY(openBench(chip));
        FrameOnlyApplet applet;
        applet.setLink(bench->chipLink.get());
        applet.setVerdict(byCrc ? Frame32Applet::Verdict::ReplyCrc : Frame32Applet::Verdict::SpiErr);
        chip->refusing = refusing;
        chip->setCorruptEcrc(badEcrc);
        QStringList heard;
        connect(&applet, &Applet::signal_registerSent, &applet,
                [&heard](const QString &name, quint32 value) { heard << QStringLiteral("sent %1 %2").arg(name).arg(value); });
        connect(&applet, &Applet::signal_registerRefused, &applet,
                [&heard](const QString &name) { heard << QStringLiteral("refused ") + name; });

        applet.writeFrame(0x45, 0x200007);
        QCOMPARE(heard, told.isEmpty() ? QStringList() : QStringList{ told });
        // A frame that never went out is told neither way.
        heard.clear();
        bench->sim->queueFault(SimulatedBoard::Fault::Err);
        QVERIFY(!applet.writeFrame(5, 7).transferred);
        QCOMPARE(heard, QStringList());
    }

    void failedTransferIsNoFrame()
    {
        auto chip = std::make_shared<SimFrameChip>();
        QVERIFY(openBench(chip));
        FrameOnlyApplet applet;
        applet.setLink(bench->chipLink.get());
        applet.setVerdict(Frame32Applet::Verdict::ReplyCrc);
        bench->sim->queueFault(SimulatedBoard::Fault::Err);
        const Frame32Applet::Frame frame = applet.writeFrame(3, 1);
        QVERIFY(!frame.transferred);
        QVERIFY(!frame.good);
        QCOMPARE(frame.reply, 0u);
    }

    // --- map layer: internal EEPROM -----------------------------------------

    // An index that is no hex number, lies beyond the window's cell field,
    // names no page register or, for a write, no customer cell is refused
    // before the first frame.
    void cellsAreCheckedBeforeTheFirstFrame_data()
    {
        QTest::addColumn<int>("addressBits");
        QTest::addColumn<QString>("index");
        QTest::addColumn<bool>("write");
        QTest::newRow("0x20 on a 5-bit window") << 5 << "20" << false;
        QTest::newRow("0x20 on a 5-bit window, write") << 5 << "20" << true;
        QTest::newRow("0x10 on a 4-bit window") << 4 << "10" << false;
        QTest::newRow("0x10 on a 4-bit window, write") << 4 << "10" << true;
        QTest::newRow("not hexadecimal") << 5 << "0g" << false;
        QTest::newRow("prefixed") << 5 << "0x0f" << false;
        QTest::newRow("empty") << 5 << "" << false;
        QTest::newRow("no page register") << 5 << "0e" << false;
        QTest::newRow("factory cell, write") << 5 << "00" << true;
        QTest::newRow("good cell after a bad one") << 4 << "0f;10" << false;
    }
    void cellsAreCheckedBeforeTheFirstFrame()
    {
        QFETCH(int, addressBits);
        QFETCH(QString, index);
        QFETCH(bool, write);
        auto chip = std::make_shared<SimMapChip>(addressBits == 4 ? SimMapChip::kxl40561() : SimMapChip::kxl40574());
        QVERIFY(openBench(chip));
        TinyMapApplet applet(addressBits);
        applet.setLink(bench->chipLink.get());
        const QStringList indexes = index.split(u';');
        const bool done = write ? applet.EEPROM_MemoryWrite(indexes, &applet.mapRegister(), applet.pageCells)
                                : applet.EEPROM_MemoryRead(indexes, &applet.mapRegister(), applet.pageCells);
        QVERIFY(!done);
        QCOMPARE(chip->requestsText(), QString());
    }

    // The last cell of a 4-bit window: its address goes out in four bits.
    void lastCellOfAFourBitWindow()
    {
        auto chip = std::make_shared<SimMapChip>(SimMapChip::kxl40561());
        QVERIFY(openBench(chip));
        TinyMapApplet applet(4);
        applet.setLink(bench->chipLink.get());
        chip->setCell(15, 0xBEEF5);
        QVERIFY(applet.EEPROM_MemoryRead({ "0F" }, &applet.mapRegister(), applet.pageCells));
        QCOMPARE(applet.pageCells.at(1)->toUInt(), 0xBEEF5u);
        QCOMPARE(chip->requests().at(3).data, (15u << 4) | 0x9u);
        QCOMPARE(chip->reg(28) & 0xF, 0u);

        // A write sends the window's own pre-write code before programming.
        chip->clearRequests();
        applet.pageCells.at(1)->setUInt(0x12345);
        chip->setBusyPolls(0);
        QVERIFY(applet.EEPROM_MemoryWrite({ "0f" }, &applet.mapRegister(), applet.pageCells));
        QCOMPARE(chip->cell(15), 0x12345u);
        QList<uint> codes;
        for (const auto &frame : chip->requests()) {
            if (frame.write && frame.address == 28)
                codes << (frame.data & 0xF);
        }
        QCOMPARE(codes, QList<uint>({ 0x8, 0x5, 0xA, 0x9, 0x0 }));
    }

    // A program frame whose reply is lost may have programmed the cell: the
    // write goes on to read the cell, and the cell holding the word is a
    // write done, programmed once; its outcome was told as not known, never
    // as a transfer that failed.
    void programFrameWithLostReplyReadsTheCell()
    {
        auto chip = std::make_shared<SimMapChip>(SimMapChip::kxl40574());
        QVERIFY(openBench(chip));
        TinyMapApplet applet(5);
        applet.setLink(bench->chipLink.get());
        QStringList rows;
        connect(&applet, &Applet::signal_log, this, [&rows](int, const QString &text) { rows << text; });
        chip->setBusyPolls(0);
        const quint32 program = SimFrameChip::request(true, 28, (15u << 4) | 0xA);
        QByteArray frame(4, '\0');
        for (int i = 0; i < 4; ++i)
            frame[i] = char(program >> (24 - 8 * i));
        chip->setLostReplyFrame(frame);
        applet.pageCells.at(1)->setUInt(0x12345);
        QVERIFY2(applet.EEPROM_MemoryWrite({ "0f" }, &applet.mapRegister(), applet.pageCells),
                 qPrintable(rows.join(u'\n')));
        QCOMPARE(chip->cell(15), 0x12345u);
        QCOMPARE(chip->programmed(), QList<int>({ 15 }));
        QVERIFY2(rows.filter(QStringLiteral("SPI transfer to address 28 failed")).isEmpty(), qPrintable(rows.join(u'\n')));
        QCOMPARE(rows.filter(QStringLiteral("The reply to the operation sent to address 28 was lost: whether the chip "
                                            "acted is not known; its effect is read"))
                     .size(),
                 1);
        QCOMPARE(applet.mapRegister().value(QStringLiteral("[EEPROM_CTRL]")), 0u);
    }

    // A routine that fails leaves the control field at the close code in the
    // model without a frame; the next write of the address sends 0.
    void failureClosesTheControlFieldInTheModel_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("busy on opening") << 0;
        QTest::newRow("write fail") << 1;
        QTest::newRow("frame fails") << 2;
    }
    void failureClosesTheControlFieldInTheModel()
    {
        QFETCH(int, fault);
        auto chip = std::make_shared<SimMapChip>(SimMapChip::kxl40574());
        QVERIFY(openBench(chip));
        TinyMapApplet applet(5);
        applet.setLink(bench->chipLink.get());
        chip->setStuckBusy(fault == 0);
        chip->setWriteFail(fault == 1);
        chip->setErrorAddress(fault == 2 ? 62 : -1);
        chip->setBusyPolls(0);
        QVERIFY(!applet.EEPROM_MemoryWrite({ "0f" }, &applet.mapRegister(), applet.pageCells));
        const auto sent = chip->requests();
        QVERIFY(!sent.isEmpty());
        QVERIFY(!(sent.last().write && sent.last().address == 28));
        QVERIFY((chip->reg(28) & 0xF) != 0);
        QCOMPARE(applet.mapRegister().value(QStringLiteral("[EEPROM_CTRL]")), 0u);

        chip->clearRequests();
        QVERIFY(applet.SPIMemoryWrite({ "28" }));
        QCOMPARE(chip->reg(28) & 0xF, 0u);
    }

    // --- map layer: default set-up --------------------------------------------

    // Groups with one or two enables that must read 0, variables set after
    // the fields, the enable address only when an enable reads 1.
    void defaultSetupAsData_data()
    {
        QTest::addColumn<uint>("enables"); // A_EN bit 0, B_EN bit 1 as the chip holds them
        QTest::addColumn<Requests>("writes");
        QTest::addColumn<uint>("shared");
        QTest::addColumn<double>("selected");
        QTest::newRow("both off") << 0u << Requests({ { true, 17 }, { true, 1 }, { true, 5 }, { true, 13 } }) << 42u
                                  << 2.0;
        QTest::newRow("A on") << 1u << Requests({ { true, 5 }, { true, 13 } }) << 0u << 0.0;
        QTest::newRow("both on") << 3u << Requests({ { true, 13 } }) << 0u << 0.0;
    }
    void defaultSetupAsData()
    {
        QFETCH(uint, enables);
        QFETCH(Requests, writes);
        QFETCH(uint, shared);
        QFETCH(double, selected);
        auto chip = std::make_shared<SimMapChip>(SimMapChip::kxl40574());
        QVERIFY(openBench(chip));
        TinyMapApplet applet(5);
        applet.setLink(bench->chipLink.get());
        chip->setReg(13, enables);
        chip->setReg(1, 0x700); // A_MODE 7, kept when A is on

        Map32Applet::DefaultSetup setup;
        setup.reads = { 1, 5, 13, 17 };
        // The shared group comes first: the others switch their enables on.
        setup.groups = {
            { { "A_EN", "B_EN" }, { { "SHARED", 42 } }, { { "SELECTED", 2 } }, { 17 } },
            { { "A_EN" }, { { "A_LEVEL", 40 }, { "A_EN", 1 } }, {}, { 1 } },
            { { "B_EN" }, { { "B_LEVEL", 41 }, { "B_EN", 1 } }, {}, { 5 } },
        };
        setup.enableFields = QStringList { "A_EN", "B_EN" };
        setup.enableAddress = 13;
        QVERIFY(applet.writeDefaultConfig(setup));

        const Requests sent = requestsOf(*chip);
        QCOMPARE(sent.mid(0, 4), Requests({ { false, 1 }, { false, 5 }, { false, 13 }, { false, 17 } }));
        QCOMPARE(sent.mid(4), writes);
        QCOMPARE(chip->reg(17) & 0xFF, shared);
        QCOMPARE(applet.selected.value(), selected);
        QCOMPARE(chip->reg(13) & 3, 3u);
        // A channel found on keeps what it holds.
        QCOMPARE(chip->reg(1), (enables & 1) ? 0x700u : 0x700u | 40u);
    }

    // A read that fails writes nothing: the defaults would rest on stale
    // contents.
    void defaultSetupAfterAFailedReadWritesNothing()
    {
        auto chip = std::make_shared<SimMapChip>(SimMapChip::kxl40574());
        QVERIFY(openBench(chip));
        TinyMapApplet applet(5);
        applet.setLink(bench->chipLink.get());
        chip->setErrorAddress(13);
        Map32Applet::DefaultSetup setup;
        setup.reads = { 1, 13 };
        setup.groups = { { { "A_EN" }, { { "A_LEVEL", 40 }, { "A_EN", 1 } }, {}, { 1 } } };
        setup.enableFields = QStringList { "A_EN" };
        setup.enableAddress = 13;
        QVERIFY(!applet.writeDefaultConfig(setup));
        QCOMPARE(chip->requestsText(), QStringLiteral("R 1, R 13"));
    }

    // --- map layer: board-EEPROM copy with the descriptor's byte count --------

    void copyBytesFromTheDescriptor()
    {
        auto chip = std::make_shared<SimMapChip>(SimMapChip::kxl40574());
        auto eeprom = std::make_shared<SimEeprom25xx>();
        QVERIFY(openBench(chip, eeprom));
        TinyMapApplet applet(5);
        applet.setLink(bench->chipLink.get());
        applet.setCopyBytesFromDescriptor(true);
        eeprom->loadBlock(0, l574Descriptor("00 0f0318 010219", 3, 2, 64));
        QVERIFY(applet.readDeviceConfig());

        Register &map = applet.mapRegister();
        map.setValue(QStringLiteral("[A_LEVEL]"), 0x81);
        map.setValue(QStringLiteral("[A_MODE]"), 5);
        map.setValue(QStringLiteral("[B_LEVEL]"), 0x02);
        map.setValue(QStringLiteral("[A_EN]"), 1);
        QVERIFY(applet.writeRegistersToEeprom());
        QCOMPARE(eeprom->memory(64, 7).toHex(), QByteArray("06810502000100"));
        QCOMPARE(eeprom->memory(64 + 480, 7).toHex(), QByteArray("f97efafdfffeff"));

        map.setValue(QStringLiteral("[A_LEVEL]"), 0);
        map.setValue(QStringLiteral("[B_LEVEL]"), 0);
        QVERIFY(applet.readRegistersFromEeprom());
        QCOMPARE(map.value(QStringLiteral("[A_LEVEL]")), 0x81u);
        QCOMPARE(map.value(QStringLiteral("[B_LEVEL]")), 0x02u);

        // A value wider than two bytes refuses the whole save.
        const QByteArray before = eeprom->memory(0, 1024);
        map.setValue(QStringLiteral("[NA5]"), 0x100);
        QVERIFY(!applet.writeRegistersToEeprom());
        QCOMPARE(eeprom->memory(0, 1024), before);
        QCOMPARE(chip->requestsText(), QString());
    }

    // Without the option the copy keeps 4 bytes an entry: a descriptor
    // with 2 is refused.
    void fixedCopyBytesRefuseAnotherCount()
    {
        auto chip = std::make_shared<SimMapChip>(SimMapChip::kxl40574());
        auto eeprom = std::make_shared<SimEeprom25xx>();
        QVERIFY(openBench(chip, eeprom));
        TinyMapApplet applet(5);
        applet.setLink(bench->chipLink.get());
        eeprom->loadBlock(0, l574Descriptor("00 0f0318 010219", 3, 2, 64));
        QVERIFY(applet.readDeviceConfig());
        const QByteArray before = eeprom->memory(0, 1024);
        QVERIFY(!applet.writeRegistersToEeprom());
        QCOMPARE(eeprom->memory(0, 1024), before);
    }
};

QTEST_MAIN(TestChip32Layers)
#include "tst_chip32layers.moc"
