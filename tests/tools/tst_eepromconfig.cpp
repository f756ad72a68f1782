// The EEPROM configuration editor through the chip link over the real board
// link, with the SPI EEPROM tool showing its exchanges, against a simulated
// 25xx EEPROM:
// the form, the descriptor,
// each family's block read into its page and written back byte for byte,
// readTabs' choice of page, and the writes it refuses before any frame.
#include "applet/ApplicationFont.h"
#include "applet/AppletRegistry.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/FormCheck.h"
#include "controls/PushButton.h"
#include "tests/support/SimEeprom25xx.h"
#include "tests/support/LinkLogRecorder.h"
#include "tests/tools/SpiBench.h"
#include "link/BoardEeprom.h"
#include "tools/EEPROMConfig.h"
#include "tools/SpiEEPROM.h"
#include "ui_EEPROMConfig.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Descriptor data bytes: release, made d/m/y, updated d/m/y, operator,
// board, device, phases, counts, addresses.
QByteArray descriptor(int board, int device)
{
    // Fifteen bytes, 8 + 2 + 5: release 2, made 15/3/24, updated 1/2/24, operator 1, then board
    // and device from the arguments, phases 2, counts 12 and 24, addresses 64 and 192. The length
    // byte 0f is not part of it; loadBlock() puts that in front.
    QByteArray bytes = QByteArray::fromHex("020f031801021801");
    bytes.append(char(board));
    bytes.append(char(device));
    bytes.append(QByteArray::fromHex("020c1840c0"));
    return bytes;
}

using Texts = QList<QPair<QString, QString>>;

} // namespace

// Lets a test data column carry the list inside a QVariant. The macro has to stand outside any
// namespace, which is why it follows the unnamed one.
Q_DECLARE_METATYPE(Texts)

class TstEepromConfig : public QObject
{
    Q_OBJECT

    std::unique_ptr<SpiBench> bench;
    // The tool and the editor use the chip link that the bench owns, so both have to be gone
    // before the bench is.
    std::unique_ptr<SpiEEPROM> tool;
    std::unique_ptr<EEPROMConfig> editor;
    // Shared with the simulator, which reaches it through the attached channels. Tests change its
    // bytes directly to prepare good blocks, broken complements and refused writes.
    std::shared_ptr<SimEeprom25xx> eeprom;

    // The frames sent to the EEPROM's channel, refused ones included.
    QList<QByteArray> sentFrames() const
    {
        // A frame is the hex text after DATA= in a "set SPILEDCS" line. The offset eq + 3 steps
        // over the equals sign and the two characters in front of the digits.
        QList<QByteArray> frames;
        for (const QByteArray &line : bench->sim->receivedLines()) {
            const int eq = line.indexOf('=');
            if (line.startsWith("set SPILEDCS") && line.contains("DATA=") && eq > 0)
                frames.append(QByteArray::fromHex(line.mid(eq + 3)));
        }
        return frames;
    }
    QList<QByteArray> writeFrames() const
    {
        // Keeps the frames whose first byte is the write opcode, so reads and status exchanges
        // don't count as writes. The empty check has to come before at(0).
        QList<QByteArray> writes;
        for (const QByteArray &frame : sentFrames()) {
            if (!frame.isEmpty() && quint8(frame.at(0)) == BoardEeprom::WriteData)
                writes.append(frame);
        }
        return writes;
    }
    // The address is the two bytes after the opcode, high byte first: 02 01 e0 gives 0x01e0, which
    // is 480. Without the casts a byte such as c0 would be negative where char is signed and spoil
    // the result. The frame needs at least three bytes.
    static int frameAddress(const QByteArray &frame) { return quint8(frame.at(1)) << 8 | quint8(frame.at(2)); }

    // Finds an edit by its object name and gives null when the form has none, so a misspelt name
    // in the test data shows up as a null pointer.
    QLineEdit *edit(const QString &name) const { return editor->findChild<QLineEdit *>(name); }
    // Runs a command as automation does, which opens no message box. Tests about boxes click the
    // button instead.
    bool run(const QString &command)
    {
        QVariant none;
        return editor->run(command, none).toBool();
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        ApplicationFont::install();
    }

    void init()
    {
        // Set again before each test, because wrongComplementReported() installs rules of its own
        // that would otherwise stay in force.
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*=false"));
        bench = std::make_unique<SpiBench>();
        eeprom = std::make_shared<SimEeprom25xx>();
        // One memory answers on two channels: 2 is where the editor starts and 6 is the channel of
        // the SPI EEPROM tool. Any other channel has no EEPROM behind it, which the failure tests
        // use.
        SimSpiDevice::attach(*bench->sim, 2, eeprom);
        SimSpiDevice::attach(*bench->sim, 6, eeprom);
        QVERIFY(bench->open());
        tool = std::make_unique<SpiEEPROM>();
        tool->setLink(bench->chipLink.get());
        QVERIFY(tool->setup());
        editor = std::make_unique<EEPROMConfig>();
        editor->setLink(bench->chipLink.get());
        QVERIFY(editor->setup());
        // What setup() sent is dropped, so a test that expects no frames really starts from none.
        bench->sim->clearReceived();
    }
    void cleanup()
    {
        // The users of the link go first, then the bench with the link and the simulator, and last
        // the test's own hold on the memory.
        editor.reset();
        tool.reset();
        bench.reset();
        eeprom.reset();
    }

    // Every text of the editor, on each of its pages, fits its widget in
    // the program's font.
    void textsFit()
    {
        if (const QString missing = FormCheck::fontMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QCOMPARE(FormCheck::clippedTexts(*editor), QStringList());
    }

    void formAfterSetUp()
    {
        QCOMPARE(editor->objectName(), QStringLiteral("EEPROMConfig"));
        QCOMPARE(editor->windowTitle(), QStringLiteral("External EEPROM Device configuration"));
        QCOMPARE(editor->size(), QSize(680, 387));
        QCOMPARE(editor->ui->tabWidget->currentWidget(), editor->ui->tabConf);
        // Eight pages agree with one for the descriptor and one for each of the seven families in
        // familyRoundTrip_data().
        QCOMPARE(editor->ui->tabWidget->count(), 8);
        QCOMPARE(editor->ui->cmDevice->count(), 17);
        QCOMPARE(editor->ui->cmDevice->currentText(), QStringLiteral("0. KXL40516"));
        QCOMPARE(editor->ui->dateManufacture->date(), QDate(2017, 1, 1));
        QCOMPARE(editor->ui->leEEPROMFreq->text(), QStringLiteral("0.3"));
        QCOMPARE(editor->ui->leEEPROMChannel->text(), QStringLiteral("2"));
        QCOMPARE(editor->ui->leCRAddress->text(), QStringLiteral("64"));
        QCOMPARE(editor->ui->leDPAddress->text(), QStringLiteral("192"));
        QVERIFY(editor->ui->leCoBytes->text().isEmpty());
        QCOMPARE(editor->ui->leDiode->toolTip(), QStringLiteral("0.01-2.5 V"));
        // The value is stored in tenths in two bytes, so the largest is 65535 / 10 = 6553.5.
        QCOMPARE(editor->ui->leBoostInductor->toolTip(), QStringLiteral("0-6553.5"));
        QVERIFY(editor->ui->leC2Buck->toolTip().isEmpty());

        // Every parameter edit starts empty; every Address edit reads 192.
        for (const EepromEditorFields::Page &page : EepromEditorFields::pages()) {
            // The field table and the form are kept apart, so each name in the table is looked up
            // on the form here. A renamed edit would otherwise be noticed only when its page is
            // read or written.
            QCOMPARE(edit(page.address)->text(), QStringLiteral("192"));
            for (const EepromEditorFields::Field &field : page.fields) {
                QVERIFY2(edit(field.edit), qPrintable(field.edit));
                QVERIFY(edit(field.edit)->text().isEmpty());
            }
        }

        // 17 buttons, each bound to the command of its object name.
        const auto buttons = editor->findChildren<CustomControls::PushButton *>();
        // Seventeen is a read and a write for each of seven families, which makes 14, plus
        // readEEPROM, writeEEPROM and readTabs.
        QCOMPARE(buttons.size(), 17);
        for (CustomControls::PushButton *button : buttons) {
            const QString command = button->bindingName(1);
            QCOMPARE(QStringLiteral("pbConfiguration_") + command, button->objectName());
            QVERIFY(command.startsWith(QLatin1String("read")) || command.startsWith(QLatin1String("write")));
        }

        // The focus chain's start and its KXL40537 tail.
        const QStringList chain = { "cmRelease", "cmOperator", "cmBoard", "cmDevice", "cmPhases", "leCoRegisters",
                                    "leCoBytes", "leCRAddress", "leDPAddress", "dateManufacture", "dateUpdate",
                                    "pbConfiguration_readEEPROM", "pbConfiguration_writeEEPROM", "leL1" };
        // The 14 names give 13 steps to compare. The inner loop passes over widgets that take no
        // focus, have no name, or are Qt's own inner parts with names starting "qt_", since those
        // also sit in the focus chain.
        for (int i = 0; i + 1 < chain.size(); ++i) {
            QWidget *from = editor->findChild<QWidget *>(chain.at(i));
            QWidget *next = from->nextInFocusChain();
            while (next->focusPolicy() == Qt::NoFocus || next->objectName().isEmpty()
                   || next->objectName().startsWith(QLatin1String("qt_")))
                next = next->nextInFocusChain();
            QCOMPARE(next->objectName(), chain.at(i + 1));
        }
        QCOMPARE(editor->ui->pbConfiguration_writeBuckBoost->nextInFocusChain(),
                 static_cast<QWidget *>(editor->ui->pbConfiguration_readBuckBoost));
        QCOMPARE(editor->ui->pbConfiguration_readBuckBoost->nextInFocusChain(),
                 static_cast<QWidget *>(editor->ui->leADDRBuckBoost));
    }

    void writeFreshDescriptor()
    {
        const int toolChannel = tool->get(QStringLiteral("EEPROMChannel")).toInt();
        QVERIFY(run(QStringLiteral("writeEEPROM")));
        // The fresh page in bytes: length 0f, release 0, made 1/1/17 and updated 1/1/17 with 0x11
        // for the year 17, then zeros for operator, board, device, phases and both counts, and
        // 0x40 and 0xc0 for the addresses 64 and 192. The empty count edits are written as 0.
        QCOMPARE(eeprom->memory(0, 16).toHex(), QByteArray("0f0001011101011100000000000040c0"));
        // Each byte's complement lies 480 higher, so the f0 at address 480 belongs to the 0f at
        // address 0.
        QCOMPARE(eeprom->memory(480, 16).toHex(), QByteArray("f0fffefeeefefeeeffffffffffffbf3f"));
        // Data first, then the complements as a second write.
        const QList<QByteArray> writes = writeFrames();
        QCOMPARE(writes.size(), 2);
        // A frame is the opcode 02, the address in two bytes and the data. The second write goes
        // to 01e0, which is 480.
        QCOMPARE(writes.at(0).toHex(), QByteArray("0200000f0001011101011100000000000040c0"));
        QCOMPARE(writes.at(1).toHex(), QByteArray("0201e0f0fffefeeefefeeeffffffffffffbf3f"));
        // It works on the channel of the top row; the SPI EEPROM tool shows
        // the exchange but keeps its own channel.
        QVERIFY(bench->sim->receivedLines().first().startsWith("set SPILEDCS2DATA="));
        QCOMPARE(tool->get(QStringLiteral("EEPROMChannel")).toInt(), toolChannel);

        // Read back, the page shows the same values; a second write writes
        // the same bytes.
        editor->ui->cmDevice->setCurrentIndex(5);
        editor->ui->leDPAddress->setText(QStringLiteral("7"));
        QVERIFY(run(QStringLiteral("readEEPROM")));
        QCOMPARE(editor->ui->cmDevice->currentIndex(), 0);
        QCOMPARE(editor->ui->leDPAddress->text(), QStringLiteral("192"));
        QCOMPARE(editor->ui->leCoBytes->text(), QStringLiteral("0"));
        QCOMPARE(editor->ui->dateUpdate->date(), QDate(2017, 1, 1));
        QVERIFY(editor->lastDescriptor().valid);
        // Erases the descriptor before the second write, so the bytes compared below can only come
        // from that write.
        eeprom->load(0, QByteArray(16, '\xff'));
        QVERIFY(run(QStringLiteral("writeEEPROM")));
        QCOMPARE(eeprom->memory(0, 16).toHex(), QByteArray("0f0001011101011100000000000040c0"));
    }

    void readDescriptor()
    {
        // Release, board, device and phases are stored as indexes into their boxes, so device byte
        // 12 selects entry 12. The year byte 0x18 is 24 and is shown as 2024.
        eeprom->loadBlock(0, descriptor(2, 12));
        QVERIFY(run(QStringLiteral("readEEPROM")));
        QCOMPARE(editor->ui->cmRelease->currentIndex(), 2);
        QCOMPARE(editor->ui->cmBoard->currentIndex(), 2);
        QCOMPARE(editor->ui->cmDevice->currentIndex(), 12);
        QCOMPARE(editor->ui->cmOperator->currentIndex(), 1);
        QCOMPARE(editor->ui->cmPhases->currentIndex(), 2);
        QCOMPARE(editor->ui->dateManufacture->date(), QDate(2024, 3, 15));
        QCOMPARE(editor->ui->dateUpdate->date(), QDate(2024, 2, 1));
        QCOMPARE(editor->ui->leCoRegisters->text(), QStringLiteral("12"));
        QCOMPARE(editor->ui->leCoBytes->text(), QStringLiteral("24"));
        QCOMPARE(editor->ui->leCRAddress->text(), QStringLiteral("64"));
        QCOMPARE(editor->ui->leDPAddress->text(), QStringLiteral("192"));

        // One wrong complement byte: refused, the page shows no descriptor.
        eeprom->load(485, QByteArray::fromHex("00"));
        QVERIFY(!run(QStringLiteral("readEEPROM")));
        QVERIFY(!editor->lastDescriptor().valid);
        QVERIFY(editor->ui->leCoBytes->text().isEmpty());
        // Index -1 means that nothing is chosen. Entry 0 would look like a real KXL40516.
        QCOMPARE(editor->ui->cmDevice->currentIndex(), -1);
    }

    void familyRoundTrip_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QByteArray>("image");
        // Two-byte fields have the low byte first: in the buck row 4a01 is 0x014a, or 330. Diode
        // voltages are one byte in hundredths, so 46 is 70 and shows as 0.7. The list names the
        // edits in the order of the bytes.
        QTest::addColumn<Texts>("texts");
        // The worked buck example: 22, 30, 330, 45, 1000, 470, 50, 50, 0.7.
        QTest::newRow("KXL40552/531") << "Buck" << QByteArray::fromHex("16001e4a012de803d601323246")
                                      << Texts { { "leL1Buck", "22" }, { "leDCR1Buck", "30" }, { "leL2Buck", "330" },
                                                 { "leDCR2Buck", "45" }, { "leC1Buck", "1000" }, { "leC2Buck", "470" },
                                                 { "leR1Buck", "50" }, { "leR2Buck", "50" }, { "leDiode", "0.7" } };
        // Three pairs of inductor and DCR come first, in 2 + 1 bytes each, then three two-byte
        // capacitors, three one-byte resistors and the diode, 19 bytes in all. The last byte 7d is
        // 125, shown as 1.25.
        QTest::newRow("KXL40573") << "Buck573" << QByteArray::fromHex("0a00140f001e2100283200640096001112137d")
                                  << Texts { { "leL1Buck573", "10" }, { "leDCR1Buck573", "20" },
                                             { "leL2Buck573", "15" }, { "leDCR2Buck573", "30" },
                                             { "leL3Buck573", "33" }, { "leDCR3Buck573", "40" },
                                             { "leC1Buck573", "50" }, { "leC2Buck573", "100" },
                                             { "leC3Buck573", "150" }, { "leR1Buck573", "17" },
                                             { "leR2Buck573", "18" }, { "leR3Buck573", "19" },
                                             { "leDiode573", "1.25" } };
        // Field widths differ within one block: the buck Rsense values take two bytes, 0a00 for
        // 10, but the boost Rsense takes one, 1e for 30. The boost inductor is in tenths, so d204
        // is 1234 and shows as 123.4.
        QTest::newRow("KXL40537") << "BuckBoost"
                                  << QByteArray::fromHex("16001e21002de803d6010a000b00460cd204281e2d")
                                  << Texts { { "leBuckInductor1", "22" }, { "leBuckDCR1", "30" },
                                             { "leBuckInductor2", "33" }, { "leBuckDCR2", "45" },
                                             { "leBuckCapacitor1", "1000" }, { "leBuckCapacitor2", "470" },
                                             { "leBuckRsense1", "10" }, { "leBuckRsense2", "11" },
                                             { "leBuckDiode", "0.7" }, { "leBoostRdson", "12" },
                                             { "leBoostInductor", "123.4" }, { "leBoostDCR", "40" },
                                             { "leBoostRsense", "30" }, { "leBoostDiode", "0.45" } };
        // This block has neither capacitors nor a diode. After the three inductor pairs come three
        // two-byte resistors, such as 2c01 for 300, and that makes 15 bytes.
        QTest::newRow("KXL40516/7") << "Boost" << QByteArray::fromHex("0a00140f001e2100282c01f401e803")
                                    << Texts { { "leL1", "10" }, { "leDCR1", "20" }, { "leL2", "15" },
                                               { "leDCR2", "30" }, { "leL3", "33" }, { "leDCR3", "40" },
                                               { "leR1", "300" }, { "leR2", "500" }, { "leR3", "1000" } };
        // At 32 bytes this is the longest image here. With its length byte the block is 33 bytes,
        // one more than an EEPROM page holds, so it has to be cut even at address 192. The buck
        // Rdson values take two bytes and the boost ones a single byte.
        QTest::newRow("KXL40589")
            << "BuckBoost589"
            << QByteArray::fromHex("0f00141600196400c8002c0190012c01f4010b0c2100052200062c01e803fa46")
            << Texts { { "le589_BuckInductor1", "15" },   { "le589_BuckDCR1", "20" },
                       { "le589_BuckInductor2", "22" },   { "le589_BuckDCR2", "25" },
                       { "le589_BuckCapacitor1", "100" }, { "le589_BuckCapacitor2", "200" },
                       { "le589_BuckRdsonHI1", "300" },   { "le589_BuckRdsonHI2", "400" },
                       { "le589_BuckRdsonLO1", "300" },   { "le589_BuckRdsonLO2", "500" },
                       { "le589_BoostRdson1", "11" },     { "le589_BoostRdson2", "12" },
                       { "le589_BoostInductor1", "33" },  { "le589_BoostDCR1", "5" },
                       { "le589_BoostInductor2", "34" },  { "le589_BoostDCR2", "6" },
                       { "le589_BoostRsense1", "300" },   { "le589_BoostRsense2", "1000" },
                       { "le589_BoostDiode1", "2.5" },    { "le589_BoostDiode2", "0.7" } };
        // The worked KXL40568/574 example.
        QTest::newRow("KXL40568/574")
            << "Buck568" << QByteArray::fromHex("1600232100282f00376400dc00d601780082008c003c004600e803")
            << Texts { { "le568_BuckInductor1", "22" },   { "le568_BuckDCR1", "35" },
                       { "le568_BuckInductor2", "33" },   { "le568_BuckDCR2", "40" },
                       { "le568_BuckInductor3", "47" },   { "le568_BuckDCR3", "55" },
                       { "le568_BuckCapacitor1", "100" }, { "le568_BuckCapacitor2", "220" },
                       { "le568_BuckCapacitor3", "470" }, { "le568_BuckRdsonHI1", "120" },
                       { "le568_BuckRdsonHI2", "130" },   { "le568_BuckRdsonHI3", "140" },
                       { "le568_BuckRdsonLO1", "60" },    { "le568_BuckRdsonLO2", "70" },
                       { "le568_BuckRdsonLO3", "1000" } };
        // Here the one-byte Rdson values come first and the fields are grouped by kind: both
        // inductors, both DCRs, both Rsense values, both diodes. A pairwise order as in the other
        // blocks would mix the values up.
        QTest::newRow("KXL40561") << "Boost561" << QByteArray::fromHex("0b0c2100e8031e1f2c012c01fa46")
                                  << Texts { { "le561_rdson1", "11" },    { "le561_rdson2", "12" },
                                             { "le561_Inductor1", "33" }, { "le561_Inductor2", "1000" },
                                             { "le561_LDCR1", "30" },     { "le561_LDCR2", "31" },
                                             { "le561_rsense1", "300" },  { "le561_rsense2", "300" },
                                             { "le561_diode1", "2.5" },   { "le561_diode2", "0.7" } };
    }
    void familyRoundTrip()
    {
        QFETCH(QString, family);
        QFETCH(QByteArray, image);
        QFETCH(Texts, texts);
        // The page is looked up by its read command. Size and field count must agree with the row,
        // so a field added to the table without test data fails here.
        const EepromEditorFields::Page *page = EepromEditorFields::pageFor(QStringLiteral("read") + family);
        QVERIFY(page);
        QCOMPARE(image.size(), page->size);
        QCOMPARE(texts.size(), page->fields.size());

        eeprom->loadBlock(192, image);
        QVERIFY(run(QStringLiteral("read") + family));
        for (const auto &[name, text] : texts)
            QCOMPARE(edit(name)->text(), text);

        // Written back to an erased EEPROM: the same block, byte for byte,
        // data first and the complements after it.
        const QByteArray block = char(image.size()) + image;
        // A new, erased memory replaces the one on channel 2, so the bytes found there come from
        // this write and not from the block loaded for the read. The edits still hold what was
        // read.
        auto fresh = std::make_shared<SimEeprom25xx>();
        SimSpiDevice::attach(*bench->sim, 2, fresh);
        bench->sim->clearReceived();
        QVERIFY(run(QStringLiteral("write") + family));
        QCOMPARE(fresh->memory(192, block.size()).toHex(), block.toHex());
        // The complements start at 192 + 480 = 672 and cover the length byte too.
        QCOMPARE(fresh->memory(672, block.size()).toHex(), SimEeprom25xx::complementOf(block).toHex());
        const QList<QByteArray> writes = writeFrames();
        // Two is the least, one write for the data and one for the complements. The 33-byte block
        // needs more, since its data alone crosses the page end at 224.
        QVERIFY(writes.size() >= 2);
        QCOMPARE(frameAddress(writes.first()), 192);
        QVERIFY(frameAddress(writes.last()) >= 672);
    }

    // A block that crosses a 32-byte page is written in two frames, each
    // inside its page (a 25xx part wraps inside the page otherwise).
    void pageCuts()
    {
        const QByteArray image = QByteArray::fromHex("0f00141600196400c8002c0190012c01f4010b0c2100052200062c01e803fa46");
        eeprom->loadBlock(192, image);
        QVERIFY(run(QStringLiteral("readBuckBoost589")));
        // The read above was made at 192. Moving the address afterwards writes the same values to
        // a place where the block has to be cut.
        editor->ui->leADDRBuckBoost589->setText(QStringLiteral("250"));
        bench->sim->clearReceived();
        QVERIFY(run(QStringLiteral("writeBuckBoost589")));
        const QByteArray block = char(32) + image;
        QCOMPARE(eeprom->memory(250, 33).toHex(), block.toHex());
        QCOMPARE(eeprom->memory(730, 33).toHex(), SimEeprom25xx::complementOf(block).toHex());
        QList<int> addresses;
        for (const QByteArray &frame : writeFrames())
            addresses.append(frameAddress(frame));
        // From 250 six bytes reach the page end at 255, and the other 27 start at 256. The
        // complements at 250 + 480 = 730 are cut the same way: six bytes up to 735, then 27 from
        // 736.
        QCOMPARE(addresses, QList<int>({ 250, 256, 730, 736 }));
    }

    void readFailures()
    {
        // A text that no read could produce, so it shows plainly whether a failed read has touched
        // the page.
        edit(QStringLiteral("leL1Buck"))->setText(QStringLiteral("kept"));
        // Erased: the length byte is read twice, nothing changes.
        QVERIFY(!run(QStringLiteral("readBuck")));
        QCOMPARE(sentFrames().size(), 2);
        QCOMPARE(edit(QStringLiteral("leL1Buck"))->text(), QStringLiteral("kept"));

        // A wrong complement byte at A + 485 (data byte 4).
        eeprom->loadBlock(192, QByteArray::fromHex("16001e4a012de803d601323246"));
        // Offset 5 of the block holds 01, the high byte of the inductor value 330. Its complement
        // has to be fe, so 00 breaks that pair.
        eeprom->load(192 + 485, QByteArray::fromHex("00"));
        QVERIFY(!run(QStringLiteral("readBuck")));
        QCOMPARE(edit(QStringLiteral("leL1Buck"))->text(), QStringLiteral("kept"));
        // The length byte's complement is never compared.
        eeprom->load(192 + 485, QByteArray::fromHex("fe"));
        // The data pair has just been put right with fe, so the wrong complement of the length
        // byte is now the sole fault, and the read passes.
        eeprom->load(192 + 480, QByteArray::fromHex("00"));
        QVERIFY(run(QStringLiteral("readBuck")));
        QCOMPARE(edit(QStringLiteral("leL1Buck"))->text(), QStringLiteral("22"));

        // A short frame: the fields beyond it show 0.
        eeprom->loadBlock(192, QByteArray::fromHex("16001e4a"));
        QVERIFY(run(QStringLiteral("readBuck")));
        // Of the second inductor just the low byte 4a lies inside the four-byte block. The absent
        // high byte counts as 0, so 330 becomes 74.
        QCOMPARE(edit(QStringLiteral("leL2Buck"))->text(), QStringLiteral("74"));
        QCOMPARE(edit(QStringLiteral("leDiode"))->text(), QStringLiteral("0"));

        // A board that fails the data read.
        edit(QStringLiteral("leL1Buck"))->setText(QStringLiteral("kept"));
        // Loads the full block again, so that the failure below comes from the board's answer and
        // not from the data.
        eeprom->loadBlock(192, QByteArray::fromHex("16001e4a012de803d601323246"));
        bench->sim->clearReceived();
        // The length read (set and get) is answered; the data read fails.
        bench->sim->queueFault(SimulatedBoard::Fault::Late, 0);
        bench->sim->queueFault(SimulatedBoard::Fault::Late, 0);
        // Faults are used up in the order they were queued. The two Late entries with 0 take the
        // places of the length read's commands, and this error meets the data read.
        bench->sim->queueFault(SimulatedBoard::Fault::Err);
        QVERIFY(!run(QStringLiteral("readBuck")));
        QCOMPARE(edit(QStringLiteral("leL1Buck"))->text(), QStringLiteral("kept"));
    }

    // A bad pair is named in the debug output, then the family's failure line.
    void wrongComplementReported()
    {
        // When several rules match a category, the last one wins, so all logging is off except
        // that of the editor.
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*=false\nlumatrix.eepromconfig=true"));
        eeprom->loadBlock(192, QByteArray::fromHex("1600232100282f00376400dc00d601780082008c003c004600e803"));
        eeprom->load(192 + 485, QByteArray::fromHex("00"));
        // Offsets 5 and 27 of the block are data bytes 4 and 26, the latter being the last of the
        // 27. Both must be reported, which shows that the check goes on after the first bad pair.
        eeprom->load(192 + 507, QByteArray::fromHex("00"));
        // An announced message that does not appear fails the test, so these lines check the
        // output as well as silence it.
        QTest::ignoreMessage(QtDebugMsg, "readBuck568");
        QTest::ignoreMessage(QtDebugMsg, "\n<------------------------------>\nRead EEPROM Buck 568/574");
        QTest::ignoreMessage(QtDebugMsg, "Buck 568 length: 27");
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Data from EEPROM  \"16002321"));
        // The complements as read: e9ffdcde belongs to the data bytes 16002321.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Data\\(valid\\) from EEPROM  \"e9ffdcde"));
        QTest::ignoreMessage(QtDebugMsg, "Error at position:  4");
        QTest::ignoreMessage(QtDebugMsg, "Error at position:  26");
        QTest::ignoreMessage(QtWarningMsg, "EEPROM is not connected or buck 568/574 data are not valid!");
        // A warning other than the one announced above fails the test, so the failure is reported
        // once and not again by another layer.
        QTest::failOnWarning(QRegularExpression("."));
        QVERIFY(!run(QStringLiteral("readBuck568")));
        QVERIFY(edit(QStringLiteral("le568_BuckInductor1"))->text().isEmpty());
    }

    void readTabsChoosesThePage_data()
    {
        QTest::addColumn<int>("board");
        QTest::addColumn<int>("device");
        QTest::addColumn<QString>("family"); // empty: no page
        // The LC variants share the page of their base device, and the KXL40574 shares that of the
        // KXL40568.
        QTest::newRow("buck 573") << 1 << 6 << "Buck573";
        QTest::newRow("buck 573LC") << 1 << 8 << "Buck573";
        QTest::newRow("buck 568") << 1 << 13 << "Buck568";
        QTest::newRow("buck 574") << 1 << 14 << "Buck568";
        QTest::newRow("buck 552") << 1 << 2 << "Buck";
        QTest::newRow("buck 531LC") << 1 << 7 << "Buck";
        QTest::newRow("boost-buck 589") << 2 << 12 << "BuckBoost589";
        QTest::newRow("boost-buck 537") << 2 << 5 << "BuckBoost";
        QTest::newRow("boost dummy") << 0 << 9 << "";
        QTest::newRow("boost 561") << 0 << 15 << "Boost561";
        // The SEPIC variant, code 16, takes the general boost page, although its neighbour, code
        // 15, has a page of its own.
        QTest::newRow("boost 561 SEPIC") << 0 << 16 << "Boost";
        QTest::newRow("boost 516") << 0 << 0 << "Boost";
        QTest::newRow("board 3") << 3 << 2 << "";
    }
    void readTabsChoosesThePage()
    {
        QFETCH(int, board);
        QFETCH(int, device);
        QFETCH(QString, family);
        // The choice is checked on its own first, without any exchange. An empty command stands
        // for a device without a page.
        QCOMPARE(EEPROMConfig::readCommandFor(board, device),
                 family.isEmpty() ? QString() : QStringLiteral("read") + family);

        eeprom->loadBlock(0, descriptor(board, device));
        QByteArray image;
        // For an empty family this looks up the bare word "read", which finds no page. The null
        // pointer then steers the rest of the test.
        const EepromEditorFields::Page *page = EepromEditorFields::pageFor(QStringLiteral("read") + family);
        if (page) {
            // The bytes count up from 1, so they all differ and a field read from a wrong offset
            // shows a wrong value.
            for (int i = 0; i < page->size; ++i)
                image.append(char(i + 1));
            eeprom->loadBlock(192, image);
        }
        // Starts on a page other than the first, so a device without a page can be seen to leave
        // the tab as it was.
        editor->ui->tabWidget->setCurrentIndex(3);
        // Having no page for the device is not a failure: the command still succeeds, because the
        // descriptor was read.
        QVERIFY(run(QStringLiteral("readTabs")));
        // The box has no entry for board 3, so nothing is chosen there, while the other fields of
        // the descriptor are still shown.
        QCOMPARE(editor->ui->cmBoard->currentIndex(), board < 3 ? board : -1);
        QCOMPARE(editor->ui->leCoRegisters->text(), QStringLiteral("12"));
        if (!page) {
            QCOMPARE(editor->ui->tabWidget->currentIndex(), 3);
            return;
        }
        QCOMPARE(editor->ui->tabWidget->currentWidget()->objectName(), page->tab);
        // The expected texts come from decode() itself, so this checks the choice of page and
        // address. The decoding is proved by familyRoundTrip() with written-out values.
        const auto texts = EepromEditorFields::decode(*page, image);
        for (const auto &[name, text] : texts)
            QCOMPARE(edit(name)->text(), text);
    }

    void readTabsOnBlankEeprom()
    {
        // Another tab and a typed text are set first, since the failed read has to change both.
        editor->ui->tabWidget->setCurrentIndex(2);
        editor->ui->leCoBytes->setText(QStringLiteral("typed"));
        QVERIFY(!run(QStringLiteral("readTabs")));
        // The page shows no descriptor, and says so.
        QCOMPARE(editor->ui->tabWidget->currentWidget(), editor->ui->tabConf);
        QVERIFY(editor->ui->leCoBytes->text().isEmpty());
        QVERIFY(editor->ui->lbDescriptorState->text().startsWith(
            QStringLiteral("No valid descriptor on EEPROM channel 2")));
        // The descriptor was read, no block.
        for (const QByteArray &frame : sentFrames())
            QVERIFY(frameAddress(frame) < 16 || (frameAddress(frame) >= 480 && frameAddress(frame) < 496));
    }

    void refusedWrites_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        // How the refusal names the field: as the page shows it.
        QTest::addColumn<QString>("named");
        // Each limit is tried with the first value beyond it: 256 for one byte and 65536 for two.
        QTest::newRow("u8 256") << "writeBuck" << "leDCR1Buck" << "256" << "Inductor DCR #1";
        QTest::newRow("u16 65536") << "writeBuck" << "leL1Buck" << "65536" << "Inductor #1";
        QTest::newRow("u16 negative") << "writeBoost" << "leR3" << "-1" << "Rsense #3";
        QTest::newRow("not a number") << "writeBuck573" << "leC3Buck573" << "12a" << "Capacitor #3";
        QTest::newRow("fraction") << "writeBuck568" << "le568_BuckRdsonLO3" << "1.5" << "Rdson LO #3";
        // The voltage is stored in hundredths, so 2.56 V would need 256 and no longer fits the
        // byte. 2.55 V is the largest, as valuesAtTheirLimits() shows.
        QTest::newRow("diode 2.56 V") << "writeBuck" << "leDiode" << "2.56" << "Diode:";
        QTest::newRow("diode negative") << "writeBoost561" << "le561_diode2" << "-0.1" << "Diode #2";
        // 300 fits the two-byte buck Rdson of other families, but this family stores Rdson in one
        // byte.
        QTest::newRow("one-byte 561 Rdson") << "writeBoost561" << "le561_rdson1" << "300" << "Rdson #1";
        QTest::newRow("one-byte 537 Rsense") << "writeBuckBoost" << "leBoostRsense" << "256" << "Rsense:";
        // In tenths 6553.6 is 65536, one more than two bytes hold.
        QTest::newRow("tenths 6553.6") << "writeBuckBoost" << "leBoostInductor" << "6553.6" << "Inductor:";
        QTest::newRow("589 diode") << "writeBuckBoost589" << "le589_BoostDiode2" << "3" << "Diode #2";
        // Addresses 0 and 10 lie inside the 16 bytes of the descriptor, so a block there would
        // overwrite it.
        QTest::newRow("address 0") << "writeBuck" << "leADDRBuck" << "0" << "Address";
        QTest::newRow("address over the descriptor") << "writeBoost" << "leADDRBoost" << "10" << "Address";
        // The 33-byte block from 450 would end at 482 and run over the complements, which start at
        // 480.
        QTest::newRow("address into the complements") << "writeBuckBoost589" << "leADDRBuckBoost589" << "450" << "Address";
        // 65728 is 65536 + 192. Cut to 16 bits it would turn into the valid address 192, so the
        // range has to be checked before the number is narrowed.
        QTest::newRow("address 65728") << "writeBuck" << "leADDRBuck" << "65728" << "Address";
        QTest::newRow("address letters") << "writeBuck568" << "leADDRBuck568" << "abc" << "Address";
        // The address edit of the 561 page is the one named leADDRBuck568_3. The row shows that
        // the command checks this edit and not that of the 568 page.
        QTest::newRow("561 its own address") << "writeBoost561" << "leADDRBuck568_3" << "5" << "Address";
        QTest::newRow("descriptor count 256") << "writeEEPROM" << "leCoBytes" << "256" << "Count of bytes";
        QTest::newRow("descriptor address text") << "writeEEPROM" << "leDPAddress" << "x" << "Device params address";
        // Channel 16 is refused like a text that is no number, also before a write of a parameter
        // block.
        QTest::newRow("channel 16") << "writeBuck" << "leEEPROMChannel" << "16" << "SPI channel";
        QTest::newRow("channel letters") << "writeEEPROM" << "leEEPROMChannel" << "abc" << "SPI channel";
    }
    void refusedWrites()
    {
        QFETCH(QString, command);
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QString, named);
        // Values that fit everywhere else.
        for (const EepromEditorFields::Page &page : EepromEditorFields::pages()) {
            // With 1 in each parameter edit, the value set next is the one possible reason for a
            // refusal.
            for (const EepromEditorFields::Field &field : page.fields)
                this->edit(field.edit)->setText(QStringLiteral("1"));
        }
        // The fetched column is called edit too and hides the method, hence the this pointer.
        this->edit(edit)->setText(text);
        AppletLogRecorder log(editor.get());
        // An action from automation shows no box.
        bool boxShown = false;
        // An unexpected modal box would run its own event loop and hold the test up. The timer
        // still fires in that loop, notes the box and closes it.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&boxShown] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                boxShown = true;
                box->close();
            }
        });
        watch.start(20);
        QVERIFY(!run(command));
        QVERIFY(!boxShown);
        // Refused before any exchange: not even a status read.
        QVERIFY(sentFrames().isEmpty());
        // The tool still has its own channel 6, so a refused command has not moved it.
        QCOMPARE(tool->get(QStringLiteral("EEPROMChannel")).toInt(), 6);
        // Exactly one line of level -1: the refusal is neither lost nor reported twice.
        QCOMPARE(log.lines.size(), 1);
        QCOMPARE(log.lines.first().first, -1);
        const QString told = log.lines.first().second;
        // The line names the field by its label on the page. The object name means nothing to a
        // user and must not appear.
        QVERIFY2(told.contains(named) && !told.contains(edit), qPrintable(told));
        QCOMPARE(eeprom->memory(0, 512), QByteArray(512, '\xff'));
    }

    // The largest values that fit are written, not refused.
    void valuesAtTheirLimits()
    {
        const QList<QPair<QString, QString>> limits = { { "leL1Buck", "65535" }, { "leDCR1Buck", "255" },
                                                         { "leDiode", "2.55" },   { "leC1Buck", "" } };
        for (const auto &[name, text] : limits)
            edit(name)->setText(text);
        QVERIFY(run(QStringLiteral("writeBuck")));
        // Right after the length byte at 192 come ffff for 65535 and ff for 255. The 00 is the low
        // byte of the second inductor, whose edit is empty and is written as 0.
        QCOMPARE(eeprom->memory(193, 4).toHex(), QByteArray("ffffff00"));
        // Address 205 is 192 + 13, the last byte of the 13-byte block. 2.55 V is stored there as
        // 255.
        QCOMPARE(eeprom->memory(205, 1).toHex(), QByteArray("ff"));

        editor->ui->dateUpdate->setDate(QDate(2300, 1, 1));
        // The year is one byte counted from 2000, so the date edit stops at 2000 + 255. A date
        // outside is moved to the nearest limit and not refused.
        QCOMPARE(editor->ui->dateUpdate->date(), QDate(2255, 12, 31));
        editor->ui->dateManufacture->setDate(QDate(1999, 1, 1));
        QCOMPARE(editor->ui->dateManufacture->date(), QDate(2000, 1, 1));
        QVERIFY(run(QStringLiteral("writeEEPROM")));
        // From address 2 on: 01 01 00 for 1/1/2000, then 1f 0c ff for 31/12/2255.
        QCOMPARE(eeprom->memory(2, 6).toHex(), QByteArray("0101001f0cff"));
    }

    // A data write that fails is reported, and its complements are not
    // written.
    void failedDataWrite()
    {
        edit(QStringLiteral("leL1Buck"))->setText(QStringLiteral("22"));
        // The simulated EEPROM refuses frames that begin with the write opcode, so the write fails
        // on the board after the values have passed their checks.
        eeprom->setRefusedFirstByte(BoardEeprom::WriteData);
        AppletLogRecorder log(editor.get());
        QVERIFY(!run(QStringLiteral("writeBuck")));
        const QList<QByteArray> writes = writeFrames();
        // One write, at the address of the data. Going on with the complements would store check
        // bytes for data that never arrived.
        QCOMPARE(writes.size(), 1);
        QCOMPARE(frameAddress(writes.first()), 192);
        QCOMPARE(log.count(QStringLiteral("Problem with SPI communication"), -1), 1);
        // The 14 bytes are the complements of the length byte and 13 data bytes, from 192 + 480,
        // and they are still erased.
        QCOMPARE(eeprom->memory(672, 14), QByteArray(14, '\xff'));
    }

    // A message of a command started from a button opens with the link
    // free: a failed write's box, and the refusal of the page that
    // "readTabs" reads after the descriptor.
    void boxesOpenWithTheLinkFree_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("failed write") << "pbConfiguration_writeBuck" << "Problem with SPI communication";
        QTest::newRow("readTabs, page address refused") << "pbConfiguration_readTabs"
                                                        << "Address \"abc\" is not a block address";
    }
    void boxesOpenWithTheLinkFree()
    {
        QFETCH(QString, button);
        QFETCH(QString, message);
        // Board 1 with device 2 leads readTabs to the Buck page, whose address "abc" is then
        // refused. The write row gets a good address back below and fails at the EEPROM instead.
        eeprom->loadBlock(0, descriptor(1, 2));
        edit(QStringLiteral("leL1Buck"))->setText(QStringLiteral("22"));
        edit(QStringLiteral("leADDRBuck"))->setText(QStringLiteral("abc"));
        if (button.contains(QLatin1String("write"))) {
            edit(QStringLiteral("leADDRBuck"))->setText(QStringLiteral("192"));
            eeprom->setRefusedFirstByte(BoardEeprom::WriteData);
        }
        QStringList texts;
        bool linkFree = true;
        QTimer closer;
        // click() does not return while a box is open, so the boxes are handled from a timer that
        // runs in the box's own event loop.
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                // Once false it stays false, so one box that opened with the link held fails the
                // test, the question before the write included.
                linkFree = linkFree && linkFreeForOthers(*bench->board);
                // The question before the write is answered Yes.
                if (QAbstractButton *yes = box->button(QMessageBox::Yes)) {
                    yes->click();
                    return;
                }
                // The message is recorded before done() closes the box and lets the command go on.
                texts.append(box->text());
                box->done(QMessageBox::Ok);
            }
        });
        closer.start(10);
        editor->findChild<QPushButton *>(button)->click();
        // Exactly one message is expected. The question is not in the list, because its branch
        // returns before the text is recorded.
        QTRY_COMPARE(texts, QStringList { message });
        QVERIFY(linkFree);
    }

    // Opened while the board is connected, the page shows the board's
    // descriptor, not its defaults; with nothing valid to read it says so.
    void openReadsTheBoard()
    {
        eeprom->loadBlock(0, descriptor(1, 2));
        editor->resume();
        editor->show();
        // Waits for the value, since the read may come after show() has returned.
        QTRY_COMPARE(editor->ui->cmDevice->currentIndex(), 2);
        QCOMPARE(editor->ui->cmBoard->currentIndex(), 1);
        QCOMPARE(editor->ui->dateManufacture->date(), QDate(2024, 3, 15));
        QCOMPARE(editor->ui->lbDescriptorState->text(), QStringLiteral("Read from EEPROM channel 2: KXL40552."));
        // Opening the page reads the board and must not write to it.
        QVERIFY(writeFrames().isEmpty());

        // Once per connection: a second opening keeps what the user typed.
        editor->ui->cmDevice->setCurrentIndex(14);
        editor->hide();
        editor->show();
        // Gives a read that was put off to the event loop time to run. It would set the device
        // back to 2 and so be noticed below.
        QTest::qWait(20);
        QCOMPARE(editor->ui->cmDevice->currentIndex(), 14);

        editor->hide();
        eeprom->load(0, QByteArray(16, '\xff'));
        // After another resume() the next opening reads again and now finds the erased descriptor.
        editor->resume();
        editor->show();
        QTRY_VERIFY(editor->ui->lbDescriptorState->text().startsWith(
            QStringLiteral("No valid descriptor on EEPROM channel 2")));
    }

    // A Read that finds no descriptor on the channel (one with no EEPROM
    // behind it) never leaves the last channel's descriptor on the page: the
    // boxes choose nothing, the numbers are empty, the dates show "-", and
    // the line under the page says why, in sight. The user is told where
    // the Read was started: a box for a button, a level -1 line for
    // automation. A Write of the cleared page is refused before any frame.
    void failedReadClearsThePageAndTells_data()
    {
        QTest::addColumn<QString>("button"); // empty: automation
        QTest::addColumn<QString>("command");
        QTest::newRow("page's Read") << "pbConfiguration_readEEPROM" << "readEEPROM";
        QTest::newRow("top row's Read") << "pbConfiguration_readTabs" << "readTabs";
        QTest::newRow("page's Read, automation") << "" << "readEEPROM";
        QTest::newRow("top row's Read, automation") << "" << "readTabs";
    }
    void failedReadClearsThePageAndTells()
    {
        QFETCH(QString, button);
        QFETCH(QString, command);
        eeprom->loadBlock(0, descriptor(1, 2));
        editor->show();
        // The window has to be really shown, because the visibility and size of the line are
        // checked further down.
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        QVERIFY(run(QStringLiteral("readEEPROM")));
        QCOMPARE(editor->ui->cmDevice->currentIndex(), 2);
        // Starts from another tab, so the failed read has to bring the descriptor page to the
        // front.
        editor->ui->tabWidget->setCurrentIndex(3);
        // No EEPROM is attached to channel 7, while the page still shows the descriptor read from
        // channel 2.
        editor->ui->leEEPROMChannel->setText(QStringLiteral("7"));

        AppletLogRecorder log(editor.get());
        const QString text = QStringLiteral("No valid descriptor on EEPROM channel 7: the page does not show board data.");
        {
            // Answers with Return and records the boxes it meets. The inner block ends its life
            // before the checks of the page begin.
            const KeyAnswer answer { Qt::Key_Return };
            if (button.isEmpty())
                QVERIFY(!run(command));
            else
                fromEventLoop([&] { editor->findChild<QPushButton *>(button)->click(); });
            QCOMPARE(answer.boxes.size(), button.isEmpty() ? 0 : 1);
            if (!button.isEmpty())
                QCOMPARE(answer.boxes.first().text, text);
        }
        // The message goes one way only: to a box after a click, to the log after a call from
        // automation.
        QCOMPARE(log.count(text, -1), button.isEmpty() ? 1 : 0);

        QCOMPARE(editor->ui->tabWidget->currentWidget(), editor->ui->tabConf);
        for (const QComboBox *box : { editor->ui->cmRelease, editor->ui->cmOperator, editor->ui->cmBoard,
                                      editor->ui->cmDevice, editor->ui->cmPhases })
            QCOMPARE(box->currentIndex(), -1);
        for (const QLineEdit *number : { editor->ui->leCoRegisters, editor->ui->leCoBytes, editor->ui->leCRAddress,
                                         editor->ui->leDPAddress })
            QVERIFY(number->text().isEmpty());
        QCOMPARE(editor->ui->dateManufacture->text(), QStringLiteral("-"));
        QCOMPARE(editor->ui->dateUpdate->text(), QStringLiteral("-"));

        // The line is in sight, whole, inside the page.
        QLabel *state = editor->ui->lbDescriptorState;
        QCOMPARE(state->text(), text);
        QVERIFY(state->isVisible());
        // A label that wraps its text needs the height that goes with its width. With less, the
        // last line would be cut off.
        QVERIFY2(state->height() >= state->heightForWidth(state->width()),
                 qPrintable(QStringLiteral("%1 < %2").arg(state->height()).arg(state->heightForWidth(state->width()))));
        QVERIFY(editor->ui->tabConf->rect().contains(state->geometry()));

        bench->sim->clearReceived();
        // The cleared boxes have index -1, which is no value to store. Without the refusal an
        // empty page could replace a descriptor on the board.
        QVERIFY(!run(QStringLiteral("writeEEPROM")));
        QVERIFY(writeFrames().isEmpty());
        // The refusal names the first empty field as the page shows it.
        QCOMPARE(log.count(QStringLiteral("The descriptor was not written: PCB release: nothing chosen"), -1), 1);

        // A date picked again is a date; a good read shows the board's.
        editor->ui->dateUpdate->setDate(QDate(2024, 5, 6));
        // Showing "-" must not leave a changed lower limit behind: once a date is picked, the
        // earliest is 2000-01-01, the zero of the year byte.
        QCOMPARE(editor->ui->dateUpdate->minimumDate(), QDate(2000, 1, 1));
        editor->ui->leEEPROMChannel->setText(QStringLiteral("2"));
        QVERIFY(run(QStringLiteral("readEEPROM")));
        QCOMPARE(editor->ui->cmDevice->currentIndex(), 2);
        QCOMPARE(editor->ui->dateManufacture->date(), QDate(2024, 3, 15));
        QVERIFY(editor->ui->dateManufacture->text() != QLatin1String("-"));
    }

    // A block Read that fails says so where it was started; its page keeps
    // what it showed.
    void failedBlockReadTells_data()
    {
        QTest::addColumn<bool>("fromButton");
        QTest::newRow("button") << true;
        QTest::newRow("automation") << false;
    }
    void failedBlockReadTells()
    {
        QFETCH(bool, fromButton);
        // The memory is erased, so there is no block at 192. The typed text shows that the page
        // was left alone.
        edit(QStringLiteral("leL1Buck"))->setText(QStringLiteral("kept"));
        AppletLogRecorder log(editor.get());
        const QString text = QStringLiteral("No Buck block at address 192 on EEPROM channel 2: the page keeps what it showed.");
        {
            const KeyAnswer answer { Qt::Key_Return };
            if (fromButton)
                fromEventLoop([&] { editor->ui->pbConfiguration_readBuck->click(); });
            else
                QVERIFY(!run(QStringLiteral("readBuck")));
            // One box for the click and none for automation, whose message is looked for in the
            // log below.
            QCOMPARE(answer.boxes.size(), fromButton ? 1 : 0);
            if (fromButton)
                QCOMPARE(answer.boxes.first().text, text);
        }
        QCOMPARE(log.count(text, -1), fromButton ? 0 : 1);
        QCOMPARE(edit(QStringLiteral("leL1Buck"))->text(), QStringLiteral("kept"));
    }

    // The line under the page speaks of one channel: a read on another one
    // (a block read, the tabs' read, or one refused) leaves no word of the
    // last channel's result there.
    void stateLineFollowsTheChannel_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("channel");
        // Channel 5 has no EEPROM, so both reads on it fail. Channel 16 is refused before any
        // read, and even then the old line has to go.
        QTest::newRow("block read on 5") << "readBuck" << "5";
        QTest::newRow("tabs read on 5") << "readTabs" << "5";
        QTest::newRow("refused channel") << "readBuck" << "16";
    }
    void stateLineFollowsTheChannel()
    {
        QFETCH(QString, command);
        QFETCH(QString, channel);
        eeprom->loadBlock(0, descriptor(1, 2));
        QVERIFY(run(QStringLiteral("readEEPROM")));
        QCOMPARE(editor->ui->lbDescriptorState->text(), QStringLiteral("Read from EEPROM channel 2: KXL40552."));
        editor->ui->leEEPROMChannel->setText(channel);
        // The result is ignored, because just the line under the page matters here.
        run(command);
        QVERIFY2(!editor->ui->lbDescriptorState->text().contains(QLatin1String("channel 2")),
                 qPrintable(editor->ui->lbDescriptorState->text()));
        // Back on channel 2, a block read keeps the line that speaks of it.
        editor->ui->leEEPROMChannel->setText(QStringLiteral("2"));
        QVERIFY(run(QStringLiteral("readEEPROM")));
        // This read fails, since the memory holds a descriptor but no block at 192. The line still
        // stands, because it speaks of the descriptor of the same channel.
        run(QStringLiteral("readBuck"));
        QCOMPARE(editor->ui->lbDescriptorState->text(), QStringLiteral("Read from EEPROM channel 2: KXL40552."));
    }

    // The descriptor's Write button asks first, naming the channel, the
    // device the board holds and the one about to be written; No writes
    // nothing at all.
    void writeButtonAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("state");
        // The two stored texts differ in the byte at address 10 alone, the device: 02 stays after
        // No and becomes 0e, which is 14, after Yes.
        QTest::newRow("No") << int(QMessageBox::No) << QByteArray("0f020f0318010218010102020c1840c0")
                            << "Not written: EEPROM channel 2 keeps its descriptor.";
        QTest::newRow("Yes") << int(QMessageBox::Yes) << QByteArray("0f020f031801021801010e020c1840c0")
                             << "Written to EEPROM channel 2: KXL40574.";
    }
    void writeButtonAsks()
    {
        QFETCH(int, answer);
        QFETCH(QByteArray, stored);
        QFETCH(QString, state);
        eeprom->loadBlock(0, descriptor(1, 2));
        QVERIFY(run(QStringLiteral("readEEPROM")));
        // The page now shows device 14 while the board holds device 2, so the question has two
        // different names to give.
        editor->ui->cmDevice->setCurrentIndex(14);
        bench->sim->clearReceived();
        QString question;
        {
            // The box holds up the click, so the answer has to come from a timer. The text is
            // copied first, as the box may be gone after its button is clicked.
            const Ticker answerer([&] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    question = box->text();
                    box->button(QMessageBox::StandardButton(answer))->click();
                }
            });
            fromEventLoop([this] { editor->ui->pbConfiguration_writeEEPROM->click(); });
        }
        QVERIFY2(question.contains(QLatin1String("SPI channel 2")), qPrintable(question));
        QVERIFY2(question.contains(QLatin1String("The board holds now: KXL40552")), qPrintable(question));
        QVERIFY2(question.contains(QLatin1String("About to be written: KXL40574")), qPrintable(question));
        QCOMPARE(eeprom->memory(0, 16).toHex(), stored);
        // Yes gives two writes, the data and the complements.
        QCOMPARE(writeFrames().size(), answer == QMessageBox::Yes ? 2 : 0);
        QCOMPARE(editor->ui->lbDescriptorState->text(), state);
    }

    // Return at that question takes No, its default button, and Escape
    // answers No too: the descriptor stays as the board held it.
    void writeQuestionDefaultsToNo_data()
    {
        // Supplies the key column with the keys that must lead to No.
        addAnswerNoKeyRows();
    }
    void writeQuestionDefaultsToNo()
    {
        QFETCH(int, key);
        eeprom->loadBlock(0, descriptor(1, 2));
        QVERIFY(run(QStringLiteral("readEEPROM")));
        editor->ui->cmDevice->setCurrentIndex(14);
        bench->sim->clearReceived();
        // The whole memory is kept for comparison, so a stray write at any address would show, not
        // just one to the descriptor.
        const QByteArray before = eeprom->memory(0, SimEeprom25xx::Size);
        {
            const KeyAnswer answer { Qt::Key(key) };
            fromEventLoop([this] { editor->ui->pbConfiguration_writeEEPROM->click(); });
            QCOMPARE(answer.boxes.size(), 1);
            QVERIFY(answer.boxes.first().text.startsWith(QLatin1String("Write the descriptor")));
            // Default and escape button are checked by themselves, so each row covers both,
            // whichever key it presses.
            QCOMPARE(answer.boxes.first().defaultButton, QMessageBox::No);
            QCOMPARE(answer.boxes.first().escapeButton, QMessageBox::No);
        }
        QCOMPARE(eeprom->memory(0, SimEeprom25xx::Size), before);
        QCOMPARE(writeFrames().size(), 0);
        QCOMPARE(editor->ui->lbDescriptorState->text(),
                 QStringLiteral("Not written: EEPROM channel 2 keeps its descriptor."));
    }

    // The descriptor written at a request of automation: no box, one line.
    void descriptorWriteOfAutomationIsLogged()
    {
        AppletLogRecorder log(editor.get());
        // Has to exist before the command runs, so that a window opened on the way is recorded.
        const WindowRecorder windows;
        QVERIFY(run(QStringLiteral("writeEEPROM")));
        QVERIFY(windows.shown.isEmpty());
        // The line has level 0, a notice and not an error, and tells that the confirmation was
        // taken as given.
        QCOMPARE(log.count(QStringLiteral("EEPROMConfig: Write the descriptor to the EEPROM on SPI channel 2: "
                                          "requested by automation, taken as confirmed"),
                           0),
                 1);
        QCOMPARE(writeFrames().size(), 2);
    }

    // A parameter block's Write button asks once (No the default, Escape
    // No) and only Yes writes; a request of automation opens no box, writes,
    // and is logged as taken as confirmed.
    void blockWriteAsksFromItsButton_data()
    {
        // Supplies the road by which the command comes and whether that road ends in a write.
        addConfirmationRoadRows("automation");
    }
    void blockWriteAsksFromItsButton()
    {
        QFETCH(QString, road);
        QFETCH(bool, written);
        edit(QStringLiteral("leADDRBuck"))->setText(QStringLiteral("192"));
        edit(QStringLiteral("leL1Buck"))->setText(QStringLiteral("22"));
        bench->sim->clearReceived();
        AppletLogRecorder log(editor.get());
        // The size is taken from the first page of the table, so Buck has to stay first there for
        // the text to match.
        const QString what = QStringLiteral("Write the Buck parameter block (%1 bytes) to the board EEPROM on "
                                            "channel 2 at address 192")
                                 .arg(EepromEditorFields::pages().first().size);
        // Kept as a function, so that the same click can be made from the event loop under each
        // kind of answer.
        const auto click = [this] { editor->ui->pbConfiguration_writeBuck->click(); };
        QList<KeyAnswer::Box> boxes;
        if (road == QLatin1String("automation")) {
            const WindowRecorder windows;
            QVERIFY(run(QStringLiteral("writeBuck")));
            QVERIFY(windows.shown.isEmpty());
        } else if (road == QLatin1String("Yes")) {
            const ButtonAnswer answer(QMessageBox::Yes);
            fromEventLoop(click);
            boxes = answer.boxes;
        } else {
            // Of the roads not handled above, Return gets its own key and any other is taken as
            // Escape.
            const KeyAnswer answer(road == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Escape);
            fromEventLoop(click);
            boxes = answer.boxes;
        }
        if (road != QLatin1String("automation")) {
            QCOMPARE(boxes.size(), 1);
            // The question and the log line of automation share one wording. The box adds just the
            // question mark.
            QCOMPARE(boxes.first().text, what + QLatin1Char('?'));
            QCOMPARE(boxes.first().defaultButton, QMessageBox::No);
            QCOMPARE(boxes.first().escapeButton, QMessageBox::No);
        }
        QCOMPARE(!writeFrames().isEmpty(), written);
        // The first two data bytes after the length byte would hold the inductor value 22 as 1600.
        // Still ffff means that nothing was written.
        QCOMPARE(eeprom->memory(193, 2) != QByteArray(2, '\xff'), written);
        QCOMPARE(log.count(QStringLiteral("EEPROMConfig: %1: requested by automation, taken as confirmed").arg(what), 0),
                 road == QLatin1String("automation") ? 1 : 0);
    }

    void commandTable()
    {
        // Names must match exactly: another case, a leading space, an empty name and the applet's
        // own name are all refused, and none of them may cause an exchange.
        for (const QString &name : { QStringLiteral("WriteBuck568"), QStringLiteral(" readEEPROM"),
                                     QString(), QStringLiteral("readeeprom"), QStringLiteral("EEPROMConfig") }) {
            QVERIFY(!run(name));
        }
        QVERIFY(bench->sim->receivedLines().isEmpty());

        // A click on a button runs the command of its name.
        editor->ui->leADDRBuck568->setText(QStringLiteral("300"));
        {
            const ButtonAnswer yes(QMessageBox::Yes);
            fromEventLoop([this] { editor->ui->pbConfiguration_writeBuck568->click(); });
            QCOMPARE(yes.boxes.size(), 1);
        }
        // The length byte 1b is 27, the size of the 568 block, at the address typed in. Its
        // complement e4 lies at 300 + 480 = 780.
        QCOMPARE(eeprom->memory(300, 1).toHex(), QByteArray("1b"));
        QCOMPARE(eeprom->memory(780, 1).toHex(), QByteArray("e4"));
        QVERIFY(editor->sync(0, QStringLiteral("*")));
        // A command can be run but not set, so set() refuses its name.
        QVERIFY(!editor->set(QStringLiteral("readEEPROM"), 1));
    }
};

QTEST_MAIN(TstEepromConfig)
#include "tst_eepromconfig.moc"
