// The CSV step-file reader on small files written by the test: header
// keywords and values, where the steps begin and end, line ends kept in the
// last field, and a file that cannot be opened.
#include "pixelbus/CSVReader.h"

#include <QtTest>

using Rows = QList<QStringList>;

namespace {

// Values a reader holds before a file is read, so a missing keyword shows.
void preset(CSVReader &reader)
{
    // None of these presets equals what the shared header sets (Wave, 100, 2, addresses 3 and 7),
    // so a member the reader left alone can be told from a parsed one. 77 and 9 also differ from
    // the range ends 50, 255 and 12, so they cannot pass for a clamped value.
    reader.description = QStringLiteral("old");
    reader.delay = 77;
    reader.devices = 9;
    reader.addresses = {QStringLiteral("old")};
    // The steps differ from the header members: no case expects this row to survive a successful
    // read, not even the empty file.
    reader.rows = {{QStringLiteral("old")}};
}

// The position of a line matters, and the cases below replace lines by index: 1 description, 2
// delay, 3 devices, 4 addresses. The title and the column heads are never compared. Steps begin at
// the seventh line. The spaces around Wave are deliberate, as the expected description has none.
const QByteArrayList header {"Wave demo,,", "DESCRIPTION, Wave ,", "DELAY,100", "DEVICES,2",
                             "ADDRESSES,3,7", "Step,SW1,SW2"};

} // namespace

// Each file test writes its bytes to a new file, reads them with its own CSVReader and compares
// the reader's public members, so no reader state passes from one case to the next.
class TstCSVReader : public QObject
{
    Q_OBJECT

private:
    // Removed with its content when the test object is destroyed, so the fixtures need no cleanup
    // of their own.
    QTemporaryDir dir;
    // Gives each fixture its own name. Tests that write two files compare fileName afterwards,
    // which would prove nothing if the second file reused the first one's path.
    int files = 0;

    // Returns the path of a new file holding exactly these bytes. The QFile is closed when the
    // function returns, so the content is on disk before a reader opens it.
    QString write(const QByteArray &content)
    {
        const QString path = dir.filePath(QStringLiteral("f%1.csv").arg(++files));
        QFile file(path);
        // Opened without the Text flag, which on Windows would turn each LF into CR LF and spoil
        // the line-end cases. QVERIFY cannot be used here because it returns without a value,
        // hence qFatal.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write the fixture %s", qPrintable(path));
        return path;
    }

private slots:
    // When this check fails, Qt Test runs none of the test functions, so none of them has to check
    // the folder again.
    void initTestCase() { QVERIFY(dir.isValid()); }

    // Each case with LF and with CR LF line ends; the line end stays in the
    // last field of a line (the last address and the last field of a step).
    void readFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("devices");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<Rows>("rows");

        for (const QByteArray &eol : {QByteArray("\n"), QByteArray("\r\n")}) {
            const char *ending = eol == "\n" ? "LF" : "CRLF";
            const QString end = QString::fromLatin1(eol);
            // Ends the last line too; a case that needs an open last line chops the end off again.
            const auto file = [&](const QByteArrayList &lines) { return lines.join(eol) + eol; };
            // Builds an expected step the way the reader splits it: at every comma, with the line
            // end left on the last field. With CR LF, "1,10,20" becomes "1", "10" and "20\r\n".
            const auto fields = [&](const QString &line) {
                QStringList list = line.split(QLatin1Char(','));
                list.last() += end;
                return list;
            };
            const QStringList addresses {QStringLiteral("3"), QStringLiteral("7") + end};
            const QStringList step1 = fields(QStringLiteral("1,10,20"));
            const QStringList step2 = fields(QStringLiteral("2,30,40"));
            // For cases that vary the step lines only; the expected header members are those of
            // the shared header.
            const auto add = [&](const char *name, const QByteArray &content, const Rows &rows) {
                QTest::addRow("%s %s", name, ending)
                    << content << "Wave" << 100 << 2 << addresses << rows;
            };

            // END is looked for in the last two lines of the file. If one of them has it, the
            // steps stop before it; if neither has, both are dropped. The cases down to "two lines
            // after END" follow from this rule.
            add("no steps", file(header + QByteArrayList {"END"}), {});
            add("one step", file(header + QByteArrayList {"1,10,20", "END"}), {step1});
            add("END with line end", file(header + QByteArrayList {"1,10,20", "2,30,40", "END"}), {step1, step2});
            add("END without line end", file(header + QByteArrayList {"1,10,20", "2,30,40", "END"}).chopped(eol.size()),
                {step1, step2});
            // The file ends in END and an empty line, so END is the last line but one and is still
            // found.
            add("END and one empty line", file(header + QByteArrayList {"1,10,20", "2,30,40", "END", ""}),
                {step1, step2});
            // The first field needs to contain END, not equal it.
            add("END inside the first field", file(header + QByteArrayList {"1,10,20", "xENDx,,"}), {step1});
            add("no END line: last two lines are not steps",
                file(header + QByteArrayList {"1,10,20", "2,30,40", "3,50,60"}), {step1});
            // The last line is END, so the earlier one is taken as an ordinary step with a single
            // field.
            add("END in the middle does not stop",
                file(header + QByteArrayList {"1,10,20", "END", "2,30,40", "END"}),
                {step1, fields(QStringLiteral("END")), step2});
            // The last two lines are x and y, so END is out of reach: x and y are dropped, and END
            // stays as a step.
            add("two lines after END", file(header + QByteArrayList {"1,10,20", "END", "x", "y"}),
                {step1, fields(QStringLiteral("END"))});
            // The comma between the quotes splits as well, giving four fields with the quote
            // characters kept in the second and third.
            add("quotes do not protect a comma",
                file(header + QByteArrayList {"1,\"1,2\",20", "END"}),
                {fields(QStringLiteral("1,\"1,2\",20"))});

            // The header with some lines replaced, and no steps.
            using Changes = std::initializer_list<std::pair<int, QByteArray>>;
            // Replaces header lines by their index from 0 and expects no steps, so a case shows
            // the effect of its changed lines alone.
            const auto headerCase = [&](const char *name, Changes changes, const QString &description, int delay,
                                        int devices, const QStringList &addressList) {
                QByteArrayList lines = header + QByteArrayList {"END"};
                for (const auto &[line, text] : changes)
                    lines[line] = text;
                QTest::addRow("%s %s", name, ending)
                    << file(lines) << description << delay << devices << addressList << Rows {};
            };
            // The keyword may have other characters around it in the first field, and the value is
            // the second field alone, so " slow" is lost.
            headerCase("description with a comma", {{1, "#DESCRIPTION:,Wave, slow"}}, "Wave", 100, 2, addresses);
            // The single byte 0xFC is u-umlaut in Latin-1 but not valid UTF-8, so decoding the
            // file as UTF-8 would fail here.
            headerCase("description in Latin-1", {{1, "DESCRIPTION,Gr\xfcn"}}, "Gr\u00fcn", 100, 2, addresses);
            // The zero byte is appended as a char because a string literal would end there. The
            // rest of that line is skipped, yet the delay line after it is still read.
            headerCase("zero byte ends the line", {{1, QByteArray("DESCRIPTION,Wa") + '\0' + "ve,x"}}, "Wa", 100, 2,
                       addresses);
            // Delay and device count held to the animation's ranges, never
            // cut to 8 bits.
            headerCase("delay 300", {{2, "DELAY,300"}}, "Wave", 255, 2, addresses);
            headerCase("delay 20", {{2, "DELAY,20"}}, "Wave", 50, 2, addresses);
            headerCase("delay with spaces", {{2, "DELAY, 120 ,"}}, "Wave", 120, 2, addresses);
            headerCase("negative delay", {{2, "DELAY,-5"}}, "Wave", 50, 2, addresses);
            // Too large for a 64-bit integer but still made of digits, so it is clamped like 300
            // and not refused as a non-number.
            headerCase("delay past 64 bits", {{2, "DELAY,99999999999999999999"}}, "Wave", 255, 2, addresses);
            // Cut to 8 bits, 257 would become 1, a valid count that would hide the error; clamping
            // gives 12.
            headerCase("devices 257", {{3, "DEVICES,257"}}, "Wave", 100, 12, addresses);
            headerCase("devices 13", {{3, "DEVICES,13"}}, "Wave", 100, 12, addresses);
            headerCase("no addresses after the keyword", {{4, "ADDRESSES"}}, "Wave", 100, 2, {QStringLiteral("old")});
            headerCase("lower-case keyword", {{1, "description,Other"}}, "old", 100, 2, addresses);
            // Without a comma there is no value field and the old delay stays. "DELAY," does have
            // one, an empty one, and the whole file is refused for it.
            headerCase("keyword without its value", {{2, "DELAY"}}, "Wave", 77, 2, addresses);
            headerCase("addresses missing", {{4, "3,7"}}, "Wave", 100, 2, {QStringLiteral("old")});
            // Each keyword counts on its own line only. With the two swapped neither is found, so
            // both presets stay.
            headerCase("DEVICES line before DELAY", {{2, "DEVICES,5"}, {3, "DELAY,200"}}, "Wave", 77, 9, addresses);
        }

        // Lone carriage returns do not end lines: the file is one line.
        QTest::newRow("CR only") << (header + QByteArrayList {"1,10,20", "END"}).join('\r') + '\r' << "old" << 77
                                 << 9 << QStringList {QStringLiteral("old")} << Rows {};
        // A file that ends inside the header is no failure: the lines present are applied, the
        // others keep their presets.
        QTest::newRow("fewer than five lines") << QByteArray("Title\nDESCRIPTION,Short\nDELAY,60\n") << "Short" << 60
                                               << 9 << QStringList {QStringLiteral("old")} << Rows {};
        QTest::newRow("empty file") << QByteArray() << "old" << 77 << 9 << QStringList {QStringLiteral("old")}
                                    << Rows {};
    }
    void readFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, description);
        QFETCH(int, delay);
        QFETCH(int, devices);
        QFETCH(QStringList, addresses);
        QFETCH(Rows, rows);

        CSVReader reader;
        preset(reader);
        const QString path = write(content);
        // Every row must be read successfully, the empty file and the one without line feeds
        // included; refusals have their own test.
        QVERIFY(reader.readFile(path));
        QCOMPARE(reader.fileName, path);
        QCOMPARE(reader.description, description);
        QCOMPARE(int(reader.delay), delay);
        QCOMPARE(int(reader.devices), devices);
        QCOMPARE(reader.addresses, addresses);
        QCOMPARE(reader.rows, rows);
    }

    // A second file replaces the steps and the file name, but header members
    // only where it has their keyword line.
    void secondFileKeepsMissingHeaders()
    {
        CSVReader reader;
        const QString first = write(header.join('\n') + "\n1,10,20\nEND\n");
        const QString second = write("T\nDESCRIPTION,Next\nnothing\nDEVICES,1\nnothing\nH\n5,1\nEND\n");
        QVERIFY(reader.readFile(first));
        QVERIFY(reader.readFile(second));
        QCOMPARE(reader.fileName, second);
        QCOMPARE(reader.description, QStringLiteral("Next"));
        QCOMPARE(int(reader.delay), 100);
        QCOMPARE(int(reader.devices), 1);
        QCOMPARE(reader.addresses, (QStringList {QStringLiteral("3"), QStringLiteral("7\n")}));
        QCOMPARE(reader.rows, (Rows {{QStringLiteral("5"), QStringLiteral("1\n")}}));
    }

    // A refused file changes nothing, the file name included: a delay or
    // device count that is not a number, more steps than an animation holds,
    // a file past the size limit. Reading stops at the limit.
    void refusedContent_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("refusal");
        // Adds a valid step and END, so the replaced line is the one reason left to refuse the
        // file.
        const auto withHeader = [](int line, const QByteArray &text) {
            QByteArrayList lines = header + QByteArrayList {"1,10,20", "END"};
            lines[line] = text;
            return lines.join('\n') + '\n';
        };
        // The leading digits do not count as 12; the value has to be a number as a whole.
        QTest::newRow("delay with letters") << withHeader(2, "DELAY,12ms") << "DELAY \"12ms\" is not a whole number";
        QTest::newRow("empty delay") << withHeader(2, "DELAY,") << "DELAY \"\" is not a whole number";
        QTest::newRow("devices in hex") << withHeader(3, "DEVICES,0x2") << "DEVICES \"0x2\" is not a whole number";

        QByteArrayList steps;
        for (int i = 1; i <= 256; ++i)
            steps.append(QByteArray::number(i) + ",1,2");
        QTest::newRow("256 steps") << (header + steps + QByteArrayList {"END"}).join('\n') + '\n'
                                   << "more than 255 steps";
        // 256 steps without an END line: the last two lines are no steps.
        QTest::newRow("258 lines without END") << (header + steps + QByteArrayList {"x", "y"}).join('\n')
                                               << "more than 255 steps";
        // The run of x alone fills the limit of 1024 * 1024 = 1048576 bytes; the 79 bytes of
        // header in front push the file over it.
        QTest::newRow("one line past the size") << header.join('\n') + '\n' + QByteArray(1024 * 1024, 'x')
                                                << "the file is larger than 1048576 bytes";
    }
    void refusedContent()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, refusal);
        CSVReader reader;
        // A successful read first gives the reader known values, which the refused file must leave
        // in place.
        const QString earlier = write(header.join('\n') + "\n1,10,20\nEND\n");
        QVERIFY(reader.readFile(earlier));
        QString why;
        // The second argument receives the reason for a refusal. It is optional, as other tests
        // call without it.
        QVERIFY(!reader.readFile(write(content), &why));
        QCOMPARE(why, refusal);
        QCOMPARE(reader.fileName, earlier);
        QCOMPARE(reader.description, QStringLiteral("Wave"));
        QCOMPARE(int(reader.delay), 100);
        QCOMPARE(int(reader.devices), 2);
        QCOMPARE(reader.rows.size(), 1);
    }

    // 255 steps are the most an animation holds; a file of them is read.
    void mostSteps()
    {
        QByteArrayList steps;
        for (int i = 1; i <= 255; ++i)
            steps.append(QByteArray::number(i) + ",1,2");
        CSVReader reader;
        QVERIFY(reader.readFile(write((header + steps + QByteArrayList {"END"}).join('\n') + '\n')));
        QCOMPARE(reader.rows.size(), 255);
    }

    // A path that cannot be opened changes nothing, the file name included.
    void unreadableFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << dir.filePath(QStringLiteral("missing.csv"));
        // This path exists but cannot be opened for reading as a file, unlike the missing one.
        QTest::newRow("folder") << dir.path();
    }
    void unreadableFile()
    {
        QFETCH(QString, path);
        CSVReader reader;
        const QString earlier = write(header.join('\n') + "\n1,10,20\nEND\n");
        QVERIFY(reader.readFile(earlier));
        QVERIFY(!reader.readFile(path));
        QCOMPARE(reader.fileName, earlier);
        QCOMPARE(reader.description, QStringLiteral("Wave"));
        QCOMPARE(reader.rows.size(), 1);
    }

    // Edits from the animation tab reach only existing entries.
    void edits()
    {
        CSVReader reader;
        reader.addresses = {QStringLiteral("3"), QStringLiteral("7")};
        reader.rows = {{QStringLiteral("1")}};
        // -1 and 2 lie just outside the two addresses; for the single step below, -1 and 1 do the
        // same.
        for (int index : {-1, 2})
            reader.setHeaderField(index, QStringLiteral("9"));
        for (int index : {-1, 1})
            reader.setRow({QStringLiteral("9")}, index);
        QCOMPARE(reader.addresses, (QStringList {QStringLiteral("3"), QStringLiteral("7")}));
        QCOMPARE(reader.rows, (Rows {{QStringLiteral("1")}}));

        reader.setHeaderField(1, QStringLiteral("12"));
        reader.appendRow({QStringLiteral("2"), QStringLiteral("5")});
        // Replaces the whole step, so its number of fields may change, here from one to two.
        reader.setRow({QStringLiteral("1"), QStringLiteral("200")}, 0);
        QCOMPARE(reader.addresses, (QStringList {QStringLiteral("3"), QStringLiteral("12")}));
        QCOMPARE(reader.rows, (Rows {{QStringLiteral("1"), QStringLiteral("200")},
                                     {QStringLiteral("2"), QStringLiteral("5")}}));
    }
};

// Runs without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TstCSVReader)
#include "tst_csvreader.moc"
