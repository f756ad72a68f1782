// Where the applet windows open in the main window's work area, on a small
// screen (1366 x 768, as a laptop on the bench): a window larger than the
// work area fits it with its form scrolling inside, new windows cascade so
// the titles of the ones before stay in view, and a window given a place
// before it first shows (a restored window state) keeps it.
#include <QtTest>

#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include "app/MainWindow.h"
#include "app/MdiArea.h"
#include "applet/Applet.h"
#include "tests/support/LaptopScreen.h"

namespace {

class FormApplet : public Applet
{
public:
    // least: the size below which the form's layout would not go.
    FormApplet(const QString &name, const QSize &size, bool fixed, const QSize &least = QSize())
    {
        setObjectName(name);
        setWindowTitle(name);
        resize(size);
        setMinimumSize(least);
        fixedWidth = fixed;
        fixedHeight = fixed;
    }
    QVariant run(const QString &, QVariant &) override { return {}; }
};

} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void largerThanTheWorkArea_data();
    void largerThanTheWorkArea();
    void newWindowsCascade();
    void tallWindowsCascade();
    void givenPlaceIsKept();

private:
    FormApplet *add(const QString &name, const QSize &size, bool fixed = false, const QSize &least = QSize())
    {
        auto *applet = new FormApplet(name, size, fixed, least);
        window->addApplet(MainWindow::MenuApplication, applet, true);
        return applet;
    }
    static QMdiSubWindow *sub(Applet *applet) { return qobject_cast<QMdiSubWindow *>(applet->container()); }
    QRect workArea() const { return window->mdiArea()->viewport()->rect(); }

    std::unique_ptr<MainWindow> window;
};

void TestWindowPlacement::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
    window = std::make_unique<MainWindow>();
    window->showOnScreen();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(workArea().height() < 768);
}

void TestWindowPlacement::cleanup()
{
    for (QMdiSubWindow *box : window->mdiArea()->subWindowList())
        box->hide();
}

void TestWindowPlacement::largerThanTheWorkArea_data()
{
    QTest::addColumn<QSize>("form");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QSize>("least");
    // A fixed form as tall as the KXL40552 page, and a resizable one whose
    // layout needs more than the screen.
    QTest::newRow("fixed size") << QSize(1000, 860) << true << QSize();
    QTest::newRow("resizable") << QSize(1500, 1300) << false << QSize(1400, 1000);
}

void TestWindowPlacement::largerThanTheWorkArea()
{
    QFETCH(QSize, form);
    QFETCH(bool, fixed);
    QFETCH(QSize, least);
    FormApplet *applet = add(QStringLiteral("Big%1").arg(fixed), form, fixed, least);
    applet->showWindow();
    QMdiSubWindow *box = sub(applet);
    QTRY_VERIFY(box->isVisible());

    // At the top-left corner, title bar in view, inside the work area.
    QCOMPARE(box->pos(), QPoint(0, 0));
    QVERIFY2(workArea().contains(box->geometry()), qPrintable(QStringLiteral("%1x%2").arg(box->width()).arg(box->height())));
    // The form is not squeezed below its own size (a fixed form) or its
    // least size, and scrolls inside the window.
    const QSize kept = fixed ? form : least;
    QVERIFY(applet->width() >= kept.width() && applet->height() >= kept.height());
    auto *scroller = qobject_cast<QScrollArea *>(box->widget());
    QVERIFY(scroller);
    QCOMPARE(MdiArea::formOf(box), static_cast<QWidget *>(applet));
    QCOMPARE(box->windowTitle(), applet->windowTitle());
    applet->setWindowTitle(QStringLiteral("(Ctrl+9) ") + applet->windowTitle());
    QCOMPARE(box->windowTitle(), applet->windowTitle());
    QTRY_VERIFY(scroller->verticalScrollBar()->maximum() > 0);
    scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
    QVERIFY(applet->mapTo(scroller->viewport(), QPoint(0, applet->height())).y() <= scroller->viewport()->height());
}

// Each new window opens one title bar lower and to the right of the last,
// so the title of the window beneath stays in view.
void TestWindowPlacement::newWindowsCascade()
{
    QList<Applet *> applets;
    for (int i = 0; i < 3; ++i) {
        applets.append(add(QStringLiteral("Small%1").arg(i), QSize(300, 200)));
        applets.last()->showWindow();
    }
    QList<QPoint> corners;
    for (Applet *applet : applets)
        corners.append(sub(applet)->pos());
    QCOMPARE(corners.first(), QPoint(0, 0));
    for (int i = 1; i < corners.size(); ++i) {
        const QPoint step = corners.at(i) - corners.at(i - 1);
        const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub(applets.at(i)));
        QVERIFY2(step.x() > 0 && step.y() >= titleBar,
                 qPrintable(QStringLiteral("%1,%2").arg(step.x()).arg(step.y())));
    }
    // A window closed and opened again keeps the place it had.
    const QPoint second = corners.at(1);
    applets.at(1)->hideWindow();
    sub(applets.at(1))->move(second + QPoint(5, 7));
    applets.at(1)->showWindow();
    QCOMPARE(sub(applets.at(1))->pos(), second + QPoint(5, 7));
}

// Windows taller than the work area (chip pages) opened one after another:
// each opens a step on from the one before, inside the work area, so none
// covers the one opened before it.
void TestWindowPlacement::tallWindowsCascade()
{
    QList<QMdiSubWindow *> boxes;
    for (int i = 0; i < 4; ++i) {
        FormApplet *applet = add(QStringLiteral("Tall%1").arg(i), QSize(1000, 860), true);
        applet->showWindow();
        boxes.append(sub(applet));
        QTRY_VERIFY(boxes.last()->isVisible());
    }
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, boxes.first());
    QCOMPARE(boxes.first()->pos(), QPoint(0, 0));
    for (int i = 0; i < boxes.size(); ++i) {
        const QRect r = boxes.at(i)->geometry();
        QVERIFY2(workArea().contains(r), qPrintable(QStringLiteral("window %1 at %2,%3 %4x%5")
                                                        .arg(i).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        if (i > 0) {
            const QPoint step = r.topLeft() - boxes.at(i - 1)->pos();
            QVERIFY2(step.x() > 0 && step.y() >= titleBar,
                     qPrintable(QStringLiteral("window %1 steps %2,%3").arg(i).arg(step.x()).arg(step.y())));
        }
    }
}

void TestWindowPlacement::givenPlaceIsKept()
{
    FormApplet *applet = add(QStringLiteral("Restored"), QSize(300, 200));
    // As a restored state places a window never shown yet.
    applet->ensureContainer()->setGeometry(120, 90, 310, 240);
    applet->showWindow();
    QCOMPARE(sub(applet)->geometry(), QRect(120, 90, 310, 240));
}

int main(int argc, char *argv[])
{
    return runOnLaptopScreen<TestWindowPlacement>(argc, argv);
}

#include "tst_windowplacement.moc"
