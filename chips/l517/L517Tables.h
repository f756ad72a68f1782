#pragma once

#include <QList>
#include <QStringList>

#include "chips/common/BoardParts.h"
#include "chips/common/ChipApplet.h"
#include "chips/common/ChipTable.h"
#include "chips/common/Word16Applet.h"
#include "chips/common/WordOtp.h"

// The description texts and chip data of the KXL40517 and its two-phase
// sibling KXL40516: each applet instance builds its own registers and
// variables from them.
namespace L517Tables {

// The chip's model in the order the applet binds it: the 14 chip registers
// (address 0x00 to 0x0D, "REG00L517" ...), the parts of the last SPI reply
// (error flag, VBSTDIVUV, OTPFAIL, FSO, TEMPOUT, BOOSTOV, TSD, TW, data),
// then the 6 variables.
const ChipTable &table();
constexpr int ChipRegisterCount = 14;
constexpr int ControlRegisterCount = 10;

// The register commands: "Read" for 0x00 to 0x0D, keeping the register's
// width of the reply, "Write" for the control registers 0x00 to 0x09, and
// the groups "ReadCRALL", "ReadSRALL", "WriteCRALL" (0x09 left out). None
// carries a help text. The applet adds the follow-ups that act on its form.
Word16Applet::RegisterTable registerTable();
// The OTP memory and its zap: REG09L517 drives it, eight words of which the
// last counts five bits, 75 image bits with the lock at bit 74.
WordOtp otp();

// The items of a reply word: a read reply carries TEMPOUT, BOOSTOV (also
// VBSTDIVUV), TSD, TW and FSO in bits 14..10 and the data in bits 9..0 and
// leaves OTPFAIL alone; a write reply carries VBSTDIVUV (also OTPFAIL and
// FSO), TEMPOUT, BOOSTOV, TSD and TW in bits 4..0 and seven data bits in
// 14..8. Both carry the SPI error flag in bit 15.
QList<Word16Applet::ReplyItem> decodeReply(bool write, quint16 word);

// The boost voltage the setpoint code gives, as the dial's field shows it
// (one decimal); codes outside 22 to 125 give none (negative).
double boostVoltage(uint code);
constexpr uint SetpointMin = 22;
constexpr uint SetpointMax = 125;

// The dial's start code, and the over-voltage threshold that goes with a
// set-point code: five codes above, at most 127.
constexpr uint StartSetpoint = 39;
uint overvoltageThreshold(uint code);

// The descriptor's phases value of a two-phase board.
constexpr int TwoPhases = 1;

// The variable that drives the board's enable pin of a phase (0 to 2):
// "BOOSTEN1L517" ...
QString enableVariable(int phase);

// The board's booster clock (output 0 of the position, behind pin 8): set
// up by ClockSetupItem, left running at the board's default; "PWML517"
// runs it at duty 50 or stops it.
inline const QString ClockSetupItem = QStringLiteral("SetPWML517");
ChipApplet::OutputChannel clockOutput();

// The board's boost parameter block: three phases; the defaults 10 uH,
// 20 mOhm DCR and 10 mOhm sense per phase; the two problem texts.
const BoardPartsSource &boardParts();

// The widgets of the third phase and of the phase-count choice, hidden on a
// two-phase booster.
QStringList thirdPhaseWidgets();

} // namespace L517Tables
