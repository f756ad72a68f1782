#pragma once

#include "applet/ChipApplets.h"
#include "chips/common/ChipApplet.h"
#include "chips/common/Frame32Applet.h"
#include "chips/common/Map32Applet.h"
#include "chips/common/Word16Applet.h"
#include "model/Register.h"
#include "model/RegisterBit.h"
#include "tests/chips/ChipBench.h"
#include "tests/chips/MapFieldAddress.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimFrameChip.h"
#include "tests/support/SimWordChip.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <optional>

// A chip family's applet on its simulated board, seen address by address:
// the words the simulated chip holds, the words the applet's model holds,
// the record's, and the writes the chip was sent. For the tests that hold
// the record and the accounts against the chip, whatever the family's word
// layer (16-bit words, 32-bit frames, a map).
class RecordBench
{
protected:
    using FamilyBench = ChipBench<ChipApplet, SimSpiDevice>;
    static constexpr int Position = 6;

    std::unique_ptr<FamilyBench> bench;

    ChipApplet &applet() const { return *bench->applet; }
    Word16Applet *words() const { return dynamic_cast<Word16Applet *>(bench->applet); }
    Frame32Applet *frames() const { return dynamic_cast<Frame32Applet *>(bench->applet); }
    Map32Applet *map() const { return dynamic_cast<Map32Applet *>(bench->applet); }
    // The simulated chip as its kind.
    SimWordChip *wordChip() const { return dynamic_cast<SimWordChip *>(bench->chip.get()); }
    SimFrameChip *frameChip() const { return dynamic_cast<SimFrameChip *>(bench->chip.get()); }

    // Log rows as "level text" lines, for a failure's message; and how many
    // of them hold the text (at the level, when given).
    using Rows = QList<QPair<int, QString>>;
    static QString rowsText(const Rows &rows)
    {
        QStringList all;
        for (const auto &[level, text] : rows)
            all.append(QString::number(level) + u' ' + text);
        return all.join(u'\n');
    }
    static qsizetype rowsWith(const Rows &rows, const QString &text, std::optional<int> level = std::nullopt)
    {
        return std::count_if(rows.cbegin(), rows.cend(), [&](const QPair<int, QString> &row) {
            return (!level || row.first == *level) && row.second.contains(text, Qt::CaseInsensitive);
        });
    }

    static QString appletName(const QString &key)
    {
        for (const ChipApplets::Variant &variant : ChipApplets::variants()) {
            if (key == QLatin1String(variant.key))
                return ChipApplets::objectName(variant, 0);
        }
        return {};
    }

    // The rows the applet logged at its first resume (startApplet).
    QStringList firstResumeRows;

    // The family's board at the position, its applet set up, bound as a
    // chip applet of the board page (whose Import tells its log) and
    // resumed once, as at the first Connect of a program just started. A
    // board row of its own (`boardKey`, "KXL40531single") carries the
    // family's applet in another look.
    bool startApplet(const QString &key, const QString &boardKey = {})
    {
        const SimBoardFamily *board = SimBoardFamilies::find(boardKey.isEmpty() ? key : boardKey);
        if (!board)
            return false;
        bench = std::make_unique<FamilyBench>(FamilyBench::Options{ board->chipChannel(Position), Position },
                                              board->makeChip());
        board->fill(*bench->eeprom);
        if (!bench->start(appletName(key), [key](ChipLink *link) {
                return qobject_cast<ChipApplet *>(ChipApplets::factory(key)(link));
            }))
            return false;
        ChipApplets::setKey(&applet(), key, Position);
        QSignalSpy log(&applet(), &Applet::signal_log);
        applet().resume();
        firstResumeRows.clear();
        for (const QList<QVariant> &row : std::as_const(log))
            firstResumeRows.append(row.at(1).toString());
        return applet().isActive();
    }

    // --- the chip and the model, address by address ---------------------------

    QList<quint32> addresses() const
    {
        QList<quint32> list;
        for (quint32 address = 0; address < 64; ++address) {
            if (map() ? map()->isMapAddress(address)
                      : words() ? address < 32 && applet().register_(words()->registerName(address)) != nullptr
                                : frames()->chipRegister(address) != nullptr)
                list.append(address);
        }
        return list;
    }
    quint32 simWord(quint32 address) const
    {
        const quint32 mask = applet().chipRecord().mask(address);
        if (auto *word = dynamic_cast<SimWordChip *>(bench->chip.get()))
            return word->registerValue(int(address)) & mask;
        return dynamic_cast<SimFrameChip *>(bench->chip.get())->reg(int(address)) & mask;
    }
    quint32 modelWord(quint32 address) const
    {
        if (map())
            return map()->mapValue(address);
        const Register *reg = words() ? applet().register_(words()->registerName(address)) : frames()->chipRegister(address);
        return reg ? reg->toUInt(true) & applet().chipRecord().mask(address) : 0;
    }
    QMap<quint32, quint32> simWords() const
    {
        QMap<quint32, quint32> all;
        for (const quint32 address : addresses())
            all.insert(address, simWord(address));
        return all;
    }
    QMap<quint32, quint32> modelWords() const
    {
        QMap<quint32, quint32> all;
        for (const quint32 address : addresses())
            all.insert(address, modelWord(address));
        return all;
    }
    // The register of an address (none on a map chip).
    QString nameOf(quint32 address) const
    {
        if (words())
            return words()->registerName(address);
        const Register *reg = frames()->chipRegister(address);
        return reg ? reg->name() : QString();
    }
    // The address a part names: a register, or the map address of a field;
    // -1 for an item of no chip word.
    int addressOf(const QString &name) const
    {
        if (map()) {
            const QString prefix = map()->mapRegister().name() + u'[';
            return name.startsWith(prefix) ? mapAddressOf(*map(), name.mid(prefix.size()).chopped(1)) : -1;
        }
        for (const quint32 address : addresses())
            if (nameOf(address) == name)
                return int(address);
        return -1;
    }
    bool writable(quint32 address) const
    {
        return map() || applet().functions().contains(QStringLiteral("Write") + nameOf(address));
    }

    // Whether a frame the chip received reads the address: a 16-bit word
    // (bit 15 clear, the address in bits 14..10) or a 32-bit frame (bit 31
    // clear, the address in bits 30..25).
    static bool readsAddress(const QByteArray &frame, quint32 address)
    {
        if (frame.isEmpty() || (quint8(frame.at(0)) & 0x80))
            return false;
        const quint8 first = quint8(frame.at(0));
        return frame.size() == 2 ? quint32(first >> 2) == address
                                 : frame.size() == 4 && quint32(first >> 1) == address;
    }

    // The addresses the chip was sent writes for since the last clear.
    QSet<quint32> writtenAddresses() const
    {
        QSet<quint32> written;
        if (auto *word = dynamic_cast<SimWordChip *>(bench->chip.get())) {
            for (const quint16 sent : word->words())
                if (sent & 0x8000)
                    written.insert((sent >> 11) & 0xF);
        } else {
            for (const SimFrameChip::Frame &frame : dynamic_cast<SimFrameChip *>(bench->chip.get())->requests())
                if (frame.write)
                    written.insert(quint32(frame.address));
        }
        return written;
    }
    // Forgets the words and frames the chip and the board were sent.
    void clearSeen()
    {
        bench->chip->clearFrames();
        if (auto *frame = dynamic_cast<SimFrameChip *>(bench->chip.get()))
            frame->clearRequests();
        bench->link.sim->clearReceived();
    }

    // The bits of an address that a write sets, on which its read-back
    // judges it (every bit of a map address).
    quint32 settingBits(quint32 address) const
    {
        const Register *reg = map()     ? nullptr
                              : words() ? applet().register_(words()->registerName(address))
                                        : frames()->chipRegister(address);
        return (reg ? applet().settingBits(*reg) : ~quint32(0)) & applet().chipRecord().mask(address);
    }

    // From now on every write of the address (every write with none)
    // reaches the chip damaged on the wire: the chip keeps its word and
    // latches its error flag, as it does with a word that fails its check.
    void damageWrites(std::optional<quint32> address) { bench->chip->damageWrites(address); }

    // Wherever the record knows an address, the chip holds that word.
    void recordAgrees() const
    {
        const ChipRecord &record = applet().chipRecord();
        for (quint32 address = 0; address < 64; ++address) {
            if (const std::optional<quint32> held = record.held(address))
                QVERIFY2(*held == simWord(address),
                         qPrintable(QStringLiteral("address %1: recorded 0x%2, the chip holds 0x%3")
                                        .arg(address)
                                        .arg(*held, 0, 16)
                                        .arg(simWord(address), 0, 16)));
        }
    }

    // Which registers a changed state gives a value: those a Write command
    // sends, or every register the window takes a value for (a 32-bit
    // register no command sends included).
    enum class Changing { Writable, EveryTaken };

    // The applet's state with bit 0 of each register of the kind changed (of
    // every map address's lowest field that is neither reserved nor a
    // report on a map chip),
    // and the addresses it changes.
    QByteArray changedState(QSet<quint32> *changed, Changing which) const
    {
        QByteArray state;
        for (const QString &name : applet().parameterNames()) {
            const ParameterEntry *entry = applet().parameter(name);
            if (entry->kind != ParameterEntry::RegisterItem || entry->reg->isReadOnly())
                continue;
            Register copy(*entry->reg);
            if (map() && name == map()->mapRegister().name()) {
                const QStringList reports = applet().figureFields().deviceFilledFields(name);
                for (const quint32 address : addresses()) {
                    for (int i = 0; i < copy.size(); ++i) {
                        // A reserved field is no value anyone gives, nor
                        // is what the chip alone writes.
                        if (copy.bitAt(i)->attribute(QStringLiteral("ADD")).toUInt() == address
                            && !copy.bitAt(i)->fieldName().startsWith(u"NA")
                            && !reports.contains(copy.bitAt(i)->fieldName())) {
                            copy.setBit(i, !copy.bit(i));
                            changed->insert(address);
                            break;
                        }
                    }
                }
            } else if (!map()) {
                const int address = addressOf(name);
                const bool unsent = !writable(quint32(std::max(address, 0)));
                if (address < 0 || (unsent && (which == Changing::Writable || words())))
                    continue;
                copy.setBit(0, !copy.bit(0));
                changed->insert(quint32(address));
            } else {
                continue;
            }
            state += name.toLatin1() + ":0b" + copy.toBinary(true) + '\n';
        }
        return state;
    }
};
