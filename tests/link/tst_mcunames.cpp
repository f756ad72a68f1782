// Texts of the descriptor values and the device-code names.
#include "link/McuNames.h"

#include <QtTest>

// Drives the four lookups of McuNames from one table of rows. names_data() fills the table and Qt
// Test runs names() once for each row, so a new value needs only a new row. Numbers without a text
// of their own are expected to give "undefined", not an empty string.
class TstMcuNames : public QObject
{
    Q_OBJECT

private slots:
    void names_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("expected");

        QTest::newRow("release 0") << "release" << 0 << "v1.0";
        QTest::newRow("release 1") << "release" << 1 << "v1.1";
        QTest::newRow("release 2") << "release" << 2 << "v1.2";
        QTest::newRow("release 3") << "release" << 3 << "undefined";
        QTest::newRow("release -1") << "release" << -1 << "undefined";
        QTest::newRow("board 0") << "board" << 0 << "boost";
        QTest::newRow("board 1") << "board" << 1 << "buck";
        QTest::newRow("board 2") << "board" << 2 << "boost-buck";
        QTest::newRow("board 3") << "board" << 3 << "undefined";
        QTest::newRow("phase 0") << "phase" << 0 << "single";
        QTest::newRow("phase 1") << "phase" << 1 << "two";
        QTest::newRow("phase 2") << "phase" << 2 << "three";
        QTest::newRow("phase -5") << "phase" << -5 << "undefined";

        // Every device code: 6 to 11 are devices without a name of their own.
        const char *devices[] = { "KXL40516", "KXL40517", "KXL40552", "KXL40519", "KXL40531",
                                  "KXL40537", "undefined", "undefined", "undefined", "undefined",
                                  "undefined", "undefined", "KXL40589", "KXL40568", "KXL40574",
                                  "KXL40561", "KXL40561SEPIC", "undefined" };
        // The index in the array is the device code, so code 12 expects KXL40589 and code 16
        // KXL40561SEPIC. The bound 18 is the array's length and has to change with it.
        for (int code = 0; code < 18; ++code)
            QTest::addRow("device %d", code) << "device" << code << devices[code];
        QTest::newRow("device -1") << "device" << -1 << "undefined";
        QTest::newRow("device 255") << "device" << 255 << "undefined";
    }
    void names()
    {
        QFETCH(QString, table);
        QFETCH(int, value);
        QFETCH(QString, expected);
        const McuNames names;
        QString actual;
        // Any table name but these three ends in the device lookup, so a misspelt name in a row
        // would be checked against the wrong texts.
        if (table == QLatin1String("release"))
            actual = names.releaseName(value);
        else if (table == QLatin1String("board"))
            actual = names.boardTypeName(value);
        else if (table == QLatin1String("phase"))
            actual = names.phaseName(value);
        else
            actual = names.deviceName(value);
        QCOMPARE(actual, expected);
    }
};

// Only strings are compared, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TstMcuNames)
#include "tst_mcunames.moc"
