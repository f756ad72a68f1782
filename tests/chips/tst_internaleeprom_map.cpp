// Chip internal-EEPROM maps: the CSV reader and its checks, the map file
// look-up, and the register descriptions built from the rows.
#include "chips/common/internal_eeprom.h"
#include "model/Register.h"
#include "tests/support/EepromCellMap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// MAP_FIXTURE_DIR has to be a string literal set by the build, because it is joined to the file
// name by placing the two literals side by side.
const QString fixture = QStringLiteral(MAP_FIXTURE_DIR "/demo_KXL40561_v1.0_e2p.csv");

// Counts the bits that carry the field's name, so an absent name gives 0. It does not check that
// the bits are adjacent or where they start; callers pair it with indexOfField() to pin the lowest
// bit as well.
int fieldWidth(const Register &reg, const QString &field)
{
    int n = 0;
    for (int i = 0; i < reg.size(); ++i)
        n += reg.bitAt(i)->fieldName() == field ? 1 : 0;
    return n;
}

} // namespace

// QTest::addColumn and QFETCH carry the map in test data through the meta-type system, which has
// to know the type. The macro must stand at global scope, outside the namespace above.
Q_DECLARE_METATYPE(InternalEepromMap)

class TstInternalEepromMap : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Writes the bytes as given, without text translation, so that CR LF and a BOM reach the
    // reader unchanged. The file is closed when the local QFile goes out of scope, so the content
    // is on disk before the caller opens the path. Writing a name again replaces the old content,
    // which lets every data row reuse one file name. An empty path means the file could not be
    // opened.
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(content);
        return path;
    }

private slots:
    void initTestCase()
    {
        // A failure here stops the whole test case, as write() depends on the directory.
        QVERIFY(dir.isValid());
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*=false"));
    }

    // The fixture (CR LF, a trailing line of empty cells) into registers
    // whose fields sit where its rows say, with their widths and access.
    void fixtureLoadsIntoMatchingRegisters()
    {
        InternalEepromMap map;
        QString error;
        QVERIFY2(internal_eeprom::readCsv(fixture, map, &error), qPrintable(error));
        QCOMPARE(map.bitWidth, 20);
        QCOMPARE(map.rowCount(), 8);
        QCOMPARE(map.address, QList<int>({ 0, 0, 1, 1, 1, 2, 10, 10 }));
        QCOMPARE(map.writeAccess.at(2), QStringLiteral("Customer RW")); // no CR kept

        QStringList descriptions;
        QVERIFY(internal_eeprom::createRegisters(descriptions, map));
        // The eight rows form four runs of equal addresses (0, 1, 2 and 10), and each run becomes
        // one register.
        QCOMPARE(descriptions.size(), 4);
        const QStringList adr = { "00", "01", "02", "0a" };
        // The row index is not reset per register: register 0 uses rows 0 and 1, register 1 rows 2
        // to 4, register 2 row 5, register 3 rows 6 and 7. The comparison after the loops then
        // proves that no row was left without a register.
        int row = 0;
        for (int r = 0; r < descriptions.size(); ++r) {
            Register reg;
            reg.setDescription(descriptions.at(r));
            // Every register has the full map width, also where its rows cover fewer bits, because
            // fillers take up the rest.
            QCOMPARE(reg.size(), 20);
            QCOMPARE(reg.attribute(QStringLiteral("adr")), adr.at(r));
            for (; row < map.rowCount() && QString::number(map.address.at(row), 16)
                                                   .rightJustified(2, u'0') == adr.at(r);
                 ++row) {
                const QString name = map.name.at(row);
                // A field's index in the register must equal its lsb. This holds only if each gap
                // below it is filled with exactly the right number of bits; a filler one bit short
                // would shift every field above it.
                QCOMPARE(reg.indexOfField(name), map.lsb.at(row));
                QCOMPARE(fieldWidth(reg, name), map.msb.at(row) - map.lsb.at(row) + 1);
                QCOMPARE(reg.bitAt(map.lsb.at(row))->attribute(QStringLiteral("wr_access")),
                         map.writeAccess.at(row));
            }
        }
        QCOMPARE(row, map.rowCount());

        // Address 1 in full: fillers in the gaps and above, numbered per address.
        QCOMPARE(descriptions.at(1),
                 QStringLiteral("\n@register @adr=01;"
                                "\n@field=vset_lo[3:0] @wr_access=Customer RW;"
                                "\n@field=dummy1x0 @wr_access=Customer RW;"
                                "\n@field=vset_hi[9:5] @wr_access=Customer RW;"
                                "\n@field=dummy1x1[10:11] @wr_access=Customer RW;"
                                "\n@field=fault_en @wr_access=Customer RW;"
                                "\n@field=dummy1x2[19:13] @wr_access=Customer RW;"));
        // Parsing the text again shows that Register reads the fillers as ordinary fields, from
        // the lowest bits up: 4 + 1 + 5 + 2 + 1 + 7 = 20 bits.
        Register reg;
        reg.setDescription(descriptions.at(1));
        QCOMPARE(reg.fieldNames(),
                 QStringList({ "vset_lo", "dummy1x0", "vset_hi", "dummy1x1", "fault_en", "dummy1x2" }));
    }

    void acceptedFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("rows");

        // An empty file is read successfully and leaves width 0 and no rows, so a true result
        // alone does not promise a usable width.
        QTest::newRow("empty file") << QByteArray() << 0 << 0;
        QTest::newRow("header only") << QByteArray("bit width,16\naddress,msb,lsb,name,write access\n")
                                     << 16 << 0;
        // The header cells are compared without regard to case, and a column after the fifth is
        // ignored.
        QTest::newRow("any case, sixth column")
            << QByteArray("BIT WIDTH,16\nAddress,MSB,Lsb,NAME,Write Access,comment\n3,15,0,a,X,note\n")
            << 16 << 1;
        // The largest width allowed; bit 255 is then the highest msb that fits.
        QTest::newRow("width 256") << QByteArray("bit width,256\naddress,msb,lsb,name,write access\n"
                                                 "0,255,0,wide,X\n")
                                   << 256 << 1;
        // The smallest width allowed, with a last line that has no line end and must still count
        // as a row.
        QTest::newRow("width 1") << QByteArray("bit width,1\naddress,msb,lsb,name,write access\n0,0,0,b,X")
                                 << 1 << 1;
        // The BOM must not become part of the first cell, or "bit width" would not match. Its
        // literal is kept apart from the next one because a hex escape takes in every hex digit
        // after it, and the b of "bit" is one. The blank line and the row of empty cells are
        // skipped, which leaves two rows.
        QTest::newRow("CR LF, BOM, blank lines")
            << QByteArray("\xEF\xBB\xBF" "bit width,8\r\naddress,msb,lsb,name,write access\r\n\r\n"
                          "1,3,0,a,X\r\n,,,,\r\n1,7,4,b,X\r\n")
            << 8 << 2;
        // Rows need not start at bit 0; the missing bits 3:0 become a filler when the description
        // is built.
        QTest::newRow("gap below the first row") << QByteArray("bit width,8\naddress,msb,lsb,name,write access\n"
                                                               "1,7,4,b,X\n")
                                                 << 8 << 1;
    }
    void acceptedFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, width);
        QFETCH(int, rows);
        const QString path = write(QStringLiteral("accepted.csv"), content);
        InternalEepromMap map;
        QString error;
        QVERIFY2(internal_eeprom::readCsv(path, map, &error), qPrintable(error));
        QVERIFY(error.isEmpty());
        QCOMPARE(map.bitWidth, width);
        QCOMPARE(map.rowCount(), rows);
    }

    // A bad file is refused with its name and the line; nothing crashes on
    // rows with missing fields.
    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");

        const QByteArray head = "bit width,16\naddress,msb,lsb,name,write access\n";
        QTest::newRow("first row name") << QByteArray("width,16\n") << 1
                                        << "Unexpected column name on first row - expected 'bit width' "
                                           "in first column and number in second column";
        // The message column may hold just a part of the text, as the test looks for it anywhere
        // in the error.
        QTest::newRow("first row one field") << QByteArray("bit width\n") << 1
                                             << "Unexpected column name on first row";
        QTest::newRow("width 0") << QByteArray("bit width,0\n") << 1
                                 << "Bit width out of bounds (|> 0 && < 257| bits";
        QTest::newRow("width 257") << QByteArray("bit width,257\n") << 1 << "Bit width out of bounds";
        QTest::newRow("width not a number") << QByteArray("bit width,x\n") << 1 << "Bit width out of bounds";
        QTest::newRow("legend of four") << QByteArray("bit width,16\naddress,msb,lsb,name\n") << 2
                                        << "Unexpected number of columns - expected 5";
        QTest::newRow("legend msb lsb swapped")
            << QByteArray("bit width,16\naddress,lsb,msb,name,write access\n") << 2
            << "Column names are incorrect - legend expected on second row is address, msb, lsb, "
               "name, write access";
        QTest::newRow("row of three") << head + "1,3,0\n" << 3 << "Unexpected number of columns - expected 5";
        QTest::newRow("row of one") << head + "1,3,0,a,X\n7\n" << 4
                                    << "Unexpected number of columns - expected 5";
        // Addresses are read as decimal, although the descriptions print them in hex.
        QTest::newRow("address not decimal") << head + "0x10,3,0,a,X\n" << 3
                                             << "Column 'address' holds '0x10'";
        QTest::newRow("msb empty") << head + "1,,0,a,X\n" << 3 << "Column 'msb' holds ''";
        QTest::newRow("lsb negative") << head + "1,3,-1,a,X\n" << 3 << "Column 'lsb' holds '-1'";
        QTest::newRow("name with digit first") << head + "1,3,0,1a,X\n" << 3
                                               << "Field name '1a' is not an identifier";
        QTest::newRow("name with blank") << head + "1,3,0,a b,X\n" << 3 << "is not an identifier";
        QTest::newRow("name with bracket") << head + "1,3,0,a[2],X\n" << 3 << "is not an identifier";
        QTest::newRow("name empty") << head + "1,3,0,,X\n" << 3 << "Field name '' is not an identifier";
        // Names of this form are generated for gaps, so a real field with one could clash with a
        // generated filler.
        QTest::newRow("filler name") << head + "1,3,0,dummy1x0,X\n" << 3 << "kept for filler fields";
        // The access text is copied into "@wr_access=...;", where ';' ends the entry. This
        // character and the '@' and '=' of the next two cases are part of the description's own
        // syntax, so they are refused in the file.
        QTest::newRow("access with ;") << head + "1,3,0,a,Customer;RW\n" << 3
                                       << "Write access 'Customer;RW' holds the character ';'";
        QTest::newRow("access with @") << head + "1,3,0,a,x @readonly\n" << 3 << "holds the character '@'";
        QTest::newRow("access with =") << head + "1,3,0,a,x=1\n" << 3 << "holds the character '='";
        QTest::newRow("lsb above msb") << head + "1,2,3,a,X\n" << 3
                                       << "Bits 2:3 do not fit a register of 16 bits";
        // With 16 bits the highest bit is 15, so an msb equal to the width is already one too
        // high.
        QTest::newRow("msb at width") << head + "1,16,0,a,X\n" << 3 << "Bits 16:0 do not fit";
        // Both rows claim bit 7: a shared border bit is enough for an overlap.
        QTest::newRow("overlap") << head + "1,7,0,a,X\n1,9,7,b,X\n" << 4
                                 << "Bits 9:7 overlap bits 7:0 of the row before";
        QTest::newRow("same bits twice") << head + "1,3,0,a,X\n1,3,0,b,X\n" << 4 << "overlap";
        // These rows share no bit; their order alone is refused. Building fillers walks upwards
        // from one row to the next and relies on rising bits.
        QTest::newRow("falling rows") << head + "1,7,4,a,X\n1,3,0,b,X\n" << 4
                                      << "Rows of address 1 must rise from the lowest bits";
        // Registers are built per run of equal addresses, so a split address would otherwise give
        // two registers with the same address.
        QTest::newRow("address split") << head + "1,3,0,a,X\n2,3,0,b,X\n1,7,4,c,X\n" << 5
                                       << "Rows of address 1 must follow one another (the first is on line 3)";
        QTest::newRow("name twice") << head + "1,3,0,a,X\n1,7,4,a,X\n" << 4
                                    << "Field name 'a' appears twice at address 1";
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, line);
        QFETCH(QString, message);
        const QString path = write(QStringLiteral("bad_map.csv"), content);
        InternalEepromMap map;
        QString error;
        QVERIFY(!internal_eeprom::readCsv(path, map, &error));
        // The error must open with the path and the 1-based line, so that a user can find the
        // faulty row; the wording is checked separately below.
        QVERIFY2(error.startsWith(QStringLiteral("%1, line %2: ").arg(path).arg(line)), qPrintable(error));
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void rowsBeforeAnErrorStay()
    {
        const QString path = write(QStringLiteral("late_error.csv"),
                                   "bit width,8\naddress,msb,lsb,name,write access\n0,3,0,a,X\n0,7,4,b,X\n"
                                   "1,9,0,c,X\n");
        InternalEepromMap map;
        QVERIFY(!internal_eeprom::readCsv(path, map));
        QCOMPARE(map.rowCount(), 2);
    }

    void missingFileIsRefused()
    {
        InternalEepromMap map;
        QString error;
        const QString path = dir.filePath(QStringLiteral("absent.csv"));
        QVERIFY(!internal_eeprom::readCsv(path, map, &error));
        // No line was read, so the error names just the path.
        QVERIFY(error.startsWith(path));
    }

    // The file is looked up by device and release name in "eeprom" below the
    // current directory.
    void loadMapFindsTheFile()
    {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        // QVERIFY and QCOMPARE leave the function on failure, so the guard is what restores the
        // process-wide current directory for later tests. Being declared after the temporary
        // directory, it also runs before that directory is removed.
        auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });

        InternalEepromMap map;
        QString fileName;
        QString error;
        QVERIFY(!internal_eeprom::loadMap(15, 0, map, fileName, &error)); // no directory
        // A missing file gives false with an empty error, which sets it apart from a file that was
        // found but refused.
        QVERIFY(error.isEmpty());
        QVERIFY(fileName.isEmpty());

        QVERIFY(QDir(work.path()).mkdir(QStringLiteral("eeprom")));
        QVERIFY(!internal_eeprom::loadMap(15, 0, map, fileName, &error)); // no file
        QVERIFY(error.isEmpty());

        // The look-up ignores case and accepts other text before and after the key. The .txt copy
        // has the exact key but the wrong extension; of the two CSV files that match, the one
        // first by name is expected.
        QVERIFY(QFile::copy(fixture, QStringLiteral("eeprom/xKXL40561_V1.0_E2P_rev2.CSV")));
        QVERIFY(QFile::copy(fixture, QStringLiteral("eeprom/KXL40561_v1.0_e2p.txt")));
        QVERIFY(QFile::copy(fixture, QStringLiteral("eeprom/yKXL40561_v1.0_e2p.csv")));
        QVERIFY(internal_eeprom::loadMap(15, 0, map, fileName, &error));
        QCOMPARE(fileName, QStringLiteral("xKXL40561_V1.0_E2P_rev2.CSV"));
        QCOMPARE(map.rowCount(), 8);

        // Another release has no file; a refused file names itself.
        fileName.clear();
        QVERIFY(!internal_eeprom::loadMap(15, 1, map, fileName, &error));
        QVERIFY(fileName.isEmpty());
        QFile bad(QStringLiteral("eeprom/KXL40552_v1.2_e2p.csv"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("bit width,300\n");
        // Closing flushes the bytes; otherwise loadMap() could read an empty file, which counts as
        // valid.
        bad.close();
        InternalEepromMap other;
        QVERIFY(!internal_eeprom::loadMap(2, 2, other, fileName, &error));
        // The file name is set even when the file is refused, so the caller can tell which file
        // was at fault.
        QCOMPARE(fileName, QStringLiteral("KXL40552_v1.2_e2p.csv"));
        QVERIFY2(error.startsWith(QStringLiteral("eeprom/KXL40552_v1.2_e2p.csv, line 1: ")),
                 qPrintable(error));
        QCOMPARE(internal_eeprom::fileKey(16, 2), QStringLiteral("KXL40561SEPIC_v1.2_e2p"));
        // Numbers without a known device or release give "undefined" for that part rather than an
        // error.
        QCOMPARE(internal_eeprom::fileKey(6, 7), QStringLiteral("undefined_undefined_e2p"));
    }

    void descriptions_data()
    {
        using Row = EepromCellRow;
        QTest::addColumn<InternalEepromMap>("map");
        QTest::addColumn<QString>("expected");

        // Bit 4 lies between A and B and becomes a one-bit filler without a range. Bits 8 to 11
        // lie below C and take C's access, not B's; a gap between rows is written low bit first.
        // Bits 15 to 13 lie above the last row and take its access, written high bit first.
        QTest::newRow("worked example")
            << eepromCellMap(16, { Row { 5, 3, 0, "A", "Customer" }, Row { 5, 7, 5, "B", "Customer" },
                           Row { 5, 12, 12, "C", "X" } })
            << "\n@register @adr=05;\n@field=A[3:0] @wr_access=Customer;"
               "\n@field=dummy5x0 @wr_access=Customer;\n@field=B[7:5] @wr_access=Customer;"
               "\n@field=dummy5x1[8:11] @wr_access=X;\n@field=C @wr_access=X;"
               "\n@field=dummy5x2[15:13] @wr_access=X;";
        QTest::newRow("one full row") << eepromCellMap(16, { Row { 10, 15, 0, "all", "X" } })
                                      << "\n@register @adr=0a;\n@field=all[15:0] @wr_access=X;";
        // The address is printed in hex (ff), while the filler's name carries it in decimal (255).
        QTest::newRow("one-bit top filler") << eepromCellMap(8, { Row { 255, 6, 0, "a", "X" } })
                                            << "\n@register @adr=ff;\n@field=a[6:0] @wr_access=X;"
                                               "\n@field=dummy255x0 @wr_access=X;";
        // Two hex digits are a minimum, not a limit: 256 is printed as 100.
        QTest::newRow("two-bit top filler") << eepromCellMap(8, { Row { 256, 5, 0, "a", "X" } })
                                            << "\n@register @adr=100;\n@field=a[5:0] @wr_access=X;"
                                               "\n@field=dummy256x0[7:6] @wr_access=X;";
        QTest::newRow("gap below the first row")
            << eepromCellMap(8, { Row { 1, 7, 4, "b", "Y" } })
            << "\n@register @adr=01;\n@field=dummy1x0[3:0] @wr_access=Y;\n@field=b[7:4] @wr_access=Y;";
    }
    void descriptions()
    {
        QFETCH(InternalEepromMap, map);
        QFETCH(QString, expected);
        QCOMPARE(internal_eeprom::registerDescription(0, map.rowCount() - 1, map), expected);
        Register reg;
        reg.setDescription(expected);
        // The size matches the map's width only if fields and fillers together cover each bit
        // once.
        QCOMPARE(reg.size(), map.bitWidth);
        for (int i = 0; i < map.rowCount(); ++i) {
            QCOMPARE(reg.indexOfField(map.name.at(i)), map.lsb.at(i));
            QCOMPARE(fieldWidth(reg, map.name.at(i)), map.msb.at(i) - map.lsb.at(i) + 1);
        }
    }

    void headerAloneWhenFirstIsAfterLast()
    {
        const InternalEepromMap map = eepromCellMap(8, { { 3, 7, 0, "a", "X" } });
        // An empty range still takes the address from the first row, and adds no filler for the
        // uncovered bits.
        QCOMPARE(internal_eeprom::registerDescription(0, -1, map), QStringLiteral("\n@register @adr=03;"));
    }

    // Grouping follows runs: a map built by hand may repeat an address.
    void createRegistersByRuns()
    {
        // readCsv() would refuse this order, but createRegisters() does not check it: addresses 1,
        // 2, 1 are three runs and give three registers. Filler numbers start at 0 again in each
        // run, so both registers of address 1 have a dummy1x0.
        const InternalEepromMap map = eepromCellMap(8, { { 1, 3, 0, "a", "X" }, { 2, 3, 0, "b", "X" },
                                                 { 1, 3, 0, "c", "X" } });
        QStringList descriptions;
        QVERIFY(internal_eeprom::createRegisters(descriptions, map));
        QCOMPARE(descriptions.size(), 3);
        QVERIFY(descriptions.at(0).endsWith(QStringLiteral("dummy1x0[7:4] @wr_access=X;")));
        QVERIFY(descriptions.at(2).endsWith(QStringLiteral("dummy1x0[7:4] @wr_access=X;")));
        QStringList none;
        QVERIFY(internal_eeprom::createRegisters(none, InternalEepromMap()));
        QVERIFY(none.isEmpty());
    }

    // Uneven lists (a map filled by hand) give descriptions of the whole rows only.
    void unevenMapDoesNotCrash()
    {
        InternalEepromMap map = eepromCellMap(8, { { 1, 3, 0, "a", "X" }, { 2, 3, 0, "b", "X" } });
        map.name.removeLast();
        // The lists now hold three addresses, one name and two of each other value, so row 0 is
        // the one row present in all of them.
        map.address << 3;
        QStringList descriptions;
        QVERIFY(internal_eeprom::createRegisters(descriptions, map));
        QCOMPARE(descriptions.size(), 1);
        QVERIFY(descriptions.first().startsWith(QStringLiteral("\n@register @adr=01;")));
        // Row 5 does not exist, so the address stays empty and nothing is read past the end of the
        // lists.
        QCOMPARE(internal_eeprom::registerDescription(5, 9, map), QStringLiteral("\n@register @adr=;"));
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TstInternalEepromMap)
#include "tst_internaleeprom_map.moc"
