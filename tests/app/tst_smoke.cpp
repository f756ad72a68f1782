#include <QtTest>

// Proves the test harness itself runs headless; replaced by real tests of the shell.
class TestSmoke : public QObject
{
    Q_OBJECT
private slots:
    void harnessRuns() { QVERIFY(qEnvironmentVariableIsSet("QT_QPA_PLATFORM")); }
};

QTEST_MAIN(TestSmoke)
#include "tst_smoke.moc"
