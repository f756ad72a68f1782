/*
 * Asks through a modal box, or skips the box and logs, depending on whether the applet is
 * interactive. The box blocks its caller until it is answered, so the returned bool is the final
 * decision and the write must wait for it.
 */
#include "applet/IrreversibleQuestion.h"

#include "applet/Applet.h"

bool askBeforeIrreversibleWrite(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                const QString &text, const QString &informativeText)
{
    QMessageBox box(icon, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setInformativeText(informativeText);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool confirmIrreversibleWrite(Applet &applet, const QString &title, const QString &what)
{
    if (!applet.isInteractive()) {
        logWriteTakenAsConfirmed(applet, what);
        return true;
    }
    // A Yes returns without a log line; `what` must come without a question mark, as one is added
    // here.
    if (askBeforeIrreversibleWrite(&applet, QMessageBox::Question, title, what + QLatin1Char('?')))
        return true;
    emit applet.signal_log(0, QObject::tr("%1: %2: not done, answered No").arg(applet.objectName(), what));
    return false;
}

void logWriteTakenAsConfirmed(Applet &applet, const QString &what)
{
    // A request carried out, not an error: an ordinary line of the applet.
    emit applet.signal_log(0, QObject::tr("%1: %2: requested by automation, taken as confirmed")
                                   .arg(applet.objectName(), what));
}
