#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// The question asked before something that cannot be taken back: an OTP
// zap or write, a flash upload, a write of a board's or a chip's EEPROM.
// The box has the buttons Yes and No. No is its default button, so Return
// goes no further, and Escape (or closing the box) answers No as well: only
// a deliberate Yes goes on. True only for Yes. GUI thread only.
bool askBeforeIrreversibleWrite(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                const QString &text, const QString &informativeText = QString());
