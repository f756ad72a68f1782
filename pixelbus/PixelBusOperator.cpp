/*
 * Gives the bus core its two ways to reach the operator, an OTP confirmation and a CRC notice, and
 * ties views to the core. The confirmation finds out who started the action, then either asks or
 * logs, and its bool lets the write go ahead or stops it.
 */
#include "pixelbus/PixelBusOperator.h"

#include "applet/Applet.h"
#include "link/PixelBus.h"
#include "link/SpiLog.h"
#include "pixelbus/OperatorPrompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

void attachOperator(PixelBus &bus, OperatorPrompts *prompts, Applet *logTo)
{
    OperatorPrompts *operatorPrompts = prompts ? prompts : &OperatorPrompts::standard();
    // The callback outlives this call. It holds the prompts as a plain pointer, so they must live
    // as long as the core can ask; the applet may go earlier, as its QPointer then turns null.
    const QPointer<Applet> fallback(logTo);
    bus.setOtpConfirmation([operatorPrompts, fallback](const PixelBus::OtpWrite &write) {
        const QString devices = write.everyDevice ? QObject::tr("every device on the bus")
                                                  : QObject::tr("the device at address %1").arg(write.slave);
        const QString what
            = QObject::tr("Writing OTP bank %1 of %2 programs its one-time memory.").arg(write.bank).arg(devices);
        const Applet::InteractiveScope *origin = Applet::InteractiveScope::innermost();
        Applet *where = origin && origin->applet() ? origin->applet() : fallback.data();
        if (!origin || !origin->isInteractive()) {
            // A pipe or script request is itself the confirmation.
            const QString text = what + QObject::tr(" Requested by automation, taken as confirmed.");
            if (where)
                emit where->signal_log(0, where->objectName() + QStringLiteral(": ") + text);
            else
                qCInfo(lcPixelBus).noquote() << text;
            return true;
        }
        return operatorPrompts->question(where, QObject::tr("OTP write"),
                                         what + QLatin1Char('\n') + QObject::tr("This cannot be undone. Write the bank?"));
    });
    bus.setCrcNotice([](const QString &text) {
        QApplication::beep();
        QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok);
        box.exec();
    });
}

void handBus(Applet &view, QPointer<PixelBus> &held, PixelBus *bus)
{
    // Without this the old core would keep refreshing the view, and handing over the same core
    // twice would refresh it twice per change.
    if (held)
        held->disconnect(&view);
    held = bus;
    if (bus)
        QObject::connect(bus, &PixelBus::framesChanged, &view, &Applet::slot_updateAllControls);
}
