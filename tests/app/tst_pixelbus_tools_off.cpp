// Start-up with the pixel-bus switch left off: the registry and the Ctrl
// numbers are those of every other start-up, no pixel-bus tool exists, the
// pipe knows neither them nor the matrix applet, and options.ini offers the
// switch, off.
#include <QtTest>

#include "app/MainApp.h"
#include "applet/AppletRegistry.h"
#include "pixelbus/Configuration.h"
#include "pixelbus/L507.h"
#include "pixelbus/Qvl.h"
#include "tests/app/StartupOrder.h"
#include "tests/support/ProgramBench.h"
#include "tests/support/RegisteredApplet.h"
#include "tests/support/SimL552Chip.h"

#include <QSettings>

class TestPixelBusToolsOff : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        bench.placeBoard(4, boardDescriptor(1, 2, 1), std::make_shared<SimL552Chip>());
        const QString failure = bench.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void noPixelBusTools()
    {
        QCOMPARE(startupOrderProblem(false), QString());
        QVERIFY(!registeredApplet<Qvl>());
        QVERIFY(!configurationApplet);
        QVERIFY(!registeredApplet<L507>());
        QCOMPARE(pipeRequest("run\tConfiguration.AUTO_ADD_Write\n"), QByteArray("err\n"));
        QCOMPARE(pipeRequest("run\tL507.Read_REG_0\n"), QByteArray("err\n"));
        QCOMPARE(pipeRequest("get\tQvl.W_BANK[SA]\n"), QByteArray("err\n"));
    }

    void switchIsWrittenOff()
    {
        QVERIFY(bench.app->saveOptions());
        QSettings ini(bench.app->optionsFile(), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("pixelbus_tools")).toString(), QStringLiteral("false"));
    }

    void cleanupTestCase() { bench.stop(); }

private:
    ProgramBench bench;
};

QTEST_MAIN(TestPixelBusToolsOff)
#include "tst_pixelbus_tools_off.moc"
