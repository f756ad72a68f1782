#pragma once

class Register;
class Variable;

// The frame tables of the pixel-bus tools: one process-wide object each,
// built from its description text on first use and destroyed at exit. The
// raw-frame tool, the configuration and OTP tools and the matrix applet share
// them, so a bank access leaves its last frame in the fields that the
// raw-frame form shows. Each register holds a frame between SYNC and CRC:
// bits 0-7 are PID1, bits 8-15 PID2, the payload or answer bytes follow from
// bit 16 (byte k is bits 8k to 8k + 7, bit 8k least significant).
//
// Threads: the objects are not locked; pixel-bus operations run one at a
// time (in the GUI thread).
namespace PixelBusTables {

// --- bank frames --------------------------------------------------------------
// Bank write: SA, FT (1), P1, RBA, BC, P2, DATA1 to DATA12; DATA_BC k marks
// the three bytes of bank RBA + k.
Register &wBank();
// Bank read request with room for the answer; DATA_BC 0 on DATA1 to DATA3
// only.
Register &rBank();
// The raw-frame tool's data layout, 0 to 2 ("3x8bit", "2x8bit", "1x8bit").
Variable &bankLayout();

// --- OTP frames ---------------------------------------------------------------
// The OTP map, 27 bits, all in bank 2 (attribute BANK); CRC "2" marks bits
// 0-19 that the map's CRC covers, CRC "5" the CRC field CRC1.
Register &otpReg();
// OTP bank request (command 10), write (9) and read (11).
Register &rqOtp();
Register &wOtp();
Register &rOtp();

// --- command frames to one slave ----------------------------------------------
Register &idSlave();            // command 0, read, 6 answer bytes
Register &i2cEepromWrite();     // 1, write, 10 payload bytes
Register &i2cEepromRequest();   // 2, write, 2 payload bytes
Register &i2cEepromRead();      // 3, read, 10 answer bytes
Register &autoAddressing();     // 4, write, 1 payload byte
Register &assignAddress();      // 5, write, 2 payload bytes
Register &opModeStatus();       // 6, read, 1 answer byte
Register &qvlModeWrite();       // 7, write, 1 payload byte
Register &qvlModeRead();        // 8, read, 1 answer byte
Register &uartSpeed();          // 12, write, 1 payload byte
Register &changeMode();         // 13, write, 1 payload byte
Register &softwareReset();      // 14, write, 1 payload byte
Register &mapEnable();          // 15, write, 1 payload byte
// The slave address of every command frame, integer 0 to 31.
Variable &slaveAddress();

} // namespace PixelBusTables
