// An applet whose init fails stops start-up: the applets before it (and it)
// are set up and numbered, none after it; the board link is still made, and
// the program ends without showing the main window or writing options.ini.
#include <QtTest>

#include <QTemporaryDir>

#include "app/MainApp.h"
#include "app/MainWindow.h"
#include "applet/Applet.h"
#include "applet/AppletRegistry.h"
#include "board/ControlBoard.h"

namespace {

class CountingApplet : public Applet
{
    Q_OBJECT
public:
    CountingApplet(const QString &name, bool initResult)
        : result(initResult)
    {
        setObjectName(name);
        setWindowTitle(name);
    }
    bool init() override
    {
        ++inits;
        return result;
    }
    QVariant run(const QString &, QVariant &) override { return {}; }

    bool result;
    int inits = 0;
};

} // namespace

class TestStartupFailure : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void fourthAppletFails();

private:
    QTemporaryDir temp;
};

void TestStartupFailure::fourthAppletFails()
{
    QVERIFY(temp.isValid());
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    MainApp *app = MainApp::instance();
    app->setFileDirectory(temp.path());

    QList<CountingApplet *> applets;
    for (int i = 0; i < 5; ++i) {
        applets.append(new CountingApplet(QStringLiteral("A%1").arg(i), i != 3));
        appletRegistry.append(applets.last());
    }
    QVERIFY(!app->init());

    for (int i = 0; i < 4; ++i) {
        QCOMPARE(applets.at(i)->inits, 1);
        QCOMPARE(applets.at(i)->windowTitle(), QStringLiteral("(Ctrl+%1) A%1").arg(i));
    }
    QCOMPARE(applets.at(4)->inits, 0);
    QCOMPARE(applets.at(4)->windowTitle(), QStringLiteral("A4"));
    // The link is made and wired all the same; nothing is shown or written.
    QVERIFY(app->board());
    QVERIFY(app->mainWindow());
    QVERIFY(!app->mainWindow()->isVisible());
    QVERIFY(!QFile::exists(app->optionsFile()));
}

void TestStartupFailure::cleanupTestCase()
{
    // A failed start-up ends without shut-down; the applets are the test's.
    appletRegistry.deleteAll();
}

QTEST_MAIN(TestStartupFailure)
#include "tst_startupfailure.moc"
