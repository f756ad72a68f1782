#pragma once

#include <QByteArray>

// The data of a KXL40574 board descriptor: `head` is the release and the
// two dates (made, updated), then operator 5, a buck board (type 1), device
// 14 and three phases (2), `count` control registers of `bytes` bytes copied
// at `copyAddress` and the parameter block at 200.
inline QByteArray l574Descriptor(const QByteArray &head = "00 0f0318 010219", int count = 14, int bytes = 4,
                                 int copyAddress = 64)
{
    QByteArray data = QByteArray::fromHex(head + " 05 01 0e 02");
    data.append(char(count)).append(char(bytes)).append(char(copyAddress)).append(char(200));
    return data;
}
