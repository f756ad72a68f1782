#include <QtTest>

#include "applet/Applet.h"
#include "controls/CheckBox.h"
#include "controls/LineEdit.h"
#include "controls/RealEdit.h"
#include "model/Register.h"
#include "model/Variable.h"

// One edit end to end through the real register-bound widgets.
class WidgetApplet : public Applet
{
    Q_OBJECT

public:
    WidgetApplet()
    {
        setObjectName(QStringLiteral("WidgetApplet"));
        edit = new CustomControls::LineEdit(this);
        edit->setObjectName(QStringLiteral("leCTRL_7_0"));
        bit0 = new CustomControls::CheckBox(this);
        bit0->setObjectName(QStringLiteral("cbCTRL_0"));
        real = new CustomControls::RealEdit(this);
        real->setObjectName(QStringLiteral("leFREQ"));
    }

    bool init() override
    {
        return addRegister(&ctrl, 8) && addVariable(&freq);
    }
    QVariant run(const QString &, QVariant &) override { return {}; }
    bool sync(int direction, const QString &name) override
    {
        syncs.append(QStringLiteral("%1:%2").arg(direction).arg(name));
        return true;
    }

    Register ctrl{QStringLiteral("EN[1];MODE[7]"), QStringLiteral("CTRL")};
    Variable freq{1000.0, QStringLiteral("FREQ"), QStringLiteral("Clock"), 1, 60000};
    CustomControls::LineEdit *edit;
    CustomControls::CheckBox *bit0;
    CustomControls::RealEdit *real;
    QStringList syncs;
};

class TestAppletWidgets : public QObject
{
    Q_OBJECT

private slots:
    void lineEditEditEndToEnd();
    void realEditEditEndToEnd();
    void textThatIsNotANumberWritesNothing();
    void clearedItemIsLookedUpAgainOnActivation();
};

void TestAppletWidgets::lineEditEditEndToEnd()
{
    WidgetApplet applet;
    QVERIFY(applet.setup());
    QSignalSpy changed(&applet, qOverload<>(&Applet::signal_RegisterChanged));

    applet.edit->setText(QStringLiteral("0x81"));
    emit applet.edit->returnPressed();

    QCOMPARE(applet.ctrl.toUInt(), 0x81u);
    QVERIFY(applet.bit0->isChecked());              // the other control follows
    QCOMPARE(applet.syncs, QStringList({QStringLiteral("0:CTRL")}));
    QCOMPARE(changed.count(), 1);

    // The check box writes its bit and the line edit follows.
    applet.syncs.clear();
    applet.bit0->click();
    QCOMPARE(applet.ctrl.toUInt(), 0x80u);
    QCOMPARE(applet.edit->value(), 128.0);
    QCOMPARE(applet.syncs, QStringList({QStringLiteral("0:CTRL")}));
}

void TestAppletWidgets::realEditEditEndToEnd()
{
    WidgetApplet applet;
    QVERIFY(applet.setup());
    applet.real->setText(QStringLiteral("2.5k"));
    emit applet.real->returnPressed();
    QCOMPARE(applet.freq.value(), 2500.0);
    QCOMPARE(applet.syncs, QStringList({QStringLiteral("0:FREQ")}));
}

void TestAppletWidgets::textThatIsNotANumberWritesNothing()
{
    WidgetApplet applet;
    QVERIFY(applet.setup());
    applet.ctrl.setUInt(0x12, true);
    applet.edit->setText(QStringLiteral("12zz"));
    emit applet.edit->returnPressed();
    applet.real->setText(QStringLiteral("fast"));
    emit applet.real->returnPressed();
    QCOMPARE(applet.ctrl.toUInt(), 0x12u);
    QCOMPARE(applet.freq.value(), 1000.0);
    QVERIFY(applet.syncs.isEmpty());
}

void TestAppletWidgets::clearedItemIsLookedUpAgainOnActivation()
{
    WidgetApplet applet;
    QVERIFY(applet.setup());
    applet.clearParameter(QStringLiteral("CTRL"));
    applet.connectControls();   // binds nothing twice
    applet.edit->setText(QStringLiteral("7"));
    emit applet.edit->returnPressed();
    QCOMPARE(applet.ctrl.toUInt(), 7u);
    QCOMPARE(applet.syncs, QStringList({QStringLiteral("0:CTRL")}));

    applet.removeParameter(QStringLiteral("CTRL"));
    applet.edit->setText(QStringLiteral("9"));
    emit applet.edit->returnPressed();
    QCOMPARE(applet.ctrl.toUInt(), 7u);
}

QTEST_MAIN(TestAppletWidgets)
#include "tst_applet_widgets.moc"
