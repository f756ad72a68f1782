// The board page's tables: positions per board kind, the decision from a
// descriptor to device key, counter, SPI channel and release, and where each
// daughter-board picture goes.
#include "tools/BoardPicture.h"
#include "link/BoardScan.h"
#include "applet/ChipApplets.h"

#include <QtTest>

namespace {

// Marked valid so that the board type, phases, code and release decide the outcome. Fields not set
// here keep the defaults of DeviceConfig.
DeviceConfig descriptor(int boardType, int phases, int code, int release = 0)
{
    DeviceConfig config;
    config.valid = true;
    config.boardType = boardType;
    config.phases = phases;
    config.deviceCode = code;
    config.release = release;
    return config;
}

} // namespace

class TstBoardScan : public QObject
{
    Q_OBJECT

private slots:
    // Types 0 and 1 have 16 and 10 positions. Any other type tried here, up to the largest 32-bit
    // value, gives 0, so a loop over the positions of an unknown board does nothing.
    void positionCount()
    {
        QCOMPARE(BoardScan::positionCount(0), 16);
        QCOMPARE(BoardScan::positionCount(1), 10);
        QCOMPARE(BoardScan::positionCount(2), 0);
        QCOMPARE(BoardScan::positionCount(0xFFFFFFFFu), 0);
    }

    void decide_data()
    {
        QTest::addColumn<int>("boardType");
        QTest::addColumn<int>("phases");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("release");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("counter");
        QTest::addColumn<int>("spi");
        QTest::addColumn<QString>("releaseText");
        using D = BoardScan::Decision;
        using C = BoardScan::Counter;
        // For the Skip and DummyBoost rows the key, counter, channel and release text are fillers:
        // decide() returns before it compares them.
        const auto row = [](const char *name, int t, int ph, int code, int rel, int p, int kind, const char *key,
                            C counter, int spi, const char *releaseText) {
            QTest::newRow(name) << t << ph << code << rel << p << kind << QString::fromLatin1(key) << int(counter)
                                << spi << QString::fromLatin1(releaseText);
        };
        // With board type 0 the SPI channel is the position plus one, so position 4 gives channel
        // 5. The package variants have keys of their own but share the KXL40516 counter, while the
        // SEPIC variant counts apart from the KXL40561.
        row("KXL40516", 0, 1, 0, 0, 4, D::Device, "KXL40516", C::KXL40516, 5, "");
        row("KXL40516TSSOP", 0, 1, 10, 0, 4, D::Device, "KXL40516TSSOP", C::KXL40516, 5, "");
        row("KXL40516CSTSSOP", 0, 1, 11, 0, 4, D::Device, "KXL40516CSTSSOP", C::KXL40516, 5, "");
        row("KXL40561", 0, 1, 15, 0, 4, D::Device, "KXL40561", C::KXL40561, 5, "");
        row("KXL40561 SEPIC", 0, 1, 16, 0, 4, D::Device, "KXL40561 SEPIC", C::KXL40561Sepic, 5, "");
        row("KXL40517", 0, 2, 1, 0, 4, D::Device, "KXL40517", C::KXL40517, 5, "");
        row("dummy boost", 0, 2, 9, 0, 4, D::DummyBoost, "", C::KXL40516, 0, "");
        // With board type 1 the SPI channel is the position less one: 4 gives 3, and position 0 in
        // the next row gives -1, which is passed on as it is and not raised to 0.
        row("KXL40552", 1, 1, 2, 0, 4, D::Device, "KXL40552", C::KXL40552, 3, "");
        row("KXL40552 at 0", 1, 1, 2, 0, 0, D::Device, "KXL40552", C::KXL40552, -1, "");
        row("KXL40531", 1, 1, 4, 0, 4, D::Device, "KXL40531", C::KXL40531, 3, "");
        row("KXL40531LC", 1, 1, 7, 0, 4, D::Device, "KXL40531LC", C::KXL40531, 3, "");
        // The release can move the channel as well as the text. At position 6 release 2 gives
        // channel 5, one less than the position, and release 1 gives channel 4, two less.
        row("KXL40568 release 2", 1, 1, 13, 2, 6, D::Device, "KXL40568", C::KXL40568, 5, "v1.2");
        row("KXL40568 release 1", 1, 1, 13, 1, 6, D::Device, "KXL40568", C::KXL40568, 4, "");
        // Here release 1 is the one with a text and release 2 has none, the reverse of the
        // KXL40568 rows, so the release text has to be looked up for each device. The LC variant
        // below has no text for release 1 either.
        row("KXL40573 release 1", 1, 2, 6, 1, 4, D::Device, "KXL40573", C::KXL40573, 3, "v1.1");
        row("KXL40573 release 2", 1, 2, 6, 2, 4, D::Device, "KXL40573", C::KXL40573, 3, "");
        row("KXL40573LC", 1, 2, 8, 1, 4, D::Device, "KXL40573LC", C::KXL40573, 3, "");
        row("KXL40574", 1, 2, 14, 0, 4, D::Device, "KXL40574", C::KXL40574, 3, "");
        // Board type 2 is decided by the code alone: phases of 7 and of 0 are both accepted. The
        // channel rule differs by device, with 4 giving 3 for the KXL40537 but 3 giving 4 for the
        // KXL40589.
        row("KXL40537 any phases", 2, 7, 5, 0, 4, D::Device, "KXL40537", C::KXL40537, 3, "");
        row("KXL40589", 2, 0, 12, 0, 3, D::Device, "KXL40589", C::KXL40589, 4, "");
        // On board type 1 with phases 0, codes 3 and 4 both become the KXL40531. The same code 3
        // with phases 1 is skipped two rows down, so phases and code have to be looked at
        // together.
        row("KXL40519 board", 1, 0, 3, 0, 4, D::Device, "KXL40531", C::KXL40531, 3, "");
        row("KXL40531 board for one channel", 1, 0, 4, 0, 2, D::Device, "KXL40531", C::KXL40531, 1, "");
        row("buck code 3", 1, 1, 3, 0, 4, D::Skip, "", C::KXL40516, 0, "");
        row("LC board for one channel", 1, 0, 7, 0, 4, D::Skip, "", C::KXL40516, 0, "");
        row("boost, phases 0", 0, 0, 0, 0, 4, D::Skip, "", C::KXL40516, 0, "");
        row("buck, phases 0", 1, 0, 2, 0, 4, D::Skip, "", C::KXL40516, 0, "");
        row("buck code of a boost", 1, 1, 1, 0, 4, D::Skip, "", C::KXL40516, 0, "");
        row("board type 3", 3, 1, 2, 0, 4, D::Skip, "", C::KXL40516, 0, "");
    }
    void decide()
    {
        QFETCH(int, boardType);
        QFETCH(int, phases);
        QFETCH(int, code);
        QFETCH(int, release);
        QFETCH(int, position);
        QFETCH(int, kind);
        QFETCH(QString, key);
        QFETCH(int, counter);
        QFETCH(int, spi);
        QFETCH(QString, releaseText);
        const BoardScan::Decision d = BoardScan::decide(descriptor(boardType, phases, code, release), position);
        QCOMPARE(int(d.kind), kind);
        // The kind has been compared by now. The other fields carry a meaning for a real device
        // only, so the remaining rows end here.
        if (d.kind != BoardScan::Decision::Device)
            return;
        QCOMPARE(d.key, key);
        QCOMPARE(int(d.counter), counter);
        QCOMPARE(d.spiChannel, spi);
        QCOMPARE(d.release, releaseText);
    }

    // Every device key the scan gives names a variant of the creation table
    // (the dummy board aside), so each can find its applets.
    void keysNameVariants()
    {
        // Collects the keys of the creation table first, then walks 3 types, 3 phase values and 20
        // codes, 180 descriptors in all, at position 5 and release 0. Combinations that are no
        // device are passed over. A key missing from the table fails with its name printed.
        QStringList keys;
        for (const ChipApplets::Variant &v : ChipApplets::variants())
            keys.append(QLatin1String(v.key));
        for (int type = 0; type < 3; ++type) {
            for (int phases = 0; phases < 3; ++phases) {
                for (int code = 0; code < 20; ++code) {
                    const auto d = BoardScan::decide(descriptor(type, phases, code), 5);
                    if (d.kind == BoardScan::Decision::Device)
                        QVERIFY2(keys.contains(d.key), qPrintable(d.key));
                }
            }
        }
        // A key outside the table is refused by setFactory(), so a misspelt key is noticed at
        // registration.
        QVERIFY(!ChipApplets::setFactory(QStringLiteral("KXL99999"), [](ChipLink *) { return nullptr; }));
    }

    void pictureStyle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("release");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("name");
        // The title may be a whole menu text with shortcut and index. The row is found by the
        // device name inside it.
        QTest::newRow("KXL40552") << "(Ctrl+8) 0. SpiBuck (KXL40552)" << "" << "DB_KXL40552.PNG" << "KXL40552";
        QTest::newRow("KXL40573 v1.1") << "KXL40573" << "v1.1" << "DB_KXL40573_V1.1.PNG" << "KXL40573";
        // A release text that names no known release falls back to the picture without a version.
        QTest::newRow("KXL40573 v1.0") << "KXL40573" << "Release:" << "DB_KXL40573.PNG" << "KXL40573";
        // The release text has to equal v1.1 as a whole. In the next row "v1.1 rework" merely
        // contains it and so gets the v1.0 picture.
        QTest::newRow("KXL40574 v1.1") << "KXL40574" << "v1.1" << "DB_KXL40574_v1.1.png" << "KXL40574";
        QTest::newRow("KXL40574, text containing v1.1") << "KXL40574" << "v1.1 rework" << "DB_KXL40574_v1.0.png"
                                                        << "KXL40574";
        QTest::newRow("KXL40531LC") << "KXL40531LC" << "" << "DB_KXL40531LC.PNG" << "KXL40531LC";
        QTest::newRow("KXL40573LC") << "KXL40573LC" << "" << "DB_KXL40573LC.PNG" << "KXL40573LC";
        QTest::newRow("CSTSSOP before TSSOP") << "KXL40516CSTSSOP" << "" << "DB_KXL40516_CSTSSOP.png"
                                              << "KXL40516 CSTSSOP";
        // The SEPIC board has a picture and a name of its own.
        QTest::newRow("SEPIC") << "1. SpiBoost (KXL40561 SEPIC)" << "" << "DB_KXL40561_SEPIC.PNG"
                               << "KXL40561 SEPIC";
        // The plain KXL40561 must not land on the SEPIC row, nor the SEPIC title on this one,
        // although both titles contain KXL40561.
        QTest::newRow("KXL40561") << "1. SpiBoost (KXL40561)" << "" << "DB_KXL40561.PNG" << "KXL40561";
        QTest::newRow("no row") << "KXL12345" << "" << "" << "";
    }
    void pictureStyle()
    {
        QFETCH(QString, title);
        QFETCH(QString, release);
        QFETCH(QString, image);
        QFETCH(QString, name);
        const BoardPicture::Row *row = BoardPicture::rowFor(title);
        // An empty image in the data marks a title that must find no row. rowFor() then returns
        // null, and the test ends before the pointer is used.
        QCOMPARE(row != nullptr, !image.isEmpty());
        if (!row)
            return;
        // The closing parenthesis is part of the searched text, so the file name has to end there
        // and a longer name with the same start does not pass.
        QVERIFY(BoardPicture::styleSheet(*row, release).contains(QLatin1String(":/board/images/") + image + ')'));
        QCOMPARE(QLatin1String(row->name), name);
    }

    // Every position has its own place on its drawing: inside it, right of
    // the controller strip, clear of every other place.
    void places_data()
    {
        QTest::addColumn<bool>("keystone");
        QTest::addColumn<int>("count");
        QTest::addColumn<QSize>("drawing");
        QTest::newRow("Lumatrix EVK") << false << 11 << QSize(935, BoardPicture::LumatrixHeight);
        QTest::newRow("Keystone EVK") << true << 16 << QSize(936, BoardPicture::KeystoneHeight);
    }
    void places()
    {
        QFETCH(bool, keystone);
        QFETCH(int, count);
        QFETCH(QSize, drawing);
        const QList<QRect> &places = keystone ? BoardPicture::keystonePlaces() : BoardPicture::lumatrixPlaces();
        QCOMPARE(places.size(), count);
        for (int k = 0; k < count; ++k) {
            const QRect r = places.at(k);
            // Inside the range place() returns the list's own rectangle, wrapped in an optional,
            // so that an index outside can return nothing.
            QCOMPARE(BoardPicture::place(k, places), std::optional(r));
            // The permitted area starts at x = 150 and is 150 narrower than the drawing. For a
            // width of 935 that leaves 785 pixels, which keeps places off the controller strip.
            QVERIFY2(QRect(QPoint(150, 0), drawing - QSize(150, 0)).contains(r), qPrintable(QString::number(k)));
            // Large enough to show a board and its caption.
            QVERIFY(r.width() >= 150 && r.height() >= 120);
            // Starting at k + 1 compares each pair once, since intersecting works both ways. With
            // 11 places that makes 55 pairs.
            for (int j = k + 1; j < count; ++j)
                QVERIFY2(!r.intersects(places.at(j)), qPrintable(QStringLiteral("%1 and %2").arg(k).arg(j)));
        }
        // The two nearest indexes outside the list, one on each side, give an empty optional.
        QVERIFY(!BoardPicture::place(-1, places));
        QVERIFY(!BoardPicture::place(count, places));
    }

    void dummyAndMenus()
    {
        QCOMPARE(BoardPicture::caption(3, QStringLiteral("KXL40561 SEPIC")), QStringLiteral("POS 3  KXL40561 SEPIC"));
        // The mockup shows the plain device, while its package and LC variants stay out.
        QVERIFY(BoardPicture::shownInMockup(QStringLiteral("KXL40516")));
        QVERIFY(!BoardPicture::shownInMockup(QStringLiteral("KXL40516TSSOP")));
        QVERIFY(!BoardPicture::shownInMockup(QStringLiteral("KXL40531LC")));
        // The menu text is built from the name in the parentheses and the kind of applet before
        // them. A title without parentheses, such as "SPI Raw", gives an empty text.
        QCOMPARE(BoardPicture::mockupMenuText(QStringLiteral("0. SpiBoost (KXL40561 SEPIC)")),
                 QStringLiteral("KXL40561 SEPIC (BOOSTER)"));
        QCOMPARE(BoardPicture::mockupMenuText(QStringLiteral("0. SpiBuckBoost (KXL40537)")),
                 QStringLiteral("KXL40537 (BOOSTER-BUCK)"));
        QVERIFY(BoardPicture::mockupMenuText(QStringLiteral("SPI Raw")).isEmpty());
    }

    // The pictures the tables name exist as resources.
    void picturesExist()
    {
        QStringList files;
        for (const BoardPicture::Row &row : BoardPicture::rows()) {
            // An empty release and v1.1 are both tried, so a row with two pictures has both of
            // them checked. Rows with one picture simply add it twice.
            for (const QString &release : { QString(), QStringLiteral("v1.1") }) {
                const QString style = BoardPicture::styleSheet(row, release);
                // The 4 is the length of "url(". The path runs from there up to the next closing
                // parenthesis.
                const int start = style.indexOf(QLatin1String("url(")) + 4;
                files.append(style.mid(start, style.indexOf(QLatin1Char(')'), start) - start));
            }
        }
        files << ":/board/images/DB_DUMMY_BOOST.PNG" << ":/board/images/Lumatrix.PNG"
              << ":/board/images/KeystoneBoard.PNG";
        for (const QString &file : files) {
            // QImage is null when the resource is missing and also when it can't be decoded, so
            // both cases are caught.
            QImage image(file);
            QVERIFY2(!image.isNull(), qPrintable(file));
        }
        // The widths 936 and 935 are the ones places() uses for its drawings. A picture of another
        // size would leave the tested rectangles at the wrong spots.
        QCOMPARE(QImage(QStringLiteral(":/board/images/KeystoneBoard.PNG")).size(), QSize(936, 909));
        QCOMPARE(QImage(QStringLiteral(":/board/images/Lumatrix.PNG")).size(), QSize(935, 511));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source and not in
// a header.
QTEST_MAIN(TstBoardScan)
#include "tst_boardscan.moc"
