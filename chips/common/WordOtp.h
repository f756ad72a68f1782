#pragma once

#include <QList>
#include <QString>

// The OTP memory of a 16-bit chip family, as data for the one zap procedure
// of Word16Applet::zapOtp.
//
// The procedure: confirmation (asked for a control's zap; a pipe or script
// request is itself the confirmation and is logged), the preparing command
// (the control registers written), a refresh of the lock word and the lock
// read; only when all of them worked and the lock is not set, the zap
// command; then the fail flag read and, per bias pass, a refresh and a read
// of every OTP word; the images are compared with each other and with the
// image the model gives. The answer is false on a failed transfer, a lock
// already set, the fail flag or any mismatch. The zap command goes out
// once: where its reply did not tell whether the chip took it, its effect
// (the fail flag, the OTP read back) tells, and where that cannot be read
// either, the outcome is not known (false). Every write of the control
// register leaves the idle code in the model's operation field once it
// went, and the procedure leaves it so on every way out (a lock found set
// included), so no later write repeats a refresh or a zap.
//
// The OTP operation goes through the control register: its fields are set
// in the model (set() texts) and the register is written whole. The
// preparing command sends the control register with the idle code, so it
// never programs. A write of the control register by itself whose
// operation field holds the zap code is a zap: it is confirmed as the
// procedure is and leaves the idle code in the model's operation field. A
// group write (all control registers) never zaps: it sends the idle code.
// A copy of the registers (board EEPROM, state, register file) stores and
// gives back the idle code in the operation field, never another code.
// Every zap, by the procedure or by a write of the control register, leaves
// one log line naming the applet, the request and the outcome: programmed,
// refused by the user, failed, or outcome not known (a write of the control
// register whose reply did not tell reads the fail flag only).
struct WordOtp
{
    QString title;        // of every message
    // What a control's zap asks after saying that it starts an OTP zap and
    // that the OTP memory is programmed for good (Word16Applet::confirmZap).
    QString confirmation;
    QString prepareCommand;

    quint32 controlAddress = 0;
    QString operationField;
    QString wordField;
    QString biasLowField;
    QString biasHighField;
    // Operation codes: no operation, load a word (refresh), program (zap).
    uint idleCode = 0;
    uint refreshCode = 1;
    uint zapCode = 2;

    // A refreshed OTP word reads back from dataAddress (wordBits bits).
    // Word w holds image bits wordBits * w upward; the last word may count
    // fewer bits (lastWordBits, its low ones; 0: all of them), so the image
    // is wordBits * (words - 1) + those bits long.
    quint32 dataAddress = 0;
    int wordBits = 10;
    int words = 4;
    int lastWordBits = 0;
    // The lock: bit lockBit of OTP word lockWord.
    int lockWord = 3;
    int lockBit = 9;
    // The fail flag: a bit of a register read after the zap.
    quint32 failAddress = 0;
    int failBit = 0;
    int lockWaitMs = 20;
    int zapWaitMs = 30;

    // The image the model gives: register bits high..low at OTP bit
    // otpBit upward, plus fixed bits always set (the lock).
    struct Field
    {
        quint32 address;
        int high;
        int low;
        int otpBit;
    };
    QList<Field> image;
    quint64 fixedBits = 0;
    // Further image bits always set, by number (bits from 64 on).
    QList<int> fixedImageBits;

    // Image bits in all.
    int imageBits() const { return wordBits * (words - 1) + (lastWordBits > 0 ? lastWordBits : wordBits); }
    // The bits of OTP word `word` that belong to the image.
    uint wordMask(int word) const
    {
        const int bits = word == words - 1 && lastWordBits > 0 ? lastWordBits : wordBits;
        return (1u << bits) - 1;
    }

    // The read passes; the first is the plain read.
    struct Pass
    {
        QString label; // progress text
        bool biasLow;
        bool biasHigh;
    };
    QList<Pass> passes;

    // Checks made after the passes, each with its message line: two passes
    // (by index), or a pass against the written image (second = Written).
    static constexpr int Written = -1;
    struct Compare
    {
        int first;
        int second;
        QString text;
    };
    QList<Compare> compares;

    // The picture of the progress window (a resource path; empty: none).
    QString progressImage;

    QString lockSetText;
    QString failSetText;
    // Shown (a control's zap) or logged at level 0 on success; empty: nothing.
    QString successText;
};
