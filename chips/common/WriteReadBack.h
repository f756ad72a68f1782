#pragma once

#include <QString>

#include <optional>

#include "applet/WriteOutcome.h"

class RegisterAccess;

// The read that follows a write whose reply did not tell what the chip did
// with it (a reply lost or not checking, or one carrying an error flag the
// chip latches, which says nothing of this write), the same for every word
// layer: one read of the address through the applet's register access,
// which keeps what the chip holds in the applet's record (a read whose
// reply does not check leaves the address not known). The chip's word is
// judged on the bits the write set (`judged`): not a report bit, nor one
// the chip clears itself once it acted (an operation code).
//  - The chip holds the word sent: the write was taken. The record says so
//    and the applet tells it as sent (signal_registerSent, by `name`); where
//    the reply was lost or did not check, the log says so at level 0:
//    "<who>: the reply was lost; the chip holds the word sent, 0x2a5". A
//    reply with the latched flag only is not told again.
//  - The chip holds another word: the write was not taken. The record keeps
//    both words (ChipRecord::notTaken) and the log says so at level -1:
//    "<who>: not taken: 0x2a5 sent, the chip holds 0x0".
//  - The read fails too: the address stays not known, the applet tells it
//    (signal_registerNotKnown, by `name`) and the log says so at level -1:
//    "<who>: the chip's value is not known: read it".
// Where the read gave the chip's word, the model's register of the address
// (RegisterAccess::chipRegister) takes it; a layer whose read stores its
// words itself (a map) has none. Runs in the GUI thread.
class WriteReadBack
{
public:
    // Done (the chip holds the word sent), NotTaken (another word) or
    // NotKnown (the read failed too); see WriteOutcome for what every road
    // answers for each.
    using Outcome = WriteOutcome;
    // Why the write's reply did not tell: it was lost, it did not check, or
    // it carried the error flag the chip latches.
    enum class Reply { Lost, Unchecked, Flagged };

    // What a write answers after its read-back (WriteOutcomes::answer):
    // true only where the chip holds the word sent.
    static bool answer(Outcome outcome) { return WriteOutcomes::answer(outcome); }

    explicit WriteReadBack(RegisterAccess &access)
        : access(access)
    {
    }

    // After a write of `sent` to the address whose outcome is not known.
    Outcome check(quint32 address, quint32 sent, quint32 judged, const QString &name, const QString &who,
                  Reply reply = Reply::Lost);
    // The same, judged on the bits a write of the address's model register
    // sets (ChipApplet::settingBits); every bit without one.
    Outcome check(quint32 address, quint32 sent, const QString &name, const QString &who, Reply reply = Reply::Lost);

private:
    RegisterAccess &access;
};
