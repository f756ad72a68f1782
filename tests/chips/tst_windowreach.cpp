// Every control of every chip window can be brought into view on a small
// screen: the main window maximised on a 1366 x 768 screen, the chip's window
// in its work area maximised or at the size it opened at. On every tab page,
// each control shown there (an input, button, check box, combo box, dial,
// slider, list or read-out) lies inside every ancestor up to the form, so
// that nothing clips it, and the window's scroll area (and a scroll area of
// the form that holds it) scrolls it into view. The families are those the
// program registers (the KXL40561 SEPIC boards with their own applet), the
// KXL40531 in the one-channel KXL40519 look, and the KXL40507 matrix
// controller.
#include "app/MainWindow.h"
#include "app/MdiArea.h"
#include "applet/ApplicationFont.h"
#include "applet/ChipApplets.h"
#include "chips/ChipFamilies.h"
#include "chips/common/ChipApplet.h"
#include "chips/l531/SpiL531.h"
#include "controls/MySwitch.h"
#include "controls/UniversalControl.h"
#include "pixelbus/L507.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/LaptopScreen.h"
#include "tests/support/SimBoardFamilies.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

using FamilyBench = ChipBench<ChipApplet, SimSpiDevice>;

constexpr int Position = 6;
const QString OneChannel = QStringLiteral("KXL40519 (one-channel KXL40531)");
const QString Matrix = QStringLiteral("KXL40507");

QString appletName(const QString &key)
{
    for (const ChipApplets::Variant &variant : ChipApplets::variants()) {
        if (key == QLatin1String(variant.key))
            return ChipApplets::objectName(variant, 0);
    }
    return {};
}

// What a user works or reads: the parts of a control (a spin box's edit, a
// combo box's list) are not counted apart from it.
bool isControl(const QWidget *widget)
{
    if (qobject_cast<const QScrollBar *>(widget))
        return false;
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QAbstractSlider *>(widget) || qobject_cast<const QProgressBar *>(widget)
        || qobject_cast<const QAbstractItemView *>(widget)
        || qobject_cast<const CustomControls::MySwitch *>(widget)
        || dynamic_cast<const CustomControls::UniversalControl *>(widget);
}

QString describe(const QWidget *widget)
{
    const QRect r = widget->geometry();
    return QStringLiteral("%1 %2 (%3x%4 at %5,%6)")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
        .arg(r.width())
        .arg(r.height())
        .arg(r.x())
        .arg(r.y());
}

// A control of the form in its own right, not a part of another control or
// of a tab bar.
bool countsAsControl(const QWidget *widget, const QWidget *form)
{
    if (!isControl(widget))
        return false;
    for (const QWidget *up = widget->parentWidget(); up && up != form; up = up->parentWidget()) {
        if (isControl(up) || qobject_cast<const QTabBar *>(up))
            return false;
    }
    return true;
}

// Tab widgets of the root not inside another tab widget of the root.
QList<QTabWidget *> outerTabWidgets(QWidget *root)
{
    QList<QTabWidget *> outer;
    for (QTabWidget *tabs : root->findChildren<QTabWidget *>()) {
        bool nested = false;
        for (QWidget *up = tabs->parentWidget(); up && up != root; up = up->parentWidget())
            nested = nested || qobject_cast<QTabWidget *>(up);
        if (!nested)
            outer << tabs;
    }
    return outer;
}

} // namespace

class TestWindowReach : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<FamilyBench> bench;
    QPointer<QMdiSubWindow> sub;
    QScrollArea *scroller = nullptr;
    QWidget *form = nullptr;
    QSet<const QWidget *> checked;
    QStringList faults;

    QRect workArea() const { return window->mdiArea()->viewport()->rect(); }

    // The row's applet, set up on its simulated board and bound.
    Applet *makeApplet(const QString &key)
    {
        if (key == Matrix) {
            auto matrix = std::make_unique<L507>(nullptr, QStringLiteral("mockup"));
            matrix->setObjectName(QStringLiteral("L507"));
            return matrix->setup() ? matrix.release() : nullptr;
        }
        const QString family = key == OneChannel ? QStringLiteral("KXL40531") : key;
        const SimBoardFamily *board = SimBoardFamilies::find(key == OneChannel ? QStringLiteral("kxl40531single") : key);
        if (!board)
            return nullptr;
        bench = std::make_unique<FamilyBench>(FamilyBench::Options{ board->chipChannel(Position), Position },
                                              board->makeChip());
        board->fill(*bench->eeprom);
        const bool started = bench->start(appletName(family), [&family](ChipLink *link) {
            const ChipApplets::Factory factory = ChipApplets::factory(family);
            return factory ? qobject_cast<ChipApplet *>(factory(link)) : nullptr;
        });
        if (!started)
            return nullptr;
        if (key == OneChannel) {
            auto *l531 = qobject_cast<SpiL531 *>(bench->applet);
            if (!l531)
                return nullptr;
            l531->setSingleChannelLayout();
        }
        return bench->applet;
    }

    // Lets the layouts of a page just shown place their widgets.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }

    // Every control shown now and not checked before.
    void checkShownControls()
    {
        for (QWidget *widget : form->findChildren<QWidget *>()) {
            if (checked.contains(widget) || !widget->isVisible() || !countsAsControl(widget, form))
                continue;
            checked.insert(widget);
            checkControl(widget);
        }
    }

    // The widget's rectangle in one of its ancestors.
    static QRect rectIn(const QWidget *widget, const QWidget *ancestor)
    {
        return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
    }

    static QString describeRect(const QRect &r)
    {
        return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
    }

    void checkControl(QWidget *control)
    {
        // Inside every ancestor up to the form. A scroll area of the form
        // scrolls what its viewport holds: above it, the area itself must
        // be inside.
        const QWidget *held = control;
        QList<QScrollArea *> areas;
        for (QWidget *up = control->parentWidget(); up != form; up = up->parentWidget()) {
            if (auto *area = qobject_cast<QAbstractScrollArea *>(up->parentWidget()); area && area->viewport() == up) {
                if (auto *scrolling = qobject_cast<QScrollArea *>(area))
                    areas << scrolling;
                held = area;
                continue;
            }
            if (held == up)
                continue;
            const QRect inside = rectIn(held, up);
            if (!up->rect().contains(inside)) {
                faults << QStringLiteral("%1: %2 lies outside %3").arg(describe(control), describeRect(inside), describe(up));
                return;
            }
        }
        if (!form->rect().contains(rectIn(held, form))) {
            faults << QStringLiteral("%1: %2 lies outside the form (%3x%4)")
                          .arg(describe(control), describeRect(rectIn(held, form)))
                          .arg(form->width())
                          .arg(form->height());
            return;
        }
        // Each scroll area that holds it brings it into view, the innermost
        // first, the window's last.
        areas << scroller;
        for (QScrollArea *area : std::as_const(areas)) {
            const QRect there = rectIn(control, area->widget());
            area->ensureVisible(there.center().x(), there.center().y(), there.width() / 2 + 1, there.height() / 2 + 1);
            const QRect inView = rectIn(control, area->viewport());
            if (!area->viewport()->rect().contains(inView)) {
                faults << QStringLiteral("%1: %2 not brought into %3's view (%4x%5)")
                              .arg(describe(control), describeRect(inView), area->objectName())
                              .arg(area->viewport()->width())
                              .arg(area->viewport()->height());
                return;
            }
        }
    }

    // The controls shown now, then each page of every tab widget in turn.
    void visitPages(QWidget *root)
    {
        checkShownControls();
        for (QTabWidget *tabs : outerTabWidgets(root)) {
            if (!tabs->isVisible())
                continue;
            const int was = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i))
                    continue;
                tabs->setCurrentIndex(i);
                settle();
                visitPages(tabs->widget(i));
            }
            tabs->setCurrentIndex(was);
            settle();
        }
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        ApplicationFont::install();
        registerChipFamilies({ .sepicApplet = true });
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
        window = std::make_unique<MainWindow>();
        window->showOnScreen();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(workArea().height() < 768);
    }

    void cleanupTestCase()
    {
        window.reset();
        ChipApplets::clearFactories();
    }

    void cleanup()
    {
        // The window first: it takes the applet with it, and the bench then
        // finds its applet gone.
        delete sub.data();
        bench.reset();
        checked.clear();
        faults.clear();
    }

    void everyControlInReach_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("maximised");
        QStringList keys = ChipApplets::registeredKeys();
        keys << OneChannel << Matrix;
        for (const QString &key : std::as_const(keys)) {
            QTest::addRow("%s maximised", qPrintable(key)) << key << true;
            QTest::addRow("%s at its size", qPrintable(key)) << key << false;
        }
    }

    void everyControlInReach()
    {
        QFETCH(QString, key);
        QFETCH(bool, maximised);
        Applet *applet = makeApplet(key);
        QVERIFY(applet);
        window->addApplet(MainWindow::MenuApplication, applet, true);
        applet->showWindow();
        sub = qobject_cast<QMdiSubWindow *>(applet->container());
        QVERIFY(sub);
        if (maximised)
            sub->showMaximized();
        QTRY_VERIFY(sub->isVisible());
        QCOMPARE(sub->isMaximized(), maximised);
        settle();
        QVERIFY2(workArea().contains(sub->geometry()),
                 qPrintable(QStringLiteral("window %1x%2 at %3,%4").arg(sub->width()).arg(sub->height()).arg(sub->x()).arg(sub->y())));
        scroller = qobject_cast<QScrollArea *>(sub->widget());
        QVERIFY(scroller);
        form = MdiArea::formOf(sub);
        QCOMPARE(form, static_cast<QWidget *>(applet));

        visitPages(form);
        QVERIFY2(checked.size() > 10, qPrintable(QString::number(checked.size())));
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 controls out of reach:\n").arg(faults.size())
                                              + faults.mid(0, 25).join(u'\n')));
    }
};

int main(int argc, char *argv[])
{
    return runOnLaptopScreen<TestWindowReach>(argc, argv);
}

#include "tst_windowreach.moc"
