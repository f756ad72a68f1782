#include "chips/common/PowerSlider.h"

#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <optional>

#include "chips/common/BoostConversions.h"
#include "controls/EditField.h"

PowerSlider::PowerSlider(QSlider &powerSlider, QLineEdit &powerEdit, Range typedRange,
                         std::function<void()> onChange, QObject *parent)
    : QObject(parent)
    , slider(powerSlider)
    , edit(powerEdit)
    , range(typedRange)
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
    std::optional<double> typed = BoostConversions::typedFigure(edit.text(), QLatin1StringView("W"));
    const double least = slider.minimum(), most = slider.maximum();
    if (typed && range == Range::ClampedToSlider)
        typed = std::clamp(*typed, least, most);
    if (!typed || *typed < least) {
        restyle(QString::fromLatin1(CustomControls::EditField::ErrorStyle));
        return;
    }
    following = true;
    // A figure beyond the slider's end leaves it there.
    slider.setValue(int(std::lround(std::min(*typed, most))));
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
