// Controls made after set-up and a view rebuilt at run time: binding joins the
// applet's lists and connects once, destruction leaves every list.
#include "applet/Applet.h"
#include "applet/ParameterEntry.h"
#include "controls/Slider.h"
#include "model/Register.h"
#include "tests/support/FormCheck.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

using CustomControls::Slider;
using CustomControls::UniversalControl;

// An applet whose switch view is built from a map at run time, as a matrix
// view is: the old sliders are unbound and deleted, the register taken out of
// the table and entered again, the new sliders bound.
class SwitchViewApplet : public Applet
{
public:
    Register duty { QStringLiteral("SW1[10];SW2[10];SW3[10]"), QStringLiteral("DCREG") };
    QWidget *view = nullptr;
    QPointer<QLabel> caption;
    Slider *formSlider = nullptr;
    QList<Slider *> sliders;
    QStringList syncs;

    SwitchViewApplet()
    {
        setObjectName(QStringLiteral("SwitchView"));
        auto *layout = new QVBoxLayout(this);
        view = new QWidget(this);
        layout->addWidget(view);
        new QVBoxLayout(view);
        // On the form from the start, so set-up finds and binds them.
        caption = new QLabel(QStringLiteral("Switches"), view);
        formSlider = addSlider(3);
        sliders.append(formSlider);
    }

    bool init() override { return addRegister(&duty, -1); }
    QVariant run(const QString &, QVariant &) override { return false; }
    bool sync(int direction, const QString &name) override
    {
        if (direction == 0)
            syncs.append(name);
        return true;
    }

    Slider *addSlider(int number)
    {
        auto *slider = new Slider(view);
        slider->QSlider::setRange(0, 1023);
        slider->setAccessibleName(QStringLiteral("DCREG[SW%1]").arg(number));
        view->layout()->addWidget(slider);
        return slider;
    }

    void rebuild(const QList<int> &switches)
    {
        for (Slider *slider : std::as_const(sliders)) {
            slider->disconnectActivated();
            removeParameter(slider->bindingName(UniversalControl::NamePart));
        }
        sliders.clear();
        qDeleteAll(view->findChildren<QWidget *>());
        for (const int number : switches)
            sliders.append(addSlider(number));
        addRegister(&duty, -1);
        for (Slider *slider : std::as_const(sliders))
            connectControl(slider);
    }
};

// The user drags the slider to the value and lets go.
void drag(Slider *slider, int value)
{
    slider->setSliderDown(true);
    slider->setSliderPosition(value);
    slider->setSliderDown(false);
}

} // namespace

class TstAppletRebinding : public QObject
{
    Q_OBJECT

    std::unique_ptr<SwitchViewApplet> applet;

    QList<UniversalControl *> itemControls()
    {
        ParameterEntry *entry = applet->parameter(QStringLiteral("DCREG"));
        return entry ? entry->controls : QList<UniversalControl *>();
    }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.applet.warning=false\n"
                                                        "lumatrix.applet.debug=false"));
    }

    void init()
    {
        applet = std::make_unique<SwitchViewApplet>();
        QVERIFY(applet->setup());
        QVERIFY(applet->customControls().contains(applet->formSlider));
        QCOMPARE(itemControls(), QList<UniversalControl *>({ applet->formSlider }));
    }
    void cleanup() { applet.reset(); }

    // (Deleted objects are not looked for by address: a new slider may well
    // take the place of a deleted one. The lists are compared whole.)
    void rebuiltViewLeavesNoDeletedControlBehind()
    {
        applet->rebuild({ 1, 2, 3 });
        const QList<UniversalControl *> first(applet->sliders.cbegin(), applet->sliders.cend());
        QCOMPARE(itemControls(), first);
        QCOMPARE(applet->customControls(), first);

        applet->rebuild({ 2, 1 });
        QVERIFY(applet->caption.isNull());
        applet->slot_updateAllControls();
        QCOMPARE(FormCheck::unresolvedBindings(*applet), QStringList());
        applet->updateEnabled(QStringLiteral("DCREG"));

        // The lists hold the view and the new sliders, nothing else.
        const QList<UniversalControl *> second(applet->sliders.cbegin(), applet->sliders.cend());
        QCOMPARE(itemControls(), second);
        QCOMPARE(applet->customControls(), second);
        QCOMPARE(applet->foundWidgets(),
                 QList<QWidget *>({ applet->view, applet->sliders.at(0), applet->sliders.at(1) }));
        QCOMPARE(applet->sliders.at(1)->value(), 0.0);
        applet->duty.setValue(QStringLiteral("[SW1]"), 321);
        applet->slot_updateAllControls();
        QCOMPARE(applet->sliders.at(1)->value(), 321.0);
    }

    void oneEditOneWriteOneSync()
    {
        applet->rebuild({ 1, 2 });
        Slider *slider = applet->sliders.at(1);
        applet->connectControl(slider);     // bound a second time
        QCOMPARE(itemControls().count(slider), 1);
        QCOMPARE(applet->customControls().count(slider), 1);

        QSignalSpy writes(&applet->duty, &Register::changed);
        for (Slider *edited : std::as_const(applet->sliders)) {
            writes.clear();
            applet->syncs.clear();
            drag(edited, 700);
            QCOMPARE(writes.count(), 1);
            QCOMPARE(applet->syncs, QStringList { QStringLiteral("DCREG") });
        }
        QCOMPARE(applet->duty.value(QStringLiteral("[SW1]")), 700u);
        QCOMPARE(applet->duty.value(QStringLiteral("[SW2]")), 700u);
    }

    // A control of the form that is deleted without being unbound leaves the
    // lists on its own, so a refresh does not reach it.
    void deletedFormControlLeavesItsItem()
    {
        delete applet->formSlider;
        applet->sliders.clear();
        QVERIFY(itemControls().isEmpty());
        QVERIFY(applet->customControls().isEmpty());
        applet->duty.setValue(QStringLiteral("[SW3]"), 5);
        applet->slot_updateAllControls();
        applet->updateEnabled(QStringLiteral("DCREG"));
    }
};

QTEST_MAIN(TstAppletRebinding)
#include "tst_applet_rebinding.moc"
