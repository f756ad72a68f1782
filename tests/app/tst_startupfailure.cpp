// An applet whose init fails stops start-up: the applets before it (and it)
// are set up and numbered, none after it; the board link is still made, and
// the program ends without showing the main window or writing options.ini.
// A pipe client that came during start-up is let go, unanswered.
#include <QtTest>

#include <QLocalSocket>
#include <QTemporaryDir>

#include <functional>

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
        if (duringInit)
            duringInit();
        return result;
    }
    QVariant run(const QString &, QVariant &) override { return {}; }

    bool result;
    int inits = 0;
    std::function<void()> duringInit;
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
    // A script that does not wait for the program to be ready.
    QLocalSocket client;
    applets.at(1)->duringInit = [&client] {
        client.connectToServer(QStringLiteral("Lumatrix"));
        if (client.waitForConnected(1000)) {
            client.write("get\tversion\n");
            client.flush();
        }
    };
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

    // The client was held while the program started; now it is closed
    // without answer, and the name is free.
    QCOMPARE(client.state(), QLocalSocket::ConnectedState);
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, 5000);
    QCOMPARE(client.readAll(), QByteArray());
    QLocalSocket probe;
    probe.connectToServer(QStringLiteral("Lumatrix"));
    QVERIFY(!probe.waitForConnected(1000));
}

void TestStartupFailure::cleanupTestCase()
{
    // A failed start-up ends without shut-down; the applets are the test's.
    appletRegistry.deleteAll();
}

QTEST_MAIN(TestStartupFailure)
#include "tst_startupfailure.moc"
