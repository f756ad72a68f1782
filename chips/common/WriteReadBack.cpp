/*
 * Settles a write of unknown fate by reading the address back once and comparing the chip's word
 * with the word sent. The shorter check chooses which bits to judge and hands over to the longer
 * one, which does the read. The result goes into the applet's record, out through its signals and,
 * where the address has a model register, into the model.
 */
#include "chips/common/WriteReadBack.h"

#include "chips/common/ChipApplet.h"
#include "chips/common/RegisterAccess.h"
#include "model/Register.h"

#include <QCoreApplication>

namespace {

QString hex(quint32 word)
{
    return QStringLiteral("0x") + QString::number(word, 16);
}

} // namespace

WriteReadBack::Outcome WriteReadBack::check(quint32 address, quint32 sent, const QString &name, const QString &who,
                                            Reply reply)
{
    // Without a model register nothing tells which bits a write sets, so all 32 are judged; the
    // record's mask still narrows them in the other overload.
    const Register *reg = access.chipRegister(address);
    return check(address, sent, reg ? access.chipApplet().settingBits(*reg) : ~quint32(0), name, who, reply);
}

WriteReadBack::Outcome WriteReadBack::check(quint32 address, quint32 sent, quint32 judged, const QString &name,
                                            const QString &who, Reply reply)
{
    ChipApplet &applet = access.chipApplet();
    ChipRecord &record = applet.chipRecord();
    quint32 word = 0;
    // A read that worked is not enough: the record must also hold a value for the address, and
    // that value, not `word`, is judged below.
    const std::optional<quint32> held = access.readRegister(address, word) ? record.held(address) : std::nullopt;
    if (!held) {
        emit applet.signal_registerNotKnown(name);
        emit applet.signal_log(-1, QCoreApplication::translate("WriteReadBack", "%1: the chip's value is not known: read it")
                                       .arg(who));
        return Outcome::NotKnown;
    }
    const Register *model = access.chipRegister(address);
    const quint32 mask = record.mask(address);
    // With 0x2a5 sent and 0x2a4 held the difference is 0x1: the write counts as taken if bit 0
    // lies outside `judged` or the mask, and as not taken otherwise.
    const bool taken = ((*held ^ sent) & judged & mask) == 0;
    if (taken) {
        // Bits the write does not set (an operation code the chip cleared)
        // are kept as the chip holds them.
        record.written(address, *held);
        emit applet.signal_registerSent(name, sent);
        // The write did its work: the user is told why it was read back
        // (a word that carried an operation code is told by the
        // operation's own row: the read cannot tell what the chip did).
        if (reply != Reply::Flagged && !(model && applet.carriesOperation(*model, sent))) {
            const QString why = reply == Reply::Lost
                                    ? QCoreApplication::translate("WriteReadBack", "the reply was lost")
                                    : QCoreApplication::translate("WriteReadBack", "the reply did not check");
            // Compared over the whole mask, not just the judged bits, so the log claims a full
            // match only where there is one.
            const QString holds = ((*held ^ sent) & mask) == 0
                                      ? QCoreApplication::translate("WriteReadBack", "the chip holds the word sent, %1")
                                      : QCoreApplication::translate("WriteReadBack",
                                                                    "the chip holds the word sent in the bits it sets, %1");
            emit applet.signal_log(0, QStringLiteral("%1: %2; %3").arg(who, why, holds.arg(hex(*held))));
        }
    } else {
        record.notTaken(address, sent, *held);
        emit applet.signal_log(-1, QCoreApplication::translate("WriteReadBack", "%1: not taken: %2 sent, the chip holds %3")
                                       .arg(who, hex(sent & mask), hex(*held)));
    }
    if (model && (model->toUInt(true) & mask) != *held)
        applet.set(model->name() + QStringLiteral("[]"), *held);
    return taken ? Outcome::Done : Outcome::NotTaken;
}
