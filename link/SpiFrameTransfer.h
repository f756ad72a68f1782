#pragma once

#include <QtGlobal>

// The road of a chip with 32-bit SPI frames (CRC-4 in bits 3..0, see Crc4.h):
// one frame out on the chip's channel, the reply frame back. The caller
// builds the request and judges the reply (SPIERR, ECRC) itself.
class SpiFrameTransfer
{
public:
    virtual ~SpiFrameTransfer() = default;
    // False when the channel is not 0 to 15 or the exchange failed; the
    // reply is set only on success.
    virtual bool transferFrame(int channel, quint32 request, quint32 *reply) = 0;
};
