#pragma once

#include <QString>

#include <atomic>

namespace CustomControls {
class UniversalControl;
}

// The item of an applet that shows what a device answered (a raw tool's
// reply word, a pixel-bus read's answer frame): it shows "-" until an
// answer came, and the pipe's get answers no value meanwhile.
//
// The applet hands its hooks on (Applet::withholds, itemRestored,
// showInControl) and tells answered() when its device answered. A restored
// state withholds the item again when its line held "-" and shows it when
// it held a value. Any thread: the applet's item lock orders the calls.
class AnswerReadout
{
public:
    explicit AnswerReadout(QString item = {});

    void setItem(const QString &item) { name = item; }
    const QString &item() const { return name; }

    // The device answered (or a value was given the applet takes as one):
    // the item shows its value from now on.
    void answered() { shown = true; }
    bool isShown() const { return shown; }

    // For Applet::withholds: true for the item while no answer came.
    bool withholds(const QString &key) const;
    // For Applet::itemRestored.
    void restored(const QString &key, bool withheld);
    // For Applet::showInControl: while withheld an edit shows "-" and a
    // bit box is unticked (true); false leaves the control to the model.
    bool showInControl(const QString &key, CustomControls::UniversalControl *control) const;

private:
    QString name;
    std::atomic<bool> shown { false };
};
