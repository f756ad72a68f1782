#pragma once

#include <QObject>

#include <functional>

class QLineEdit;
class QSlider;

// A booster's "Total Booster Power": a slider and the edit beside it, one
// figure in watts that the family's loss estimates take. The figure is held
// here, and the estimates read it (watts()), never the edit's text.
//
// A move of the slider (dragged, stepped by its keys or a click on its
// groove) takes its position. A figure typed into the edit is taken on
// Return or Enter, or when the edit loses the focus: a finite number, a unit
// "W" after it allowed, within the family's range (Range below); the slider
// moves to its nearest position, or stands at its end for a figure beyond
// it. Either way the edit shows the figure taken, in its plain style, and
// `changed` runs when the figure is another than before. A text that is no
// number, or a figure the range refuses, changes nothing: the edit keeps it,
// in the bound edits' error style, until a figure is taken.
//
// The widgets are the family's form's; the slider's position at attachment
// is the first figure.
class PowerSlider : public QObject
{
public:
    // What a typed figure beyond the slider's ends gives; the slider's
    // minimum is the least power either way.
    enum class Range {
        // Any figure from the slider's minimum up is taken as typed: one
        // above the slider's maximum is the power, the slider at its end.
        // A figure below the minimum is refused.
        FromMinimumUp,
        // A figure is limited to the slider's range: one above it is taken
        // as the maximum, one below as the minimum, and the edit shows the
        // figure taken.
        ClampedToSlider,
    };

    PowerSlider(QSlider &slider, QLineEdit &edit, Range range, std::function<void()> changed, QObject *parent);

    double watts() const { return held; }

private:
    void takeSlider(int position);
    void takeTyped();
    // The figure and its text in the edit; `changed` when it is new.
    void take(double watts);
    void restyle(const QString &sheet);

    QSlider &slider;
    QLineEdit &edit;
    const Range range;
    const std::function<void()> changed;
    double held = 0;
    // The slider is moved to a typed figure: its position is no figure of
    // its own.
    bool following = false;
};
