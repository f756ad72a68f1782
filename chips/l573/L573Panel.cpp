#include "chips/l573/L573Panel.h"

#include "chips/common/FigureFields.h"
#include "chips/common/FigureInputs.h"
#include "chips/common/FigureText.h"
#include "chips/l573/L573Model.h"
#include "chips/l573/L573Tables.h"
#include "chips/l573/SpiL573.h"
#include "model/Register.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDial>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include "qcustomplot.h"

L573Panel::L573Panel(SpiL573 &owner)
    : applet(owner)
    , figures(owner.figureFields())
{
    for (int c = 0; c < Channels; ++c) {
        for (const char *name : { "VIN%1L573", "VLED%1L573", "IAVERAGE%1L573", "IPEAK%1L573", "IRIPPLE%1L573" }) {
            const QString variable = item(name, c);
            figures.add(variable, QStringLiteral("le") + variable);
        }
        // The voltages' fields show engineering text.
        figures.fieldShows(item("VIN%1L573", c), FigureFields::FieldText::Engineering);
        figures.fieldShows(item("VLED%1L573", c), FigureFields::FieldText::Engineering);
        // An average below zero is no current a channel can carry, whoever
        // gives it.
        figures.addNeverNegative(item("IAVERAGE%1L573", c));
    }
}

QString L573Panel::field(int c, const char *name, bool offTime) const
{
    return L573Tables::registerName(offTime ? offTimeAddress(c) : currentAddress(c))
        + QStringLiteral("[BUCK%1_%2]").arg(c + 1).arg(QLatin1String(name));
}

uint L573Panel::fieldValue(int c, const char *name, bool offTime) const
{
    return applet.get(field(c, name, offTime)).toUInt();
}

void L573Panel::setField(int c, const char *name, bool offTime, uint value)
{
    applet.set(field(c, name, offTime), value);
}

void L573Panel::writeRegister(quint32 address)
{
    // A failed frame is logged by the write itself.
    applet.spiWrite(address, applet.chipRegister(address)->toUInt(true));
    applet.slot_updateAllControls();
}

void L573Panel::show(int c, const char *pattern, const QString &text)
{
    applet.showText(QString::fromLatin1(pattern).arg(c + 1), text);
}

// --- the widgets' actions --------------------------------------------------------------

// The code goes into the model; the current register's follower
// (registerFollowed) shows it and works the channel's average out.
void L573Panel::dialMoved(int c, int code)
{
    setField(c, "IAVG", false, uint(code));
    applet.slot_updateAllControls();
}

void L573Panel::dialReleased(int c)
{
    writeRegister(currentAddress(c));
}

void L573Panel::rangePicked(int c, int index)
{
    if (index < 0 || index >= L573Model::RangeCount)
        return;
    // As the dial's code: the follower shows the range and works the
    // channel out.
    setField(c, "ISENS_THR", false, uint(index));
    writeRegister(currentAddress(c));
}

void L573Panel::sliderMoved(int c, int position)
{
    Channel &ch = channels[c];
    ch.ripple = qBound(0, position, L573Model::RippleSteps - 1);
    const double rippleConstant = L573Model::rippleTable().at(ch.ripple);
    show(c, "leRIPPLE%1Curr", FigureText::fixed(rippleConstant, 1));
    if (ch.rippleText != QString::number(ch.ripple))
        showRippleText(c, QString::number(ch.ripple));
    if (ch.slider) {
        const QSignalBlocker quiet(ch.slider);
        ch.slider->setValue(ch.ripple);
    }
    // The constant is an input of the channel's figures (declareFigures).
    applet.figureInputs().tell(input("off constant %1", c), rippleConstant);
}

void L573Panel::sliderReleased(int c)
{
    setField(c, "TOFF", true, uint(channels[c].ripple));
    writeRegister(offTimeAddress(c));
}

bool L573Panel::rippleEdited(int c, const QString &text)
{
    bool ok = false;
    const int code = text.trimmed().toInt(&ok, 10);
    if (!ok || code < 0 || code > 127) {
        emit applet.signal_log(-1, QStringLiteral("leRIPPLE%1: \"%2\" is no ripple code of 0 to 127, nothing sent")
                                       .arg(c + 1)
                                       .arg(text));
        return false;
    }
    channels[c].rippleText = text;
    // The field's code into the model: the widgets follow it (the slider
    // stops at its end).
    setField(c, "TOFF", true, uint(code));
    const int position = qMin(code, L573Model::RippleSteps - 1);
    if (position != channels[c].ripple)
        sliderMoved(c, position);
    writeRegister(offTimeAddress(c));
    return true;
}

void L573Panel::inductanceEdited(int c, const QString &text)
{
    bool ok = false;
    const int microhenry = text.toInt(&ok, 10);
    if (!(ok && microhenry > 0) && channels[c].coilEdit) {
        const QSignalBlocker quiet(channels[c].coilEdit);
        channels[c].coilEdit->setText(QStringLiteral("100"));
    } else if (!(ok && microhenry > 0)) {
        show(c, "leL%1", QStringLiteral("100"));
    }
    // The coil is an input of the channel's figures: a coil told again as
    // it was (the board's parts read once more) reworks nothing.
    applet.figureInputs().tell(input("coil %1", c), ok && microhenry > 0 ? microhenry : 100);
}

QString L573Panel::input(const char *name, int c)
{
    return QString::fromLatin1(name).arg(c + 1);
}

int L573Panel::inductance(int c) const
{
    return int(applet.figureInputs().input(input("coil %1", c)).value_or(100));
}

void L573Panel::setInductance(int c, double microhenry)
{
    const QString text = QString::number(microhenry);
    if (channels[c].coilEdit) {
        const QSignalBlocker quiet(channels[c].coilEdit);
        channels[c].coilEdit->setText(text);
    } else {
        show(c, "leL%1", text);
    }
    inductanceEdited(c, text);
}

// --- the model -------------------------------------------------------------------------

void L573Panel::declareFigures()
{
    FigureInputs &inputs = applet.figureInputs();
    for (int c = 0; c < Channels; ++c) {
        // The form's start coil and off-time constant (ripple code 0).
        inputs.start(input("coil %1", c), 100);
        inputs.start(input("off constant %1", c), L573Model::rippleTable().at(0));
        const QString average = item("IAVERAGE%1L573", c);
        const QString enable = L573Tables::registerName(0x01) + QStringLiteral("[BUCK%1_EN]").arg(c + 1);
        // The code's current, as the dial gives it. A figure outside the
        // variable's limits is refused: the channel keeps its average.
        inputs.declare({ { average }, { field(c, "IAVG", false), field(c, "ISENS_THR", false) }, {}, [this, c] {
                            Channel &ch = channels[c];
                            const int range = int(fieldValue(c, "ISENS_THR", false));
                            ch.range = range < L573Model::RangeCount ? range : -1;
                            ch.code = int(fieldValue(c, "IAVG", false));
                            applet.followFigure(item("IAVERAGE%1L573", c), L573Model::currentForCode(ch.range, ch.code));
                        } });
        // The peak and ripple come from the working point: a channel
        // switched off has none, and takes none from outside.
        for (const char *running : { "IPEAK%1L573", "IRIPPLE%1L573" }) {
            figures.addRunning(item(running, c), [this, c] {
                return switchedOn(c) ? QString()
                                     : QStringLiteral("channel %1 is switched off, so it has no working point").arg(c + 1);
            });
        }
        inputs.declare({ { item("IPEAK%1L573", c), item("IRIPPLE%1L573", c) },
                         { average, item("VIN%1L573", c), item("VLED%1L573", c), enable, field(c, "ISENS_THR", false),
                           field(c, "TOFF", true), field(c, "ZCDDIS", true), input("coil %1", c),
                           input("off constant %1", c) },
                         {},
                         [this, c] { update(c); } });
    }
}

void L573Panel::update(int c)
{
    Channel &ch = channels[c];
    const QString average = item("IAVERAGE%1L573", c);
    const QString vin = item("VIN%1L573", c);
    const QString vled = item("VLED%1L573", c);
    // An average below zero is withheld already (the constructor's
    // addNeverNegative): a withheld average gives no working point.
    std::optional<double> current;
    if (!figures.isWithheld(average))
        current = applet.get(average).toDouble();
    // A channel switched off carries no current: no working point, whatever
    // its settings give.
    ch.on = switchedOn(c);
    std::optional<L573Model::Result> result;
    if (ch.on && current && !figures.isWithheld(vin) && !figures.isWithheld(vled)) {
        L573Model::Inputs in;
        const FigureInputs &told = applet.figureInputs();
        in.rippleConstant = told.input(input("off constant %1", c)).value_or(0);
        in.inductance = told.input(input("coil %1", c)).value_or(100);
        in.averageCurrent = *current;
        in.inputVoltage = applet.get(vin).toDouble();
        in.ledVoltage = applet.get(vled).toDouble();
        in.zeroCurrentDetectionOff = fieldValue(c, "ZCDDIS", true) != 0;
        in.range = ch.range;
        result = L573Model::compute(in);
    }
    // A figure outside its variable's limits is refused: its field shows
    // none rather than an older one.
    const QString peak = item("IPEAK%1L573", c);
    const QString ripple = item("IRIPPLE%1L573", c);
    applet.followFigure(ripple, result ? std::optional(result->ripple) : std::nullopt);
    applet.followFigure(peak, result ? std::optional(result->peak) : std::nullopt);
    ch.frequency = result ? FigureText::fixed(result->frequency, 1) : FigureText::noValue();
    show(c, "leFREQ%1L573", ch.frequency);
    if (!attached)
        return;
    if (result)
        ch.graph.show(result->wave);
    else
        ch.graph.clear();
}

void L573Panel::updateAll()
{
    for (int c = 0; c < Channels; ++c)
        update(c);
}

bool L573Panel::switchedOn(int c) const
{
    return applet.get(L573Tables::registerName(0x01) + QStringLiteral("[BUCK%1_EN]").arg(c + 1)).toUInt() != 0;
}

// --- register commands -----------------------------------------------------------------

void L573Panel::registerFollowed(quint32 address)
{
    if (address == 0x01) {
        // The boxes (the enable variables keep their values), and a channel
        // switched on or off runs or stops.
        for (int c = 0; c < Channels; ++c)
            applet.setFormProperty(QStringLiteral("cbBUCKEN%1L573").arg(c + 1), "checked", switchedOn(c));
        return;
    }
    for (int c = 0; c < Channels; ++c) {
        Channel &ch = channels[c];
        if (address == currentAddress(c)) {
            // The widgets take the fields without their handlers; the
            // channel's average follows its code (declareFigures).
            const int range = int(fieldValue(c, "ISENS_THR", false));
            ch.range = range < L573Model::RangeCount ? range : -1;
            ch.code = int(fieldValue(c, "IAVG", false));
            show(c, "leRANGE%1", QString::number(range));
            show(c, "leTHR%1", QString::number(ch.code));
            showSettings(c);
        } else if (address == offTimeAddress(c)) {
            const uint code = fieldValue(c, "TOFF", true);
            showRippleText(c, QString::number(code));
            const int position = qMin(int(code), L573Model::RippleSteps - 1);
            if (position != ch.ripple)
                sliderMoved(c, position);
        }
    }
}

// --- the widgets -----------------------------------------------------------------------

void L573Panel::showRippleText(int c, const QString &text)
{
    channels[c].rippleText = text;
    if (channels[c].rippleEdit)
        channels[c].rippleEdit->setText(text);
    else
        show(c, "leRIPPLE%1", text);
}

void L573Panel::showSettings(int c)
{
    Channel &ch = channels[c];
    if (!ch.dial || !ch.rangeBox || !ch.slider)
        return;
    const QSignalBlocker quietDial(ch.dial);
    const QSignalBlocker quietBox(ch.rangeBox);
    const QSignalBlocker quietSlider(ch.slider);
    // A code the list has no range for (5 to 7, as an all-ones Import
    // leaves it) shows as its number in an entry of its own, as the Range
    // field beside it does; the entry goes once the code has a range again.
    while (ch.rangeBox->count() > L573Model::RangeCount)
        ch.rangeBox->removeItem(ch.rangeBox->count() - 1);
    if (ch.range < 0) {
        const uint code = fieldValue(c, "ISENS_THR", false);
        ch.rangeBox->addItem(QCoreApplication::translate("L573Panel", "%1. no range").arg(code));
        ch.rangeBox->setCurrentIndex(L573Model::RangeCount);
    } else {
        ch.rangeBox->setCurrentIndex(ch.range);
    }
    ch.dial->setValue(ch.code);
    ch.slider->setValue(ch.ripple);
}

void L573Panel::attachForm()
{
    figures.attach();
    for (int c = 0; c < Channels; ++c) {
        Channel &ch = channels[c];
        const QString n = QString::number(c + 1);
        ch.dial = applet.findChild<QDial *>(QStringLiteral("dialPeak") + n);
        ch.rangeBox = applet.findChild<QComboBox *>(QStringLiteral("cmRange") + n);
        ch.slider = applet.findChild<QSlider *>(QStringLiteral("hsRIPPLE") + n);
        ch.rippleEdit = applet.findChild<QLineEdit *>(QStringLiteral("leRIPPLE") + n);
        ch.coilEdit = applet.findChild<QLineEdit *>(QStringLiteral("leL") + n);
        ch.graph.setPlot(applet.findChild<QCustomPlot *>(QStringLiteral("plotCH") + n));
        if (!ch.dial || !ch.rangeBox || !ch.slider || !ch.rippleEdit || !ch.coilEdit || !ch.graph.plot())
            continue;
        ch.graph.setup();
        attached = true;
        showSettings(c);
        QObject::connect(ch.dial, &QDial::valueChanged, &applet, [this, c](int code) { dialMoved(c, code); });
        QObject::connect(ch.dial, &QDial::sliderReleased, &applet, [this, c] { dialReleased(c); });
        QObject::connect(ch.rangeBox, &QComboBox::currentIndexChanged, &applet,
                         [this, c](int index) { rangePicked(c, index); });
        QObject::connect(ch.slider, &QSlider::valueChanged, &applet, [this, c](int position) { sliderMoved(c, position); });
        QObject::connect(ch.slider, &QSlider::sliderReleased, &applet, [this, c] { sliderReleased(c); });
        QObject::connect(ch.rippleEdit, &QLineEdit::editingFinished, &applet,
                         [this, c] { rippleEdited(c, channels[c].rippleEdit->text()); });
        QObject::connect(ch.coilEdit, &QLineEdit::textChanged, &applet,
                         [this, c](const QString &text) { inductanceEdited(c, text); });
    }
    if (attached)
        updateAll();
}
