#include "chips/common/RegisterAccess.h"

#include "chips/common/ChipApplet.h"
#include "model/Register.h"

#include <QCoreApplication>

bool RegisterAccess::runCommands(const QStringList &names)
{
    bool ok = true;
    for (const QString &command : names) {
        QVariant none = QString();
        ok = chipApplet().run(command, none).toBool() && ok;
    }
    return ok;
}

std::optional<quint32> RegisterAccess::readBack(quint32 address, quint32 sent, const QString &name, const QString &who)
{
    ChipApplet &applet = chipApplet();
    ChipRecord &record = applet.chipRecord();
    quint32 reply = 0;
    const std::optional<quint32> held = readRegister(address, reply) ? record.held(address) : std::nullopt;
    if (!held) {
        emit applet.signal_log(-1, QCoreApplication::translate("RegisterAccess", "%1: the chip's value is not known: read it")
                                       .arg(who));
        return held;
    }
    if (*held == (sent & record.mask(address))) {
        record.written(address, sent);
        emit applet.signal_registerSent(name, sent);
    }
    if (const Register *reg = chipRegister(address); reg && (reg->toUInt(true) & record.mask(address)) != *held)
        applet.set(reg->name() + QStringLiteral("[]"), *held);
    return held;
}
