// Without the "sepic_applet" switch the SEPIC board's instances are plain
// KXL40561 applets, which know nothing of the SEPIC board's map; options.ini
// offers the switch, off.
#include <QtTest>

#include "chips/l561/SpiL561sepic.h"
#include "tests/chips/L561SepicProgram.h"

class TestSpiL561sepicOff : public QObject
{
    Q_OBJECT

    ProgramBench bench;

private slots:
    void initTestCase()
    {
        QVERIFY(L561SepicProgram::place(bench, false));
        BoardInstances::startQuiet(bench);
    }

    void cleanupTestCase() { bench.stop(); }

    void plainAppletWithoutTheSwitch()
    {
        BoardInstances::checkChannels(L561SepicProgram::Name, L561SepicProgram::ChipChannel,
                                      L561SepicProgram::Position);
        Applet *applet = MainApp::findApplet(L561SepicProgram::Name, MainApp::ByName);
        QVERIFY(qobject_cast<SpiL561 *>(applet));
        QVERIFY(!qobject_cast<SpiL561sepic *>(applet));
        QCOMPARE(pipeRequest("get\tSpiBoost561_SEPIC_0.SREGX00A[]\n"), QByteArray("err\n"));
    }

    void switchIsWrittenOff()
    {
        QVERIFY(bench.app->saveOptions());
        QSettings ini(bench.app->optionsFile(), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("sepic_applet")).toString(), QStringLiteral("false"));
    }
};

QTEST_MAIN(TestSpiL561sepicOff)
#include "tst_spil561sepic_off.moc"
