// The schematics and the logo are drawn when the program is built. A picture
// without a translucent pixel is stored without an alpha channel, so that a
// window's first show loads it straight into the screen's opaque format.
#include "drawing/SchematicSymbols.h"

#include <QImage>
#include <QImageReader>
#include <QTest>

// Checks the storage format of pictures at both ends: images built in memory are passed through
// SchematicSymbols::storable, and the PNGs in the program's resources are decoded and asked for an
// alpha channel. Qt Test runs each test once per row of the matching _data slot, and each run
// builds or reads its own image, so rows share no state.
class TestDrawnPictures : public QObject
{
    Q_OBJECT

private slots:
    void storedFormat_data()
    {
        QTest::addColumn<QImage::Format>("drawn");
        QTest::addColumn<bool>("oneTranslucentPixel");
        QTest::addColumn<QImage::Format>("stored");
        QTest::newRow("opaque ARGB") << QImage::Format_ARGB32 << false << QImage::Format_RGB32;
        QTest::newRow("opaque premultiplied") << QImage::Format_ARGB32_Premultiplied << false << QImage::Format_RGB32;
        QTest::newRow("one translucent pixel") << QImage::Format_ARGB32_Premultiplied << true
                                               << QImage::Format_ARGB32_Premultiplied;
        QTest::newRow("already opaque") << QImage::Format_RGB32 << false << QImage::Format_RGB32;
    }
    void storedFormat()
    {
        QFETCH(QImage::Format, drawn);
        QFETCH(bool, oneTranslucentPixel);
        QFETCH(QImage::Format, stored);
        QImage image(40, 30, drawn);
        image.fill(QColor(230, 230, 230));
        image.setPixelColor(5, 7, QColor(20, 40, 200));
        // The last pixel of the 40 by 30 image, so a scan for translucency that stops a row or
        // column early would miss it.
        if (oneTranslucentPixel)
            image.setPixelColor(39, 29, QColor(0, 0, 0, 128));
        const QImage kept = SchematicSymbols::storable(image);
        QCOMPARE(kept.format(), stored);
        QCOMPARE(kept.size(), image.size());
        // rgba() gives 8-bit ARGB whatever the format, so a pixel kept as RGB32 can be compared
        // with its ARGB source.
        for (const QPoint at : { QPoint(5, 7), QPoint(0, 0), QPoint(39, 29) })
            QCOMPARE(kept.pixelColor(at).rgba(), image.pixelColor(at).rgba());
    }

    // The pictures as the program reads them from its resources.
    void resources_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("opaque");
        QTest::newRow("three-channel buck") << ":/board/images/buckThree.png" << true;
        QTest::newRow("KXL40574 buck") << ":/board/images/buck_574.png" << true;
        QTest::newRow("KXL40568 buck") << ":/board/images/buck_568.png" << true;
        QTest::newRow("booster-buck") << ":/board/images/buckBoostTwo.png" << true;
        QTest::newRow("KXL40561 booster") << ":/board/images/boost_561.png" << true;
        QTest::newRow("logo") << ":/board/images/corvane_logo.png" << true;
        // Expects the alpha channel to survive, so dropping it from every picture would fail here.
        QTest::newRow("KXL40531 buck, translucent edges") << ":/board/images/buckD_531.png" << false;
    }
    void resources()
    {
        QFETCH(QString, path);
        QFETCH(bool, opaque);
        QImageReader reader(path);
        const QImage image = reader.read();
        // Must precede the alpha check: a null image reports no alpha channel and would pass as
        // opaque.
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(!image.hasAlphaChannel(), opaque);
    }
};

QTEST_MAIN(TestDrawnPictures)
#include "tst_drawnpictures.moc"
