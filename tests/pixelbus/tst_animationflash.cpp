// The step-file animation image and the read-back of an image from the
// board's flash, without a board.
#include "pixelbus/AnimationFlash.h"

#include <QtTest>

namespace {

using Steps = QList<QStringList>;

// A step: its number, then the switch values.
QStringList step(int number, const QList<int> &values)
{
    // Field 0 holds the step number, so switch n of the first device sits at index n. One device
    // makes 13 fields, and each further device adds 12.
    QStringList fields { QString::number(number) };
    for (const int value : values)
        fields.append(QString::number(value));
    return fields;
}

// The values of one device's 12 switches, counting up from the given one: twelve(100) gives 100 to
// 111.
QList<int> twelve(int first)
{
    QList<int> values;
    for (int i = 0; i < 12; ++i)
        values.append(first + i);
    return values;
}

// Each value becomes one byte, so 200 goes in as 0xC8.
QByteArray bytes(const QList<int> &values)
{
    QByteArray out;
    for (const int value : values)
        out.append(char(value));
    return out;
}

// The header of a step-file image.
QByteArray header(int delay, const QList<int> &addresses, int steps)
{
    return QByteArray("START") + char(delay) + char(addresses.size()) + char(steps) + bytes(addresses);
}

// Stands in the image for a device's 12 bytes when they equal those of the step before. Switch
// values end at 200, so 0xFF cannot be the start of a block.
const QByteArray Marker(1, char(0xFF));

} // namespace

// Each _data function fills the table for the test of the same name, which Qt Test runs once per
// row. The read-back tests hand AnimationFlash a lambda that plays the board.
class TestAnimationFlash : public QObject
{
    Q_OBJECT

private slots:
    void stepFileImage_data()
    {
        QTest::addColumn<int>("devices");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QByteArray>("image");

        // a and b differ in every value, so a block can't pass for the other one. In the "per
        // device" row, step 2 gives b and a marker, since only device 0 changed, and step 3 gives
        // a marker and a.
        const QList<int> a = twelve(1);
        const QList<int> b = twelve(100);
        QTest::newRow("equal steps repeat") << 1 << QStringList { "5" }
                                            << Steps { step(1, a), step(2, a), step(3, a) }
                                            << header(100, { 5 }, 3) + bytes(a) + Marker + Marker + "END";
        // Step 3 equals step 1 but not step 2, so it needs its full block again: the comparison
        // reaches back one step only.
        QTest::newRow("A, B, A: three blocks") << 1 << QStringList { "5" }
                                               << Steps { step(1, a), step(2, b), step(3, a) }
                                               << header(100, { 5 }, 3) + bytes(a) + bytes(b) + bytes(a) + "END";
        QTest::newRow("one step, no marker") << 1 << QStringList { "5" } << Steps { step(1, a) }
                                             << header(100, { 5 }, 1) + bytes(a) + "END";
        // Device 1 repeats while device 0 changes: each device against its own
        // block of the step before.
        QTest::newRow("per device") << 2 << QStringList { "7", "3" }
                                    << Steps { step(1, a + b), step(2, b + b), step(3, b + a) }
                                    << header(100, { 7, 3 }, 3) + bytes(a) + bytes(b) + bytes(b) + Marker + Marker
                                           + bytes(a) + "END";
        // Blanks and the line end of a file's last field; fields past the
        // devices' and addresses past the device count are not used.
        QStringList padded = step(1, a);
        // Indexes 1 and 12 are the first and last switch, and the appended field is number 13, one
        // past the device's last. The expected image is still the plain bytes of a.
        padded[1] = QStringLiteral(" 1 ");
        padded[12] = QStringLiteral("12\r\n");
        padded.append(QStringLiteral("999"));
        QTest::newRow("blanks, line end, spare fields") << 1 << QStringList { " 31\r\n", "77" } << Steps { padded }
                                                        << header(100, { 31 }, 1) + bytes(a) + "END";
        QTest::newRow("the limits") << 1 << QStringList { "0" } << Steps { step(1, QList<int>(12, 200)) }
                                    << header(100, { 0 }, 1) + QByteArray(12, char(200)) + "END";
        QTest::newRow("no steps") << 1 << QStringList { "4" } << Steps {} << header(100, { 4 }, 0) + "END";
        // Without devices a step needs only its number. The header still counts two steps, though
        // no block or marker follows.
        QTest::newRow("no devices") << 0 << QStringList {} << Steps { { "1" }, { "2" } }
                                    << header(100, {}, 2) + "END";
    }

    void stepFileImage()
    {
        QFETCH(int, devices);
        QFETCH(QStringList, addresses);
        QFETCH(Steps, steps);
        QFETCH(QByteArray, image);
        const AnimationFlash::StepImage built = AnimationFlash::stepFileImage(100, devices, addresses, steps);
        // Checked before the image, so that an unexpected refusal shows its reason instead of an
        // empty image.
        QCOMPARE(built.refusal, QString());
        QCOMPARE(built.image.toHex(' '), image.toHex(' '));
    }

    void stepFileImageLimits()
    {
        // 255 is the largest step count that fits the header's single byte. All the steps are
        // equal, so each one after the first shrinks to a marker.
        const Steps maxSteps(255, step(1, twelve(0)));
        const AnimationFlash::StepImage longest = AnimationFlash::stepFileImage(50, 1, { "1" }, maxSteps);
        QCOMPARE(longest.refusal, QString());
        // Header, one block, 254 markers, "END".
        QCOMPARE(longest.image.size(), 9 + 12 + 254 + 3);
        // The step count follows "START" (indexes 0 to 4), the delay (5) and the device count (6).
        // The cast is needed because a signed char would read 255 as -1.
        QCOMPARE(quint8(longest.image.at(7)), quint8(255));
    }

    void stepFileImageRefusals_data()
    {
        QTest::addColumn<int>("devices");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QString>("reason");

        const QStringList good = step(1, twelve(0));
        // Changes one field in a copy of the good step, so a row has a single fault. The field
        // index is also the switch number that the refusal names.
        auto withField = [&good](int field, const QString &text) {
            QStringList changed = good;
            changed[field] = text;
            return changed;
        };
        QTest::newRow("256 steps") << 1 << QStringList { "1" } << Steps(256, good) << "256 steps";
        // The step has 1 + 12 + 12 = 25 fields, right for two devices, which leaves the missing
        // address as the only fault.
        QTest::newRow("more devices than addresses") << 2 << QStringList { "1" } << Steps { good + good.mid(1) }
                                                     << "2 devices but 1 addresses";
        QTest::newRow("address 32") << 1 << QStringList { "32" } << Steps { good } << "address \"32\"";
        QTest::newRow("address x") << 1 << QStringList { "x" } << Steps { good } << "address \"x\"";
        QTest::newRow("address -1") << 1 << QStringList { "-1" } << Steps { good } << "address \"-1\"";
        QTest::newRow("short step") << 1 << QStringList { "1" } << Steps { good, good.mid(0, 12) }
                                    << "step 2 has 12 fields (13 needed)";
        QTest::newRow("value 201") << 1 << QStringList { "1" } << Steps { withField(3, "201") }
                                   << "step 1, switch 3: \"201\"";
        QTest::newRow("value -1") << 1 << QStringList { "1" } << Steps { good, withField(12, "-1") }
                                  << "step 2, switch 12: \"-1\"";
        QTest::newRow("value not a number") << 1 << QStringList { "1" } << Steps { withField(1, "") }
                                            << "step 1, switch 1: \"\"";
    }

    void stepFileImageRefusals()
    {
        QFETCH(int, devices);
        QFETCH(QStringList, addresses);
        QFETCH(Steps, steps);
        QFETCH(QString, reason);
        const AnimationFlash::StepImage built = AnimationFlash::stepFileImage(100, devices, addresses, steps);
        QVERIFY2(built.refusal.contains(reason), qPrintable(built.refusal));
        // A refusal must not leave a partial image behind.
        QVERIFY(built.image.isEmpty());
    }

    void readBack_data()
    {
        // "exchanged" is what the board function returns, "reply" the answer it hands over for the
        // second block, and "alike" whether the read-back should succeed.
        QTest::addColumn<bool>("exchanged");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("alike");

        // The block at AreaStart + 256 of the image below.
        const QByteArray block = QByteArray(44, char(0xAB)) + QByteArray(212, '\x5A');
        // A good reply repeats the digits of its request before the data.
        const QByteArray prefix = "flash:" + QByteArray("800301ff00000100");
        QTest::newRow("alike") << true << prefix + block.toHex() << true;
        QTest::newRow("upper-case digits, line end") << true << prefix + block.toHex().toUpper() + "\r" << true;
        QByteArray changed = block.toHex();
        // Digit 100 is the high digit of byte 50, which lies past the 44 bytes of 0xAB, so 5A
        // turns into 0A. The condition makes sure that the digit really changes.
        changed[100] = changed.at(100) == '0' ? '1' : '0';
        QTest::newRow("one digit differs") << true << prefix + changed << false;
        QTest::newRow("short") << true << prefix + block.toHex().chopped(2) << false;
        QTest::newRow("prefix one short") << true << prefix.chopped(1) + block.toHex() << false;
        QTest::newRow("flash:err") << true << QByteArray("flash:err") << false;
        // The data is right, but the exchange reports failure, so the reply must not count.
        QTest::newRow("no exchange") << false << prefix + block.toHex() << false;
    }

    // Three blocks; the second gets the reply under test.
    void readBack()
    {
        QFETCH(bool, exchanged);
        QFETCH(QByteArray, reply);
        QFETCH(bool, alike);
        // 600 bytes take three blocks of 256, the last with only 88 bytes of the image. The change
        // of value at 300 falls inside the second block.
        const QByteArray image = QByteArray(300, char(0xAB)) + QByteArray(300, '\x5A');
        QByteArrayList requests;
        AnimationFlash flash([&](const QByteArray &line, QByteArray *answer) {
            requests.append(line);
            if (requests.size() == 2) {
                *answer = reply;
                return exchanged;
            }
            // The current request is already in the list, hence the minus one. The reply below
            // drops the 10 characters of "get flash=" and returns zeros past the end of the image.
            const int block = int(requests.size()) - 1;
            *answer = "flash:" + line.mid(10) + image.leftJustified(768, '\0').mid(block * 256, 256).toHex();
            return true;
        });

        const AnimationFlash::Result result = flash.verify(AnimationFlash::AreaStart, image);

        const QByteArrayList expected { "get flash=800300ff00000100", "get flash=800301ff00000100",
                                        "get flash=800302ff00000100" };
        // A bad second block ends the read-back at once: the third is not requested, one record
        // counts as good, and the next address is that of the failed block.
        QCOMPARE(requests, alike ? expected : expected.mid(0, 2));
        QCOMPARE(result.outcome, alike ? AnimationFlash::Outcome::Written : AnimationFlash::Outcome::RecordFailed);
        QCOMPARE(result.recordsWritten, alike ? 3 : 1);
        QCOMPARE(result.nextAddress, alike ? AnimationFlash::AreaStart + 768 : AnimationFlash::AreaStart + 256);
    }

    void readBackStaysInTheArea()
    {
        int requests = 0;
        // Counts the call and reports success, so a request that does go out shows up in the
        // count.
        AnimationFlash flash([&requests](const QByteArray &, QByteArray *) { return ++requests, true; });
        const AnimationFlash::Result result =
            flash.verify(AnimationFlash::AreaStart + 256, QByteArray(AnimationFlash::AreaSize, '\0'));
        QCOMPARE(result.outcome, AnimationFlash::Outcome::OutsideArea);
        QCOMPARE(requests, 0);
    }
};

// Supplies main(). The moc include has to follow the class, because a Q_OBJECT class defined in a
// .cpp file needs its generated code in the same file.
QTEST_MAIN(TestAnimationFlash)
#include "tst_animationflash.moc"
