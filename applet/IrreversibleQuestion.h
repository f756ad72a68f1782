#pragma once

#include <QMessageBox>
#include <QString>

class Applet;
class QWidget;

// The question asked before something that cannot be taken back: an OTP
// zap or write, a flash upload, a write of a board's or a chip's EEPROM.
// The box has the buttons Yes and No. No is its default button, so Return
// goes no further, and Escape (or closing the box) answers No as well: only
// a deliberate Yes goes on. True only for Yes. GUI thread only.
bool askBeforeIrreversibleWrite(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                const QString &text, const QString &informativeText = QString());

// The one confirmation of an irreversible write the applet is about to do.
// `what` says what is written where, as an order ("Write the register copy
// to the board EEPROM on channel 4"). For an action the user started from a
// control (the applet is interactive) the question above asks "<what>?"; a
// No is logged at level 0. For automation (the pipe, a script, start-up) no
// box opens: the request is itself the confirmation, and the log says so
// (logWriteTakenAsConfirmed). True to go on.
bool confirmIrreversibleWrite(Applet &applet, const QString &title, const QString &what);

// The line of an irreversible write requested by automation, at level 0 (an
// ordinary line, not drawn as an error: the request was carried out):
// "<applet>: <what>: requested by automation, taken as confirmed".
void logWriteTakenAsConfirmed(Applet &applet, const QString &what);
