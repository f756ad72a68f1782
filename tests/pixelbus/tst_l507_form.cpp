// The matrix-controller applet's form: every binding names an item or command
// of the applet, every on_ handler found its signal and is connected once,
// every text fits in the program's font, the frame and the application page
// are built as the applet expects them, and the pages, validators and first
// refresh are as the applet sets them up.
#include "applet/ApplicationFont.h"
#include "pixelbus/CSVReader.h"
#include "pixelbus/L507.h"
#include "tests/pixelbus/ScriptedPrompts.h"
#include "tests/support/FormCheck.h"
#include "tests/support/Watchdog.h"
#include "ui_L507.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

const char *const GroupStyle = R"(QGroupBox {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
                                      stop: 0 #E0E0E0, stop: 1 #FFFFFF);
    border: 2px solid gray;
    border-radius: 5px;
    margin-top: 1ex; /* leave space at the top for the title */
}

QGroupBox::title {
    subcontrol-origin: margin;
    subcontrol-position: top center; /* position at the top center */
    padding: 0 3px;
})";

const char *const LightButtonStyle = R"(QPushButton {
    border: 2px solid #8f8f91;
    border-radius: 6px;
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
                                      stop: 0 #acacaf, stop: 1 #dadbde);
    min-width: 80px;
    min-height: 18px;
    font: bold;
}

QPushButton:pressed {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
                                      stop: 0 #dadbde, stop: 1 #f6f7fa);
}

QPushButton:flat {
    border: none; /* no border for a flat push button */
}

QPushButton:default {
    border-color: navy; /* make the default button prominent */
})";

const char *const EditStyle = R"(QLineEdit {
    border: 2px solid gray;
    border-radius: 10px;
    padding: 0 8px;
    selection-background-color: darkgray;
})";

// Two devices, two rows of twelve switches.
const char *const TwoDevices = "NumberOfDevices 2\nPixelsPerDevice 12\nNumberOfRows 2\nNumberOfCols 12\n"
                               "1 2 3 4 5 6 7 8 9 10 11 12\n13 14 15 16 17 18 19 20 21 22 23 24\n";

// The five custom check boxes (the modes and "Autoupdate") and "Load
// switches" name nothing of the applet on purpose.
const QStringList UnboundOnPurpose { QStringLiteral("cbAutoupdate: Autoupdate"),
                                     QStringLiteral("cbByRow: ByRow"),
                                     QStringLiteral("cbByRowIndependent: ByRowIndependent"),
                                     QStringLiteral("cbBySW: BySW"),
                                     QStringLiteral("cbExtended: Extended"),
                                     QStringLiteral("pbLoadSwitches: loadSwitches") };

// The widgets of the application page in the order the form makes them.
const QStringList ApplicationCreationOrder {
    QStringLiteral("gbLedControl"),   QStringLiteral("slHorizontal"),      QStringLiteral("DeviceWidget"),
    QStringLiteral("cbByRow"),        QStringLiteral("cbByRowIndependent"), QStringLiteral("cbBySW"),
    QStringLiteral("cbExtended"),     QStringLiteral("pbLoadSwitches"),    QStringLiteral("pbLoadConfiguration"),
    QStringLiteral("SWwidget"),       QStringLiteral("pbAllOn"),           QStringLiteral("label_75"),
    QStringLiteral("spAllDC"),        QStringLiteral("slAll"),             QStringLiteral("pbAllOff"),
    QStringLiteral("groupBox_3"),     QStringLiteral("cbBAUDRATE"),        QStringLiteral("pbBAUDRATE"),
    QStringLiteral("groupBox_4"),     QStringLiteral("cbStepping"),        QStringLiteral("cbLeft"),
    QStringLiteral("cbRight"),        QStringLiteral("cbStart"),           QStringLiteral("pbReset"),
    QStringLiteral("label"),          QStringLiteral("leEffectTime"),      QStringLiteral("label_2"),
    QStringLiteral("cbAutoupdate"),   QStringLiteral("pbUpdate"),          QStringLiteral("pbMAPENA"),
    QStringLiteral("pbAA"),           QStringLiteral("groupBox"),          QStringLiteral("pbPattern1"),
    QStringLiteral("pbPattern2"),     QStringLiteral("pbPattern3"),        QStringLiteral("pbPatternCustom"),
    QStringLiteral("label_3"),        QStringLiteral("leInfoBox"),
};

// The layout under `root` (root itself included) that holds `target` (a
// widget or a layout) as one of its own items, with the item's index.
std::optional<std::pair<QLayout *, int>> holder(QLayout *root, const QObject *target)
{
    if (!root)
        return std::nullopt;
    for (int i = 0; i < root->count(); ++i) {
        QLayoutItem *item = root->itemAt(i);
        if (item->widget() == target || item->layout() == target)
            return std::make_pair(root, i);
        if (QLayout *inner = item->layout())
            if (auto found = holder(inner, target))
                return found;
    }
    return std::nullopt;
}

// Where a widget or layout sits in a grid: "row,column rowspan x colspan",
// or empty when no grid under `root` holds it directly.
QString gridCell(QLayout *root, const QObject *target)
{
    const auto found = holder(root, target);
    auto *grid = found ? qobject_cast<QGridLayout *>(found->first) : nullptr;
    if (!grid)
        return QString();
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(found->second, &row, &column, &rowSpan, &columnSpan);
    return QStringLiteral("%1,%2 %3x%4").arg(row).arg(column).arg(rowSpan).arg(columnSpan);
}

QStringList itemTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// The prompts of one emission that ask the operator for a file, a folder or
// a dialog of the applet's own.
int dialogsAsked(const ScriptedPrompts &prompts)
{
    int count = 0;
    for (const ScriptedPrompts::Prompt &prompt : prompts.asked)
        count += prompt.kind == QLatin1String("open") || prompt.kind == QLatin1String("directory")
            || prompt.kind == QLatin1String("dialog");
    return count;
}

// Relative luminance of an sRGB colour (0 black to 1 white).
double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a rendered button's text against its face: each row's
// most frequent colour inside the border is the face there, and the pixel
// that stands out most from its row's face is the text.
double textContrast(const QImage &image)
{
    double best = 1;
    const int inset = 4;
    for (int y = inset; y < image.height() - inset; ++y) {
        QHash<QRgb, int> counts;
        for (int x = inset; x < image.width() - inset; ++x)
            ++counts[image.pixel(x, y)];
        QRgb face = 0;
        int most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                face = it.key();
            }
        }
        for (int x = inset; x < image.width() - inset; ++x)
            best = std::max(best, contrast(image.pixel(x, y), face));
    }
    return best;
}

} // namespace

class TstL507Form : public QObject
{
    Q_OBJECT

    std::unique_ptr<L507> applet;
    ScriptedPrompts prompts;
    QTemporaryDir files;

    QWidget *widget(const QString &name) { return applet->findChild<QWidget *>(name); }

    // The application page laid out as it shows.
    void showApplicationPage()
    {
        applet->show();
        applet->ui->tabWidget->setCurrentIndex(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

    QRect onPage(const QWidget *w) { return QRect(w->mapTo(applet->ui->application, QPoint(0, 0)), w->size()); }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false"));
        ApplicationFont::install();
        QVERIFY(files.isValid());
        applet = std::make_unique<L507>();
        applet->setPrompts(&prompts);
        QVERIFY(applet->setup());
    }

    void cleanupTestCase() { applet.reset(); }

    void init() { prompts.asked.clear(); }

    // --- the frame ------------------------------------------------------------

    // A new applet: the form's size and policy, the four pages with the last
    // one current, and the applet's own window title over the form's.
    void frame()
    {
        L507 fresh;
        QCOMPARE(fresh.objectName(), QStringLiteral("L507"));
        QCOMPARE(fresh.size(), QSize(1263, 718));
        QCOMPARE(fresh.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(fresh.sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(fresh.windowTitle(), QStringLiteral("KXL40507"));
        QTabWidget *tabs = fresh.ui->tabWidget;
        QCOMPARE(gridCell(fresh.layout(), tabs), QStringLiteral("0,0 1x1"));
        QCOMPARE(tabs->accessibleName(), QStringLiteral("SA"));
        QVERIFY(tabs->styleSheet().contains(QLatin1String("QTabBar::tab:selected")));
        const QList<QWidget *> pages { fresh.ui->application, fresh.ui->control, fresh.ui->status,
                                       fresh.ui->animation };
        const QStringList titles { QStringLiteral("Application"), QStringLiteral("Control registers"),
                                   QStringLiteral("Status registers"), QStringLiteral("Animation") };
        QCOMPARE(tabs->count(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(tabs->widget(i), pages.at(i));
            QCOMPARE(tabs->tabText(i), titles.at(i));
        }
        QCOMPARE(tabs->currentIndex(), 3);
    }

    // --- bindings and handlers ------------------------------------------------

    // The buttons name commands of the function table, which the help panel
    // fills with an empty command; the mode boxes of the application page
    // stay unbound, and "Load switches" names no command.
    void bindingsAndHandlers()
    {
        QVariant none;
        applet->run(QString(), none);
        QStringList unresolved = FormCheck::unresolvedBindings(*applet);
        unresolved.sort();
        QCOMPARE(unresolved, UnboundOnPurpose);
        QCOMPARE(FormCheck::unmatchedSlots(*applet), QStringList());
    }

    // The set-up connects each on_<object>_<signal> handler by name: one more
    // unique connection of the same pair must be refused for every one of
    // them. (A refused unique connection means one is there; that there is
    // no second one of another kind, the handlers with a countable effect
    // show below.)
    void everyHandlerConnectedByName()
    {
        QStringList notConnected;
        int handlers = 0;
        const QMetaObject *meta = applet->metaObject();
        for (int m = 0; m < meta->methodCount(); ++m) {
            const QMetaMethod slot = meta->method(m);
            if (slot.methodType() != QMetaMethod::Slot || !slot.name().startsWith("on_"))
                continue;
            // Signal names hold no "_"; object names may.
            const QByteArray rest = slot.name().mid(3);
            const qsizetype cut = rest.lastIndexOf('_');
            QObject *sender = applet->findChild<QObject *>(QString::fromLatin1(rest.left(cut)));
            QVERIFY2(sender, slot.methodSignature().constData());
            const QMetaObject *senderMeta = sender->metaObject();
            QMetaMethod signal;
            for (int s = 0; s < senderMeta->methodCount(); ++s) {
                const QMetaMethod candidate = senderMeta->method(s);
                if (candidate.methodType() == QMetaMethod::Signal && candidate.name() == rest.mid(cut + 1)
                    && candidate.parameterCount() == slot.parameterCount()
                    && QMetaObject::checkConnectArgs(candidate, slot))
                    signal = candidate;
            }
            QVERIFY2(signal.isValid(), slot.methodSignature().constData());
            ++handlers;
            if (const QMetaObject::Connection extra =
                    QObject::connect(sender, signal, applet.get(), slot, Qt::UniqueConnection)) {
                QObject::disconnect(extra);
                notConnected.append(QString::fromLatin1(slot.methodSignature()));
            }
        }
        QCOMPARE(notConnected, QStringList());
        QVERIFY(handlers > 0);
    }

    // One click of a button whose handler asks the operator asks once: a
    // handler connected twice would ask twice.
    void oneClickAsksOnce_data()
    {
        QTest::addColumn<QString>("button");
        for (const char *name : { "pbLoadConfiguration", "pbPatternCustom", "pbLoadCSV", "pbLoadScript",
                                  "pbSaveScript" })
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void oneClickAsksOnce()
    {
        QFETCH(QString, button);
        Watchdog watchdog(60s, "a click whose dialog nobody answers");
        auto *push = applet->findChild<QAbstractButton *>(button);
        QVERIFY(push);
        // Saving a script asks for a folder only once the script has a name.
        applet->ui->leScriptName->setText(QStringLiteral("demo"));
        emit push->clicked(false);
        applet->ui->leScriptName->clear();
        QCOMPARE(dialogsAsked(prompts), 1);
    }

    // The script list's buttons: one click, one row more or less.
    void oneClickOneRow()
    {
        QTableWidget *table = applet->ui->tableWidget;
        table->setColumnCount(4);    // as every refresh leaves it
        const int rows = table->rowCount();
        const QString previous = applet->csvReader->fileName;
        applet->csvReader->fileName = files.filePath(QStringLiteral("steps.csv"));
        emit applet->ui->pbAddToList->clicked(false);
        QCOMPARE(table->rowCount(), rows + 1);
        emit applet->ui->pbAddToList->clicked(false);
        QCOMPARE(table->rowCount(), rows + 2);
        table->setCurrentCell(rows, 0);
        emit applet->ui->pbRemoveFromList->clicked(false);
        QCOMPARE(table->rowCount(), rows + 1);
        QCOMPARE(applet->scriptSteps.size(), table->rowCount());
        table->setCurrentCell(rows, 0);
        emit applet->ui->pbRemoveFromList->clicked(false);
        QCOMPARE(table->rowCount(), rows);
        applet->csvReader->fileName = previous;
    }

    // --- the application page -------------------------------------------------

    // Kind, caption, accessible name, enabled and checked state of each
    // control as the form makes it. A command button's accessible name is
    // its binding; a read-out's is what a screen reader says it shows.
    void applicationControls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("checked");
        const auto row = [](const char *name, const char *kind, const char *caption, const char *spoken = "",
                            bool enabled = true, bool checked = false) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind)
                                << QString::fromLatin1(caption) << QString::fromLatin1(spoken) << enabled
                                << checked;
        };
        const char *const push = "CustomControls::PushButton";
        const char *const check = "CustomControls::CheckBox";
        row("gbLedControl", "QGroupBox", "LED Control");
        row("SWwidget", "QWidget", "");
        row("label_75", "QLabel", "ALL SW");
        row("spAllDC", "CustomControls::SpinBox", "0", "DCALL");
        row("pbAllOn", push, "ALL ON", "allOn");
        row("slAll", "CustomControls::Slider", "", "DCALL");
        row("pbAllOff", push, "ALL OFF", "allOff");
        row("slHorizontal", "QSlider", "");
        row("DeviceWidget", "QWidget", "");
        row("cbByRow", check, "Row", "", true, true);
        row("cbByRowIndependent", check, "Row indepedent");
        row("cbBySW", check, "SW number");
        row("cbExtended", check, "Extended", "", true, true);
        row("pbLoadSwitches", push, "Load switches", "loadSwitches");
        row("pbLoadConfiguration", "QPushButton", "Load configuration");
        row("cbAutoupdate", check, "Autoupdate");
        row("pbUpdate", push, "ON OFF times", "UPDATE");
        row("pbMAPENA", push, "MAPENA", "MAPENA");
        row("pbAA", "QPushButton", "Auto addressing");
        row("groupBox_3", "QGroupBox", "UART speed");
        row("cbBAUDRATE", "QComboBox", "125 kbps");
        row("pbBAUDRATE", push, "Send", "BAUDRATE");
        row("groupBox_4", "QGroupBox", "Stepping");
        row("cbStepping", "QComboBox", "1", "", false);
        row("pbReset", "QPushButton", "Reset", "", false);
        row("label", "QLabel", "Refresh time:");
        row("leEffectTime", "QLineEdit", "250");
        row("label_2", "QLabel", "ms");
        row("cbLeft", "QCheckBox", "L");
        row("cbRight", "QCheckBox", "R");
        row("cbStart", "QCheckBox", "S");
        row("groupBox", "QGroupBox", "Patterns");
        row("pbPattern1", push, "Pattern #1", "Pattern1");
        row("pbPattern2", push, "Pattern #2", "Pattern2");
        row("pbPattern3", push, "Pattern #3", "Pattern3");
        row("pbPatternCustom", "QPushButton", "Load custom", "", false);
        row("label_3", "QLabel", "Info");
        row("leInfoBox", "QLineEdit", "", "Info");
    }

    void applicationControls()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QString, accessibleName);
        QFETCH(bool, enabled);
        QFETCH(bool, checked);
        QWidget *w = widget(name);
        QVERIFY(w);
        QVERIFY(applet->ui->application->isAncestorOf(w));
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), kind);
        QString shown;
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            shown = button->text();
        else if (auto *label = qobject_cast<QLabel *>(w))
            shown = label->text();
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            shown = box->title();
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            shown = edit->text();
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            shown = combo->currentText();
        else if (auto *spin = qobject_cast<QSpinBox *>(w))
            shown = QString::number(spin->value());
        QCOMPARE(shown, caption);
        QCOMPARE(w->accessibleName(), accessibleName);
        QCOMPARE(w->isEnabled(), enabled);
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            QCOMPARE(button->isChecked(), checked);
    }

    // The widgets come into being in the page's order: the keyboard focus,
    // which follows creation, walks them in that order.
    void applicationCreationOrder()
    {
        QStringList order = FormCheck::focusOrder(*applet->ui->application);
        order.removeIf([](const QString &name) { return !ApplicationCreationOrder.contains(name); });
        QCOMPARE(order, ApplicationCreationOrder);
    }

    // The page's two rows, the groups in the columns of the lower row and the
    // information line across all of them; the members of each group in
    // their places.
    void applicationLayout()
    {
        Ui::L507 &ui = *applet->ui;
        QLayout *page = ui.application->layout();
        QVERIFY(qobject_cast<QGridLayout *>(page));
        QCOMPARE(gridCell(page, ui.gbLedControl), QStringLiteral("0,0 1x1"));
        const auto lower = holder(page, ui.groupBox_3);
        QVERIFY(lower);
        auto *columns = qobject_cast<QGridLayout *>(lower->first);
        QVERIFY(columns);
        QCOMPARE(gridCell(page, columns), QStringLiteral("1,0 1x1"));
        QCOMPARE(columns->columnCount(), 5);
        QCOMPARE(gridCell(columns, holder(columns, ui.cbAutoupdate)->first), QStringLiteral("0,0 1x1"));
        QCOMPARE(gridCell(columns, holder(columns, ui.pbAA)->first), QStringLiteral("0,0 1x1"));
        QCOMPARE(gridCell(columns, ui.groupBox_3), QStringLiteral("0,2 1x1"));
        QCOMPARE(gridCell(columns, ui.groupBox_4), QStringLiteral("0,3 1x1"));
        QCOMPARE(gridCell(columns, ui.groupBox), QStringLiteral("0,4 1x1"));
        QCOMPARE(gridCell(columns, holder(columns, ui.leInfoBox)->first), QStringLiteral("1,0 1x5"));
        QCOMPARE(holder(columns, ui.label_3)->first, holder(columns, ui.leInfoBox)->first);
        // The spacer between the update column and "UART speed".
        QSpacerItem *spacer = nullptr;
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        for (int i = 0; i < columns->count() && !spacer; ++i) {
            spacer = columns->itemAt(i)->spacerItem();
            columns->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        }
        QVERIFY(spacer);
        QCOMPARE(QPoint(row, column), QPoint(0, 1));
        QCOMPARE(spacer->sizeHint(), QSize(40, 20));
        QCOMPARE(spacer->expandingDirections(), Qt::Horizontal);

        // "LED Control": the switch area and the all-switch column above, the
        // effect slider with the device area and the mode column below.
        QLayout *led = ui.gbLedControl->layout();
        QCOMPARE(gridCell(led, ui.SWwidget), QStringLiteral("0,0 1x1"));
        auto *all = qobject_cast<QGridLayout *>(holder(led, ui.slAll)->first);
        QVERIFY(all);
        QCOMPARE(gridCell(led, all), QStringLiteral("0,1 1x1"));
        QCOMPARE(all->spacing(), 6);
        QCOMPARE(all->contentsMargins().top(), 0);
        const QList<QWidget *> allColumn { ui.label_75, ui.spAllDC, ui.pbAllOn, ui.slAll, ui.pbAllOff };
        for (int r = 0; r < allColumn.size(); ++r)
            QCOMPARE(gridCell(all, allColumn.at(r)), QStringLiteral("%1,0 1x1").arg(r));
        QCOMPARE(gridCell(led, holder(led, ui.slHorizontal)->first), QStringLiteral("1,0 1x1"));
        QCOMPARE(holder(led, ui.DeviceWidget)->first, holder(led, ui.slHorizontal)->first);
        QCOMPARE(gridCell(led, holder(led, ui.cbByRow)->first), QStringLiteral("1,1 1x1"));
        for (QWidget *w : { static_cast<QWidget *>(ui.cbByRowIndependent), static_cast<QWidget *>(ui.cbBySW),
                            static_cast<QWidget *>(ui.cbExtended), static_cast<QWidget *>(ui.pbLoadSwitches),
                            static_cast<QWidget *>(ui.pbLoadConfiguration) })
            QCOMPARE(holder(led, w)->first, holder(led, ui.cbByRow)->first);

        // Seen on the page: who stands above whom and who beside whom.
        showApplicationPage();
        const auto above = [this](std::initializer_list<QWidget *> widgets) {
            const QList<QWidget *> list(widgets);
            for (int i = 1; i < list.size(); ++i)
                QVERIFY2(onPage(list.at(i - 1)).bottom() < onPage(list.at(i)).top(),
                         qPrintable(list.at(i - 1)->objectName() + QLatin1String(" above ")
                                    + list.at(i)->objectName()));
        };
        const auto beside = [this](std::initializer_list<QWidget *> widgets) {
            const QList<QWidget *> list(widgets);
            for (int i = 1; i < list.size(); ++i) {
                const QRect left = onPage(list.at(i - 1));
                const QRect right = onPage(list.at(i));
                QVERIFY2(left.right() < right.left() && left.top() <= right.bottom() && right.top() <= left.bottom(),
                         qPrintable(list.at(i - 1)->objectName() + QLatin1String(" left of ")
                                    + list.at(i)->objectName()));
            }
        };
        above({ ui.label_75, ui.spAllDC, ui.pbAllOn, ui.slAll, ui.pbAllOff });
        beside({ ui.SWwidget, ui.slAll });
        above({ ui.SWwidget, ui.slHorizontal, ui.DeviceWidget });
        above({ ui.cbByRow, ui.cbByRowIndependent, ui.cbBySW, ui.cbExtended, ui.pbLoadSwitches,
                ui.pbLoadConfiguration });
        beside({ ui.slHorizontal, ui.cbByRow });
        above({ ui.gbLedControl, ui.groupBox_4, ui.leInfoBox });
        above({ ui.cbAutoupdate, ui.pbUpdate, ui.pbMAPENA, ui.pbAA });
        beside({ ui.pbUpdate, ui.groupBox_3, ui.groupBox_4, ui.groupBox });
        above({ ui.cbBAUDRATE, ui.pbBAUDRATE });
        above({ ui.cbStepping, ui.pbReset, ui.label, ui.leEffectTime, ui.cbLeft });
        beside({ ui.leEffectTime, ui.label_2 });
        beside({ ui.cbLeft, ui.cbRight, ui.cbStart });
        above({ ui.pbPattern1, ui.pbPattern2, ui.pbPattern3, ui.pbPatternCustom });
        beside({ ui.label_3, ui.leInfoBox });
        applet->hide();
    }

    // Ranges, sizes, fonts, items and style sheets the form gives.
    void applicationProperties()
    {
        Ui::L507 &ui = *applet->ui;
        QCOMPARE(ui.slAll->orientation(), Qt::Vertical);
        QCOMPARE(QPoint(ui.slAll->minimum(), ui.slAll->maximum()), QPoint(0, 1023));
        QVERIFY(!ui.slAll->hasTracking());
        QCOMPARE(ui.slAll->tickPosition(), QSlider::TicksRight);
        QCOMPARE(ui.slAll->tickInterval(), 0);
        QCOMPARE(ui.slAll->minimumWidth(), 50);
        QCOMPARE(QPoint(ui.spAllDC->minimum(), ui.spAllDC->maximum()), QPoint(0, 1023));
        for (QWidget *w : { static_cast<QWidget *>(ui.label_75), static_cast<QWidget *>(ui.spAllDC),
                            static_cast<QWidget *>(ui.pbAllOn), static_cast<QWidget *>(ui.slAll),
                            static_cast<QWidget *>(ui.pbAllOff) })
            QCOMPARE(w->maximumWidth(), 59);
        QCOMPARE(ui.label_75->alignment(), Qt::AlignCenter);
        QCOMPARE(ui.label->alignment(), Qt::AlignCenter);
        QCOMPARE(ui.SWwidget->minimumWidth(), 1103);
        QCOMPARE(ui.slHorizontal->orientation(), Qt::Horizontal);
        QCOMPARE(ui.groupBox_4->maximumWidth(), 115);
        QCOMPARE(ui.groupBox_4->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QVERIFY(ui.cbStepping->minimumWidth() >= 101);
        for (QCheckBox *box : { ui.cbLeft, ui.cbRight, ui.cbStart })
            QVERIFY(box->minimumWidth() >= 30);
        for (QPushButton *button : { static_cast<QPushButton *>(ui.pbPattern1),
                                     static_cast<QPushButton *>(ui.pbPattern2),
                                     static_cast<QPushButton *>(ui.pbPattern3), ui.pbPatternCustom }) {
            QVERIFY(button->minimumWidth() >= 84);
            QVERIFY(button->minimumHeight() >= 22);
        }
        QVERIFY(ui.pbPattern1->font().bold());
        QCOMPARE(ui.leEffectTime->font().family(), QStringLiteral("MS Shell Dlg 2"));
        QVERIFY(ui.leInfoBox->isReadOnly());
        QCOMPARE(ui.leInfoBox->minimumWidth(), 1051);
        QCOMPARE(ui.leInfoBox->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(ui.leInfoBox->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

        QCOMPARE(itemTexts(ui.cbBAUDRATE), (QStringList { QStringLiteral("125 kbps"), QStringLiteral("250 kbps"),
                                                          QStringLiteral("500 kbps"), QStringLiteral("1000 kbps") }));
        QCOMPARE(itemTexts(ui.cbStepping),
                 (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("8"),
                                QStringLiteral("16"), QStringLiteral("32"), QStringLiteral("64") }));

        const QList<QGroupBox *> groups = ui.application->findChildren<QGroupBox *>();
        QCOMPARE(groups.size(), 4);
        for (const QGroupBox *group : groups)
            QCOMPARE(group->styleSheet(), QLatin1String(GroupStyle));
        const QList<QPushButton *> buttons = ui.application->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 13);
        for (const QPushButton *button : buttons)
            QCOMPARE(button->styleSheet(), QLatin1String(LightButtonStyle));
        for (const QLineEdit *edit : { ui.leEffectTime, ui.leInfoBox })
            QCOMPARE(edit->styleSheet(), QLatin1String(EditStyle));
    }

    // A second translation pass leaves every combo box of the form with its
    // items once.
    void retranslateKeepsComboItems()
    {
        Ui::L507 form;
        QWidget top;
        form.setupUi(&top);
        const QList<QComboBox *> boxes = top.findChildren<QComboBox *>();
        QVERIFY(boxes.contains(form.cbBAUDRATE) && boxes.contains(form.cbStepping));
        QList<QStringList> before;
        for (const QComboBox *box : boxes)
            before.append(itemTexts(box));
        form.retranslateUi(&top);
        for (int i = 0; i < boxes.size(); ++i)
            QCOMPARE(itemTexts(boxes.at(i)), before.at(i));
        QCOMPARE(form.cbBAUDRATE->count(), 4);
    }

    // A disabled button of any page ("Reset", the step and script buttons)
    // keeps its text readable on its face: 3:1 at least.
    void disabledButtonsReadable()
    {
        QStringList faint;
        int checked = 0;
        for (QPushButton *button : applet->findChildren<QPushButton *>()) {
            if (button->text().trimmed().isEmpty())
                continue;
            const bool enabled = button->isEnabled();
            button->setEnabled(false);
            const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
            button->setEnabled(enabled);
            ++checked;
            if (const double ratio = textContrast(image); ratio < 3.0)
                faint << QStringLiteral("%1 \"%2\": %3").arg(button->objectName(), button->text()).arg(ratio, 0, 'f', 2);
        }
        QVERIFY(checked >= 20);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral("; "))));
    }

    void textsFit()
    {
        if (const QString missing = FormCheck::fontMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QCOMPARE(FormCheck::clippedTexts(*applet), QStringList());
    }

    void pagesAndResume()
    {
        QTabWidget *tabs = applet->ui->tabWidget;
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        QCOMPARE(titles, (QStringList { QStringLiteral("Application"), QStringLiteral("Control registers"),
                                        QStringLiteral("Status registers"), QStringLiteral("Animation") }));
        tabs->setCurrentIndex(3);
        applet->ui->tableWidget->setRowCount(2);
        applet->dimFrequency[4] = 7;
        applet->refresh();
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(applet->ui->tableWidget->rowCount(), 0);
        QCOMPARE(applet->ui->tableWidget->columnCount(), 4);
        QCOMPARE(applet->ui->tableWidget->horizontalHeaderItem(3)->text(), QStringLiteral("File"));
        QCOMPARE(applet->dimFrequency, QVector<int>(32, 0));
    }

    // Both address edits show SA after set-up and take -1 to 31 only; the
    // refresh time 250 to 9999 ms.
    void validators_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("acceptable");
        for (const char *edit : { "leW_BANK_SA_2", "leW_BANK_SA_3" }) {
            QTest::addRow("%s -1", edit) << QString::fromLatin1(edit) << QStringLiteral("-1") << true;
            QTest::addRow("%s 31", edit) << QString::fromLatin1(edit) << QStringLiteral("31") << true;
            QTest::addRow("%s 32", edit) << QString::fromLatin1(edit) << QStringLiteral("32") << false;
            QTest::addRow("%s -2", edit) << QString::fromLatin1(edit) << QStringLiteral("-2") << false;
        }
        QTest::newRow("time 250") << QStringLiteral("leEffectTime") << QStringLiteral("250") << true;
        QTest::newRow("time 9999") << QStringLiteral("leEffectTime") << QStringLiteral("9999") << true;
        QTest::newRow("time 10000") << QStringLiteral("leEffectTime") << QStringLiteral("10000") << false;
    }

    void validators()
    {
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(bool, acceptable);
        auto *line = applet->findChild<QLineEdit *>(edit);
        QVERIFY(line && line->validator());
        QString input = text;
        int position = 0;
        QCOMPARE(line->validator()->validate(input, position) == QValidator::Acceptable, acceptable);
    }

    void addressEditsShowSa()
    {
        QCOMPARE(applet->ui->leW_BANK_SA_2->text(), applet->get(QStringLiteral("SA")).toString());
        QCOMPARE(applet->ui->leW_BANK_SA_3->text(), applet->ui->leW_BANK_SA_2->text());
    }

    // --- with a matrix of two devices -----------------------------------------

    // A layout of two devices adds the device boxes' address edits and mode
    // boxes to what stays unbound; the switch sliders all find their DCREG
    // fields, and every handler still has its signal.
    void twoDeviceBindings()
    {
        const QString path = files.filePath(QStringLiteral("two-devices.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(TwoDevices) > 0);
        file.close();
        QVERIFY(applet->loadConfiguration(path, L507::LoadSource::Operator));
        QCOMPARE(prompts.summary(), QStringList());
        QCOMPARE(applet->deviceControls.size(), 2);
        QCOMPARE(applet->swSliders.size(), 24);

        // Collected again, so that the boxes made at run time are looked at
        // as well.
        applet->findControls();
        QStringList unresolved = FormCheck::unresolvedBindings(*applet);
        unresolved.sort();
        // The run-time boxes: the address edits by their names, the mode
        // boxes without one.
        QStringList expected = UnboundOnPurpose
            + QStringList { QStringLiteral("leSA0: SA0]"), QStringLiteral("leSA1: SA1]"), QStringLiteral(": OPMODE"),
                            QStringLiteral(": OPMODE") };
        expected.sort();
        QCOMPARE(unresolved, expected);
        QCOMPARE(FormCheck::unmatchedSlots(*applet), QStringList());
    }

    // The mode boxes take the effect slider's handlers off and put them back;
    // afterwards one change of the slider still moves the lit switch by one
    // place, not two.
    void effectSliderHandledOnceAfterModeChanges()
    {
        Ui::L507 &ui = *applet->ui;
        QVERIFY(applet->activeSwitches == 24);
        ui.cbExtended->setChecked(false);    // plain rotation, one place per change
        ui.cbByRowIndependent->click();
        ui.cbBySW->click();
        ui.cbByRow->click();
        ui.cbByRow->click();    // unchecked: no mode ...
        ui.cbByRow->click();    // ... and back to map order
        QVERIFY(ui.cbByRow->isChecked() && !ui.cbBySW->isChecked() && !ui.cbByRowIndependent->isChecked());

        QVariant none;
        applet->run(QStringLiteral("allOff"), none);
        QVERIFY(applet->setDutyCycle(1, 1023));
        QVector<int> lit(24, 0);
        lit[0] = 1023;
        QCOMPARE(applet->dutyCycles, lit);
        applet->sliderPosition = quint16(ui.slHorizontal->value());
        ui.slHorizontal->setValue(ui.slHorizontal->value() + 1);
        lit[0] = 0;
        lit[1] = 1023;
        QCOMPARE(applet->dutyCycles, lit);
        ui.cbExtended->setChecked(true);
    }

    // The all-switch slider does not track: a drag shows in the spin box at
    // once, the value (and with it the duty cycles) follows on release; a
    // step by key changes it at once.
    void allSwitchSlider()
    {
        Ui::L507 &ui = *applet->ui;
        // The slider as the toolkit sees it (the bound control's own value()
        // is where the handle stands).
        QAbstractSlider *all = ui.slAll;
        QVariant none;
        applet->run(QStringLiteral("allOff"), none);
        QSignalSpy changes(all, &QAbstractSlider::valueChanged);
        all->setSliderDown(true);
        all->setSliderPosition(700);
        QCOMPARE(ui.spAllDC->value(), 700);
        QCOMPARE(all->value(), 0);
        QCOMPARE(changes.count(), 0);
        all->setSliderDown(false);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(all->value(), 700);
        QCOMPARE(applet->dutyCycles, QVector<int>(24, 700));

        all->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(changes.count(), 2);
        QCOMPARE(ui.spAllDC->value(), 701);
        QCOMPARE(applet->dutyCycles, QVector<int>(24, 701));
    }
};

QTEST_MAIN(TstL507Form)
#include "tst_l507_form.moc"
