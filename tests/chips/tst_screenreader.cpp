// What a screen reader does and hears on every chip window, against the
// family's simulated chip, through the accessible interfaces the platform's
// bridge reads (the program's own, installed as at start-up):
// - every push button shown on any page answers a Press at once and is
//   clicked after; where the click opens a modal dialog, the dialog is
//   open only once the call returned, is read while open, and closes;
// - every read-out (a field, a box, a lamp, a drop-down list) and every
//   monitor the user may also type into is heard with what it shows, in
//   what the bridge passes on (a list's and a button's name, a field's
//   text, a box's state), before a read and after one; none is heard by
//   its binding, and one showing "-" is heard as not known;
// - on every chip window and every tool window the code registers: with a
//   modal box open over it, no Press or Toggle clicks anything and nothing
//   reaches the chip; and every control is heard by a name of its own.
#include "app/ToolApplets.h"
#include "applet/ChipApplets.h"
#include "chips/ChipFamilies.h"
#include "chips/common/ChipApplet.h"
#include "chips/l531/SpiL531.h"
#include "controls/AccessibleToggle.h"
#include "controls/CheckBox.h"
#include "controls/NotKnown.h"
#include "controls/PushButton.h"
#include "controls/UniversalControl.h"
#include "model/Register.h"
#include "pixelbus/L507.h"
#include "tools/EEPROMConfig.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimFrameChip.h"
#include "tests/support/SimWordChip.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

using FamilyBench = ChipBench<ChipApplet, SimSpiDevice>;

constexpr int Position = 6;
// The KXL40519 look: the KXL40531 applet on the single-phase board.
const QString OneChannel = QStringLiteral("KXL40519");
// The KXL40507 matrix controller's window, on no board.
const QString Matrix = QStringLiteral("KXL40507");
// The tool windows, as start-up makes and registers them (the pixel-bus
// tools and the KXL40507 among them), on a board with no daughter board.
const QString Tools = QStringLiteral("tools");

QString appletName(const QString &key)
{
    for (const ChipApplets::Variant &variant : ChipApplets::variants()) {
        if (key == QLatin1String(variant.key))
            return ChipApplets::objectName(variant, 0);
    }
    return {};
}

// The pages of tab and stacked widgets that hold the widget are shown.
void bringIntoView(QWidget *widget)
{
    for (QWidget *page = widget; page && page->parentWidget(); page = page->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
        if (!stack)
            continue;
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
            tabs->setCurrentWidget(page);
        else
            stack->setCurrentWidget(page);
    }
}

// Whether a user works the button by a click alone: a push button that is
// neither ticked nor opens a menu.
bool isPlainPushButton(const QWidget *widget)
{
    const auto *button = qobject_cast<const QPushButton *>(widget);
    return button && !button->isCheckable() && !button->menu();
}

// Whether the widget is shown in the window once its page is: nothing
// between it and the window is hidden but the pages of a stack.
bool onSomePage(const QWidget *widget, const QWidget *window)
{
    // Not in a dialog of the window's.
    if (widget->window() != window->window())
        return false;
    for (const QWidget *up = widget; up && up != window; up = up->parentWidget()) {
        if (up->isHidden() && !qobject_cast<const QStackedWidget *>(up->parentWidget()))
            return false;
    }
    return true;
}

// The controls a user acts on by a click (a push or tool button, a box, a
// radio button) on some page of the window.
QList<QAbstractButton *> clickables(QWidget *window)
{
    QList<QAbstractButton *> found;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (onSomePage(button, window) && button->isEnabled())
            found << button;
    }
    return found;
}

// Reads each modal dialog while it is open, as a screen reader would (its
// title and the names and texts of what it holds), and closes it.
class DialogReader : public QObject
{
public:
    DialogReader()
    {
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, &DialogReader::look);
        timer.start();
    }
    // What each dialog read said, in order.
    QStringList read;

private:
    void look()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(modal);
        QString heard = dialog ? dialog->text(QAccessible::Name) : QString();
        for (int i = 0; dialog && i < dialog->childCount(); ++i) {
            QAccessibleInterface *child = dialog->child(i);
            heard += u'|' + child->text(QAccessible::Name);
            if (QAccessibleTextInterface *text = child->textInterface())
                heard += u'|' + text->text(0, text->characterCount());
        }
        read << heard;
        if (auto *box = qobject_cast<QDialog *>(modal))
            box->reject();
        else
            modal->close();
    }

    QTimer timer;
};

} // namespace

class TstScreenReader : public QObject
{
    Q_OBJECT

    std::unique_ptr<FamilyBench> bench;
    // The tool windows' link, for the tools row.
    std::unique_ptr<SpiBench> toolLink;

    ChipApplet &applet() const { return *bench->applet; }

    // The windows of the row: the chip's, or every tool window registered.
    QList<Applet *> windows() const
    {
        if (bench)
            return { bench->applet };
        QList<Applet *> tools;
        for (int i = 0; i < appletRegistry.count(); ++i) {
            if (Applet *tool = appletRegistry.at(i))
                tools << tool;
        }
        return tools;
    }

    // What reached the board since the row began.
    QList<QByteArray> boardLines() const { return bench ? bench->link.lines() : toolLink->lines(); }

    // The chip's register at the address holds the word.
    void setChipWord(int address, quint32 word)
    {
        if (auto *words = dynamic_cast<SimWordChip *>(bench->chip.get()))
            words->setRegister(address, quint16(word));
        else if (auto *frames = dynamic_cast<SimFrameChip *>(bench->chip.get()))
            frames->setReg(address, word);
    }

    // Every register and map address only the chip fills is read, its chip
    // holding a word of ones and zeros.
    void readEveryReport()
    {
        QStringList addresses;
        for (const QString &name : applet().parameterNames()) {
            const ParameterEntry *entry = applet().parameter(name);
            if (entry->kind != ParameterEntry::RegisterItem)
                continue;
            if (name.startsWith(QLatin1String("SPI_MAP"))) {
                for (const QString &field : applet().figureFields().deviceFilledFields(name)) {
                    const QString address = entry->reg->bit(field)->attribute(QStringLiteral("ADD"));
                    if (!addresses.contains(address))
                        addresses << address;
                }
                continue;
            }
            bool ok = false;
            const int address = name.startsWith(QLatin1String("REG")) ? name.mid(3, 2).toInt(&ok, 16) : -1;
            if (!ok || !entry->reg->isReadOnly())
                continue;
            setChipWord(address, 0x55);
            QVariant none;
            QVERIFY2(applet().run(QStringLiteral("Read") + name.left(5) + name.right(4), none).toBool(), qPrintable(name));
        }
        for (const QString &address : std::as_const(addresses))
            setChipWord(address.toInt(), 0x1AAAAA);
        if (!addresses.isEmpty()) {
            QVariant list = addresses.join(u';');
            QVERIFY(applet().run(QStringLiteral("Read"), list).toBool());
        }
    }

    // What a screen reader hears of every read-out and monitor that does not
    // say what it shows.
    QStringList heardFaults(const char *when)
    {
        QStringList faults;
        int heard = 0;
        for (QWidget *widget : applet().findChildren<QWidget *>()) {
            auto *bound = dynamic_cast<CustomControls::UniversalControl *>(widget);
            auto *edit = qobject_cast<QLineEdit *>(widget);
            auto *list = qobject_cast<QComboBox *>(widget);
            auto *box = qobject_cast<CustomControls::CheckBox *>(widget);
            if (edit && (qobject_cast<QComboBox *>(edit->parentWidget()) || qobject_cast<QAbstractSpinBox *>(edit->parentWidget())))
                continue;
            const QString binding = bound ? bound->bindingName(CustomControls::UniversalControl::FullText) : QString();
            const bool monitor = edit && bound && applet().takesTypedCode(binding);
            // A box beside a monitor that shows its code converted ("leVLED1_V"
            // beside "leVLED1").
            const bool converted = edit && !bound && [&] {
                const QString source = widget->objectName().section(u'_', 0, -2);
                auto *monitorEdit = dynamic_cast<CustomControls::UniversalControl *>(applet().findChild<QLineEdit *>(source));
                return monitorEdit && applet().takesTypedCode(monitorEdit->bindingName(CustomControls::UniversalControl::FullText));
            }();
            const bool readOut = (edit && edit->isReadOnly()) || (box && box->isReadOut())
                || (list && bound && !bound->isEditable()) || converted;
            if (!readOut && !monitor)
                continue;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            if (!accessible)
                continue;
            ++heard;
            const QString name = accessible->text(QAccessible::Name);
            const QString description = accessible->text(QAccessible::Description);
            const QString where = QStringLiteral("%1 %2 (%3): ").arg(QLatin1String(when), widget->objectName(), name);
            if (name.isEmpty())
                faults << where + QStringLiteral("has no name");
            else if (!binding.isEmpty() && name == binding)
                faults << where + QStringLiteral("is heard by its binding");
            if (Qt::mightBeRichText(description))
                faults << where + QStringLiteral("is described as markup");
            if (list) {
                const QString shown = list->currentIndex() < 0 ? CustomControls::NotKnown::text() : list->currentText();
                if (name != shown)
                    faults << where + QStringLiteral("is not heard as its choice \"%1\"").arg(shown);
                const QString what = widget->accessibleName();
                if (!what.isEmpty() && !description.endsWith(what))
                    faults << where + QStringLiteral("does not say what it is (%1): %2").arg(what, description);
            } else if (edit) {
                if (accessible->text(QAccessible::Value) != edit->text())
                    faults << where + QStringLiteral("is heard as \"%1\" where it shows \"%2\"").arg(accessible->text(QAccessible::Value), edit->text());
                // What the chip reported, or a code of it converted, not known
                // (a running figure's "-" says there is no figure).
                const ParameterEntry *entry = bound ? applet().parameter(bound->bindingName(CustomControls::UniversalControl::NamePart)) : nullptr;
                const bool chipWord = entry ? entry->kind == ParameterEntry::RegisterItem : converted;
                if (converted && !name.startsWith(widget->objectName().mid(2).section(u'_', 0, 0) + u' '))
                    faults << where + QStringLiteral("does not name the monitor it converts");
                if (chipWord && edit->text() == QLatin1String("-") && !description.contains(CustomControls::NotKnown::text()))
                    faults << where + QStringLiteral("shows \"-\" and is not heard as not known");
                if (!accessible->state().readOnly && !monitor)
                    faults << where + QStringLiteral("is not heard as read-only");
            } else if (box) {
                const Qt::CheckState state = box->checkState();
                if (bool(accessible->state().checked) != (state == Qt::Checked)
                    || bool(accessible->state().checkStateMixed) != (state == Qt::PartiallyChecked))
                    faults << where + QStringLiteral("is heard in another state than it shows");
            }
        }
        if (heard == 0)
            faults << QStringLiteral("%1: no read-out heard").arg(QLatin1String(when));
        // Whole: a failure's message is cut short.
        for (const QString &fault : std::as_const(faults))
            qInfo().noquote() << fault;
        return faults;
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        registerChipFamilies({ .sepicApplet = true });
        // As the program has them.
        CustomControls::installAccessibleToggles();
    }
    void cleanupTestCase() { ChipApplets::clearFactories(); }

    void init()
    {
        QFETCH(QString, key);
        if (key == Matrix)
            return;
        if (key == Tools) {
            toolLink = std::make_unique<SpiBench>();
            QVERIFY(toolLink->open());
            createToolApplets(toolLink->chipLink.get());
            createPixelBusTools(toolLink->chipLink.get());
            for (Applet *tool : windows()) {
                QVERIFY2(tool->setup(), qPrintable(tool->objectName()));
                tool->ensureWindow();
                tool->show();
            }
            return;
        }
        const QString family = key == OneChannel ? QStringLiteral("KXL40531") : key;
        const SimBoardFamily *board = SimBoardFamilies::find(key == OneChannel ? QStringLiteral("kxl40531single") : key);
        QVERIFY2(board, qPrintable(key));
        bench = std::make_unique<FamilyBench>(FamilyBench::Options { board->chipChannel(Position), Position },
                                              board->makeChip());
        board->fill(*bench->eeprom);
        QVERIFY(bench->start(appletName(family), [family](ChipLink *link) {
            return qobject_cast<ChipApplet *>(ChipApplets::factory(family)(link));
        }));
        if (key == OneChannel)
            qobject_cast<SpiL531 *>(bench->applet)->setSingleChannelLayout();
        applet().ensureWindow();
        applet().show();
        QVERIFY(QTest::qWaitForWindowExposed(&applet()));
    }
    void cleanup()
    {
        bench.reset();
        if (toolLink) {
            // A tool shown as a dock sits in a dock of no window here: the
            // dock goes with it.
            QList<QPointer<QWidget>> docks;
            for (Applet *tool : windows()) {
                if (auto *dock = qobject_cast<QDockWidget *>(tool->parentWidget()); dock && !dock->parentWidget())
                    docks.append(dock);
            }
            appletRegistry.deleteAll();
            for (const QPointer<QWidget> &dock : std::as_const(docks))
                delete dock.data();
            toolLink.reset();
        }
    }

    void everyFamily_data()
    {
        QTest::addColumn<QString>("key");
        for (const SimBoardFamily &board : SimBoardFamilies::all()) {
            if (ChipApplets::factory(board.key))
                QTest::newRow(qPrintable(board.key)) << board.key;
        }
        QTest::newRow("KXL40519") << OneChannel;
    }

    void everyWindow_data()
    {
        everyFamily_data();
        QTest::newRow("tool windows") << Tools;
    }

    // Every push button a user sees, on every page, pressed twice in quick
    // succession by a screen reader: the call returns before the click, the
    // click follows once;
    // the dialogs the clicks open are read while open and closed. The
    // buttons whose click asks before it programs the chip's or the
    // board's EEPROM or zaps the OTP are among them.
    void everyPressReturnsAtOnce_data() { everyFamily_data(); }
    void everyPressReturnsAtOnce()
    {
        QList<QPointer<QPushButton>> buttons;
        for (QPushButton *button : applet().findChildren<QPushButton *>()) {
            if (isPlainPushButton(button) && button->isEnabled() && !button->isHidden())
                buttons << button;
        }
        QVERIFY(!buttons.isEmpty());
        DialogReader reader;
        QStringList faults;
        QStringList asking;
        QStringList asks;
        int pressed = 0;
        for (const QPointer<QPushButton> &button : std::as_const(buttons)) {
            if (!button)
                continue;
            bringIntoView(button);
            QCoreApplication::processEvents();
            if (!button->isVisible() || !button->isEnabled())
                continue;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
            QAccessibleActionInterface *actions = accessible ? accessible->actionInterface() : nullptr;
            const QString name = accessible ? accessible->text(QAccessible::Name) : QString();
            const QString where = button->objectName() + QStringLiteral(" (") + name + QStringLiteral("): ");
            if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction())) {
                faults << where + QStringLiteral("offers no Press");
                continue;
            }
            if (name.isEmpty() || (!button->text().isEmpty() && name != button->text().remove(u'&') && !name.contains(u' ')))
                faults << where + QStringLiteral("is not heard by what it does");
            // The presses that ask before they program a chip's or the
            // board's EEPROM, or zap the OTP, or read the EEPROM over the
            // window's values.
            static const QRegularExpression asksFirst(QStringLiteral("^(OTP ZAP|(Write|Save|Read|Load) (to|from) (External )?EEPROM)$"));
            if (asksFirst.match(name).hasMatch())
                asks << name;
            QSignalSpy clicked(button.data(), &QAbstractButton::clicked);
            const qsizetype dialogs = reader.read.size();
            // Pressed twice in quick succession: one click.
            actions->doAction(QAccessibleActionInterface::pressAction());
            actions->doAction(QAccessibleActionInterface::pressAction());
            ++pressed;
            if (!clicked.isEmpty() || reader.read.size() != dialogs || QApplication::activeModalWidget())
                faults << where + QStringLiteral("clicked before the Press returned");
            if (!QTest::qWaitFor([&] { return !button || !clicked.isEmpty(); }, 5000))
                faults << where + QStringLiteral("not clicked after the Press");
            if (button && clicked.size() > 1)
                faults << where + QStringLiteral("clicked %1 times").arg(clicked.size());
            if (reader.read.size() != dialogs)
                asking << name;
            if (QApplication::activeModalWidget())
                faults << where + QStringLiteral("left a dialog open");
            // A click that hid the window or left the page: back to it.
            if (!applet().isVisible())
                applet().show();
        }
        QVERIFY(pressed > 5);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // What the dialogs said was heard, and each press that asked is told.
        for (const QString &heard : std::as_const(reader.read))
            QVERIFY2(heard.count(u'|') > 1 && heard.size() > 10, qPrintable(heard));
        QVERIFY(asks.size() >= 2);
        for (const QString &name : std::as_const(asks))
            QVERIFY2(asking.contains(name), qPrintable(name + QStringLiteral(" opened no dialog")));
    }

    // A modal box over the window (a question, as "OTP ZAP" asks it): every
    // Press and Toggle a screen reader sends to any control of any page of
    // the window beneath does nothing, as a click there does nothing: no
    // control is clicked, no line reaches the board. The box's own buttons
    // are reached.
    void nothingActsBehindAModalWindow_data() { everyWindow_data(); }
    void nothingActsBehindAModalWindow()
    {
        const QList<QByteArray> before = boardLines();
        int clicks = 0;
        int tried = 0;
        QStringList offered;
        for (Applet *window : windows()) {
            window->show();
            QMessageBox question(QMessageBox::Question, QStringLiteral("OTP"), QStringLiteral("Zap?"),
                                 QMessageBox::Yes | QMessageBox::No, window);
            question.setWindowModality(Qt::ApplicationModal);
            question.show();
            QVERIFY(QTest::qWaitForWindowExposed(&question));
            const QList<QAbstractButton *> controls = clickables(window);
            QList<QMetaObject::Connection> counted;
            for (QAbstractButton *control : controls)
                counted << connect(control, &QAbstractButton::clicked, this, [&clicks] { ++clicks; });
            for (QAbstractButton *control : controls) {
                bringIntoView(control);
                QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
                QAccessibleActionInterface *actions = accessible ? accessible->actionInterface() : nullptr;
                if (!actions || !control->isVisible())
                    continue;
                ++tried;
                for (const QString &action : actions->actionNames()) {
                    if (action == QAccessibleActionInterface::pressAction() || action == QAccessibleActionInterface::toggleAction())
                        offered << window->objectName() + u' ' + control->objectName();
                }
                actions->doAction(QAccessibleActionInterface::pressAction());
                actions->doAction(QAccessibleActionInterface::toggleAction());
            }
            QTest::qWait(50);
            for (const QMetaObject::Connection &connection : std::as_const(counted))
                disconnect(connection);
            // The box's No is reached and closes it.
            QSignalSpy answered(&question, &QMessageBox::finished);
            QAccessible::queryAccessibleInterface(question.button(QMessageBox::No))
                ->actionInterface()
                ->doAction(QAccessibleActionInterface::pressAction());
            QTRY_COMPARE(answered.size(), 1);
        }
        QVERIFY(tried > 3);
        QVERIFY2(offered.isEmpty(), qPrintable(QStringLiteral("a click offered behind the box: ") + offered.join(u',')));
        QCOMPARE(clicks, 0);
        QCOMPARE(boardLines(), before);
    }

    // Every button of every page of the window is heard by a name, and no
    // two command buttons of one window (those that run an
    // applet command) share one unless they do the same thing. Two do the
    // same thing only where both run the same command with the same
    // argument, so that a Press of either is one of the other.
    void everyControlHasANameOfItsOwn_data() { everyWindow_data(); }
    void everyControlHasANameOfItsOwn()
    {
        QStringList faults;
        int heard = 0;
        for (Applet *window : windows()) {
            QMultiHash<QString, QWidget *> byName;
            for (QWidget *widget : window->findChildren<QWidget *>()) {
                const bool control = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)
                    || (qobject_cast<QLineEdit *>(widget) && !qobject_cast<QComboBox *>(widget->parentWidget())
                        && !qobject_cast<QAbstractSpinBox *>(widget->parentWidget()));
                if (!control || !onSomePage(widget, window))
                    continue;
                // A tab bar's scroll buttons and a table's corner button are
                // the bar's and the table's.
                if (qobject_cast<QTabBar *>(widget->parentWidget()) || qobject_cast<QAbstractItemView *>(widget->parentWidget()))
                    continue;
                QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
                const QString name = accessible ? accessible->text(QAccessible::Name) : QString();
                ++heard;
                if (name.trimmed().isEmpty() && qobject_cast<QAbstractButton *>(widget))
                    faults << QStringLiteral("%1 %2: no name").arg(window->objectName(), widget->objectName());
                else if (qobject_cast<CustomControls::PushButton *>(widget))
                    byName.insert(name, widget);
            }
            for (const QString &name : byName.uniqueKeys()) {
                const QList<QWidget *> alike = byName.values(name);
                QSet<QString> bindings;
                for (QWidget *widget : alike) {
                    auto *bound = dynamic_cast<CustomControls::UniversalControl *>(widget);
                    const QString binding = bound ? bound->bindingName(CustomControls::UniversalControl::FullText) : QString();
                    // An unbound control does something of its own.
                    bindings.insert(binding.isEmpty() ? widget->objectName() + QStringLiteral("#unbound") : binding);
                }
                if (alike.size() > 1 && bindings.size() > 1) {
                    QStringList which;
                    for (QWidget *widget : alike)
                        which << widget->objectName();
                    faults << QStringLiteral("%1: %2 controls named \"%3\": %4")
                                  .arg(window->objectName())
                                  .arg(alike.size())
                                  .arg(name, which.join(u' '));
                }
            }
        }
        QVERIFY(heard > 10);
        for (const QString &fault : std::as_const(faults))
            qInfo().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + QStringLiteral(" faults, listed above")));
    }

    // The Limits panel's settings are heard by their own labels, not both
    // by the panel's title.
    void limitsHeardByTheirLabels_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("heard");
        QTest::newRow("KXL40552 Tj") << "KXL40552" << "leJunctionMax" << "Max IC Tj, Limits";
        QTest::newRow("KXL40552 Ploss") << "KXL40552" << "lePowerLossesMax" << "Max IC Ploss, Limits";
        QTest::newRow("KXL40531 Tj") << "KXL40531" << "leJunctionMax" << "Max IC Tj, Limits";
    }
    void limitsHeardByTheirLabels()
    {
        QFETCH(QString, field);
        auto *edit = applet().findChild<QLineEdit *>(field);
        QVERIFY(edit);
        QTEST(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Name), "heard");
    }

    // Every read-out and monitor heard with what it shows before a read and
    // after one.
    void everyReadOutHeardAsShown_data() { everyFamily_data(); }
    void everyReadOutHeardAsShown()
    {
        const QStringList before = heardFaults("before a read");
        QVERIFY2(before.isEmpty(), qPrintable(before.join(u'\n')));
        readEveryReport();
        const QStringList after = heardFaults("after a read");
        QVERIFY2(after.isEmpty(), qPrintable(after.join(u'\n')));
    }

    // A tool window's press whose click asks first: the KXL40507's "Load
    // CSV" (a file dialog) and the EEPROM editor's "Write" (its question,
    // the editor on the KXL40531 bench's link). The Press returns before
    // the dialog opens, which is read while open and closed: nothing loads
    // and nothing is written.
    void toolPressReturnsAtOnce_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("asked");
        QTest::newRow("KXL40507 Load CSV") << Matrix << "pbLoadCSV" << "Load CSV" << "Open File";
        QTest::newRow("EEPROM editor Write") << "KXL40531" << "pbConfiguration_writeEEPROM" << "Write EEPROM" << "EEPROM";
    }
    void toolPressReturnsAtOnce()
    {
        QFETCH(QString, key);
        QFETCH(QString, button);
        std::unique_ptr<QWidget> tool;
        if (key == Matrix) {
            auto matrix = std::make_unique<L507>(nullptr, QStringLiteral("mockup"));
            matrix->setObjectName(QStringLiteral("L507"));
            QVERIFY(matrix->setup());
            tool = std::move(matrix);
        } else {
            auto editor = std::make_unique<EEPROMConfig>();
            editor->setLink(bench->link.chipLink.get());
            QVERIFY(editor->setup());
            tool = std::move(editor);
        }
        tool->show();
        QVERIFY(QTest::qWaitForWindowExposed(tool.get()));
        auto *pressed = tool->findChild<QPushButton *>(button);
        QVERIFY(pressed);
        bringIntoView(pressed);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(pressed);
        QTEST(accessible->text(QAccessible::Name), "name");
        DialogReader reader;
        QSignalSpy clicked(pressed, &QAbstractButton::clicked);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(clicked.isEmpty() && reader.read.isEmpty() && !QApplication::activeModalWidget());
        QTRY_COMPARE(clicked.size(), 1);
        QCOMPARE(reader.read.size(), 1);
        QFETCH(QString, asked);
        QVERIFY2(reader.read.first().contains(asked), qPrintable(reader.read.first()));
        QVERIFY(!QApplication::activeModalWidget());
        if (auto *state = tool->findChild<QLabel *>(QStringLiteral("lbDescriptorState")))
            QVERIFY2(state->text().startsWith(QStringLiteral("Not written")), qPrintable(state->text()));
    }

    // The KXL40573's regulation status lists are heard by the state each
    // shows, by the bridge's name: not known before a read, the chip's state
    // after; what the list is stays in its description and label.
    void regulationStatusHeard_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("KXL40573") << "KXL40573";
    }
    void regulationStatusHeard()
    {
        auto *list = applet().findChild<QComboBox *>(QStringLiteral("cmBUCK2_REGSTATUS"));
        QVERIFY(list);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(list);
        QCOMPARE(accessible->text(QAccessible::Name), CustomControls::NotKnown::text());
        QVERIFY2(accessible->text(QAccessible::Description).endsWith(QStringLiteral("BUCK2_REGSTATUS[2:0], SPI Register 0x26")),
                 qPrintable(accessible->text(QAccessible::Description)));
        QVERIFY(accessible->text(QAccessible::Description).startsWith(CustomControls::NotKnown::text()));
        QStringList labels;
        for (const auto &[label, relation] : accessible->relations(QAccessible::Label))
            labels << label->text(QAccessible::Name);
        QVERIFY2(labels.contains(QStringLiteral("BUCK2_REGSTATUS[2:0]")), qPrintable(labels.join(u'|')));

        // Status 6 in bits 12:10 of address 0x26.
        auto *chip = dynamic_cast<SimFrameChip *>(bench->chip.get());
        QVERIFY(chip);
        chip->setReg(0x26, 6u << 10);
        QVariant none;
        QVERIFY(applet().run(QStringLiteral("ReadREG26L573"), none).toBool());
        QCOMPARE(list->currentText(), QStringLiteral("6. IRIP is at target"));
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("6. IRIP is at target"));
        QVERIFY(!accessible->text(QAccessible::Description).contains(CustomControls::NotKnown::text()));
        QVERIFY(accessible->state().readOnly);
        // Bound as before.
        QCOMPARE(dynamic_cast<CustomControls::UniversalControl *>(list)->bindingName(CustomControls::UniversalControl::FullText),
                 QStringLiteral("REG26L573[BUCK2_REGSTATUS]"));
    }
};

QTEST_MAIN(TstScreenReader)
#include "tst_screenreader.moc"
