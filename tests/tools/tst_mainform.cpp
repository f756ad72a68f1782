// The board page against a simulated board through the real link: chip
// applet creation order, board detection and the wire order of the scan,
// binding by descriptor, the board picture and its clicks, mock-up mode.
#include "applet/ApplicationFont.h"
#include "tests/tools/BoardPageBench.h"
#include "tests/support/FormCheck.h"
#include "tools/BoardPicture.h"
#include "tools/ClickableLabel.h"

#include <QAction>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

namespace {

// One daughter board of a data row. The members follow the argument order of placeDescriptor(), so
// { 4, 1, 1, 2, 0 } is a board at position 4 with type 1, one phase, code 2 and release 0.
struct Board
{
    int position;
    // 1 for the buck boards of the rows below, 0 for the boost boards.
    int boardType;
    int phases;
    // Names a device only together with type and phases: code 4 with type 1 and one phase is a
    // KXL40531, while code 3 is known with type 1 and phases 0 but not with phases 1.
    int code;
    // Can change the wiring as well as the label: a KXL40568 at position 6 uses SPI channel 5 with
    // release 2, but channel 4 with release 1.
    int release;
};

QList<ClickableLabel *> picturesOf(MainForm *page)
{
    // Selects by type, so the background and the captions, which are plain QLabels, are not
    // counted. Dummy boards are included.
    return page->findChildren<ClickableLabel *>();
}

// The index is the board position itself, counted from 0, and must lie within the table because
// at() does not accept anything else.
QRect lumatrix(int position)
{
    return BoardPicture::lumatrixPlaces().at(position);
}

QRect keystone(int position)
{
    return BoardPicture::keystonePlaces().at(position);
}

QString captionOf(QLabel *picture)
{
    QLabel *caption = picture->findChild<QLabel *>(QStringLiteral("lbCaption"));
    // A picture without a caption gives an empty string, which then fails the comparison in the
    // calling test instead of crashing it.
    return caption ? caption->text() : QString();
}

// Finds a picture by its exact rectangle, so one that is off by a single pixel counts as missing.
// Returns null then, and callers check for it before use.
ClickableLabel *pictureAt(MainForm *page, const QRect &rect)
{
    for (ClickableLabel *label : picturesOf(page)) {
        if (label->geometry() == rect)
            return label;
    }
    return nullptr;
}

} // namespace

// Lets Board and lists of it travel through addColumn() and QFETCH. The macro has to stand at
// global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Board)
Q_DECLARE_METATYPE(QList<Board>)

class TstMainForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<BoardPageBench> bench;

    // Every command the simulated board has received, oldest first. It stands above the slots
    // section, so Qt Test does not run it as a test.
    QList<QByteArray> lines() const { return bench->link.sim->receivedLines(); }

private slots:
    // Runs once before the first test. The font has to be in place before any page is built, since
    // the text checks measure with it.
    void initTestCase()
    {
        BoardPageBench::quietLogs();
        ApplicationFont::install();
    }
    // Runs after every test and every data row, also after a failed one. Assigning a new bench
    // alone would build it while the old one still lived, and the tests count on appletRegistry
    // holding the applets of a single bench.
    void cleanup() { bench.reset(); }

    // Every text of the board page fits its widget in the program's font,
    // with daughter boards in place.
    void textsFit()
    {
        // Without the program's font the widths would be those of a substitute, so the test is
        // skipped with the reason rather than passed or failed on wrong measurements.
        if (const QString missing = FormCheck::fontMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        bench = std::make_unique<BoardPageBench>();
        QVERIFY(bench->start());
        bench->link.sim->setValue("DIO12", "1");
        // A KXL40552 here and a dummy boost board at 7, so that the captions of a bound and of an
        // unbound board are both measured.
        bench->placeDescriptor(4, 1, 1, 2);
        bench->placeDescriptor(7, 0, 2, 9);
        bench->resumeAll();
        const QStringList clipped = FormCheck::clippedTexts(*bench->page);
        // The clipped texts themselves become the failure message, one to a line.
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
    }

    // The order matters beyond looks: a picture stores its applet's registry index, and the
    // registry follows this list. Group A gives 8 variants times 2 instances and the second group
    // 5 times 3, 31 applets in all.
    void creationOrder()
    {
        bench = std::make_unique<BoardPageBench>();
        QVERIFY(bench->start());
        QStringList names;
        for (Applet *applet : bench->page->chipApplets())
            names.append(applet->objectName());
        // Instance outside, variant inside; group A (two instances) first.
        const QStringList expected {
            "SpiBoost516_0", "SpiBoost516CSTSSOP_0", "SpiBoost516TSSOP_0", "SpiBoost517_0", "SpiBuck573_0",
            "SpiBuck573LC_0", "SpiBoost561_0", "SpiBoost561_SEPIC_0",
            "SpiBoost516_1", "SpiBoost516CSTSSOP_1", "SpiBoost516TSSOP_1", "SpiBoost517_1", "SpiBuck573_1",
            "SpiBuck573LC_1", "SpiBoost561_1", "SpiBoost561_SEPIC_1",
            "SpiBuckBoost537_0", "SpiBuck531_0", "SpiBuck531LC_0", "SpiBuck552_0", "SpiBuck568_0",
            "SpiBuckBoost537_1", "SpiBuck531_1", "SpiBuck531LC_1", "SpiBuck552_1", "SpiBuck568_1",
            "SpiBuckBoost537_2", "SpiBuck531_2", "SpiBuck531LC_2", "SpiBuck552_2", "SpiBuck568_2",
        };
        // Compares names and order at once, so a new variant must be entered in the list above at
        // its place within each instance.
        QCOMPARE(names, expected);
        // Registered right after the page, in the same order.
        QCOMPARE(appletRegistry.count(), 3 + expected.size());
        // Indexes 0 to 2 are taken before the chip applets, the page being the last of them.
        // SpiBuck552_2, entry 29 of the list, is therefore at index 32.
        QCOMPARE(appletRegistry.at(3)->objectName(), QStringLiteral("SpiBoost516_0"));
        // The leading number of a title is the instance, not the board position.
        QCOMPARE(BoardPageBench::chip("SpiBuck552_2")->windowTitle(), QStringLiteral("2. SpiBuck (KXL40552)"));
        QCOMPARE(BoardPageBench::chip("SpiBoost561_SEPIC_1")->windowTitle(),
                 QStringLiteral("1. SpiBoost (KXL40561 SEPIC)"));
        QCOMPARE(bench->page->windowTitle(), QStringLiteral("SPI Lumatrix EVK Board"));
        QCOMPARE(bench->page->objectName(), QStringLiteral("MainForm"));
        QVariant argument;
        // The page answers a command name it does not know with false.
        QCOMPARE(bench->page->run(QStringLiteral("anything"), argument), QVariant(false));
    }

    // Board kind, then every position's chip select, then the descriptors.
    void wireOrder_data()
    {
        // The value the board returns for DIO12 decides the kind, and with it how many positions
        // are scanned: 10, 16 or none.
        QTest::addColumn<QByteArray>("dio12");
        QTest::addColumn<int>("positions");
        QTest::newRow("Lumatrix EVK") << QByteArray("1") << 10;
        QTest::newRow("Keystone EVK") << QByteArray("0") << 16;
        QTest::newRow("unknown board") << QByteArray("2") << 0;
    }
    void wireOrder()
    {
        QFETCH(QByteArray, dio12);
        QFETCH(int, positions);
        bench = std::make_unique<BoardPageBench>();
        QVERIFY(bench->start());
        // The value must be set before resumeAll(), which detects the board and scans it in one
        // go.
        bench->link.sim->setValue("DIO12", dio12);
        bench->resumeAll();

        const QList<QByteArray> sent = lines();
        // The pin is configured and made an input before it is read.
        QList<QByteArray> expected { "set DIO12CONF=01", "set DIO12DIR=1", "get DIO12" };
        // Four lines for each position, and all positions are configured before the first
        // descriptor is read. With the three lines above that makes 43 for the Lumatrix EVK, 67
        // for the Keystone EVK and 3 for an unknown board.
        for (int p = 0; p < positions; ++p) {
            const QByteArray cs = "set SPILEDCS" + QByteArray::number(p);
            expected << "set SPILEDCONF" << cs + "SPEED=300000" << cs + "CPOL=0" << cs + "NCPHA=1";
        }
        // Only the head of the traffic has a fixed length. The descriptor reads that follow are
        // checked by pattern below.
        QCOMPARE(sent.mid(0, expected.size()), expected);
        // Then only descriptor reads, position by position, each position read.
        int last = -1;
        QSet<int> read;
        for (const QByteArray &line : sent.mid(expected.size())) {
            QVERIFY2(line.contains("SPILEDCS") && line.contains("DATA"), line.constData());
            // Takes the number between SPILEDCS and DATA: the name has 8 characters, and cutting
            // the rest at the first D leaves "12" of "12DATA".
            const QByteArray digits = line.mid(line.indexOf("SPILEDCS") + 8).split('D').first();
            const int p = digits.toInt();
            // Equal is allowed because one position may need several reads. A smaller number would
            // mean the scan went back.
            QVERIFY(p >= last);
            last = p;
            read.insert(p);
        }
        // Together with the rising order this shows that no position was left out. For an unknown
        // board the set has to be empty, so a single descriptor read there fails the test.
        QCOMPARE(read.size(), positions);
        // The board kind is the DIO12 value itself, including the 2 that stands for no known
        // board.
        QCOMPARE(bench->page->boardKind(), dio12.toUInt());
        QCOMPARE(bench->pageLog->count(QStringLiteral("BOARD detection"), 0), 1);
        // The first position is logged once per scan, and not at all when the board kind rules a
        // scan out.
        QCOMPARE(bench->pageLog->count(QStringLiteral("Read EEPROM@0"), 0), positions > 0 ? 1 : 0);
    }

    // A board without a readable "DIO12" is not taken for a Keystone board.
    void boardKindUnreadable()
    {
        bench = std::make_unique<BoardPageBench>();
        QVERIFY(bench->start());
        // DIO12 is deliberately given no value. The valid descriptor is there so that a scan made
        // in spite of this would show up as a binding.
        bench->placeDescriptor(4, 1, 1, 2);
        bench->resumeAll();
        const QList<QByteArray> sent = lines();
        // The exact list shows that everything stops after the failed read: no chip select is
        // configured and no descriptor is read.
        QCOMPARE(sent, (QList<QByteArray> { "set DIO12CONF=01", "set DIO12DIR=1", "get DIO12" }));
        QCOMPARE(bench->page->boardKind(), MainForm::UnknownBoard);
        QVERIFY(BoardPageBench::bindings().isEmpty());
        bool logged = false;
        // One matching line is enough. The -1 marks the entries for refusals and failures, whereas
        // ordinary notes carry 0.
        for (const auto &line : bench->pageLog->lines)
            logged |= line.first == -1 && line.second.contains(QLatin1String("DIO12"));
        QVERIFY(logged);
    }

    void binding_data()
    {
        QTest::addColumn<QByteArray>("dio12");
        QTest::addColumn<QList<Board>>("boards");
        // Each entry reads applet=EEPROM channel/SPI channel. The EEPROM channel is the position,
        // and the SPI channel is one below it for a buck board and one above it for a boost board:
        // 4/3 and 4/5.
        QTest::addColumn<QStringList>("expected");
        // Each entry reads applet=text of its release label. An empty list checks no label, while
        // an entry that ends at the equals sign demands an empty one.
        QTest::addColumn<QStringList>("releases");
        // Board type, phases, code: buck 1/1/2 KXL40552, boost 0/2/1 KXL40517 ...
        QTest::newRow("KXL40552 at 4") << QByteArray("1") << QList<Board> { { 4, 1, 1, 2, 0 } }
                                       << QStringList { "SpiBuck552_0=4/3" } << QStringList {};
        QTest::newRow("KXL40517 at 4") << QByteArray("1") << QList<Board> { { 4, 0, 2, 1, 0 } }
                                       << QStringList { "SpiBoost517_0=4/5" } << QStringList {};
        QTest::newRow("KXL40568 release 2") << QByteArray("0") << QList<Board> { { 6, 1, 1, 13, 2 } }
                                            << QStringList { "SpiBuck568_0=6/5" }
                                            << QStringList { "SpiBuck568_0=v1.2" };
        // Before release 2 the KXL40568 sits two channels below its position, hence 6/4 here and
        // 6/5 in the row above. Its label stays empty.
        QTest::newRow("KXL40568 release 1") << QByteArray("0") << QList<Board> { { 6, 1, 1, 13, 1 } }
                                            << QStringList { "SpiBuck568_0=6/4" } << QStringList { "SpiBuck568_0=" };
        QTest::newRow("KXL40573 release 1") << QByteArray("0") << QList<Board> { { 9, 1, 2, 6, 1 } }
                                            << QStringList { "SpiBuck573_0=9/8" }
                                            << QStringList { "SpiBuck573_0=v1.1" };
        // Both variants draw on one instance counter, so the LC board, found second, gets instance
        // 1 although no other LC board is present.
        QTest::newRow("KXL40531 and its LC variant")
            << QByteArray("1") << QList<Board> { { 2, 1, 1, 4, 0 }, { 6, 1, 1, 7, 0 } }
            << QStringList { "SpiBuck531_0=2/1", "SpiBuck531LC_1=6/5" } << QStringList {};
        // The one-channel KXL40519 on its own board and on a KXL40531 board:
        // the KXL40531 applets, counted with the two-channel boards.
        QTest::newRow("one-channel boards")
            << QByteArray("1") << QList<Board> { { 2, 1, 1, 4, 0 }, { 4, 1, 0, 3, 0 }, { 7, 1, 0, 4, 0 } }
            << QStringList { "SpiBuck531_0=2/1", "SpiBuck531_1=4/3", "SpiBuck531_2=7/6" } << QStringList {};
        // The family has only two instances. Code 8 is another variant of it but shares the
        // counter, so the board at 7 finds none left.
        QTest::newRow("third KXL40573-family board stays unbound")
            << QByteArray("0") << QList<Board> { { 3, 1, 2, 6, 0 }, { 5, 1, 2, 6, 0 }, { 7, 1, 2, 8, 0 } }
            << QStringList { "SpiBuck573_0=3/2", "SpiBuck573_1=5/4" } << QStringList {};
        QTest::newRow("SEPIC board") << QByteArray("0") << QList<Board> { { 2, 0, 1, 16, 0 } }
                                     << QStringList { "SpiBoost561_SEPIC_0=2/3" } << QStringList {};
        QTest::newRow("KXL40516 packages share one counter")
            << QByteArray("0") << QList<Board> { { 0, 0, 1, 10, 0 }, { 2, 0, 1, 0, 0 } }
            << QStringList { "SpiBoost516TSSOP_0=0/1", "SpiBoost516_1=2/3" } << QStringList {};
        // Both codes exist, but with other phase counts: code 3 belongs to phases 0 and code 0 to
        // one phase. A match on the code alone would bind them.
        QTest::newRow("unknown code, wrong phases") << QByteArray("0")
                                                    << QList<Board> { { 4, 1, 1, 3, 0 }, { 6, 0, 0, 0, 0 } }
                                                    << QStringList {} << QStringList {};
        QTest::newRow("family without applets") << QByteArray("0") << QList<Board> { { 4, 1, 2, 14, 0 } }
                                                << QStringList {} << QStringList {};
        // The Lumatrix EVK is scanned from 0 to 9, so a valid descriptor at 12 is never read.
        QTest::newRow("position beyond the board") << QByteArray("1") << QList<Board> { { 12, 1, 1, 2, 0 } }
                                                   << QStringList {} << QStringList {};
    }
    void binding()
    {
        QFETCH(QByteArray, dio12);
        QFETCH(QList<Board>, boards);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, releases);
        bench = std::make_unique<BoardPageBench>();
        QVERIFY(bench->start());
        bench->link.sim->setValue("DIO12", dio12);
        // All descriptors are in place before the scan, which hands out instances in the order of
        // positions.
        for (const Board &b : boards)
            bench->placeDescriptor(b.position, b.boardType, b.phases, b.code, b.release);
        bench->resumeAll();

        // The order of the entries counts as well, unlike in crLfBoard(), which sorts them first.
        QCOMPARE(BoardPageBench::bindings(), expected);
        for (const QString &entry : expected) {
            const QString name = entry.section(QLatin1Char('='), 0, 0);
            TestChipApplet *applet = BoardPageBench::chip(name);
            // Resumed after the scan, with the channels taken over.
            QVERIFY(applet->isActive());
            // Exactly one refresh: none would leave the applet without data, a second would mean
            // it was resumed twice in one scan.
            QCOMPARE(applet->refreshes, 1);
            // Reads the channels from the applet's own members, to show that it took over what the
            // binding says.
            QCOMPARE(QString::number(applet->eepromChannel) + QLatin1Char('/') + QString::number(applet->spiChannel),
                     entry.section(QLatin1Char('='), 1));
        }
        // Only the rows that name a release get here with entries.
        for (const QString &entry : releases) {
            const QString name = entry.section(QLatin1Char('='), 0, 0);
            QCOMPARE(BoardPageBench::chip(name)->findChild<QLabel *>(QStringLiteral("lbRelease"))->text(),
                     entry.section(QLatin1Char('='), 1));
        }
        // Unbound applets were not resumed.
        for (Applet *applet : bench->page->chipApplets())
            QCOMPARE(applet->isActive(), ChipApplets::isBound(applet));
    }

    // A board that ends its replies with CR LF: its daughter boards are
    // found as on a board that ends them with LF alone.
    // A valid descriptor that names no device is said so in the log.
    void skippedBoardsLogged()
    {
        bench = std::make_unique<BoardPageBench>();
        QVERIFY(bench->start());
        bench->link.sim->setValue("DIO12", "1");
        // Type 1 with one phase and code 3, and below it type 0 with phases 0 and code 0, are
        // intact descriptors without a device.
        bench->placeDescriptor(4, 1, 1, 3);
        bench->placeDescriptor(6, 0, 0, 0);
        // A known board behind the two others shows that the scan goes on after skipping them.
        bench->placeDescriptor(8, 1, 1, 2);
        bench->resumeAll();
        QCOMPARE(BoardPageBench::bindings(), QStringList { "SpiBuck552_0=8/7" });
        QStringList skipped;
        for (const auto &line : bench->pageLog->lines) {
            // The number in front of the text is the one logged with the line. The expected 0
            // makes this a note, not one of the refusals marked -1.
            if (line.second.contains(QLatin1String("no device")))
                skipped.append(QString::number(line.first) + QLatin1Char(' ') + line.second);
        }
        QCOMPARE(skipped, (QStringList { "0 EEPROM@4: no device for board type 1, phases 1, device code 3: "
                                         "the board is left alone",
                                         "0 EEPROM@6: no device for board type 0, phases 0, device code 0: "
                                         "the board is left alone" }));
    }

    void crLfBoard()
    {
        bench = std::make_unique<BoardPageBench>();
        // Set before start(), so that opening the link already meets the longer line end. If only
        // the LF were removed, the reply for DIO12 would be "1" plus a CR and the board kind would
        // not be recognised.
        bench->link.sim->setLineEnd("\r\n");
        QVERIFY(bench->start());
        bench->link.sim->setValue("DIO12", "1");
        bench->placeDescriptor(4, 1, 1, 2);
        bench->placeDescriptor(6, 0, 2, 1);
        bench->resumeAll();
        QStringList found = BoardPageBench::bindings();
        // Sorted because this test is about which boards are found, not about their order.
        found.sort();
        QCOMPARE(found, (QStringList { "SpiBoost517_0=6/7", "SpiBuck552_0=4/3" }));
    }

    void badDescriptorBindsNothing_data()
    {
        // Tells a descriptor that is present but fails its check from a position that holds none.
        // Both must end the same way.
        QTest::addColumn<bool>("damaged");
        QTest::newRow("bad complement") << true;
        QTest::newRow("empty position") << false;
    }
    void badDescriptorBindsNothing()
    {
        QFETCH(bool, damaged);
        bench = std::make_unique<BoardPageBench>();
        QVERIFY(bench->start());
        bench->link.sim->setValue("DIO12", "1");
        if (damaged) {
            bench->placeDescriptor(4, 1, 1, 2);
            // The descriptor is written whole first and then spoiled, so the damage is the only
            // difference from a board that binds.
            bench->damageDescriptor(4);
        }
        bench->resumeAll();
        QVERIFY(BoardPageBench::bindings().isEmpty());
        // A board that cannot be identified is not drawn either.
        QVERIFY(picturesOf(bench->page).isEmpty());
    }

    // p - 1 at position 0 and p + 1 at position 15 fall off the channels.
    void channelOutsideRange_data()
    {
        QTest::addColumn<Board>("board");
        QTest::addColumn<QString>("reason");
        // The valid channels are 0 to 15. A buck board at 0 would need 0 - 1, an old KXL40568 at 1
        // needs 1 - 2, and a boost board at 15 needs 15 + 1.
        QTest::newRow("buck at 0") << Board { 0, 1, 1, 2, 0 } << "SPI channel -1";
        QTest::newRow("old KXL40568 at 1") << Board { 1, 1, 1, 13, 0 } << "SPI channel -1";
        QTest::newRow("boost at 15") << Board { 15, 0, 2, 1, 0 } << "SPI channel 16";
    }
    void channelOutsideRange()
    {
        QFETCH(Board, board);
        QFETCH(QString, reason);
        bench = std::make_unique<BoardPageBench>();
        QVERIFY(bench->start());
        // The Keystone EVK, because only its 16 positions include 15.
        bench->link.sim->setValue("DIO12", "0");
        bench->placeDescriptor(board.position, board.boardType, board.phases, board.code, board.release);
        bench->resumeAll();
        QVERIFY(BoardPageBench::bindings().isEmpty());
        int refusals = 0;
        // Adds one for each line marked -1 that names the channel, so a refusal that is missing or
        // logged twice fails below.
        for (const auto &line : bench->pageLog->lines)
            refusals += line.first == -1 && line.second.contains(reason);
        QCOMPARE(refusals, 1);
    }

    // A second connection with another board leaves nothing of the first.
    void rescanForgetsOldBindings()
    {
        bench = std::make_unique<BoardPageBench>();
        QVERIFY(bench->start());
        bench->link.sim->setValue("DIO12", "1");
        bench->placeDescriptor(4, 1, 1, 2);
        bench->resumeAll();
        QCOMPARE(BoardPageBench::bindings(), QStringList { "SpiBuck552_0=4/3" });
        // The bench keeps its page and link, and only the descriptor moves from 4 to 6 between the
        // scans.
        bench->clearDescriptor(4);
        bench->placeDescriptor(6, 1, 1, 2);
        bench->resumeAll();
        // Instance 0 again: the instance counters start anew with each scan. If they ran on, this
        // board would become SpiBuck552_1.
        QCOMPARE(BoardPageBench::bindings(), QStringList { "SpiBuck552_0=6/5" });
        QCOMPARE(picturesOf(bench->page).size(), 1);
        // The background is replaced as well, not laid over the previous one.
        QCOMPARE(bench->page->findChildren<QLabel *>(QStringLiteral("lbBackground")).size(), 1);
    }

    void pictures_data()
    {
        QTest::addColumn<QByteArray>("dio12");
        QTest::addColumn<QList<Board>>("boards");
        QTest::addColumn<QList<QRect>>("rects");
        // File names paired by index with the rectangles in the column before.
        QTest::addColumn<QStringList>("images");
        QTest::newRow("KXL40552 at 4, Lumatrix EVK")
            << QByteArray("1") << QList<Board> { { 4, 1, 1, 2, 0 } } << QList<QRect> { lumatrix(4) }
            << QStringList { "DB_KXL40552.PNG" };
        QTest::newRow("KXL40573 v1.1 at 9, Keystone EVK")
            << QByteArray("0") << QList<Board> { { 9, 1, 2, 6, 1 } } << QList<QRect> { keystone(9) }
            << QStringList { "DB_KXL40573_V1.1.PNG" };
        // Release 1 has a picture of its own, and release 2 uses the plain one.
        QTest::newRow("KXL40573 at 9, Keystone EVK")
            << QByteArray("0") << QList<Board> { { 9, 1, 2, 6, 2 } } << QList<QRect> { keystone(9) }
            << QStringList { "DB_KXL40573.PNG" };
        QTest::newRow("KXL40531LC at 2, Lumatrix EVK")
            << QByteArray("1") << QList<Board> { { 2, 1, 1, 7, 0 } } << QList<QRect> { lumatrix(2) }
            << QStringList { "DB_KXL40531LC.PNG" };
        QTest::newRow("KXL40519 at 2, Lumatrix EVK")
            << QByteArray("1") << QList<Board> { { 2, 1, 0, 3, 0 } } << QList<QRect> { lumatrix(2) }
            << QStringList { "DB_KXL40519.png" };
        // Dummy boards are drawn although no applet belongs to them, and two of them share one
        // image.
        QTest::newRow("dummy boost boards at 3 and 7")
            << QByteArray("1") << QList<Board> { { 3, 0, 2, 9, 0 }, { 7, 0, 2, 9, 0 } }
            << QList<QRect> { lumatrix(3), lumatrix(7) }
            << QStringList { "DB_DUMMY_BOOST.PNG", "DB_DUMMY_BOOST.PNG" };
        // A board at the first position its chip can use is drawn there too.
        QTest::newRow("KXL40573 at 1") << QByteArray("0") << QList<Board> { { 1, 1, 2, 6, 0 } }
                                       << QList<QRect> { keystone(1) } << QStringList { "DB_KXL40573.PNG" };
        // The descriptor is valid, but without a board kind there are no places to draw at.
        QTest::newRow("unknown board kind") << QByteArray("2") << QList<Board> { { 4, 1, 1, 2, 0 } }
                                            << QList<QRect> {} << QStringList {};
    }
    void pictures()
    {
        QFETCH(QByteArray, dio12);
        QFETCH(QList<Board>, boards);
        QFETCH(QList<QRect>, rects);
        QFETCH(QStringList, images);
        bench = std::make_unique<BoardPageBench>();
        QVERIFY(bench->start());
        bench->link.sim->setValue("DIO12", dio12);
        for (const Board &b : boards)
            bench->placeDescriptor(b.position, b.boardType, b.phases, b.code, b.release);
        bench->resumeAll();
        bench->resumeAll(); // a second refresh replaces the pictures

        // Checked first, so that a picture too many is noticed. The loop below looks only for the
        // expected ones.
        QCOMPARE(picturesOf(bench->page).size(), rects.size());
        for (int i = 0; i < rects.size(); ++i) {
            // Looked up by place, so the order in which the pictures were created does not matter.
            ClickableLabel *label = pictureAt(bench->page, rects.at(i));
            QVERIFY2(label, qPrintable(QStringLiteral("no picture at %1,%2").arg(rects.at(i).x()).arg(rects.at(i).y())));
            // A substring is enough to tell the releases apart, as DB_KXL40573.PNG does not occur
            // within DB_KXL40573_V1.1.PNG.
            QVERIFY(label->styleSheet().contains(QLatin1String(":/board/images/") + images.at(i)));
        }
        QCOMPARE(bench->page->findChildren<QLabel *>(QStringLiteral("lbBackground")).size(), 1);
        // An unknown board still gets its background label, only without an image. Later tests
        // read the label's geometry without a null check.
        if (dio12 == "2")
            QVERIFY(bench->page->findChild<QLabel *>(QStringLiteral("lbBackground"))->styleSheet().isEmpty());
    }

    // Every board is drawn in the place of its own position, captioned with
    // the position and the board, whole on the picture and clear of every
    // other board; mock-up mode gives each board drawn a position of its own.
    void boardsAtTheirPositions_data()
    {
        QTest::addColumn<bool>("mockup");
        QTest::addColumn<QByteArray>("dio12");
        QTest::addColumn<QList<Board>>("boards");
        // Full captions, with two spaces between the position and the board name. They may stand
        // in any order because both sides are sorted.
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("KXL40573 at 6, Keystone EVK")
            << false << QByteArray("0") << QList<Board> { { 6, 1, 2, 6, 2 } } << QStringList { "POS 6  KXL40573" };
        QTest::newRow("KXL40552 at 4 beside the dummy board at 7")
            << false << QByteArray("1") << QList<Board> { { 4, 1, 1, 2, 0 }, { 7, 0, 2, 9, 0 } }
            << QStringList { "POS 4  KXL40552", "POS 7  dummy boost" };
        // Five boards, positions whose old anchors were shared.
        QTest::newRow("five boards, Keystone EVK")
            << false << QByteArray("0")
            << QList<Board> { { 2, 0, 1, 16, 0 }, { 4, 0, 2, 1, 0 }, { 5, 1, 1, 2, 0 }, { 9, 1, 2, 6, 1 },
                              { 12, 1, 1, 4, 0 } }
            << QStringList { "POS 2  KXL40561 SEPIC", "POS 4  KXL40517", "POS 5  KXL40552", "POS 9  KXL40573",
                             "POS 12  KXL40531" };
        // Mock-up has no DIO12 value and no descriptors. The positions are the fixed ones the page
        // gives to its drawn variants.
        QTest::newRow("mock-up") << true << QByteArray() << QList<Board> {}
                                 << QStringList { "POS 1  KXL40516", "POS 3  KXL40517",
                                                  "POS 4  KXL40561", "POS 5  KXL40552", "POS 6  KXL40537",
                                                  "POS 7  KXL40568", "POS 9  KXL40573",
                                                  "POS 10  KXL40561 SEPIC", "POS 13  KXL40531" };
    }
    void boardsAtTheirPositions()
    {
        QFETCH(bool, mockup);
        QFETCH(QByteArray, dio12);
        QFETCH(QList<Board>, boards);
        QFETCH(QStringList, captions);
        bench = std::make_unique<BoardPageBench>();
        QVERIFY(bench->start(mockup));
        if (!mockup)
            bench->link.sim->setValue("DIO12", dio12);
        for (const Board &b : boards)
            bench->placeDescriptor(b.position, b.boardType, b.phases, b.code, b.release);
        bench->resumeAll();

        const QList<ClickableLabel *> pictures = picturesOf(bench->page);
        // The empty value of the mock-up row falls to the Keystone places, which is the board that
        // mock-up mode draws.
        const QList<QRect> &places = dio12 == "1" ? BoardPicture::lumatrixPlaces() : BoardPicture::keystonePlaces();
        const QRect background = bench->page->findChild<QLabel *>(QStringLiteral("lbBackground"))->geometry();
        QStringList found;
        for (int i = 0; i < pictures.size(); ++i) {
            const QRect r = pictures.at(i)->geometry();
            const QString caption = captionOf(pictures.at(i));
            found.append(caption);
            // Splitting at single blanks makes the number field 1: "POS 6  KXL40573" gives 6. The
            // double space comes after it and does no harm.
            const int position = caption.section(u' ', 1, 1).toInt();
            // The caption and the place are checked against each other, so a correct label on the
            // wrong spot fails.
            QVERIFY2(r == places.at(position), qPrintable(caption + QStringLiteral(" away from its position")));
            QVERIFY2(background.contains(r), qPrintable(caption));
            QCOMPARE(pictures.at(i)->toolTip(), caption);
            // Starts at i + 1 so that each pair is compared once and no picture with itself.
            for (int j = i + 1; j < pictures.size(); ++j)
                QVERIFY2(!r.intersects(pictures.at(j)->geometry()), qPrintable(caption + QStringLiteral(" covers another")));
        }
        // Sorted as text, where "POS 12" comes before "POS 2". That is fine as long as both lists
        // are sorted alike.
        found.sort();
        captions.sort();
        QCOMPARE(found, captions);
        // The captions fit their strips, clear of each other.
        const QStringList clipped = FormCheck::clippedTexts(*bench->page);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
    }

    // The picture toggles the applet's own menu entry; a dummy board reacts to nothing.
    void pictureClick()
    {
        bench = std::make_unique<BoardPageBench>();
        QVERIFY(bench->start());
        bench->link.sim->setValue("DIO12", "1");
        bench->placeDescriptor(4, 1, 1, 2);
        bench->placeDescriptor(7, 0, 2, 9);
        bench->resumeAll();
        // The log names both channels of the board: EEPROM 4 as placed, SPI 3 as derived from it.
        QCOMPARE(bench->pageLog->count(QStringLiteral("Configure EEPROM@4 AND SPI@3"), 0), 1);

        ClickableLabel *label = pictureAt(bench->page, lumatrix(4));
        QVERIFY(label);
        const int index = BoardPageBench::indexOf(QStringLiteral("SpiBuck552_0"));
        // Despite its name the property holds the index into appletRegistry, not the place on the
        // board. For SpiBuck552_0 that is 22, while the board sits at 4.
        QCOMPARE(label->property("position").toInt(), index);
        QAction *action = appletRegistry.at(index)->action();
        bench->page->show();
        // The window has to be on screen before the clicks are sent.
        QVERIFY(QTest::qWaitForWindowExposed(bench->page));
        // Created before the first click and kept to the end, so its count covers all three
        // clicks.
        QSignalSpy triggered(action, &QAction::triggered);
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(triggered.size(), 1);
        QVERIFY(action->isChecked());
        // The second click takes the check mark away again, which brings the count of triggers to
        // 2.
        QTest::mouseClick(label, Qt::LeftButton);
        QVERIFY(!action->isChecked());

        ClickableLabel *dummy = pictureAt(bench->page, lumatrix(7));
        QVERIFY(dummy);
        // Without the property there is no applet to open. An index of 0 would be wrong here, as
        // it is a valid registry entry.
        QVERIFY(!dummy->property("position").isValid());
        QTest::mouseClick(dummy, Qt::LeftButton);
        // Still the two triggers of the real board, so the click on the dummy board did not reach
        // its action.
        QCOMPARE(triggered.size(), 2);
    }

    // Pictures drawn while the page is on screen show, with their captions,
    // and a click on one opens its applet: the page stays open over an
    // automatic reconnection, and a scan redraws it where it stands.
    void picturesOnAnOpenPage_data()
    {
        QTest::addColumn<bool>("mockupFirst");
        // Makes the scan on the open page a second one, which has to replace pictures drawn while
        // the page was still hidden.
        QTest::addColumn<bool>("scannedBefore");
        QTest::newRow("a scan") << false << false;
        QTest::newRow("a second scan") << false << true;
        QTest::newRow("mock-up, then a board") << true << false;
    }
    void picturesOnAnOpenPage()
    {
        QFETCH(bool, mockupFirst);
        QFETCH(bool, scannedBefore);
        // Collects the tooltips of pictures that are hidden or lack a visible caption, so a failed
        // comparison names them. Qt does not show a child by itself when it is added to a parent
        // already on screen, which makes this worth checking after every redraw.
        const auto allShown = [this] {
            QStringList hidden;
            for (ClickableLabel *label : picturesOf(bench->page)) {
                const auto *caption = label->findChild<QLabel *>(QStringLiteral("lbCaption"));
                if (!label->isVisible() || !caption || !caption->isVisible())
                    hidden.append(label->toolTip());
            }
            return hidden;
        };
        bench = std::make_unique<BoardPageBench>();
        QVERIFY(bench->start(mockupFirst));
        // Kept as a function because the mock-up row can place its board only after the real
        // connection is open.
        const auto placeBoard = [this] {
            bench->link.sim->setValue("DIO12", "1");
            bench->placeDescriptor(5, 1, 1, 4); // a KXL40531
        };
        if (!mockupFirst)
            placeBoard();
        // This scan happens before show(), unlike the one every row makes after it.
        if (scannedBefore)
            bench->resumeAll();
        bench->page->show();
        QVERIFY(QTest::qWaitForWindowExposed(bench->page));
        // The scan under test: the page is already visible when its pictures are created.
        bench->resumeAll();
        if (mockupFirst) {
            // An empty page would satisfy allShown() too, so first make sure that something was
            // drawn.
            QVERIFY(!picturesOf(bench->page).isEmpty());
            QCOMPARE(allShown(), QStringList {});
            // Ends the mock-up session and connects for real on the same page, which stays open
            // throughout.
            bench->link.board->disconnectBoard(ControlBoard::ReasonByUser);
            QVERIFY(bench->link.open());
            placeBoard();
            bench->resumeAll();
        }

        // Only the KXL40531 may remain. After a mock-up session its whole set of pictures must be
        // gone.
        QCOMPARE(picturesOf(bench->page).size(), 1);
        QCOMPARE(allShown(), QStringList {});
        ClickableLabel *label = pictureAt(bench->page, lumatrix(5));
        QVERIFY(label);
        QCOMPARE(captionOf(label), QStringLiteral("POS 5  KXL40531"));
        QAction *action = BoardPageBench::chip(QStringLiteral("SpiBuck531_0"))->action();
        QVERIFY(!action->isChecked());
        // A click below the caption lands on the picture (a hidden one is
        // passed over), and opens the applet.
        const QPoint below(label->width() / 2, label->height() - 5);
        // mouseClick() hands the event straight to the label, whatever lies at that point, so
        // childAt() has to show separately that a user's click would arrive there. The point is 5
        // pixels above the lower edge and is mapped because childAt() expects page coordinates.
        QCOMPARE(bench->page->childAt(label->mapTo(bench->page, below)), label);
        QTest::mouseClick(label, Qt::LeftButton, {}, below);
        // The action was unchecked before, so the check mark comes from this one click.
        QVERIFY(action->isChecked());
    }

    // A real connection after a mock-up session: the menu entries read as
    // they did before it.
    void menuTextsAfterMockup()
    {
        bench = std::make_unique<BoardPageBench>();
        QVERIFY(bench->start(true));
        QAction *entry = BoardPageBench::chip("SpiBuck552_0")->action();
        // Taken before resumeAll(), which is what renames the entries in mock-up mode.
        const QString before = entry->text();
        bench->resumeAll();
        QCOMPARE(entry->text(), QStringLiteral("KXL40552 (BUCK)"));
        bench->link.board->disconnectBoard(ControlBoard::ReasonByUser);
        // The same page and actions carry on with a real link, so a name left over from the
        // mock-up would still be in the menu.
        QVERIFY(bench->link.open());
        bench->link.sim->setValue("DIO12", "0");
        bench->placeDescriptor(4, 1, 1, 2);
        bench->resumeAll();
        QCOMPARE(entry->text(), before);
        // No SEPIC board is placed, so this applet stays unbound on the real board. Its entry must
        // return to the window title all the same.
        QCOMPARE(BoardPageBench::chip("SpiBoost561_SEPIC_0")->action()->text(),
                 BoardPageBench::chip("SpiBoost561_SEPIC_0")->windowTitle());
    }

    // Mock-up: no board command; instance 0 of every drawn variant bound to
    // its fixed position, its menu entry shown and renamed.
    void mockup()
    {
        bench = std::make_unique<BoardPageBench>();
        QVERIFY(bench->start(true));
        // Attached after start(), so that it counts only what the page sends while it resumes.
        QSignalSpy sent(bench->link.board.get(), &ControlBoard::signal_tx);
        bench->resumeAll();
        QCOMPARE(sent.size(), 0);
        // In mock-up mode both channels are the position itself, without the step down that a real
        // buck board at 5 would have as 5/4.
        QCOMPARE(BoardPageBench::channels("SpiBuck552_0"), QStringLiteral("5/5"));
        QCOMPARE(BoardPageBench::channels("SpiBoost516TSSOP_0"), QStringLiteral("1/1"));
        // Neither the LC variant nor any instance 1 takes part in the mock-up, and their channels
        // stay 0/0.
        QCOMPARE(BoardPageBench::channels("SpiBuck531LC_0"), QStringLiteral("0/0"));
        QCOMPARE(BoardPageBench::channels("SpiBuck552_1"), QStringLiteral("0/0"));
        // One KXL40516 at 1: the packages share its position and are not drawn.
        ClickableLabel *l516 = pictureAt(bench->page, keystone(1));
        QVERIFY(l516);
        // The TSSOP applet is bound to position 1 too, yet the picture there names only the
        // KXL40516.
        QCOMPARE(captionOf(l516), QStringLiteral("POS 1  KXL40516"));
        QCOMPARE(BoardPageBench::chip("SpiBoost561_SEPIC_0")->action()->text(),
                 QStringLiteral("KXL40561 SEPIC (BOOSTER)"));
        QCOMPARE(BoardPageBench::chip("SpiBuck552_0")->action()->text(), QStringLiteral("KXL40552 (BUCK)"));
        // The entry can be used although no board is connected.
        QVERIFY(BoardPageBench::chip("SpiBuck552_0")->action()->isEnabled());
        // Package variants keep their entry as it was.
        QCOMPARE(BoardPageBench::chip("SpiBoost516TSSOP_0")->action()->text(),
                 QStringLiteral("0. SpiBoost (KXL40516TSSOP)"));
        // Mock-up mode draws the Keystone board, which is why its pictures are looked up in
        // keystonePlaces(). Only the start of the style sheet is compared, so further properties
        // may follow.
        QVERIFY(bench->page->findChild<QLabel *>(QStringLiteral("lbBackground"))
                    ->styleSheet()
                    .startsWith(QLatin1String("background-image: url(:/board/images/KeystoneBoard.PNG)")));
    }
};

// Defines main(), which runs all the slots above. The include after it brings in the moc code,
// needed here because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TstMainForm)
#include "tst_mainform.moc"
