#include "chips/common/Word16Applet.h"

#include "chips/common/ChipLog.h"
#include "link/ChipLink.h"

#include <bit>

Word16Applet::Word16Applet(QWidget *parent)
    : ChipApplet(parent)
{
}

Word16Applet::~Word16Applet() = default;

quint16 Word16Applet::oddParity(quint16 word, int parityBit)
{
    word = quint16(word & ~(1u << parityBit));
    if (std::popcount(uint(word)) % 2 == 0)
        word = quint16(word | (1u << parityBit));
    return word;
}

quint16 Word16Applet::readRequest(quint32 address)
{
    return oddParity(quint16((address & 0x1F) << 10), 9);
}

quint16 Word16Applet::writeRequest(quint32 address, quint32 value)
{
    return oddParity(quint16(0x8000 | ((address & 0xF) << 11) | (value & 0x3FF)), 10);
}

bool Word16Applet::transfer(quint16 request, quint16 *reply, const char *failure)
{
    ChipLink *road = link();
    // A channel edit that holds no channel never sends on an older one.
    const bool ok = road && channelValid() && road->transferWord(spiChannel(), request, reply);
    if (!ok)
        emit signal_log(-1, logPrefix() + QLatin1String(failure));
    return ok;
}

void Word16Applet::storeReply(bool error, quint32 flags, quint32 value)
{
    const QStringList names = replyRegisterNames();
    set(names.at(0) + QStringLiteral("[]"), uint(error));
    for (int i = 0; i < 5; ++i)
        set(names.at(1 + i) + QStringLiteral("[]"), uint((flags >> (4 - i)) & 1));
    set(names.at(6) + QStringLiteral("[15:0]"), uint(value));
}

bool Word16Applet::spiRead(quint32 address, quint32 &reply)
{
    const quint16 request = readRequest(address);
    qCDebug(lcChip).noquote() << "Writting value" << QString::number(request, 16)
                              << "for reading from register" << QString::number(address, 16);
    quint16 word = 0;
    if (!transfer(request, &word, ":Spi register read error"))
        return false;
    reply = word;
    storeReply(word & 0x8000, (word >> 10) & 0x1F, word & 0x3FF);
    return true;
}

bool Word16Applet::spiWrite(quint32 address, quint32 value)
{
    qCDebug(lcChip).noquote() << "Data from register " << value;
    const quint16 request = writeRequest(address, value);
    qCDebug(lcChip).noquote() << "Writting value" << QString::number(request, 16)
                              << "for writing to register" << QString::number(address, 16);
    quint16 word = 0;
    if (!transfer(request, &word, ":Spi register write error"))
        return false;
    storeReply(word & 0x8000, word & 0x1F, (word >> 8) & 0x7F);
    return true;
}
