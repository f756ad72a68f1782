/*
 * Stores flash records sent as text commands and plays them back, keeping a log of what arrived
 * for the test to check. attach() routes the board's commands here: set() parses and stores
 * records and notes player commands, and read() answers from the stored blocks. Each block is kept
 * whole under its start address. Held blocks sit in a second map that overrides incoming data, and
 * one lock guards all of this state.
 */
#include "tests/support/SimFlashLoader.h"

#include "board/FlashRecord.h"

#include <QString>

#include <iterator>

namespace {

constexpr char ReadCommand[] = "get flash=";

} // namespace

void SimFlashLoader::attach(SimulatedBoard &board, const std::shared_ptr<SimFlashLoader> &loader)
{
    board.addHandler("flash", loader);
    for (const char *command : { "l507animation", "l507stopanim", "l507contanim", "l507script" })
        board.addHandler(command, loader);
    // The lambda holds its own shared pointer, so the loader lives as long as the command.
    // std::size counts the terminating null, hence the 1 taken off to skip just the prefix.
    board.addCommand(ReadCommand, [loader](SimulatedBoard &, const QByteArray &line) {
        return loader->read(line.mid(qsizetype(std::size(ReadCommand)) - 1));
    });
}

QByteArray SimFlashLoader::set(SimulatedBoard &, const QByteArray &name, const QByteArray &value)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (name.startsWith("l507")) {
        if (name == "l507animation")
            starts.append(value);
        player.append(value.isEmpty() ? name : name + '=' + value);
        return name + ":ok";
    }
    if (name != "flash")
        return name + ":err";

    // The index is the number of records received before this one, refused and malformed ones
    // included.
    const int index = int(received.size());
    bool okAddress = false;
    bool okCrc = false;
    bool okLength = false;
    const quint32 address = value.left(8).toUInt(&okAddress, 16);
    const quint32 crc = value.mid(8, 8).toUInt(&okCrc, 16);
    const int length = value.mid(16, 8).toInt(&okLength, 16);
    const QByteArray hex = value.mid(24);
    const QByteArray bytes = QByteArray::fromHex(hex);
    received.append(address);
    // fromHex() skips characters that are not hex digits, so the text is compared with its
    // re-encoded bytes to catch them. A length of 2 needs exactly four digits.
    if (!okAddress || !okCrc || !okLength || hex.size() != 2 * length || hex != hex.toLower()
        || bytes.size() != length || bytes.toHex() != hex)
        problems.append(QStringLiteral("record %1 malformed").arg(index));
    else if (crc != FlashRecord::crc(bytes))
        problems.append(QStringLiteral("record %1 CRC").arg(index));
    // A refused record adds no problem, so the next one can succeed; a noted problem makes this
    // and all later records fail.
    if (index == refused || !problems.isEmpty())
        return name + ":err";
    data.insert(address, held.value(address, bytes));
    return name + ":ok";
}

void SimFlashLoader::refuseRecord(int index)
{
    std::lock_guard<std::mutex> lock(mutex);
    refused = index;
}

void SimFlashLoader::refuseNext()
{
    std::lock_guard<std::mutex> lock(mutex);
    refused = int(received.size());
}

QMap<quint32, QByteArray> SimFlashLoader::written() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return data;
}

QList<quint32> SimFlashLoader::addresses() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return received;
}

QStringList SimFlashLoader::faults() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return problems;
}

QByteArrayList SimFlashLoader::animationStarts() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return starts;
}

QByteArrayList SimFlashLoader::playerCommands() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return player;
}

// The bytes also go into data so that they can be read before any record arrives. Ending the hold
// leaves them there until a record replaces them.
void SimFlashLoader::holdBlock(quint32 address, const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (bytes.isEmpty()) {
        held.remove(address);
        return;
    }
    held.insert(address, bytes);
    data.insert(address, bytes);
}

QByteArray SimFlashLoader::read(const QByteArray &request) const
{
    std::lock_guard<std::mutex> lock(mutex);
    bool okAddress = false;
    bool okLength = false;
    const quint32 address = request.left(8).toUInt(&okAddress, 16);
    const int length = request.mid(8, 8).toInt(&okLength, 16);
    const auto block = data.constFind(address);
    // The address must be a block's start and the length its full size in bytes, so part of a
    // block cannot be read.
    if (request.size() != 16 || !okAddress || !okLength || block == data.constEnd() || block->size() != length)
        return "flash:err";
    return "flash:" + request + block->toHex();
}
