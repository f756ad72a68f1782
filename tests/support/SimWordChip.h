#pragma once

#include "tests/support/SimSpiDevice.h"

#include <array>
#include <functional>
#include <optional>

// A chip with 16-bit SPI words, answered in the same transfer.
//
// Made without a layout it is a plain word device: it keeps the words it
// receives and clocks back the reply word set by the test (first byte the
// high byte).
//
// Made with a layout it is a register chip of a 16-bit family: a read
// (bit 15 = 0, address in bits 14..10) answers its register's data under
// the status flags, a write (bit 15 = 1, address in 14..11, 10 data bits)
// stores the data; the layout's hooks shape both replies. A word whose
// parity is not odd is not taken: it sets the SPI error flag, which the
// chip latches, and which is then bit 15 of every reply and the error bit
// of its status register until cleared (setSpiError). A read is answered
// with the register's data whatever the flag. With an OTP in
// the layout, writes of the control register drive it: the zap operation
// programs the OTP words the layout makes from the registers (unless the
// lock bit is already set), the refresh operation loads the addressed word
// into the data register; a chip made to clear its operations
// (setClearsOperations) puts the operation field back to 0 once it acted.
// setReply still overrides every answer.
class SimWordChip : public SimSpiDevice
{
public:
    using Registers = std::array<quint16, 32>;

    struct Otp
    {
        int controlAddress = 0;
        int operationShift = 0;     // operation field (2 bits)
        int wordShift = 2;          // OTP word field
        int wordFieldBits = 2;      // its width: 2 bits for four words, 3 for eight
        int biasHighBit = 5;
        int zapCode = 2;
        int refreshCode = 1;
        int dataAddress = 0;        // the refreshed word lands here
        int lockWord = 3;
        int lockBit = 9;
        int failAddress = 0;        // register and bit of the fail flag
        int failBit = 0;
        // The words a zap programs from the registers: four, or eight.
        std::function<std::array<quint16, 4>(const Registers &)> program;
        std::function<std::array<quint16, 8>(const Registers &)> programEight;
    };

    struct Layout
    {
        int writableAddresses = 16;
        std::function<quint16(quint16 data, quint8 flags)> readReply;
        std::function<quint16(quint16 data, quint8 flags)> writeReply;
        std::optional<Otp> otp;
        // The status register and bit that show the latched error flag
        // (-1: none).
        int spiErrorAddress = -1;
        int spiErrorBit = 2;
    };

    // How the OTP behaves when zapped.
    enum class OtpBehaviour { Good, FailFlag, WeakHighBias };

    SimWordChip() = default;
    explicit SimWordChip(const Layout &layout);

    // A fixed answer to every word.
    void setReply(quint16 word);
    QList<quint16> words() const;

    void setRegister(int address, quint16 value);
    quint16 registerValue(int address) const;
    void setFlags(quint8 flags);
    // Sets (as after a word with a bad parity) or clears (as a reset does)
    // the latched SPI error flag.
    void setSpiError(bool on);
    bool spiError() const;
    void setOtpBehaviour(OtpBehaviour behaviour);
    // Whether the OTP control register's operation field reads 0 once the
    // chip acted on a zap or a refresh (off: it keeps the code written).
    void setClearsOperations(bool on);
    // The OTP of the layout; none for a chip without one.
    std::optional<Otp> otpLayout() const { return layout ? layout->otp : std::nullopt; }
    void lockOtp(); // a chip programmed before
    int zaps() const;
    // Words 0 to 3 of the OTP, ten bits each.
    quint64 otpImage() const;
    quint16 otpWord(int word) const;

    // A write: bit 15 set, its address in bits 14..11.
    std::optional<quint32> writtenAddress(const QByteArray &frame) const override
    {
        if (frame.size() != 2 || !(quint8(frame.at(0)) & 0x80))
            return std::nullopt;
        return quint32(quint8(frame.at(0)) >> 3) & 0xF;
    }

protected:
    QByteArray clock(const QByteArray &out) override;

private:
    quint16 answer(quint16 word);
    void program();
    // The register as the chip reads it: the latched flag in its status
    // register.
    quint16 shown(int address) const;

    std::optional<Layout> layout;
    std::optional<quint16> fixedReply;
    Registers regs {};
    std::array<quint16, 8> otp {};
    quint8 flags = 0;
    bool spiErrorLatched = false;
    OtpBehaviour behaviour = OtpBehaviour::Good;
    bool clearsOperations = false;
    int zapCount = 0;
};
