// The matrix-controller applet's "Status registers" page: the groups of banks
// 15 to 18 in their cells, the switch lists and flags with their bindings,
// the order the page is built and focused in, and, against simulated pixel
// devices, what its buttons read and how the page follows a read or an edit.
#include "app/ToolApplets.h"
#include "applet/AppletRegistry.h"
#include "link/PixelFrame.h"
#include "model/Register.h"
#include "pixelbus/L507.h"
#include "pixelbus/L507Readouts.h"
#include "pixelbus/L507Tables.h"
#include "tests/pixelbus/L507Banks.h"
#include "tests/pixelbus/L507Bench.h"
#include "tests/pixelbus/PixelToolBench.h"
#include "tests/support/FormCheck.h"
#include "tests/support/RegisteredApplet.h"
#include "tests/support/SimPixelChain.h"
#include "tests/support/Watchdog.h"
#include "tests/tools/SpiBench.h"
#include "ui_L507.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QtTest>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Two devices; the page works on the one at SA.
const QList<int> ChainAddresses = { 4, 5 };
constexpr int Address = 5;
constexpr int DeviceIndex = 1;  // chain index of the device at 5
constexpr int OtherIndex = 0;

const QStringList SwitchItems = { QStringLiteral("0. On/Off OK"), QStringLiteral("1. On/Off Failed"),
                                  QStringLiteral("2. Open"), QStringLiteral("3. Short") };

// What a layout item shows: a widget as its name, its text or title in
// quotes and its binding in angle brackets; a nested layout as its name with
// its items; a spacer as "spacer".
QString describe(QLayoutItem *item);

QString describeLayout(QLayout *layout)
{
    QStringList items;
    for (int i = 0; i < layout->count(); ++i)
        items << describe(layout->itemAt(i));
    return layout->objectName() + QLatin1Char('(') + items.join(QLatin1String(", ")) + QLatin1Char(')');
}

QString describe(QLayoutItem *item)
{
    if (QLayout *layout = item->layout())
        return layout->objectName();
    QWidget *widget = item->widget();
    if (!widget)
        return QStringLiteral("spacer");
    QString text;
    if (auto *label = qobject_cast<QLabel *>(widget))
        text = label->text();
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        text = button->text();
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        text = group->title();
    QString shown = widget->objectName();
    if (!text.isEmpty())
        shown += QStringLiteral(" \"%1\"").arg(text);
    // What the cell binds: the form's binding or a button's command, kept
    // apart where a screen reader's name was given, else its accessible
    // name.
    QString binding = widget->property("binding").toString();
    if (binding.isEmpty())
        binding = widget->property("command").toString();
    const QString bound = binding.isEmpty() ? widget->accessibleName() : binding;
    if (!bound.isEmpty())
        shown += QStringLiteral(" <%1>").arg(bound);
    return shown;
}

// Every item of a grid as "row,column[ rows x columns]: item", row by row.
QStringList gridCells(QGridLayout *grid)
{
    QList<std::pair<std::pair<int, int>, QString>> cells;
    for (int i = 0; i < grid->count(); ++i) {
        int row, column, rows, columns;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        QString where = QStringLiteral("%1,%2").arg(row).arg(column);
        if (rows != 1 || columns != 1)
            where += QStringLiteral(" %1x%2").arg(rows).arg(columns);
        cells.append({ { row, column }, where + QStringLiteral(": ") + describe(grid->itemAt(i)) });
    }
    std::sort(cells.begin(), cells.end());
    QStringList shown;
    for (const auto &cell : cells)
        shown << cell.second;
    return shown;
}

} // namespace

class TstL507Status : public QObject
{
    Q_OBJECT

    L507Bench bench { ChainAddresses };
    SpiBench &link = bench.link;
    const std::shared_ptr<SimPixelChain> chain = bench.chain;

    L507 &applet() { return *registeredApplet<L507>(); }
    Ui::L507 &ui() { return *registeredApplet<L507>()->ui; }

    int framesSoFar() const { return int(chain->frames().size()); }

    // The banks read by the frames sent since `before`; a frame that is no
    // bank read of the device at SA counts as -1.
    QList<int> banksReadSince(int before)
    {
        QList<int> banks;
        for (const QByteArray &frame : chain->frames().mid(before)) {
            const SimPixelChain::Header header = SimPixelChain::header(frame);
            const bool bankRead = header.slave == Address && header.type == int(PixelFrame::BankRead);
            banks << (bankRead ? header.id : -1);
        }
        return banks;
    }

    // The bank the device at SA holds, then a click on the page's button.
    void readFromDevice(QPushButton *button, int bankNumber, quint32 value)
    {
        chain->setBank(DeviceIndex, bankNumber, value);
        const int before = framesSoFar();
        button->click();
        QCOMPARE(banksReadSince(before), QList<int> { bankNumber });
    }

    // What every check box, list and line edit of the page shows.
    QStringList pageState()
    {
        QStringList state;
        for (QWidget *widget : ui().status->findChildren<QWidget *>()) {
            if (auto *box = qobject_cast<QCheckBox *>(widget))
                state << widget->objectName() + (box->isChecked() ? QStringLiteral(" ticked") : QString());
            else if (auto *list = qobject_cast<QComboBox *>(widget))
                state << widget->objectName() + QLatin1Char(' ') + list->currentText();
            else if (auto *edit = qobject_cast<QLineEdit *>(widget))
                state << widget->objectName() + QLatin1Char(' ') + edit->text();
        }
        return state;
    }

    QList<CustomControls::ComboBox *> switchBoxes()
    {
        return { ui().cmREG0F_1_0,   ui().cmREG0F_3_2,   ui().cmREG0F_5_4,   ui().cmREG0F_7_6,
                 ui().cmREG0F_9_8,   ui().cmREG0F_11_10, ui().cmREG0F_13_12, ui().cmREG0F_15_14,
                 ui().cmREG0F_17_16, ui().cmREG0F_19_18, ui().cmREG0F_21_20, ui().cmREG0F_23_22 };
    }

private slots:
    void initTestCase()
    {
        QVERIFY(bench.start());
        QVERIFY(applet().set(QStringLiteral("SA"), Address));
        // The other device holds something in every bank, so a read of the
        // wrong device shows.
        for (int n = 15; n <= 18; ++n)
            chain->setBank(OtherIndex, n, 0xFFFFFF);
    }

    void cleanupTestCase() { appletRegistry.deleteAll(); }

    void init() { link.sim->clearReceived(); }

    // --- the page as built ---------------------------------------------------

    void cells_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("page") << QStringLiteral("gridLayout_32")
                              << QStringList { QStringLiteral("0,0: gridLayout_31"),
                                               QStringLiteral("1,0: grI2C_EEPROM_11 \"Register Bank\""),
                                               QStringLiteral("2,0: spacer") };
        QTest::newRow("slave settings row")
            << QStringLiteral("gridLayout_31")
            << QStringList { QStringLiteral("0,0: grI2C_EEPROM_19 \"Slave settings\""),
                             QStringLiteral("0,1: btWriteEEPROM_50 \"Read All\" <Read_all2()>"),
                             QStringLiteral("0,2: spacer") };
        QTest::newRow("slave settings") << QStringLiteral("gridLayout_29")
                                        << QStringList { QStringLiteral("0,0: label_140 \"SA\""),
                                                         QStringLiteral("0,1: leW_BANK_SA_3 <SA>") };
        QTest::newRow("register bank") << QStringLiteral("gridLayout_30")
                                       << QStringList { QStringLiteral("0,0: label_55 \"Register bank - read\""),
                                                        QStringLiteral("1,0: gbReg10_2 \"REG15\""),
                                                        QStringLiteral("2,0: gbReg10 \"REG16\""),
                                                        QStringLiteral("3,0: gbReg11 \"REG17\""),
                                                        QStringLiteral("4,0: gbReg01_3 \"REG18\"") };
        QTest::newRow("REG15") << QStringLiteral("gridLayout_14")
                               << QStringList { QStringLiteral("0,0: gridLayout_15"),
                                                QStringLiteral("0,1: pbBoard_readReg0F \"Read\" <Read_REG_15()>") };
        QStringList switches;
        const char *const cellLayouts[] = { "verticalLayout",    "verticalLayout_2",  "verticalLayout_3",
                                            "verticalLayout_4",  "verticalLayout_5",  "verticalLayout_6",
                                            "verticalLayout_12", "verticalLayout_11", "verticalLayout_10",
                                            "verticalLayout_9",  "verticalLayout_8",  "verticalLayout_7" };
        // Switches 1 to 6 in row 0, 7 to 12 in row 1.
        for (int n = 1; n <= 12; ++n) {
            switches << QStringLiteral("%1,%2: %3")
                            .arg((n - 1) / 6)
                            .arg((n - 1) % 6)
                            .arg(QLatin1String(cellLayouts[n - 1]));
        }
        QTest::newRow("switch cells") << QStringLiteral("gridLayout_15") << switches;
        QTest::newRow("REG16")
            << QStringLiteral("gridLayout_16")
            << QStringList {
                   QStringLiteral("0,0: cbREG10_0 \"TW\" <BANK[TW]>"),
                   QStringLiteral("0,1: cbREG10_1 \"TSD\" <BANK[TSD]>"),
                   QStringLiteral("0,2: cbREG10_2 \"GSWERR\" <BANK[GSWERR]>"),
                   QStringLiteral("0,3: cbREG10_3 \"DIMWARN\" <BANK[DIMWARN]>"),
                   QStringLiteral("0,4: cbREG10_4 \"DIMERR\" <BANK[DIMERR]>"),
                   QStringLiteral("0,5: cbREG10_6 \"HWR\" <BANK[HWR]>"),
                   QStringLiteral("0,6: cbREG10_7 \"CAP_UV\" <BANK[CAP_UV]>"),
                   QStringLiteral("0,7: cbREG10_8 \"OTP_ZAP_UV\" <BANK[OTP_ZAP_UV]>"),
                   QStringLiteral("0,8: cbREG10_9 \"VBB_LOW\" <BANK[VBB_LOW]>"),
                   QStringLiteral("1,0 1x2: cbREG10_10 \"GND_LOSS\" <BANK[GND_LOSS]>"),
                   QStringLiteral("1,2: cbREG10_11 \"PWM_CNT_OVF\" <BANK[PWM_CNT_OVF]>"),
                   QStringLiteral("1,3 1x2: cbREG10_12 \"MAPENA_STATUS\" <BANK[MAPENA_ST]>"),
                   QStringLiteral("1,5 1x2: cbREG10_18 \"OTP_CRC_FAIL_BANK_2\" <BANK[OTP_CRC_FAIL_BANK2]>"),
                   QStringLiteral("1,7 1x2: cbREG10_19 \"OTP_CRC_FAIL_BANK_0\" <BANK[OTP_CRC_FAIL_BANK0]>"),
                   QStringLiteral("2,0 1x3: cbREG10_13 \"QVL_GLOBAL_COMM_ERR\" <BANK[QVL_GLOBAL_COMM_ERR]>"),
                   QStringLiteral("2,3 1x2: cbREG10_14 \"QVL_LOCAL_COMM_ERR\" <BANK[QVL_LOCAL_COMM_ERR]>"),
                   QStringLiteral("2,5 1x2: cbREG10_15 \"QVL_FRAME_ERR\" <BANK[QVL_FRAME_ERR]>"),
                   QStringLiteral("2,7 1x2: cbREG10_16 \"QVL_SYNC_ERR\" <BANK[QVL_SYNC_ERR]>"),
                   QStringLiteral("3,0 1x2: cbREG10_17 \"TIMEOUT\" <BANK[TIMEOUT]>"),
                   QStringLiteral("4,0 1x2: label_53 \"QVL_CRC_ERR_CNT [3:0]\""),
                   QStringLiteral("4,2 1x2: cbREG10_23_20 <BANK[QVL_CRC_ERR_CNT]>"),
                   QStringLiteral("4,8: pbBoard_readReg10 \"Read\" <Read_REG_16()>"),
               };
        // Row 1 of REG17 stays empty.
        QTest::newRow("REG17") << QStringLiteral("gridLayout_17")
                               << QStringList { QStringLiteral("0,0: label_67 \"TEMP_RES [7:0]\""),
                                                QStringLiteral("0,1: leREG11_7_0 <BANK[TEMP_RES]>"),
                                                QStringLiteral("0,2: leTemp"),
                                                QStringLiteral("0,3: label_8 \"\u00B0C\""),
                                                QStringLiteral("0,4: pbBoard_readReg11 \"Read\" <Read_REG_17()>"),
                                                QStringLiteral("0,5: spacer"),
                                                QStringLiteral("2,0: label_68 \"VDD_RES [7:0]\""),
                                                QStringLiteral("2,1: leREG11_15_8 <BANK[VDD_RES]>"),
                                                QStringLiteral("2,2: leVDD"),
                                                QStringLiteral("2,3: label_4 \"V\""),
                                                QStringLiteral("3,0: label_69 \"ADCX_RES [7:0]\""),
                                                QStringLiteral("3,1: leREG11_23_16 <BANK[ADCX_RES]>"),
                                                QStringLiteral("3,2: leADCX"),
                                                QStringLiteral("3,3: label_5 \"V\"") };
        QTest::newRow("REG18") << QStringLiteral("gridLayout_18")
                               << QStringList { QStringLiteral("0,0: label_70 \"VBB_RES [7:0]\""),
                                                QStringLiteral("0,1: leREG12_7_0 <BANK[VBB_RES]>"),
                                                QStringLiteral("0,2: leVBB"),
                                                QStringLiteral("0,3: label_6 \"V\""),
                                                QStringLiteral("0,4: pbBoard_readReg12 \"Read\" <Read_REG_18()>"),
                                                QStringLiteral("0,5: spacer"),
                                                QStringLiteral("1,0: label_71 \"VLED_RES [7:0]\""),
                                                QStringLiteral("1,1: leREG12_15_8 <BANK[VLED_RES]>"),
                                                QStringLiteral("1,2: leVLED"),
                                                QStringLiteral("1,3: label_7 \"V\""),
                                                QStringLiteral("2,0: label_72 \"TSD_CODE [7:0]\""),
                                                QStringLiteral("2,1: leREG12_23_16 <BANK[TSD_CODE]>"),
                                                QStringLiteral("2,2: label_10 \"@ 170 \u00B0C\"") };
    }

    void cells()
    {
        QFETCH(QString, grid);
        QFETCH(QStringList, cells);
        auto *layout = ui().status->findChild<QGridLayout *>(grid);
        QVERIFY(layout);
        QCOMPARE(gridCells(layout), cells);
    }

    // Each switch cell: its label above its list, the list bound to the
    // switch's field and offering the four states by value; a second
    // translation pass leaves the lists as they were.
    void switchLists()
    {
        for (int n = 1; n <= 12; ++n) {
            QLayoutItem *item = ui().gridLayout_15->itemAtPosition((n - 1) / 6, (n - 1) % 6);
            QVERIFY(item && item->layout());
            const QString expected = QStringLiteral("%1(label_%2 \"SW%3 Status\", cmREG0F_%4_%5 <BANK[SW%3_ST]>)")
                                         .arg(item->layout()->objectName())
                                         .arg(40 + n)
                                         .arg(n)
                                         .arg(2 * n - 1)
                                         .arg(2 * n - 2);
            QCOMPARE(describeLayout(item->layout()), expected);
        }
        L507 other;
        other.ui->retranslateUi(&other);
        const QList<QComboBox *> lists = other.ui->status->findChildren<QComboBox *>();
        QCOMPARE(lists.size(), 12);
        for (QComboBox *list : lists) {
            QStringList items;
            for (int i = 0; i < list->count(); ++i)
                items << list->itemText(i);
            QCOMPARE(items, SwitchItems);
        }
    }

    // The page is built in this order, which is also the order the keyboard
    // focus takes through it.
    void creationOrder()
    {
        const QStringList expected = {
            // slave settings
            "grI2C_EEPROM_19", "label_140", "leW_BANK_SA_3", "btWriteEEPROM_50", "grI2C_EEPROM_11",
            // REG17
            "gbReg11", "leREG11_7_0", "leREG11_23_16", "label_67", "label_69", "pbBoard_readReg11", "leVDD",
            "label_68", "leADCX", "label_4", "leTemp", "label_5", "label_8", "leREG11_15_8",
            // REG16
            "gbReg10", "cbREG10_10", "cbREG10_0", "cbREG10_1", "cbREG10_16", "cbREG10_15", "cbREG10_17",
            "cbREG10_19", "cbREG10_14", "cbREG10_13", "cbREG10_12", "cbREG10_3", "cbREG10_11", "cbREG10_18",
            "cbREG10_4", "cbREG10_2", "cbREG10_8", "cbREG10_9", "pbBoard_readReg10", "cbREG10_6", "cbREG10_7",
            "cbREG10_23_20", "label_53",
            // REG15: switches 8, 7, 9, 12, 10, 11, 1, 2, 6, 4, 5, 3
            "gbReg10_2", "pbBoard_readReg0F", "label_48", "cmREG0F_15_14", "label_47", "cmREG0F_13_12",
            "label_49", "cmREG0F_17_16", "label_52", "cmREG0F_23_22", "label_50", "cmREG0F_19_18", "label_51",
            "cmREG0F_21_20", "label_41", "cmREG0F_1_0", "label_42", "cmREG0F_3_2", "label_46", "cmREG0F_11_10",
            "label_44", "cmREG0F_7_6", "label_45", "cmREG0F_9_8", "label_43", "cmREG0F_5_4",
            // REG18
            "gbReg01_3", "leVBB", "label_72", "label_71", "label_70", "label_6", "leVLED", "pbBoard_readReg12",
            "label_7", "leREG12_7_0", "leREG12_23_16", "leREG12_15_8", "label_10",
            // last
            "label_55",
        };
        QCOMPARE(FormCheck::focusOrder(*ui().status), expected);
    }

    // One look per kind as the form gives it: group boxes share one sheet,
    // the buttons the dark one, the line edits theirs; flags, labels and
    // lists bring none (a check box draws no background of its own here,
    // and a transparent sheet would wipe out the outline of its box). A bound edit swaps its sheet
    // for the edit colours once its text changes, so the look is taken
    // before set-up, and without the address box, whose first text is
    // already such a change.
    void styles()
    {
        const L507 unbound;
        QMap<QString, QStringList> sheets;
        QMap<QString, int> counts;
        for (QWidget *widget : unbound.ui->status->findChildren<QWidget *>()) {
            if (widget == unbound.ui->leW_BANK_SA_3)
                continue;
            QString kind;
            if (qobject_cast<QGroupBox *>(widget))
                kind = QStringLiteral("group");
            else if (qobject_cast<QPushButton *>(widget))
                kind = QStringLiteral("button");
            else if (qobject_cast<QCheckBox *>(widget))
                kind = QStringLiteral("flag");
            else if (qobject_cast<QLineEdit *>(widget))
                kind = QStringLiteral("edit");
            else if (qobject_cast<QLabel *>(widget) || qobject_cast<QComboBox *>(widget))
                kind = QStringLiteral("plain");
            else
                continue;
            ++counts[kind];
            if (!sheets[kind].contains(widget->styleSheet()))
                sheets[kind] << widget->styleSheet();
        }
        QCOMPARE(counts.value(QStringLiteral("group")), 6);
        QCOMPARE(counts.value(QStringLiteral("button")), 5);
        QCOMPARE(counts.value(QStringLiteral("flag")), 19);
        QCOMPARE(counts.value(QStringLiteral("edit")), 12);
        for (const QString &kind : { QStringLiteral("group"), QStringLiteral("button"), QStringLiteral("edit") })
            QCOMPARE(sheets.value(kind).size(), 1);
        QVERIFY(sheets.value(QStringLiteral("group")).first().startsWith(QLatin1String("QGroupBox {")));
        QVERIFY(sheets.value(QStringLiteral("button")).first().contains(QLatin1String("stop: 0 #7b7b7d")));
        QVERIFY(sheets.value(QStringLiteral("edit")).first().startsWith(QLatin1String("QLineEdit {")));
        QCOMPARE(sheets.value(QStringLiteral("flag")), QStringList { QString() });
        QCOMPARE(sheets.value(QStringLiteral("plain")), QStringList { QString() });
        for (QCheckBox *flag : unbound.ui->gbReg10->findChildren<QCheckBox *>())
            QVERIFY2(flag->isCheckable(), qPrintable(flag->objectName()));
    }

    // An unticked flag still shows its box: the outline stands out from the
    // group's light background behind it.
    void uncheckedFlagsShowTheirBox()
    {
        L507 shown;
        shown.ui->tabWidget->setCurrentWidget(shown.ui->status);
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        for (QCheckBox *flag : shown.ui->gbReg10->findChildren<QCheckBox *>()) {
            QVERIFY(!flag->isChecked());
            QStyleOptionButton option;
            option.initFrom(flag);
            const QRect box = flag->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, flag);
            const QImage image = shown.grab(QRect(flag->mapTo(&shown, box.topLeft()), box.size())).toImage();
            int darkest = 255;
            int lightest = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const int lightness = QColor(image.pixel(x, y)).lightness();
                    darkest = std::min(darkest, lightness);
                    lightest = std::max(lightest, lightness);
                }
            }
            QVERIFY2(lightest - darkest >= 30,
                     qPrintable(QStringLiteral("%1: %2 to %3").arg(flag->objectName()).arg(darkest).arg(lightest)));
        }
    }

    void bindingsResolve()
    {
        QVariant none;
        applet().run(QString(), none);
        QCOMPARE(FormCheck::unresolvedBindings(applet(), ui().status), QStringList());
    }

    // --- the page at work ------------------------------------------------------

    // Over zero status banks a new applet shows 0 in every code box and the
    // counter, no flag, the first state in every list and what code 0 gives.
    void freshPage()
    {
        for (int n = 15; n <= 18; ++n)
            setBankValue(n, 0);
        L507 fresh;
        QVERIFY(fresh.setup());
        for (CustomControls::LineEdit *code : { fresh.ui->leREG11_7_0, fresh.ui->leREG11_15_8, fresh.ui->leREG11_23_16,
                                                fresh.ui->leREG12_7_0, fresh.ui->leREG12_15_8, fresh.ui->leREG12_23_16,
                                                fresh.ui->cbREG10_23_20 })
            QCOMPARE(code->text(), QStringLiteral("0"));
        QCOMPARE(fresh.ui->leADCX->text(), QStringLiteral("0.000"));
        QCOMPARE(fresh.ui->leVBB->text(), QStringLiteral("0.0"));
        QCOMPARE(fresh.ui->leVLED->text(), QStringLiteral("0.0"));
        for (QCheckBox *flag : fresh.ui->gbReg10->findChildren<QCheckBox *>())
            QVERIFY2(!flag->isChecked(), qPrintable(flag->objectName()));
        for (QComboBox *list : fresh.ui->gbReg10_2->findChildren<QComboBox *>())
            QCOMPARE(list->currentText(), SwitchItems.first());
    }

    // Each "Read" reads its bank of the device at SA, "Read All" the four in
    // order; the page then shows what was read, and only that.
    void readButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<int>>("banks");
        QTest::newRow("REG15") << QStringLiteral("pbBoard_readReg0F") << QList<int> { 15 };
        QTest::newRow("REG16") << QStringLiteral("pbBoard_readReg10") << QList<int> { 16 };
        QTest::newRow("REG17") << QStringLiteral("pbBoard_readReg11") << QList<int> { 17 };
        QTest::newRow("REG18") << QStringLiteral("pbBoard_readReg12") << QList<int> { 18 };
        QTest::newRow("Read All") << QStringLiteral("btWriteEEPROM_50") << QList<int> { 15, 16, 17, 18 };
    }

    void readButtons()
    {
        QFETCH(QString, button);
        QFETCH(QList<int>, banks);
        Watchdog watchdog(60s, "a read from the status page");
        for (int n = 15; n <= 18; ++n)
            setBankValue(n, 0);
        applet().slot_updateAllControls();
        // SW1 3, TW, TEMP_RES 7, VBB_RES 9.
        chain->setBank(DeviceIndex, 15, 0x3);
        chain->setBank(DeviceIndex, 16, 0x1);
        chain->setBank(DeviceIndex, 17, 0x7);
        chain->setBank(DeviceIndex, 18, 0x9);
        auto *push = ui().status->findChild<QPushButton *>(button);
        QVERIFY(push);
        const int before = framesSoFar();
        push->click();
        QCOMPARE(banksReadSince(before), banks);
        QCOMPARE(ui().cmREG0F_1_0->currentIndex(), banks.contains(15) ? 3 : 0);
        QCOMPARE(ui().cbREG10_0->isChecked(), banks.contains(16));
        QCOMPARE(ui().leREG11_7_0->text(), banks.contains(17) ? QStringLiteral("7") : QStringLiteral("0"));
        QCOMPARE(ui().leREG12_7_0->text(), banks.contains(18) ? QStringLiteral("9") : QStringLiteral("0"));
    }

    // Every state of every switch shows as the item with its value; choosing
    // an item writes its index into the applet's copy and sends nothing.
    void switchStates()
    {
        const QList<CustomControls::ComboBox *> lists = switchBoxes();
        for (int shift = 0; shift < 4; ++shift) {
            quint32 value = 0;
            for (int n = 1; n <= 12; ++n)
                value |= quint32((n + shift) % 4) << (2 * (n - 1));
            readFromDevice(ui().pbBoard_readReg0F, 15, value);
            for (int n = 1; n <= 12; ++n)
                QCOMPARE(lists.at(n - 1)->currentText(), SwitchItems.at((n + shift) % 4));
        }
        link.sim->clearReceived();
        const int before = framesSoFar();
        for (int n = 1; n <= 12; ++n) {
            CustomControls::ComboBox *list = lists.at(n - 1);
            const int chosen = (list->currentIndex() + 1) % 4;
            // Typing the state's digit chooses it, as a user would.
            QTest::keyClicks(list, QString::number(chosen));
            QCOMPARE(list->currentIndex(), chosen);
            QCOMPARE(bank().value(QStringLiteral("[SW%1_ST]").arg(n)), uint(chosen));
        }
        QCOMPARE(framesSoFar(), before);
        QCOMPARE(link.sim->receivedLines(), QByteArrayList());
    }

    // Each bit of bank 16 ticks its own flag alone; the sync-fail bit has no
    // flag and changes nothing on the page; bits 23 to 20 are the counter.
    void flagBits_data()
    {
        QTest::addColumn<int>("bit");
        QTest::addColumn<QString>("flag");
        for (int bit = 0; bit < 20; ++bit) {
            if (bit != 5)
                QTest::addRow("bit %d", bit) << bit << QStringLiteral("cbREG10_%1").arg(bit);
        }
        QTest::newRow("sync fail") << 5 << QString();
    }

    void flagBits()
    {
        QFETCH(int, bit);
        QFETCH(QString, flag);
        readFromDevice(ui().pbBoard_readReg10, 16, 0);
        const QStringList before = pageState();
        readFromDevice(ui().pbBoard_readReg10, 16, 1u << bit);
        QCOMPARE(bankValue(16), 1u << bit);
        QStringList ticked;
        for (QCheckBox *box : ui().gbReg10->findChildren<QCheckBox *>()) {
            if (box->isChecked())
                ticked << box->objectName();
        }
        QCOMPARE(ticked, flag.isEmpty() ? QStringList() : QStringList { flag });
        if (flag.isEmpty())
            QCOMPARE(pageState(), before);
        QCOMPARE(ui().cbREG10_23_20->text(), QStringLiteral("0"));
    }

    void errorCounter()
    {
        readFromDevice(ui().pbBoard_readReg10, 16, 0xA00000);
        QCOMPARE(ui().cbREG10_23_20->text(), QStringLiteral("10"));
        QVERIFY(!ui().cbREG10_19->isChecked());
        QCOMPARE(bank().value(QStringLiteral("[QVL_CRC_ERR_CNT]")), 10u);
    }

    // A click on "TW" ticks it and changes only the applet's copy; the next
    // read shows the device's flag again.
    void flagClickStaysInTheApplet()
    {
        readFromDevice(ui().pbBoard_readReg10, 16, 0);
        link.sim->clearReceived();
        const int before = framesSoFar();
        CustomControls::CheckBox *tw = ui().cbREG10_0;
        QTest::mouseClick(tw, Qt::LeftButton, {}, QPoint(tw->height() / 2, tw->height() / 2));
        QVERIFY(tw->isChecked());
        QCOMPARE(bank().value(QStringLiteral("[TW]")), 1u);
        QCOMPARE(framesSoFar(), before);
        QCOMPARE(link.sim->receivedLines(), QByteArrayList());
        QCOMPARE(chain->device(DeviceIndex).banks[16], 0u);
        readFromDevice(ui().pbBoard_readReg10, 16, 0);
        QVERIFY(!tw->isChecked());
        QCOMPARE(bank().value(QStringLiteral("[TW]")), 0u);
    }

    // The temperature is worked out when its code's text changes, with the
    // shutdown code shown at that moment; a new shutdown code alone, or a
    // second "Read All" with the same codes, leaves it.
    void temperatureKeepsItsReference()
    {
        Watchdog watchdog(60s, "the temperature reads");
        using L507Readouts::temperatureText;
        readFromDevice(ui().pbBoard_readReg12, 18, 0);
        readFromDevice(ui().pbBoard_readReg11, 17, 0);
        chain->setBank(DeviceIndex, 17, 100);
        chain->setBank(DeviceIndex, 18, 200u << 16);
        // "Read All" reads bank 17 before bank 18: the shutdown code in use
        // is the one shown before.
        ui().btWriteEEPROM_50->click();
        QCOMPARE(ui().leREG12_23_16->text(), QStringLiteral("200"));
        const QString withOldReference = temperatureText(100, 0);
        QVERIFY(withOldReference != temperatureText(100, 200));
        QCOMPARE(ui().leTemp->text(), withOldReference);
        ui().btWriteEEPROM_50->click();
        QCOMPARE(ui().leTemp->text(), withOldReference);
        readFromDevice(ui().pbBoard_readReg12, 18, 201u << 16);
        QCOMPARE(ui().leTemp->text(), withOldReference);
        // The code the reference names reads as 170 degrees.
        readFromDevice(ui().pbBoard_readReg11, 17, 201);
        QCOMPARE(ui().leTemp->text(), QStringLiteral("170.0"));
    }

    // A typed code converts once its field takes it (Return), not at its
    // keystrokes, and sends no frame. Text typed into a figure's box stays
    // only until the bank changes, and no figure is worked out from it.
    void typedCodeConvertsOnceTaken()
    {
        readFromDevice(ui().pbBoard_readReg11, 17, 0x40D100);  // VDD_RES 209, ADCX_RES 64
        link.sim->clearReceived();
        const int before = framesSoFar();
        CustomControls::LineEdit *vddCode = ui().leREG11_15_8;
        vddCode->selectAll();
        QTest::keyClicks(vddCode, QStringLiteral("255"));
        QCOMPARE(ui().leVDD->text(), QStringLiteral("3.3"));
        QCOMPARE(bank().value(QStringLiteral("[VDD_RES]")), 209u);
        QTest::keyClick(vddCode, Qt::Key_Return);
        QCOMPARE(bank().value(QStringLiteral("[VDD_RES]")), 255u);
        QCOMPARE(ui().leVDD->text(), QStringLiteral("4.0"));
        QCOMPARE(framesSoFar(), before);
        QCOMPARE(link.sim->receivedLines(), QByteArrayList());
        // A code the field refuses converts nothing either.
        vddCode->selectAll();
        QTest::keyClicks(vddCode, QStringLiteral("300"));
        QTest::keyClick(vddCode, Qt::Key_Return);
        QCOMPARE(bank().value(QStringLiteral("[VDD_RES]")), 255u);
        QCOMPARE(ui().leVDD->text(), QStringLiteral("4.0"));

        ui().leADCX->selectAll();
        QTest::keyClicks(ui().leADCX, QStringLiteral("1.5"));
        readFromDevice(ui().pbBoard_readReg11, 17, 0x40D100);
        QCOMPARE(ui().leADCX->text(), QStringLiteral("0.302"));
        QCOMPARE(ui().leVDD->text(), QStringLiteral("3.3"));
    }
};

QTEST_MAIN(TstL507Status)
#include "tst_l507_status.moc"
