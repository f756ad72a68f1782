// The matrix applet's "Control registers" page: the bank groups in their
// cells with their bindings and combo items, and, against a chain of
// simulated pixel devices, what its buttons, edits and boxes put on the bus.
#include "app/ToolApplets.h"
#include "applet/ApplicationFont.h"
#include "applet/AppletRegistry.h"
#include "controls/CheckBox.h"
#include "controls/ComboBox.h"
#include "controls/LineEdit.h"
#include "controls/PushButton.h"
#include "link/PixelFrame.h"
#include "model/Register.h"
#include "pixelbus/L507.h"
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

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QtTest>

using namespace std::chrono_literals;
using Frame = SimPixelChain::Header;

namespace {

// The chain: the device the page addresses, and one behind it that must
// hear nothing addressed to it.
constexpr int Addressed = 5;
// Has to differ from Addressed, since the tests tell the two devices apart by the address in a
// frame's header.
constexpr int Other = 9;
// The order matters: AddressedDevice and OtherDevice below are positions in this list, not bus
// addresses. setBank() and device() take the position, while the "SA" field and the slave field of
// a frame header hold the address.
const QList<int> ChainAddresses = { Addressed, Other };
constexpr int AddressedDevice = 0;
constexpr int OtherDevice = 1;

// Finds the bits of bank n in the applet's own register model, which is separate from the
// simulated device's copy. The read and write tests set one side and compare it with the other.
Register *bankBits(int n)
{
    return bank().selectByAttribute(QStringLiteral("REG"), QString::number(n));
}

// A different 24-bit value for every bank, none of them 0.
quint32 patternOf(int n, quint32 seed)
{
    // Unsigned arithmetic wraps at 32 bits, which does not disturb the low 24 bits the mask keeps.
    // With seed 0x13579B, bank 0 gives 3 * 0x13579B = 0x3A06D1 and bank 1 gives 0x4D5E6C +
    // 0x05A5A5 = 0x530411. A new seed or factor must keep the fifteen values distinct and nonzero,
    // because the tests use 0 as the cleared state.
    return (seed * quint32(n + 3) + 0x5A5A5u * quint32(n)) & 0xFFFFFFu;
}

// The bank groups under "Register Bank", by the number their title ends in.
QMap<int, QGroupBox *> bankGroups(Ui::L507 &form)
{
    // Anchored at both ends, so the enclosing "Register Bank" box and any longer title are passed
    // over. The captured digits become the map key.
    static const QRegularExpression title(QStringLiteral("^Register (\\d+)$"));
    QMap<int, QGroupBox *> groups;
    for (QGroupBox *box : form.grI2C_EEPROM_10->findChildren<QGroupBox *>()) {
        const QRegularExpressionMatch match = title.match(box->title());
        if (match.hasMatch()) {
            // Duplicate titles give an empty map rather than a map that silently lost a group.
            // Callers notice it through their checks on the keys, the size or the button totals.
            const int n = match.captured(1).toInt();
            if (groups.contains(n))
                return {};  // a title twice: no group map at all
            groups.insert(n, box);
        }
    }
    return groups;
}

// Searches the group at any depth and matches the exact button text. Both no match and two matches
// give null, so a non-null result also means that the text is unique in the group.
CustomControls::PushButton *buttonOf(QGroupBox *group, const QString &text)
{
    CustomControls::PushButton *found = nullptr;
    for (auto *button : group->findChildren<CustomControls::PushButton *>()) {
        if (button->text() == text) {
            if (found)
                return nullptr;
            found = button;
        }
    }
    return found;
}

// Gives null for a null grid, an empty cell, a cell that holds a nested layout or spacer, and a
// widget of another type. One null check in the caller therefore covers position and type
// together.
template<typename T>
T *widgetAt(QGridLayout *grid, int row, int column)
{
    QLayoutItem *item = grid ? grid->itemAtPosition(row, column) : nullptr;
    return item ? qobject_cast<T *>(item->widget()) : nullptr;
}

// A widget's place in a grid. The defaults describe no real cell, so a widget that the grid does
// not hold can never compare equal to an expected position.
struct Cell
{
    int row = -1;
    int column = -1;
    int rowSpan = 0;
    int columnSpan = 0;
    bool operator==(const Cell &) const = default;
};

// Looks only at the items the grid holds directly. When the widget is not among them, indexOf()
// gives -1 and the default Cell comes back unchanged.
Cell cellOf(QGridLayout *grid, QWidget *widget)
{
    Cell cell;
    const int index = grid->indexOf(widget);
    if (index >= 0)
        grid->getItemPosition(index, &cell.row, &cell.column, &cell.rowSpan, &cell.columnSpan);
    return cell;
}

// The position in this array is also the grid row of the field in a timing group: 0 for ON, 1 for
// OFF, 2 for TR. The tests use one index for both, so the order must follow the form.
const char *const TimingFields[] = { "ON", "OFF", "TR" };

// The edit of a timing field in the group of its bank: the labelled rows
// ON, OFF, TR from the top.
CustomControls::LineEdit *timingEdit(QGroupBox *group, int fieldRow)
{
    // Column 1 holds the edit, column 0 its label. A group whose layout is not a grid makes the
    // cast null, which widgetAt() turns into a null result.
    return widgetAt<CustomControls::LineEdit>(qobject_cast<QGridLayout *>(group->layout()), fieldRow, 1);
}

} // namespace

namespace QTest {
// Lets QCOMPARE print both cells when they differ. The string must come from qstrdup(), because
// QtTest releases it with delete[].
template<>
char *toString(const Cell &cell)
{
    return qstrdup(qPrintable(QStringLiteral("row %1 column %2 span %3 x %4")
                                  .arg(cell.row)
                                  .arg(cell.column)
                                  .arg(cell.rowSpan)
                                  .arg(cell.columnSpan)));
}
} // namespace QTest

// The tests share one shown applet and one simulated chain. init() restores the address, the
// broadcast flag and the current page before each test, but register values carry over, so each
// test that depends on a bank sets it first.
class TstL507Control : public QObject
{
    Q_OBJECT

    L507Bench bench { ChainAddresses };
    // This reference and the chain pointer below are initialised from bench, and members are built
    // in declaration order, so bench must stay declared above them.
    SpiBench &link = bench.link;
    const std::shared_ptr<SimPixelChain> chain = bench.chain;

    // Fetched on each call instead of being kept in a member, so the test object holds no applet
    // pointer after cleanupTestCase() has deleted the applets.
    L507 &applet() { return *registeredApplet<L507>(); }
    Ui::L507 &ui() { return *registeredApplet<L507>()->ui; }

    // Takes the frame count noted before an action and returns what was appended after it. With 4
    // frames before and 5 now, the result is the one at index 4.
    QList<QByteArray> framesSince(qsizetype before) const { return chain->frames().mid(before); }

    // Clicks the button and hands back the frames it put on the bus, having
    // checked that each went out in one board line of its own.
    QList<QByteArray> framesOfClick(QAbstractButton *button)
    {
        // Drops lines left by earlier steps, so that the lines taken after the click belong to the
        // click alone.
        SimPixelChain::takeBusLines(*link.sim);
        const qsizetype before = chain->frames().size();
        // The frames are collected as soon as click() returns, so the button's command has to
        // finish within the call.
        button->click();
        const QList<QByteArray> frames = framesSince(before);
        QByteArrayList frameLines;
        // Other board lines may accompany a frame; only those that load transmit data are kept and
        // paired with the frames.
        for (const QByteArray &line : SimPixelChain::takeBusLines(*link.sim)) {
            if (line.startsWith("set SER2QVLDATA="))
                frameLines.append(line);
        }
        // A mismatch is reported as an empty list, the same result as a click that sent nothing.
        // Callers must therefore check the number of frames before they look at the first one.
        if (frameLines.size() != frames.size())
            return {};
        for (qsizetype i = 0; i < frames.size(); ++i) {
            // Pairs line and frame by position, so the order on the board link must match the
            // order on the chain. The frame's hex digits must close the line; what stands between
            // the prefix and them is not compared.
            if (!frameLines.at(i).endsWith(frames.at(i).toHex()))
                return {};
        }
        return frames;
    }

private slots:
    void initTestCase()
    {
        ApplicationFont::install();   // as the program, before any form
        // The bench must be running before the applet is run and shown. A failure here makes
        // QtTest skip the test functions.
        QVERIFY(bench.start());
        QVariant none;
        applet().run(QString(), none);   // fills the function table, as the help panel does
        applet().show();
        // Later tests move the focus, send keys and mouse clicks and measure the page, which needs
        // a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&applet()));
    }

    // Deletes the applets while the bench still exists, since the test object and its members
    // outlive this slot.
    void cleanupTestCase() { appletRegistry.deleteAll(); }

    // QtTest calls this before each test function. The bus lines and the received data are cleared
    // last, so nothing the set() calls may have sent is counted in the test that follows.
    void init()
    {
        QVERIFY(applet().set(QStringLiteral("SA"), Addressed));
        QVERIFY(applet().set(QStringLiteral("BROADCAST"), 0));
        ui().tabWidget->setCurrentWidget(ui().control);
        SimPixelChain::takeBusLines(*link.sim);
        link.sim->clearReceived();
    }

    // Register 0 down both rows of the first column, the odd banks along the
    // top row, the even ones below, 13 and 14 side by side underneath.
    void groupsInTheirCells()
    {
        const QMap<int, QGroupBox *> groups = bankGroups(ui());
        // QMap keeps its keys sorted, so the comparison does not depend on the order in which the
        // groups were found. It also fails on the empty map that a repeated title produces.
        QCOMPARE(groups.keys(), (QList<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 }));
        QGridLayout *timing = ui().gridLayout_11;
        QGridLayout *lower = ui().gridLayout_34;
        // From bank 1 to 12, an odd bank n sits in row 0, column (n + 1) / 2, and an even one in
        // row 1, column n / 2. Bank 7 is thus at row 0, column 4 and bank 12 at row 1, column 6.
        const struct
        {
            int bank;
            QGridLayout *grid;
            Cell cell;
        } cases[] = {
            { 0, timing, { 0, 0, 2, 1 } },   { 1, timing, { 0, 1, 1, 1 } },  { 2, timing, { 1, 1, 1, 1 } },
            { 3, timing, { 0, 2, 1, 1 } },   { 4, timing, { 1, 2, 1, 1 } },  { 5, timing, { 0, 3, 1, 1 } },
            { 6, timing, { 1, 3, 1, 1 } },   { 7, timing, { 0, 4, 1, 1 } },  { 8, timing, { 1, 4, 1, 1 } },
            { 9, timing, { 0, 5, 1, 1 } },   { 10, timing, { 1, 5, 1, 1 } }, { 11, timing, { 0, 6, 1, 1 } },
            { 12, timing, { 1, 6, 1, 1 } },  { 13, lower, { 0, 0, 1, 1 } },  { 14, lower, { 0, 1, 1, 1 } },
        };
        for (const auto &c : cases) {
            QCOMPARE(cellOf(c.grid, groups.value(c.bank)), c.cell);
            QCOMPARE(groups.value(c.bank)->parentWidget(), ui().grI2C_EEPROM_10);
        }
        // One item for each of banks 0 to 12, so the grid holds nothing else, not even a spacer.
        QCOMPARE(timing->count(), 13);
        QCOMPARE(ui().grI2C_EEPROM_10->title(), QStringLiteral("Register Bank"));
        QCOMPARE(ui().label_54->text(), QStringLiteral("Register bank - write"));
    }

    // Each group's buttons run its own bank's commands, each timing group's
    // edits hold its own bank's fields under labels that name them.
    void groupsBindTheirBank()
    {
        const QMap<int, QGroupBox *> groups = bankGroups(ui());
        QSet<QString> timingBindings;
        int buttons = 0;
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            const int n = it.key();
            QGroupBox *group = it.value();
            QStringList names;
            for (auto *button : group->findChildren<CustomControls::PushButton *>()) {
                // The accessible name carries the binding: for a button, the command it runs, such
                // as "Read_REG_6()".
                names << button->accessibleName();
                QVERIFY(!button->isCheckable());
                ++buttons;
            }
            // Sorting puts the "Read" name ahead of the "Write" name, whatever order the children
            // were found in.
            names.sort();
            QCOMPARE(names, (QStringList { QStringLiteral("Read_REG_%1()").arg(n),
                                           QStringLiteral("Write_REG_%1()").arg(n) }));
            QVERIFY(buttonOf(group, QStringLiteral("Read")) && buttonOf(group, QStringLiteral("Write")));
            // Banks 0, 13 and 14 have no ON, OFF and TR rows; for them only the buttons are
            // checked.
            if (n < 1 || n > 12)
                continue;
            auto *grid = qobject_cast<QGridLayout *>(group->layout());
            QVERIFY(grid);
            for (int row = 0; row < 3; ++row) {
                const QString field = QLatin1String(TimingFields[row]) + QString::number(n);
                auto *label = widgetAt<QLabel>(grid, row, 0);
                auto *edit = timingEdit(group, row);
                QVERIFY2(label && edit, qPrintable(field));
                QCOMPARE(label->text(), field);
                QCOMPARE(edit->accessibleName(), QStringLiteral("BANK[%1]").arg(field));
                QCOMPARE(edit->maxLength(), 255);
                QVERIFY(!edit->isReadOnly());
                timingBindings.insert(edit->accessibleName());
            }
            QCOMPARE(widgetAt<CustomControls::PushButton>(grid, 3, 0), buttonOf(group, QStringLiteral("Read")));
            QCOMPARE(widgetAt<CustomControls::PushButton>(grid, 4, 0), buttonOf(group, QStringLiteral("Write")));
            QCOMPARE(cellOf(grid, buttonOf(group, QStringLiteral("Write"))).columnSpan, 2);
        }
        // Twelve timing groups with three fields each, and below, fifteen groups with two buttons
        // each. The totals also catch an empty group map, with which the loop would check nothing.
        QCOMPARE(timingBindings.size(), 36);
        QCOMPARE(buttons, 30);
    }

    // A fresh form, before any binding, and again after a second translation
    // pass: the edits show "15", each combo box its items once.
    void freshTextsAndComboItems()
    {
        // A separate instance, so the values other tests set in the registered applet cannot show
        // here.
        L507 fresh;
        Ui::L507 &form = *fresh.ui;
        const struct
        {
            CustomControls::ComboBox *box;
            const char *binding;
            QStringList items;
        } combos[] = {
            { form.cmREG0D_3_3, "BANK[ADC_SEL]", { "0. ADC0", "1. ADC1", "2. ADC2" } },
            { form.cmREG0E_2_1,
              "BANK[CONF_SEL]",
              { "0. 12x PWM channels", "1. 9x PWM channels (PWM 1=2)", "2. 6x PWM channels (PWM 1=2 & 3=4)",
                "3. 9x PWM channels (PWM 2=3)", "4. 9x PWM channels (PWM 3=4)",
                "5. 6x PWM channels (PWM 1=4 & 2=3)", "6. 9x PWM channels (PWM 1=4)",
                "7. 12x PWM channels" } },
            { form.cmREG0E_7_4,
              "BANK[DIMFREQ]",
              { "0. 125.00 kHz",  "1. 133.33 kHz",  "2. 142.86 kHz",  "3. 152.85 kHz",  "4. 166.67 kHz",
                "5. 181.82 kHz",  "6. 200.00 kHz",  "7. 222.22 kHz",  "8. 250.00 kHz",  "9. 266.67 kHz",
                "10. 285.71 kHz", "11. 307.69 kHz", "12. 333.33 kHz", "13. 363.64 kHz", "14. 400.00 kHz",
                "15. 444.44 kHz", "16. 500.00 kHz", "17. 571.43 kHz", "18. 666.67 kHz", "19. 800.00 kHz",
                "20. 1000.00 kHz" } },
        };
        // The first pass sees the form as constructed. The retranslateUi() call at its end
        // prepares the second, which would find doubled items if translating added to the boxes
        // instead of setting their texts.
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto &c : combos) {
                QStringList items;
                for (int i = 0; i < c.box->count(); ++i)
                    items << c.box->itemText(i);
                QCOMPARE(items, c.items);
                QCOMPARE(c.box->accessibleName(), QLatin1String(c.binding));
                QCOMPARE(c.box->currentIndex(), 0);
            }
            QStringList edits;
            // Collects the names of the edits that differ, so a failure lists every one of them
            // rather than stopping at the first.
            for (auto *edit : form.control->findChildren<CustomControls::LineEdit *>()) {
                if (edit->text() != QLatin1String("15"))
                    edits << edit->objectName();
            }
            QCOMPARE(edits, QStringList());
            QCOMPARE(form.control->findChildren<CustomControls::LineEdit *>().size(), 38);
            // Starts empty, so it cannot be one of the edits counted above, which all show "15".
            QCOMPARE(form.leAddessBox->text(), QString());
            form.retranslateUi(&fresh);
        }
    }

    // In the program's font the page needs no more room than the form's
    // frame of 1263 x 718 gives it.
    void pageFitsTheFrame()
    {
        // The minimum size depends on the font's metrics, so measurements in a substitute font
        // would say nothing about the real page.
        if (const QString missing = FormCheck::fontMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        const QSize frame(1263, 718);
        applet().resize(frame);
        // A widget refuses a size below its minimum, so this comparison already fails if the form
        // as a whole cannot shrink to the frame.
        QCOMPARE(applet().size(), frame);
        // The whole form can have the right size while the page gets less than its layout asks
        // for, so the page is measured by itself.
        const QSize needs = ui().control->minimumSizeHint();
        const QSize has = ui().control->size();
        QVERIFY2(needs.width() <= has.width() && needs.height() <= has.height(),
                 qPrintable(QStringLiteral("needs %1 x %2, has %3 x %4")
                                .arg(needs.width())
                                .arg(needs.height())
                                .arg(has.width())
                                .arg(has.height())));
    }

    // Complements the comparisons of binding texts: here the names must be found in the applet. It
    // uses the registered applet because initTestCase() has filled that one's function table.
    void bindingsResolve()
    {
        QCOMPARE(FormCheck::unresolvedBindings(applet(), ui().control), QStringList());
    }

    // Every "Read" asks the addressed device for its group's bank once and
    // shows what came back.
    void eachReadReadsItsBank()
    {
        Watchdog watchdog(120s, "the reads of the register page");
        const QMap<int, QGroupBox *> groups = bankGroups(ui());
        // Without this check an empty map would let the loop below pass without a single read.
        QCOMPARE(groups.size(), 15);
        // All banks are loaded before the first click, so a button that read a neighbouring bank
        // would bring back a visibly different value.
        for (int n = 0; n < 15; ++n)
            chain->setBank(AddressedDevice, n, patternOf(n, 0x13579Bu));
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            const int n = it.key();
            // Clears the applet's copy first. No pattern is 0, so the match at the end of the loop
            // can only come from this read.
            bankBits(n)->setUInt(0, true);
            const QList<QByteArray> frames = framesOfClick(buttonOf(it.value(), QStringLiteral("Read")));
            QCOMPARE(frames.size(), 1);
            const Frame header = SimPixelChain::header(frames.first());
            QCOMPARE(header.slave, Addressed);
            QCOMPARE(header.type, int(PixelFrame::BankRead));
            QCOMPARE(header.id, n);
            QCOMPARE(bankBits(n)->toUInt(true), patternOf(n, 0x13579Bu));
        }
    }

    // Every "Write" sends its group's bank, and nothing else, to the
    // addressed device.
    void eachWriteWritesItsBank()
    {
        Watchdog watchdog(120s, "the writes of the register page");
        const QMap<int, QGroupBox *> groups = bankGroups(ui());
        QCOMPARE(groups.size(), 15);
        // The applet gets the patterns and both devices get zeros. As no pattern is 0, each bank
        // that a click changes on either device shows up.
        for (int n = 0; n < 15; ++n) {
            bankBits(n)->setUInt(patternOf(n, 0x2468ACu), true);
            chain->setBank(AddressedDevice, n, 0);
            chain->setBank(OtherDevice, n, 0);
        }
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            const int n = it.key();
            const quint32 value = patternOf(n, 0x2468ACu);
            const QList<QByteArray> frames = framesOfClick(buttonOf(it.value(), QStringLiteral("Write")));
            QCOMPARE(frames.size(), 1);
            const Frame header = SimPixelChain::header(frames.first());
            QCOMPARE(header.slave, Addressed);
            QCOMPARE(header.type, int(PixelFrame::BankWrite));
            QCOMPARE(header.id, n);
            QCOMPARE(header.count, 1);
            QByteArray data;
            // The 24-bit value travels low byte first, starting at byte 3 of the frame. Bank 0 has
            // 3 * 0x2468AC = 0x6D3A04, sent as 04 3A 6D.
            data.append(char(value)).append(char(value >> 8)).append(char(value >> 16));
            QCOMPARE(frames.first().mid(3, 3), data);
            // Relies on the map running in ascending order: after the click for bank 3, banks 0 to
            // 3 hold their patterns and 4 to 14 are still 0. A write that reached a second bank
            // would break the comparison at once.
            for (int other = 0; other < 15; ++other)
                QCOMPARE(chain->device(AddressedDevice).banks[other], other <= n ? patternOf(other, 0x2468ACu) : 0u);
        }
        for (int n = 0; n < 15; ++n)
            QCOMPARE(chain->device(OtherDevice).banks[n], 0u);
    }

    // The group in row 1, column 3 reads bank 6 into its three edits; the
    // edits of every other group keep what they showed.
    void rowOneColumnThreeRunsBankSix()
    {
        Watchdog watchdog(60s, "the read of bank 6");
        const QMap<int, QGroupBox *> groups = bankGroups(ui());
        // Gives each of the 36 fields a value of its own, 10 * n + row: bank 6 gets 60, 61 and 62.
        // None equals the 1000, 600 or 3 read later, so both a missing update and a stray one are
        // visible.
        for (int n = 1; n <= 12; ++n) {
            for (int row = 0; row < 3; ++row) {
                const QString field = QStringLiteral("BANK[%1%2]").arg(QLatin1String(TimingFields[row])).arg(n);
                QVERIFY(applet().set(field, 10 * n + row));
            }
        }
        // TR6 3, OFF6 600, ON6 1000 on the device
        chain->setBank(AddressedDevice, 6, 3u | 600u << 4 | 1000u << 14);
        // Recorded after the fields are set and before the click, and keyed by the edit itself. It
        // covers the edits of every bank group, not only the timing ones.
        QMap<QLineEdit *, QString> before;
        for (QGroupBox *group : groups) {
            for (auto *edit : group->findChildren<CustomControls::LineEdit *>())
                before.insert(edit, edit->text());
        }

        // Found by its position instead of its title, so the test ties the place on the page to
        // the bank number.
        auto *group = widgetAt<QGroupBox>(ui().gridLayout_11, 1, 3);
        QVERIFY(group);
        QList<QByteArray> frames = framesOfClick(buttonOf(group, QStringLiteral("Read")));
        QCOMPARE(frames.size(), 1);
        QCOMPARE(SimPixelChain::header(frames.first()).id, 6);
        QCOMPARE(SimPixelChain::header(frames.first()).type, int(PixelFrame::BankRead));
        const QStringList shown { timingEdit(group, 0)->text(), timingEdit(group, 1)->text(),
                                  timingEdit(group, 2)->text() };
        // The device holds 0xFA2583: the low four bits are 3 for TR, bits 4 to 13 are 600 for OFF,
        // and the bits from 14 up are 1000 for ON. The edits are listed from the top, hence ON
        // first.
        QCOMPARE(shown, (QStringList { QStringLiteral("1000"), QStringLiteral("600"), QStringLiteral("3") }));
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (it.key()->parentWidget() != group)
                QCOMPARE(it.key()->text(), it.value());
        }

        // The same group must also write bank 6, so its two buttons cannot be bound to different
        // banks.
        frames = framesOfClick(buttonOf(group, QStringLiteral("Write")));
        QCOMPARE(frames.size(), 1);
        QCOMPARE(SimPixelChain::header(frames.first()).id, 6);
        QCOMPARE(SimPixelChain::header(frames.first()).type, int(PixelFrame::BankWrite));
    }

    // A typed value changes only the applet's bank until the group's
    // "Write" sends it.
    void editWaitsForWrite()
    {
        Watchdog watchdog(60s, "the edit of OFF3");
        QGroupBox *group = bankGroups(ui()).value(3);
        QVERIFY(group);
        // A known value other than 700, so the 700 found later must come from the typing.
        QVERIFY(applet().set(QStringLiteral("BANK[OFF3]"), 12));
        chain->setBank(AddressedDevice, 3, 0);
        CustomControls::LineEdit *edit = timingEdit(group, 1);
        QCOMPARE(edit->accessibleName(), QStringLiteral("BANK[OFF3]"));

        SimPixelChain::takeBusLines(*link.sim);
        const qsizetype before = chain->frames().size();
        edit->setFocus();
        // Typed digits replace the selection; without it they would be added to the 12 already
        // shown.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("700"));
        // Return ends the edit, after which the applet's value must have changed while the bus
        // stays silent.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(applet().get(QStringLiteral("BANK[OFF3]")).toInt(), 700);
        QCOMPARE(SimPixelChain::takeBusLines(*link.sim), QByteArrayList());
        QCOMPARE(chain->frames().size(), before);
        QCOMPARE(chain->device(AddressedDevice).banks[3], 0u);

        const QList<QByteArray> frames = framesOfClick(buttonOf(group, QStringLiteral("Write")));
        QCOMPARE(frames.size(), 1);
        QCOMPARE(SimPixelChain::header(frames.first()).id, 3);
        // OFF3 lies in bits 4 to 13, so the bank is shifted by 4 and masked to ten bits; 700 is
        // stored there as 0x2BC0. The ON and TR bits are left out of the comparison because this
        // test does not set them.
        QCOMPARE(chain->device(AddressedDevice).banks[3] >> 4 & 0x3FFu, 700u);
    }

    // "Broadcast" cannot be ticked: a click writes 0, and a 1 set by name
    // leaves it clear.
    void broadcastClickWritesZero()
    {
        CustomControls::CheckBox *box = ui().cbBroadcast;
        QVERIFY(!box->isCheckable());
        QVERIFY(applet().set(QStringLiteral("BROADCAST"), 1));
        QVERIFY(!box->isChecked());
        // BROADCAST was just set to 1, so the 0 read afterwards has to come from this click and
        // not from init().
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        QVERIFY(!box->isChecked());
        QCOMPARE(applet().get(QStringLiteral("BROADCAST")).toInt(), 0);
        QCOMPARE(SimPixelChain::takeBusLines(*link.sim), QByteArrayList());
    }

    // A choice writes its index; a value without an item leaves no item
    // current.
    void dimmingFrequencyChoice()
    {
        Watchdog watchdog(60s, "the dimming frequency");
        CustomControls::ComboBox *box = ui().cmREG0E_7_4;
        QVERIFY(applet().set(QStringLiteral("BANK[DIMFREQ]"), 0));
        box->setFocus();
        // End selects the last item, index 20, and four steps up lead to 16. Starting from a field
        // set to 0 makes sure that the choice really changes it.
        QTest::keyClick(box, Qt::Key_End);
        for (int step = 0; step < 4; ++step)
            QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(box->currentText(), QStringLiteral("16. 500.00 kHz"));
        QCOMPARE(applet().get(QStringLiteral("BANK[DIMFREQ]")).toInt(), 16);
        QCOMPARE(SimPixelChain::takeBusLines(*link.sim), QByteArrayList());

        // The value is 202: 25 in the bits from 3 up, which is beyond the last item at 20, and 2
        // in the three bits below.
        chain->setBank(AddressedDevice, 14, 25u << 3 | 2u);
        const QList<QByteArray> frames = framesOfClick(buttonOf(bankGroups(ui()).value(14), QStringLiteral("Read")));
        QCOMPARE(frames.size(), 1);
        // The applet keeps the 25 it read even though the box can show no item for it; an empty
        // box must not write back another value.
        QCOMPARE(applet().get(QStringLiteral("BANK[DIMFREQ]")).toInt(), 25);
        QCOMPARE(box->currentIndex(), -1);
        // The other field of the same bank still finds its item, so the unmatched value affects
        // only its own box.
        QCOMPARE(ui().cmREG0E_2_1->currentIndex(), 2);
    }
};

// Supplies main() with an application object and runs the test slots in the order they are
// declared. The moc include after it is needed because the Q_OBJECT class is defined in a source
// file.
QTEST_MAIN(TstL507Control)
#include "tst_l507_control.moc"
