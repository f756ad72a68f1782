#pragma once

// What became of one write to a device, decided once, by the layer that
// sent it, from the write's own reply and, where that reply did not tell
// (lost, not checking, or carrying a flag that does not fail the transfer),
// from one read-back of the address judged on the bits the write sets:
//  - Done: the device took the word (its reply said so, or the read-back
//    found the word sent);
//  - NotTaken: the device refused the frame (a flag that fails the
//    transfer), or the read-back found another word;
//  - NotKnown: the read-back failed too.
// Every road that writes (a Write command, a list of addresses, a
// control's handler, a pipe set that writes at once, a group command, an
// Import, a load, a resume, a procedure's own writes) turns it into its
// answer, the course of its list and the model's word through the one
// table below, so one outcome gets one answer wherever it happens.
enum class WriteOutcome { Done, NotTaken, NotKnown };

namespace WriteOutcomes {

// The road's answer (a command's result, a pipe set's "ok"): true only
// for a write that was done.
constexpr bool answer(WriteOutcome outcome)
{
    return outcome == WriteOutcome::Done;
}

// Whether a list of writes goes on after this one (where the road stops a
// list at all: a group command carries on past a failing member).
constexpr bool listGoesOn(WriteOutcome outcome)
{
    return outcome == WriteOutcome::Done;
}

// Whether the model keeps the word sent: a write not taken leaves the
// model at the device's word instead; one whose outcome is not known keeps
// the word sent, told as not known.
constexpr bool keepsWordSent(WriteOutcome outcome)
{
    return outcome != WriteOutcome::NotTaken;
}

// The outcome of several writes together: a write not taken outweighs one
// not known, which outweighs one done.
constexpr WriteOutcome worst(WriteOutcome a, WriteOutcome b)
{
    const auto rank = [](WriteOutcome outcome) {
        return outcome == WriteOutcome::NotTaken ? 2 : outcome == WriteOutcome::NotKnown ? 1 : 0;
    };
    return rank(a) >= rank(b) ? a : b;
}

} // namespace WriteOutcomes
