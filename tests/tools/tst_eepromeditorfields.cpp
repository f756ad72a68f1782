// The configuration editor's page tables and value conversions: each page's
// fields cover its block exactly, and every value is checked against its
// storage width before a byte is built.
#include "tools/EepromEditorFields.h"

#include <QtTest>

using namespace EepromEditorFields;

// Checks the page tables and conversions of EepromEditorFields without any window or board. Widget
// texts come from a map and results are compared as numbers, strings or hex bytes. The layout test
// guards the tables that encode() walks, the Buck example runs one whole page through it, and the
// data-driven tests pin the limits of toStored(), toText() and toAddress() one value at a time.
class TstEepromEditorFields : public QObject
{
    Q_OBJECT

private slots:
    // The layouts come from the block decoder: every data byte belongs to
    // exactly one field, and the scaled fields have the width of their unit.
    void layoutsCoverTheirBlocks()
    {
        // Block sizes in the order of pages(), so a page that is added, removed or moved needs the
        // same change here.
        const QList<int> sizes = { 13, 19, 21, 15, 32, 27, 14 };
        QCOMPARE(pages().size(), sizes.size());
        for (int p = 0; p < pages().size(); ++p) {
            const Page &page = pages().at(p);
            QCOMPARE(page.size, sizes.at(p));
            // Counts how many fields claim each byte. A two-byte field at offset 4 raises
            // owners[4] and owners[5].
            QList<int> owners(page.size, 0);
            for (const Field &field : page.fields) {
                QVERIFY2(field.offset >= 0 && (field.width == 1 || field.width == 2), qPrintable(field.edit));
                for (int i = 0; i < field.width; ++i)
                    ++owners[field.offset + i];
                if (field.encoding == Encoding::Hundredths)
                    QCOMPARE(field.width, 1);
                if (field.encoding == Encoding::Tenths)
                    QCOMPARE(field.width, 2);
            }
            // A 0 here would be a byte that no field writes, a 2 a byte where two fields overlap.
            QCOMPARE(owners, QList<int>(page.size, 1));
        }
        QCOMPARE(pageFor(QStringLiteral("writeBoost561"))->address, QStringLiteral("leADDRBuck568_3"));
        QVERIFY(!pageFor(QStringLiteral("readEEPROM")));
    }

    void buckExample()
    {
        // Keys are the names of the page's edit widgets, and the lambda below stands in for
        // reading those widgets.
        const QMap<QString, QString> texts = { { "leL1Buck", "22" }, { "leDCR1Buck", "30" }, { "leL2Buck", "330" },
                                               { "leDCR2Buck", "45" }, { "leC1Buck", "1000" }, { "leC2Buck", "470" },
                                               { "leR1Buck", "50" }, { "leR2Buck", "50" }, { "leDiode", "0.7" } };
        QByteArray data;
        QString error;
        QVERIFY(encode(*pageFor(QStringLiteral("writeBuck")), [&](const QString &e) { return texts.value(e); },
                       &data, &error));
        // Two-byte values go low byte first: 330 is 0x014a and appears as 4a01, 1000 as e803. The
        // resistances take one byte each, and the diode's 0.7 becomes 70, the closing 46.
        QCOMPARE(data.toHex(), QByteArray("16001e4a012de803d601323246"));
    }

    void toStored_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<uint>("stored");
        // The encodings travel as int, which QFETCH reads without the enum being registered as a
        // metatype. The test casts them back.
        const int I = int(Encoding::Integer), H = int(Encoding::Hundredths), T = int(Encoding::Tenths);
        QTest::newRow("empty is 0") << "" << I << 2 << true << 0u;
        QTest::newRow("u8 255") << "255" << I << 1 << true << 255u;
        // In rows that must fail the stored column is only a filler, as the test compares it for
        // accepted texts alone.
        QTest::newRow("u8 256") << "256" << I << 1 << false << 0u;
        QTest::newRow("u16 65535") << " 65535 " << I << 2 << true << 65535u;
        QTest::newRow("u16 65536") << "65536" << I << 2 << false << 0u;
        QTest::newRow("beyond 32 bits") << "99999999999" << I << 2 << false << 0u;
        QTest::newRow("negative") << "-1" << I << 2 << false << 0u;
        QTest::newRow("plus sign") << "+1" << I << 2 << false << 0u;
        QTest::newRow("fraction") << "2.5" << I << 1 << false << 0u;
        QTest::newRow("letters") << "abc" << I << 1 << false << 0u;
        QTest::newRow("diode 0.7") << "0.7" << H << 1 << true << 70u;
        QTest::newRow("diode 2.5") << "2.5" << H << 1 << true << 250u;
        // The largest value for one byte. In binary floating point 2.55 * 100 falls just below
        // 255, so a conversion that cut off the fraction would store 254.
        QTest::newRow("diode 2.55") << "2.55" << H << 1 << true << 255u;
        QTest::newRow("diode 2.56") << "2.56" << H << 1 << false << 0u;
        QTest::newRow("diode negative") << "-0.01" << H << 1 << false << 0u;
        QTest::newRow("diode comma") << "0,7" << H << 1 << false << 0u;
        QTest::newRow("diode inf") << "inf" << H << 1 << false << 0u;
        QTest::newRow("tenths 123.4") << "123.4" << T << 2 << true << 1234u;
        QTest::newRow("tenths 6553.5") << "6553.5" << T << 2 << true << 65535u;
        QTest::newRow("tenths 6553.6") << "6553.6" << T << 2 << false << 0u;
    }
    void toStored()
    {
        QFETCH(QString, text);
        QFETCH(int, encoding);
        QFETCH(int, width);
        QFETCH(bool, ok);
        QFETCH(uint, stored);
        // No row expects 12345, so a call that reports success without writing the value is
        // caught.
        quint32 value = 12345;
        QString error;
        QCOMPARE(EepromEditorFields::toStored(text, Encoding(encoding), width, &value, &error), ok);
        if (ok) {
            QCOMPARE(value, stored);
            // What is stored shows again as the same number.
            quint32 again = 0;
            // The round trip compares numbers, not texts, because "" comes back as "0" and " 65535
            // " without its blanks.
            QVERIFY(EepromEditorFields::toStored(toText(value, Encoding(encoding)), Encoding(encoding), width,
                                                 &again, &error));
            QCOMPARE(again, value);
        } else {
            QVERIFY(!error.isEmpty());
        }
    }

    void toTextForms()
    {
        // Trailing zeros are dropped: 70 hundredths read 0.7, not 0.70.
        QCOMPARE(toText(70, Encoding::Hundredths), QStringLiteral("0.7"));
        QCOMPARE(toText(125, Encoding::Hundredths), QStringLiteral("1.25"));
        QCOMPARE(toText(0, Encoding::Hundredths), QStringLiteral("0"));
        QCOMPARE(toText(1234, Encoding::Tenths), QStringLiteral("123.4"));
        QCOMPARE(toText(65535, Encoding::Integer), QStringLiteral("65535"));
    }

    void addresses()
    {
        quint16 address = 1;
        QVERIFY(toAddress(QStringLiteral("192"), &address));
        QCOMPARE(address, quint16(192));
        QVERIFY(!toAddress(QStringLiteral("65536"), &address));
        // An empty address is refused, whereas toStored() takes an empty value as 0.
        QVERIFY(!toAddress(QStringLiteral(""), &address));
        QVERIFY(!toAddress(QStringLiteral("-5"), &address));
    }
};

QTEST_MAIN(TstEepromEditorFields)
#include "tst_eepromeditorfields.moc"
