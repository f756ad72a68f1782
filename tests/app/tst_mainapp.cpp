#include <QtTest>

#include "app/MainApp.h"
#include "applet/AppletRegistry.h"
#include "applet/Logs.h"
#include "controls/HtmlListBox.h"

// A bare applet for the registry look-ups.
class NamedApplet : public Applet
{
    Q_OBJECT
public:
    explicit NamedApplet(const QString &name)
    {
        setObjectName(name);
        setWindowTitle(name);
    }
    QVariant run(const QString &, QVariant &) override { return {}; }
};

class TestMainApp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void oneInstance();
    void noBoardMeansNotConnected();
    void findApplet_data();
    void findApplet();
    void findSkipsDeletedApplets();
    void options();
    void setupConnectsAppletLogToLogs();

private:
    QList<Applet *> made;
};

void TestMainApp::initTestCase()
{
    // Registry as start-up fills it: the log applet, then sub-window applets
    // numbered from 0 in registry order.
    auto *logs = new Logs;
    logsApplet = logs;
    appletRegistry.append(logs);
    made.append(logs);
    const QStringList names = {QStringLiteral("EEPROMConfig"), QStringLiteral("SpiRaw"),
                               QStringLiteral("SpiRaw4B")};
    int number = 0;
    for (const QString &name : names) {
        auto *applet = new NamedApplet(name);
        appletRegistry.append(applet);
        applet->assignShortcut(number++);
        made.append(applet);
    }
}

void TestMainApp::cleanupTestCase()
{
    appletRegistry.deleteAll();
    QVERIFY(!logsApplet);
}

void TestMainApp::oneInstance()
{
    QVERIFY(MainApp::instance());
    QCOMPARE(MainApp::instance(), MainApp::instance());
    QVERIFY(!MainApp::instance()->quietMode());
    QCOMPARE(MainApp::instance()->appletCount(), 4);
    QCOMPARE(MainApp::instance()->logs(), logsApplet.data());
}

void TestMainApp::noBoardMeansNotConnected()
{
    QVERIFY(!MainApp::instance()->board());
    QVERIFY(!MainApp::instance()->isConnected());
}

void TestMainApp::findApplet_data()
{
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("found");

    QTest::newRow("by name") << QVariant(QStringLiteral("SpiRaw")) << 0 << "SpiRaw";
    QTest::newRow("name is case-sensitive") << QVariant(QStringLiteral("spiraw")) << 0 << "";
    QTest::newRow("unknown name") << QVariant(QStringLiteral("Nope")) << 0 << "";
    QTest::newRow("digit 0 key") << QVariant(int(Qt::Key_0)) << 1 << "EEPROMConfig";
    QTest::newRow("digit 2 key") << QVariant(int(Qt::Key_2)) << 1 << "SpiRaw4B";
    QTest::newRow("digit 7 key, no applet") << QVariant(int(Qt::Key_7)) << 1 << "";
    QTest::newRow("first") << QVariant() << 2 << "Logs";
    QTest::newRow("other mode") << QVariant(QStringLiteral("SpiRaw")) << 3 << "";
}

void TestMainApp::findApplet()
{
    QFETCH(QVariant, key);
    QFETCH(int, mode);
    QFETCH(QString, found);
    Applet *applet = MainApp::findApplet(key, mode);
    QCOMPARE(applet ? applet->objectName() : QString(), found);
}

void TestMainApp::findSkipsDeletedApplets()
{
    auto *gone = new NamedApplet(QStringLiteral("Gone"));
    appletRegistry.append(gone);
    QCOMPARE(MainApp::findApplet(QStringLiteral("Gone"), 0), gone);
    delete gone;
    QVERIFY(!MainApp::findApplet(QStringLiteral("Gone"), 0));
    QCOMPARE(MainApp::findApplet(QVariant(), 2)->objectName(), QStringLiteral("Logs"));
}

void TestMainApp::options()
{
    MainApp *app = MainApp::instance();
    QVERIFY(!app->hasOption(QStringLiteral("python_path")));
    QCOMPARE(app->option(QStringLiteral("python_path"), QStringLiteral("python3")).toString(),
             QStringLiteral("python3"));
    app->setOption(QStringLiteral("python_path"), QStringLiteral("/usr/bin/python3"));
    app->setOption(QStringLiteral("ignore_version"), false);
    QCOMPARE(app->option(QStringLiteral("python_path")).toString(),
             QStringLiteral("/usr/bin/python3"));
    QCOMPARE(app->option(QStringLiteral("ignore_version")), QVariant(false));
    QCOMPARE(app->optionNames(),
             QStringList({QStringLiteral("ignore_version"), QStringLiteral("python_path")}));
}

void TestMainApp::setupConnectsAppletLogToLogs()
{
    NamedApplet applet(QStringLiteral("Chip"));
    QVERIFY(applet.setup());
    Logs *logs = MainApp::instance()->logs();
    const int before = logs->list()->count();
    applet.resume();
    QCOMPARE(logs->list()->count(), before + 1);
    QVERIFY(logs->list()->itemText(before).contains(QStringLiteral("Chip has been resumed")));
}

QTEST_MAIN(TestMainApp)
#include "tst_mainapp.moc"
