#pragma once

class QString;

namespace CustomControls {

// What a screen reader hears of a button that runs an applet command: its
// label, then what the command acts on, worked out from the command's name
// and argument as the form binds the button. One rule for every window, so
// that the Read and Write buttons of a page are told apart as the eye tells
// them apart by where they sit.

// What the command acts on, as said after the button's label: "address 32"
// of Read(32), "addresses 1 to 3, 5 and 7" of Write(1;2;3;5;7), "REG05" of
// WriteREG05L531 (a chip register, its family's suffix off), "bank 3" of
// Write_REG_3 (a pixel device's register bank), "control registers" of
// ReadCRALL (so "status registers", "trimming constants"), "VLED1" of
// adcVLED1, "channel 2" of setDuty2 and "booster" of setBSTFREQ (a clock
// setting); empty where the command's name says no more than the label
// does ("WriteEE", "OTPZap", "adcALL").
QString commandTarget(const QString &command, const QString &argument);

// The button's name: the label, then what the command acts on where the
// label does not say it already ("Read address 32"; "Write to EEPROM"). A
// label that is a verb alone ("Read") is followed by what else the command
// names where the above finds nothing ("Read Buck573" of "readBuck573").
QString commandButtonName(const QString &label, const QString &command, const QString &argument);

} // namespace CustomControls
