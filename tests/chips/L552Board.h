#pragma once

#include "tests/support/BoardImage.h"

// A KXL40552 daughter board: release 1.2 by default, a buck board with two
// phases, the register copy and the buck parameter block where asked.
inline BoardImage::Descriptor l552Descriptor(int count, int bytes, int copyAddress, int paramAddress, int release = 2)
{
    BoardImage::Descriptor d;
    d.release = release;
    d.deviceCode = 2;
    d.phases = 1;
    d.count = count;
    d.bytes = bytes;
    d.copyAddress = copyAddress;
    d.paramAddress = paramAddress;
    return d;
}

// L1 22 uH, DCR1 80, L2 33 uH, DCR2 90, C1 100 and C2 200 nF, Rdson 10 and
// 11, diode 0.45 V.
inline QByteArray l552Params()
{
    return BoardImage::ParamBlock().u16(22).u8(80).u16(33).u8(90).u16(100).u16(200).u8(10).u8(11).u8(45).data();
}
