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
// Return or Enter, or when the edit loses the focus: a finite number within
// the slider's range, a unit "W" after it allowed; the slider moves to its
// nearest position. Either way the edit shows the figure taken, in its plain
// style, and `changed` runs when the figure is another than before. A text
// that is no number or lies outside the slider's range changes nothing: the
// edit keeps it, in the bound edits' error style, until a figure is taken.
//
// The widgets are the family's form's; the slider's position at attachment
// is the first figure.
class PowerSlider : public QObject
{
public:
    PowerSlider(QSlider &slider, QLineEdit &edit, std::function<void()> changed, QObject *parent);

    double watts() const { return held; }

private:
    void takeSlider(int position);
    void takeTyped();
    // The figure and its text in the edit; `changed` when it is new.
    void take(double watts);
    void restyle(const QString &sheet);

    QSlider &slider;
    QLineEdit &edit;
    const std::function<void()> changed;
    double held = 0;
    // The slider is moved to a typed figure: its position is no figure of
    // its own.
    bool following = false;
};
