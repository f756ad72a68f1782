// The devices dialog: rows of device and channel, Save binds each to the
// first free applet of that device by key, resumes it, and refuses channels
// that a bound applet already uses.
#include "applet/ApplicationFont.h"
#include "tests/tools/BoardPageBench.h"
#include "tests/support/FormCheck.h"
#include "ui_DevicesDlg.h"

#include <QAction>
#include <QTableWidget>
#include <QtTest>

// Each test gets a fresh bench from init(). Devices are added through the dialog, Save is clicked,
// and the outcome is read from the bound applets, written as name=EEPROM/SPI channel.
class TstDevicesDlg : public QObject
{
    Q_OBJECT

    std::unique_ptr<BoardPageBench> bench;
    // Both pointers belong to the bench, so they are valid between init() and cleanup() only.
    DevicesDlg *dialog() const { return bench->devices; }
    QTableWidget *table() const { return bench->devices->ui->tableWidget; }
    // Gives the rows as device@channel from top to bottom, the same form that the data of save()
    // uses.
    QStringList rows() const
    {
        QStringList list;
        for (int r = 0; r < table()->rowCount(); ++r)
            list.append(table()->item(r, 0)->text() + QLatin1Char('@') + table()->item(r, 1)->text());
        return list;
    }

private slots:
    void initTestCase()
    {
        BoardPageBench::quietLogs();
        ApplicationFont::install();
    }
    void init()
    {
        bench = std::make_unique<BoardPageBench>();
        QVERIFY(bench->start());
    }
    // Ends the old bench before init() builds the next. Assigning a new one over it would
    // construct the second while the first still existed, and bindings() and chip() are static
    // lookups that are not tied to one bench.
    void cleanup() { bench.reset(); }

    void form()
    {
        QCOMPARE(dialog()->windowTitle(), QStringLiteral("Add custom device"));
        QCOMPARE(dialog()->objectName(), QStringLiteral("DevicesDlg"));
        QCOMPARE(table()->columnCount(), 2);
        QCOMPARE(table()->horizontalHeaderItem(0)->text(), QStringLiteral("Device"));
        QCOMPARE(table()->horizontalHeaderItem(1)->text(), QStringLiteral("SPI channel"));
        QCOMPARE(table()->rowCount(), 0);
        QCOMPARE(DevicesDlg::deviceChoices().size(), 10);
    }

    // Every text of the dialog fits its widget in the program's font.
    void textsFit()
    {
        // Without the program's font the measured widths would say nothing about the real dialog,
        // so the test is skipped rather than failed.
        if (const QString missing = FormCheck::fontMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QCOMPARE(FormCheck::clippedTexts(*dialog()), QStringList());
    }

    void save_data()
    {
        QTest::addColumn<QStringList>("added");   // device@channel
        QTest::addColumn<QStringList>("expected"); // bound applets
        // The one channel of a row is used for both EEPROM and SPI, so KXL40552@1 becomes 1/1.
        QTest::newRow("two KXL40552 in registry order")
            << QStringList { "KXL40552@1", "KXL40552@2" }
            << QStringList { "SpiBuck552_0=1/1", "SpiBuck552_1=2/2" };
        // Three rows meet two KXL40516 applets. The third stays unbound and does not fall through
        // to the TSSOP variants.
        QTest::newRow("KXL40516 never takes a package variant")
            << QStringList { "KXL40516@1", "KXL40516@2", "KXL40516@3" }
            << QStringList { "SpiBoost516_0=1/1", "SpiBoost516_1=2/2" };
        QTest::newRow("KXL40561SEPIC binds nothing") << QStringList { "KXL40561SEPIC@4" } << QStringList {};
        QTest::newRow("KXL40561 not the SEPIC applet")
            << QStringList { "KXL40561@4" } << QStringList { "SpiBoost561_0=4/4" };
        QTest::newRow("KXL40531 not the LC variant")
            << QStringList { "KXL40531@7" } << QStringList { "SpiBuck531_0=7/7" };
        QTest::newRow("empty table") << QStringList {} << QStringList {};
    }
    void save()
    {
        QFETCH(QStringList, added);
        QFETCH(QStringList, expected);
        for (const QString &row : added)
            QVERIFY(dialog()->addDevice(row.section(QLatin1Char('@'), 0, 0), row.section(QLatin1Char('@'), 1).toInt()));
        QCOMPARE(table()->rowCount(), added.size());
        dialog()->ui->pbSave->click();
        QCOMPARE(BoardPageBench::bindings(), expected);
        for (const QString &entry : expected) {
            TestChipApplet *applet = BoardPageBench::chip(entry.section(QLatin1Char('='), 0, 0));
            // Binding alone is not enough: the applet has to be active, resumed exactly once, and
            // reachable through a visible and enabled action.
            QVERIFY(applet->isActive());
            QCOMPARE(applet->refreshes, 1);
            QCOMPARE(QString::number(applet->eepromChannel) + QLatin1Char('/') + QString::number(applet->spiChannel),
                     entry.section(QLatin1Char('='), 1));
            QVERIFY(applet->action()->isVisible());
            QVERIFY(applet->action()->isEnabled());
        }
        // Save empties the table even when a row found no applet, as with the third KXL40516 or
        // the KXL40561SEPIC.
        QCOMPARE(table()->rowCount(), 0);
    }

    // An applet the board scan bound is passed over, and its channels are taken.
    void boundAppletsAndTheirChannels()
    {
        bench->link.sim->setValue("DIO12", "1");
        bench->placeDescriptor(4, 1, 1, 2); // SpiBuck552_0: EEPROM 4, SPI 3
        bench->resumeAll();
        QCOMPARE(BoardPageBench::bindings(), QStringList { "SpiBuck552_0=4/3" });

        // Channel 3 is the bound applet's SPI channel and 4 its EEPROM channel. Either one blocks
        // a new row, although the KXL40531 itself is still free.
        QVERIFY(!dialog()->addDevice(QStringLiteral("KXL40531"), 3));
        QVERIFY(!dialog()->addDevice(QStringLiteral("KXL40531"), 4));
        QVERIFY(dialog()->addDevice(QStringLiteral("KXL40552"), 6));
        dialog()->ui->pbSave->click();
        QCOMPARE(BoardPageBench::bindings(), (QStringList { "SpiBuck552_0=4/3", "SpiBuck552_1=6/6" }));
    }

    // A channel taken between Add and Save is refused at Save, with the reason.
    void channelTakenBeforeSave()
    {
        QVERIFY(dialog()->addDevice(QStringLiteral("KXL40552"), 5));
        // Done after addDevice(), which had accepted channel 5. Save therefore has to check the
        // channels again and can't rely on the check made at Add.
        ChipApplets::setChannels(BoardPageBench::chip(QStringLiteral("SpiBuck568_0")), 6, 5);
        dialog()->ui->pbSave->click();
        QCOMPARE(BoardPageBench::bindings(), QStringList { "SpiBuck568_0=6/5" });
        // The refused applet is not resumed either.
        QCOMPARE(BoardPageBench::chip(QStringLiteral("SpiBuck552_0"))->refreshes, 0);
        bool logged = false;
        // The refusal is a line of level -1 that names the applet holding the channel.
        for (const auto &line : bench->devicesLog->lines)
            logged |= line.first == -1 && line.second.contains(QLatin1String("SpiBuck568_0"));
        QVERIFY(logged);
    }

    void addRefusals_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("added");
        // Another device on channel 3 is refused because the row already in the table has it. The
        // valid channels end at 1 and 15, so 0 and 16 fail and 15 passes.
        QTest::newRow("same channel as a row") << 3 << false;
        QTest::newRow("channel 0") << 0 << false;
        QTest::newRow("channel 16") << 16 << false;
        QTest::newRow("free channel") << 15 << true;
    }
    void addRefusals()
    {
        QFETCH(int, channel);
        QFETCH(bool, added);
        QVERIFY(dialog()->addDevice(QStringLiteral("KXL40552"), 3));
        QCOMPARE(dialog()->addDevice(QStringLiteral("KXL40531"), channel), added);
        // A refused device leaves no partial row behind.
        QCOMPARE(table()->rowCount(), added ? 2 : 1);
        QCOMPARE(table()->item(0, 1)->textAlignment(), int(Qt::AlignCenter));
    }

    void doubleClickAndClose()
    {
        QVERIFY(dialog()->addDevice(QStringLiteral("KXL40552"), 1));
        QVERIFY(dialog()->addDevice(QStringLiteral("KXL40531"), 2));
        QVERIFY(dialog()->addDevice(QStringLiteral("KXL40537"), 3));
        // The signal is emitted directly, so no cell has to be on screen. Row 1 goes, and rows 0
        // and 2 keep their order.
        emit table()->cellDoubleClicked(1, 1);
        QCOMPARE(rows(), (QStringList { "KXL40552@1", "KXL40537@3" }));
        // Close drops the remaining rows without binding them, unlike Save.
        dialog()->ui->pbClose->click();
        QCOMPARE(table()->rowCount(), 0);
        QVERIFY(BoardPageBench::bindings().isEmpty());
    }
};

QTEST_MAIN(TstDevicesDlg)
#include "tst_devicesdlg.moc"
