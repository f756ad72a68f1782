#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "chips/common/ChipApplet.h"
#include "chips/common/ChipTable.h"
#include "chips/common/RegisterCommands.h"
#include "chips/common/WordOtp.h"

// The pieces of a 16-bit chip's tables that its kin write the same way, built
// from the chip's name suffix ("L552"): what differs from chip to chip (the
// register texts, limits, bits) stays in the chip's own tables.
namespace Word16Tables {

// The parts of the last SPI reply of a buck chip in binding order: the
// error flag, the five status flags from high to low ("SPIERRL552",
// "BUCKOCL552", "LED2L552", "LED1L552", "TSDL552", "TWL552"), then the data
// register ("DATAL552[15:0]").
QList<ChipTable::Entry> replyRegisters(const QString &suffix);

// The copy of a flag register that only the read commands fill: "REG15TOPL552".
QString topCopyName(quint32 address, const QString &suffix);
// Appends the copy of each register at `addresses` (the chip registers
// standing first in the table, by address), carrying its very text.
void appendTopCopies(ChipTable &table, const QString &suffix, const QList<quint32> &addresses);

// The variables of the two LEDCTRL outputs' PWM: "CLKFreq1L552" and
// "CLKFreq2L552" (1000 Hz, 1 to 60000), "DUTY1L552" and "DUTY2L552" (50 %).
QStringList pwmVariables(const QString &suffix);
// The on/off variables of the two LEDCTRL outputs: "LEDCTRL1L552",
// "LEDCTRL2L552", "PWM1L552", "PWM2L552".
QStringList ledControlVariables(const QString &suffix);
// The peak, ripple and average currents of the two buck channels in mA:
// "IPEAK1L552" ... "IAVERAGE2L552" at their start values. The peak and
// ripple start at startPeak: the family's peak for the codes its registers
// start with (threshold 0, range 0), so that the window shows at open the
// figure a Read of those codes gives.
QStringList buckCurrentVariables(const QString &suffix, double startPeak);

// The names of the register commands `verb` ("Read", "Write") of the
// addresses, in their order.
QStringList commandNames(const RegisterTable &table, const QString &verb, const QList<quint32> &addresses);
// The addresses first to end - 1.
QList<quint32> addressRange(quint32 first, quint32 end);

// The variable names and the indicator of a LEDCTRL output row of channel 1
// or 2: "LEDCTRL1L552", "PWM1L552", "CLKFreq1L552", "DUTY1L552" and "lblCLK1".
ChipApplet::OutputChannel ledOutputChannel(const QString &suffix, int channel);

// The title, the three bias read passes with their compares and the lock
// and fail messages of an OTP zap, translated in `context`.
void setZapTexts(WordOtp &otp, const char *context);

} // namespace Word16Tables
