#pragma once

#include "tests/support/BoardImage.h"

// A KXL40531 daughter board (device code 4; its LC variant is code 7): a
// buck board with two phases (phases 1; 0 is a single-phase board, that of
// the one-channel KXL40519), 10 control registers of 2 bytes copied at 64,
// the buck parameter block at 192.
inline BoardImage::Descriptor l531Descriptor(int deviceCode = 4, int phases = 1)
{
    BoardImage::Descriptor d;
    d.boardType = 1;
    d.deviceCode = deviceCode;
    d.phases = phases;
    d.count = 10;
    d.bytes = 2;
    d.copyAddress = 64;
    d.paramAddress = 192;
    return d;
}

// L1 47 uH, DCR1 100, L2 33 uH, DCR2 110, C1 and C2 100 nF, Rdson 14 and
// 15, diode 0.50 V.
inline QByteArray l531Params()
{
    return BoardImage::ParamBlock().u16(47).u8(100).u16(33).u8(110).u16(100).u16(100).u8(14).u8(15).u8(50).data();
}
