#pragma once

#include <QString>

#include <optional>

class QDialog;
class QWidget;

// What a tool applet asks of the operator: message boxes, a Yes/No question,
// an integer input, a file or folder to choose, a dialog of its own to run
// and a pause. The default shows the Qt boxes and dialogs
// and sleeps; a test hands the applet its own answers instead, so nothing
// waits on a modal box and no pause sleeps.
//
// GUI thread only: the default opens widgets.
class OperatorPrompts
{
public:
    virtual ~OperatorPrompts() = default;

    // Boxes with the button Ok.
    virtual void information(QWidget *parent, const QString &title, const QString &text);
    virtual void warning(QWidget *parent, const QString &title, const QString &text);
    virtual void critical(QWidget *parent, const QString &title, const QString &text);
    // Buttons Yes and No; true only for Yes. It asks before an OTP write, so
    // No is the default button and Escape answers No.
    virtual bool question(QWidget *parent, const QString &title, const QString &text);
    // An integer from min to max in steps of step, starting at value; empty
    // when the operator cancelled.
    virtual std::optional<int> integer(QWidget *parent, const QString &title, const QString &label,
                                       int value, int min, int max, int step);
    // Waits the milliseconds; the window does not respond meanwhile.
    virtual void pause(int milliseconds);
    // The open-file dialog; empty when the operator cancelled.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                                 const QString &filter);
    // The folder dialog (folders only, links not resolved); empty when the
    // operator cancelled.
    virtual QString existingDirectory(QWidget *parent, const QString &caption, const QString &directory);
    // Runs the applet's own dialog modally; true when it was accepted.
    virtual bool runDialog(QDialog &dialog);

    // The shared instance that shows the real boxes.
    static OperatorPrompts &standard();
};
