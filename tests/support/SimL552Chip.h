#pragma once

#include "tests/support/SimSpiDevice.h"

#include <array>

// A KXL40552 behind an SPI channel: 16-bit words, answered in the same
// transfer. A read answers its register's 10 bits under the five status
// flags; a write (addresses 0x0 to 0xF) stores the data and answers its
// low 7 bits and the flags. Register 0x0B drives the OTP: operation 2
// programs the four words from the control registers (unless locked),
// operation 1 loads the word at OTP_ADDR into register 0x1E.
class SimL552Chip : public SimSpiDevice
{
public:
    enum class Otp { Good, FailFlag, WeakHighBias };

    void setRegister(int address, quint16 value);
    quint16 registerValue(int address) const;
    void setFlags(quint8 flags);     // bits 4..0: BUCKOC, LED2, LED1, TSD, TW
    void setSpiError(bool on);
    void setOtpBehaviour(Otp behaviour);
    void lockOtp();                   // a chip programmed before
    int zaps() const;
    quint64 otpImage() const;
    QList<quint16> words() const;

protected:
    QByteArray clock(const QByteArray &out) override;

private:
    void program();

    std::array<quint16, 32> regs {};
    std::array<quint16, 4> otp {};
    quint8 flags = 0;
    bool spiError = false;
    Otp behaviour = Otp::Good;
    int zapCount = 0;
};
