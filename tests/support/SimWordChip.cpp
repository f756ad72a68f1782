#include "tests/support/SimWordChip.h"

void SimWordChip::setReply(quint16 word)
{
    std::lock_guard lock(mutex);
    reply = word;
}

QList<quint16> SimWordChip::words() const
{
    QList<quint16> result;
    for (const QByteArray &frame : frames()) {
        if (frame.size() == 2)
            result.append(quint16((quint8(frame.at(0)) << 8) | quint8(frame.at(1))));
    }
    return result;
}

QByteArray SimWordChip::clock(const QByteArray &out)
{
    std::lock_guard lock(mutex);
    QByteArray in(out.size(), '\0');
    if (in.size() >= 2) {
        in[0] = char(reply >> 8);
        in[1] = char(reply & 0xFF);
    }
    return in;
}
