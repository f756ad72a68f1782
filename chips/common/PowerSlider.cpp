#include "chips/common/PowerSlider.h"

#include <QLineEdit>
#include <QSlider>

#include <cmath>
#include <optional>

#include "chips/common/BoostConversions.h"
#include "controls/EditField.h"

PowerSlider::PowerSlider(QSlider &powerSlider, QLineEdit &powerEdit, std::function<void()> onChange,
                         QObject *parent)
    : QObject(parent)
    , slider(powerSlider)
    , edit(powerEdit)
    , changed(std::move(onChange))
    , held(powerSlider.value())
{
    edit.setText(QString::number(held));
    connect(&slider, &QSlider::valueChanged, this, &PowerSlider::takeSlider);
    // Return and the loss of the focus; a text the user did not finish is
    // no figure yet.
    connect(&edit, &QLineEdit::editingFinished, this, &PowerSlider::takeTyped);
}

void PowerSlider::takeSlider(int position)
{
    if (!following)
        take(position);
}

void PowerSlider::takeTyped()
{
    const std::optional<double> typed = BoostConversions::typedFigure(edit.text(), QLatin1StringView("W"));
    if (!typed || *typed < slider.minimum() || *typed > slider.maximum()) {
        restyle(QString::fromLatin1(CustomControls::EditField::ErrorStyle));
        return;
    }
    following = true;
    slider.setValue(int(std::lround(*typed)));
    following = false;
    // "-0" is 0.
    take(*typed + 0.0);
}

// Every change of the sheet restyles the edit, which would cost more than the
// rest of a slider's step.
void PowerSlider::restyle(const QString &sheet)
{
    if (edit.styleSheet() != sheet)
        edit.setStyleSheet(sheet);
}

void PowerSlider::take(double watts)
{
    edit.setText(QString::number(watts));
    restyle(QString());
    if (watts == held)
        return;
    held = watts;
    if (changed)
        changed();
}
