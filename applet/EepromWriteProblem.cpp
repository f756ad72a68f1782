/*
 * Takes the problem's text at once, then queues a message box or emits the text to the applet's
 * log.
 */
#include "applet/EepromWriteProblem.h"

#include "applet/Applet.h"
#include "link/BoardEeprom.h"

#include <QMessageBox>

void reportEepromWriteProblem(Applet &applet, bool interactive)
{
    const QString text = BoardEeprom::writeProblemText();
    if (interactive) {
        // With the applet as context, Qt drops the queued box if the applet is deleted first.
        QMetaObject::invokeMethod(
            &applet,
            [text] { QMessageBox::critical(nullptr, BoardEeprom::writeProblemTitle(), text, QMessageBox::Ok); },
            Qt::QueuedConnection);
        return;
    }
    emit applet.signal_log(-1, text);
}
