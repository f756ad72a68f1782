#pragma once

class Register;
class Variable;

// The model of one pixel-matrix controller that the matrix applet keeps: one
// process-wide object each, built from its description text on first use and
// destroyed at exit, like the frame tables of the pixel-bus tools (one matrix
// applet exists; it registers all six as its items).
//
// A device has 19 bank registers of 24 bits; every bit of bank n carries the
// attribute "REG" with the decimal text of n, and the first field of a bank
// holds its bit 0, so a bank's value is the number a bank frame carries.
//
// Threads: not locked; the matrix applet uses them in the GUI thread only.
namespace L507Tables {

constexpr int BankCount = 19;
constexpr int BankBits = 24;
constexpr int SwitchFields = 36;
constexpr int DutyBits = 10;

// "BANK": the banks of the device in use (456 bits).
Register &bank();
// "BANKX": the same layout, a staging copy no control shows.
Register &bankX();
// "DCREG": the duty cycles SW0 to SW35, 10 bits each (360 bits).
Register &dutyCycles();
// The variables are whole numbers: a value with a fraction from outside
// (the pipe, a script, a saved state) is refused.
// "SA": the address of the device the bank commands reach, -1 to 31.
Variable &slaveAddress();
// "DCALL": the duty cycle of all the map's switches at once, 0 to 1023.
Variable &allDuty();
// "BROADCAST": 1 makes every bank write a broadcast frame.
Variable &broadcast();

} // namespace L507Tables
