// One outcome of a write, one answer, on every road that writes a register
// that a chip family's applet itself registers: each command whose run
// writes the chip (found by running every registered command on a healthy
// chip) and each item whose pipe set writes at once (found by setting every
// variable and register field to another value on a healthy chip), driven
// as automation through the applet's own run() and set against a chip in
// every fault a write can meet:
// - taken: the reply checks and the chip takes the word;
// - refused: the chip refuses the frame and keeps its word (a map chip's
//   SPIERR in a reply that checks; the 16-bit chips' and the KXL40573's
//   latched error flag in the reply, whose read-back finds the old word);
// - refused holding the word: the same, the chip already holding the word
//   sent;
// - the reply lost, not checking, or flagged where the family's flag does
//   not fail the transfer, each with a read-back that finds the word sent,
//   finds another word, or fails.
// The outcome is one of three, and each road answers it alike:
// - done (taken, or a reply that did not tell whose read-back finds the
//   word sent): true, a list goes on, the model holds the word sent, and a
//   row says where the reply did not tell; no red write-failure row;
// - not taken (a refusal where the flag fails the transfer, or a read-back
//   finding another word): false, a list stops, the model goes back to the
//   chip's word, and a row names the register, the word sent and the word
//   held (or, for a chip that already holds the word sent, that it refused
//   the frame holding the word asked);
// - not known (the read-back fails): false, a list stops, the model keeps
//   the word sent, and a row says the chip's word is not known.
// A group command carries on past a failing member and answers false.
// An Import that sends a register twice, the chip refusing the first and
// losing the second's reply and read-back, leaves the second word in the
// model.
#include "applet/AppletHelper.h"
#include "applet/ChipApplets.h"
#include "applet/RegisterConfigFile.h"
#include "chips/ChipFamilies.h"
#include "model/Register.h"
#include "model/RegisterBit.h"
#include "model/Variable.h"
#include "tests/chips/RecordBench.h"
#include "tests/support/SimFrameChip.h"
#include "tests/support/SimMapChip.h"
#include "tests/support/SimWordChip.h"
#include "tests/support/TestShard.h"
#include "tests/support/Watchdog.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>

#include <bit>
#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

// What the chip does with the writes of the road's first address.
enum class Mode {
    Taken,
    Refused,
    RefusedHolding,
    LostFinds,
    LostOther,
    LostFails,
    UncheckedFinds,
    UncheckedOther,
    UncheckedFails,
    FlaggedFinds,
    FlaggedOther,
    FlaggedFails,
};

const QList<QPair<const char *, Mode>> &modes()
{
    static const QList<QPair<const char *, Mode>> all = {
        { "taken", Mode::Taken },
        { "refused", Mode::Refused },
        { "refused holding the word", Mode::RefusedHolding },
        { "reply lost, read-back finds the word", Mode::LostFinds },
        { "reply lost, read-back finds another", Mode::LostOther },
        { "reply lost, read-back fails", Mode::LostFails },
        { "reply unchecked, read-back finds the word", Mode::UncheckedFinds },
        { "reply unchecked, read-back finds another", Mode::UncheckedOther },
        { "reply unchecked, read-back fails", Mode::UncheckedFails },
        { "reply flagged, read-back finds the word", Mode::FlaggedFinds },
        { "reply flagged, read-back finds another", Mode::FlaggedOther },
        { "reply flagged, read-back fails", Mode::FlaggedFails },
    };
    return all;
}

enum class Outcome { Done, NotTaken, NotKnown };

// A road that writes: a command run with its argument, or an item set.
struct Road
{
    enum class Kind { Command, Set };
    Kind kind = Kind::Command;
    QString name;
    QString argument;
    // The addresses it wrote on a healthy chip, in order, each once.
    QList<quint32> written;
    // A command that writes a group of registers, carrying on past a
    // failing one (its name says "all"), or an address list that stops.
    bool group = false;
    bool list = false;

    QString label() const
    {
        return (kind == Kind::Command ? QStringLiteral("run ") : QStringLiteral("set ")) + name
               + (argument.isEmpty() ? QString() : u' ' + argument);
    }
};

// The families and looks the code registers: every registered key on its
// own board, and the KXL40531 applet on the single-phase board (the
// KXL40519 look).
struct Look
{
    QString name;
    QString key;
    QString board;
};

QList<Look> looks()
{
    QList<Look> all;
    for (const QString &key : ChipApplets::registeredKeys())
        all.append({ key, key, key });
    all.append({ QStringLiteral("KXL40519"), QStringLiteral("KXL40531"), QStringLiteral("KXL40531single") });
    return all;
}

QString hex(quint32 word)
{
    return QStringLiteral("0x") + QString::number(word, 16);
}

} // namespace

Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(Road)
Q_DECLARE_METATYPE(Look)

class TestWriteOutcomes : public QObject, private RecordBench
{
    Q_OBJECT

    // The rows the applet logged since the last clear, "level text".
    QList<QPair<int, QString>> rows;
    QMetaObject::Connection logging;

    bool start(const Look &look)
    {
        if (!startApplet(look.key, look.board))
            return false;
        rows.clear();
        logging = connect(&applet(), &Applet::signal_log, this,
                          [this](int level, const QString &text) { rows.append({ level, text }); });
        return true;
    }

    QString rowsText() const { return RecordBench::rowsText(rows); }
    // Whether the family's reply flag fails the transfer (the map chips'
    // frames) or is only stored (the 16-bit chips' and the KXL40573's).
    bool flagFails() const { return map() != nullptr; }

    // The words written to each address, in order, as the application sent
    // them (a frame damaged on the wire by `damaged` is told as sent).
    QList<QPair<quint32, quint32>> writes(const std::function<bool(const QByteArray &)> &damaged = {}) const
    {
        QList<QPair<quint32, quint32>> all;
        for (const QByteArray &frame : bench->chip->frames()) {
            const std::optional<quint32> address = bench->chip->writtenAddress(frame);
            if (!address)
                continue;
            quint32 data = 0;
            if (frame.size() == 2) {
                data = ((quint8(frame.at(0)) << 8) | quint8(frame.at(1))) & 0x3FF;
                // The 16-bit word's damage flips its lowest data bit.
                if (damaged && damaged(frame))
                    data ^= 1;
            } else {
                const quint32 word = (quint32(quint8(frame.at(0))) << 24) | (quint32(quint8(frame.at(1))) << 16)
                                     | (quint32(quint8(frame.at(2))) << 8) | quint8(frame.at(3));
                data = (word >> 4) & 0x1FFFFF;
            }
            all.append({ *address, data });
        }
        return all;
    }
    static QList<quint32> addressesOf(const QList<QPair<quint32, quint32>> &sent)
    {
        QList<quint32> order;
        for (const auto &[address, data] : sent)
            if (!order.contains(address))
                order.append(address);
        return order;
    }

    // Whether a frame carries an operation field at another code than its
    // idle one: an operation the second test covers.
    bool startsOperation(const QList<QPair<quint32, quint32>> &sent) const
    {
        for (const auto &[address, data] : sent) {
            // The record keeps no operation field: on a map, the bits of
            // the address it leaves out are the field's; on the word
            // layers, the register's declared fields. Sent at other than
            // their idle code (0 on every family) they act.
            const Register *reg = map()     ? nullptr
                                  : words() ? applet().register_(words()->registerName(address))
                                            : frames()->chipRegister(address);
            const quint32 operation = map() ? ~applet().chipRecord().mask(address)
                                      : reg ? applet().operationBits(*reg)
                                            : 0;
            if (data & operation)
                return true;
        }
        return false;
    }
    // The bits of the address only the chip writes.
    quint32 reportBits(quint32 address) const
    {
        const Register *reg = map()     ? nullptr
                              : words() ? applet().register_(words()->registerName(address))
                                        : frames()->chipRegister(address);
        if (!reg)
            return 0;
        quint32 bits = 0;
        const QStringList reports = applet().figureFields().deviceFilledFields(reg->name());
        for (int i = 0; i < reg->size() && i < 32; ++i)
            if (reports.contains(reg->bitAt(i)->fieldName()) || reg->isReadOnly())
                bits |= 1u << i;
        return bits;
    }

    bool runCommand(const QString &name, const QString &argument)
    {
        const Applet::AutomationScope automation(&applet());
        QVariant value = argument;
        return applet().run(name, value).toBool();
    }
    bool setItem(const QString &name, const QVariant &value)
    {
        const Applet::AutomationScope automation(&applet());
        return applet().setFromOutside(name, value);
    }

    // Another value the item takes: a register field's code with its
    // lowest bit flipped, a variable's value one step up or down within its
    // limits. None where the item takes no value.
    std::optional<QVariant> otherValue(const QString &name)
    {
        const QString key = name.section(u'[', 0, 0);
        const ParameterEntry *entry = applet().parameter(key);
        if (!entry)
            return std::nullopt;
        if (entry->kind == ParameterEntry::RegisterItem) {
            const QString part = name.mid(key.size());
            return QVariant(uint(entry->reg->value(part) ^ 1u));
        }
        const Variable *var = entry->var;
        if (!var || var->isReadOnly() || var->type() == Variable::String)
            return std::nullopt;
        const double now = var->value();
        for (const double candidate : { now + 1, now - 1, var->minimum(), var->maximum() })
            if (candidate != now && var->accepts(candidate))
                return QVariant(candidate);
        return std::nullopt;
    }

    // What the model holds of an item, read from the model alone.
    QVariant modelValue(const QString &name)
    {
        const QString key = name.section(u'[', 0, 0);
        const ParameterEntry *entry = applet().parameter(key);
        if (!entry)
            return {};
        if (entry->kind == ParameterEntry::RegisterItem)
            return QVariant(uint(entry->reg->value(name.mid(key.size()))));
        return entry->var ? QVariant(entry->var->value()) : QVariant();
    }

    // The items a set may reach: every variable, every register item and
    // each named field of a register item.
    QStringList itemNames()
    {
        QStringList names;
        for (const QString &name : applet().parameterNames()) {
            const ParameterEntry *entry = applet().parameter(name);
            if (entry->kind == ParameterEntry::VariableItem) {
                names.append(name);
            } else if (entry->kind == ParameterEntry::RegisterItem && !entry->reg->isReadOnly()) {
                for (const QString &field : entry->reg->fieldNames())
                    if (!field.isEmpty() && !field.startsWith(u"NA"))
                        names.append(name + u'[' + field + u']');
            }
        }
        return names;
    }

    // The roads of the look, found on a healthy chip.
    QList<Road> findRoads(const Look &look, QString *className)
    {
        QList<Road> roads;
        if (!start(look))
            return roads;
        *className = QLatin1String(applet().metaObject()->className());
        const QMap<quint32, quint32> baseline = simWords();
        const QByteArray state = applet().saveState();
        const auto restart = [&] {
            bench.reset();
            start(look);
        };
        // A road leaves the model holding what the chip took, in the bits
        // it sets, at every address it wrote (not an ADC procedure, which
        // puts its own word back into the model once it read the result).
        const auto agrees = [&](const QList<quint32> &written) {
            return std::all_of(written.cbegin(), written.cend(), [&](quint32 address) {
                return ((modelWord(address) ^ simWord(address)) & settingBits(address) & ~reportBits(address)) == 0;
            });
        };
        for (const QString &command : applet().functions()) {
            if (command.startsWith(QLatin1String("Read")) || command.startsWith(QLatin1String("Get")))
                continue;
            clearSeen();
            QString argument;
            bool ok = runCommand(command, argument);
            QList<QPair<quint32, quint32>> sent = writes();
            // The map's Write takes an address list: the first two settings.
            if (sent.isEmpty() && map() && command == QLatin1String("Write")) {
                QList<quint32> settings;
                for (const quint32 address : addresses())
                    if (settings.size() < 2 && !settingField(address).isEmpty())
                        settings.append(address);
                argument = QStringLiteral("%1;%2").arg(settings.value(0)).arg(settings.value(1));
                clearSeen();
                ok = runCommand(command, argument);
                sent = writes();
            }
            // A command whose word follows the model: with the model's word
            // of its first address changed, it sends that word (not a
            // procedure that copies words from elsewhere, nor the raw frame
            // of the request register).
            bool followsModel = false;
            if (ok && !sent.isEmpty() && !startsOperation(sent) && agrees(addressesOf(sent))) {
                const quint32 first = sent.first().first;
                const quint32 judged = settingBits(first) & ~reportBits(first);
                const quint32 held = simWord(first);
                if (changeModel(first)) {
                    clearSeen();
                    runCommand(command, argument);
                    for (const auto &[address, data] : writes())
                        if (address == first) {
                            followsModel = ((data ^ held) & judged) != 0;
                            break;
                        }
                }
            }
            if (followsModel) {
                Road road{ Road::Kind::Command, command, argument, addressesOf(sent) };
                road.list = !argument.isEmpty();
                road.group = command.contains(QLatin1String("all"), Qt::CaseInsensitive);
                roads.append(road);
            }
            if (simWords() != baseline || !sent.isEmpty() || applet().saveState() != state)
                restart();
        }
        for (const QString &item : itemNames()) {
            const std::optional<QVariant> value = otherValue(item);
            if (!value)
                continue;
            const QVariant old = modelValue(item);
            clearSeen();
            const bool ok = setItem(item, *value);
            const QList<QPair<quint32, quint32>> sent = writes();
            if (ok && !sent.isEmpty() && !startsOperation(sent) && agrees(addressesOf(sent)))
                roads.append({ Road::Kind::Set, item, QString(), addressesOf(sent) });
            // A set that wrote nothing is undone in the model; anything else
            // starts afresh.
            if (sent.isEmpty() && ok && old.isValid())
                setItem(item, old);
            if (simWords() != baseline || !writes().isEmpty())
                restart();
        }
        bench.reset();
        return roads;
    }

    // Whether the mode damages the writes of the address on the wire, so
    // that the chip refuses them and keeps its word.
    static bool damagesWrites(Mode mode)
    {
        return mode == Mode::Refused || mode == Mode::RefusedHolding || mode == Mode::LostOther
               || mode == Mode::UncheckedOther || mode == Mode::FlaggedOther;
    }

    // The faults of the mode on the writes of the address, from now on.
    void applyMode(Mode mode, quint32 target)
    {
        SimSpiDevice *chip = bench->chip.get();
        const auto writesTarget = [chip, target](const QByteArray &frame) {
            return chip->writtenAddress(frame) == std::optional<quint32>(target);
        };
        const auto readsTarget = [target](const QByteArray &frame) { return readsAddress(frame, target); };
        const bool refuses = damagesWrites(mode);
        const bool lost = mode == Mode::LostFinds || mode == Mode::LostOther || mode == Mode::LostFails;
        const bool unchecked = mode == Mode::UncheckedFinds || mode == Mode::UncheckedOther || mode == Mode::UncheckedFails;
        const bool flagged = mode == Mode::FlaggedFinds || mode == Mode::FlaggedOther || mode == Mode::FlaggedFails;
        const bool readFails = mode == Mode::LostFails || mode == Mode::UncheckedFails || mode == Mode::FlaggedFails;
        if (refuses)
            chip->corruptWhere(writesTarget);
        if (lost || readFails)
            chip->loseRepliesWhere([=](const QByteArray &frame) {
                return (lost && writesTarget(frame)) || (readFails && readsTarget(frame));
            });
        if (unchecked)
            frameChip()->garbleRepliesWhere(writesTarget);
        if (flagged) {
            if (wordChip())
                wordChip()->setSpiError(true);
            else
                frameChip()->setSpiError(true);
        }
    }
    void clearFaults()
    {
        bench->chip->corruptWhere(nullptr);
        bench->chip->loseRepliesWhere(nullptr);
        if (frameChip())
            frameChip()->garbleRepliesWhere(nullptr);
    }

    // Whether the mode is one the family's chip can meet.
    bool meets(Mode mode) const
    {
        const bool unchecked = mode == Mode::UncheckedFinds || mode == Mode::UncheckedOther || mode == Mode::UncheckedFails;
        const bool flagged = mode == Mode::FlaggedFinds || mode == Mode::FlaggedOther || mode == Mode::FlaggedFails;
        if (unchecked)
            return frames() != nullptr;
        if (flagged)
            return !flagFails();
        return true;
    }

    Outcome expected(Mode mode) const
    {
        switch (mode) {
        case Mode::Taken:
        case Mode::LostFinds:
        case Mode::UncheckedFinds:
        case Mode::FlaggedFinds:
            return Outcome::Done;
        case Mode::RefusedHolding:
            // Where the flag does not fail the transfer, the read-back finds
            // the word sent.
            return flagFails() ? Outcome::NotTaken : Outcome::Done;
        case Mode::Refused:
        case Mode::LostOther:
        case Mode::UncheckedOther:
        case Mode::FlaggedOther:
            return Outcome::NotTaken;
        case Mode::LostFails:
        case Mode::UncheckedFails:
        case Mode::FlaggedFails:
            return Outcome::NotKnown;
        }
        return Outcome::Done;
    }

    bool drive(const Road &road, const std::optional<QVariant> &value)
    {
        return road.kind == Road::Kind::Command ? runCommand(road.name, road.argument) : setItem(road.name, *value);
    }

    // The first field of a map address that a user sets: none of the
    // chip's reports, reserved bits, the no-operation word or the
    // internal-EEPROM window (the operations' own test covers it).
    QString settingField(quint32 address) const
    {
        if (address == 0 || address >= 27)
            return {};
        const Register &reg = map()->mapRegister();
        const QStringList reports = applet().figureFields().deviceFilledFields(reg.name());
        for (int i = 0; i < reg.size(); ++i) {
            const RegisterBit *bit = reg.bitAt(i);
            const QString field = bit->fieldName();
            if (bit->attribute(QStringLiteral("ADD")).toUInt() == address && !field.isEmpty()
                && !field.startsWith(u"NA") && !reports.contains(field))
                return field;
        }
        return {};
    }

    // Puts a word other than the chip's into the model at the address,
    // flipping the lowest bit a write of it sets; nothing is sent.
    bool changeModel(quint32 address)
    {
        const quint32 judged = settingBits(address) & ~reportBits(address);
        if (!judged)
            return false;
        if (map()) {
            const QString field = settingField(address);
            if (field.isEmpty())
                return false;
            map()->setField(field, map()->field(field) ^ 1u);
            return true;
        }
        const QString name = nameOf(address);
        const quint32 word = modelWord(address) ^ (1u << std::countr_zero(judged));
        return setItem(name + QStringLiteral("[]"), word);
    }

    // The rows of a level that contain every text.
    qsizetype rowsWith(int level, const QStringList &texts) const
    {
        return std::count_if(rows.cbegin(), rows.cend(), [&](const QPair<int, QString> &row) {
            return row.first == level
                   && std::all_of(texts.cbegin(), texts.cend(), [&](const QString &text) { return row.second.contains(text); });
        });
    }
    // How the rows name the register of an address.
    QStringList registerNames(quint32 address) const
    {
        if (map())
            return { QStringLiteral("0x") + QString::number(address, 16).toUpper().rightJustified(2, u'0'),
                     QStringLiteral("address %1").arg(address) };
        return { nameOf(address) };
    }
    bool rowNamesRegister(int level, quint32 address, const QStringList &texts) const
    {
        for (const QString &name : registerNames(address))
            if (rowsWith(level, QStringList(texts) << name) > 0)
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        registerChipFamilies({ .sepicApplet = true });
    }
    void cleanupTestCase() { ChipApplets::clearFactories(); }
    void init()
    {
        if (!TestShard::ownsNextRow())
            QSKIP("another shard's row");
    }
    void cleanup()
    {
        if (bench)
            disconnect(logging);
        bench.reset();
    }

    void oneOutcomeOneAnswer_data()
    {
        QTest::addColumn<Look>("look");
        QTest::addColumn<Road>("road");
        QTest::addColumn<Mode>("mode");
        const Watchdog watchdog(300s, "finding the roads that write");
        // A board variant whose applet has the same roads as one before
        // (an LC or TSSOP board of a family) walks nothing new.
        QSet<QString> walked;
        for (const Look &look : looks()) {
            QString className;
            const QList<Road> roads = findRoads(look, &className);
            QString seen = className;
            for (const Road &road : roads)
                seen += u'\n' + road.label();
            if (!roads.isEmpty() && walked.contains(seen))
                continue;
            walked.insert(seen);
            if (roads.isEmpty())
                QTest::addRow("%s: no road found", qPrintable(look.name)) << look << Road() << Mode::Taken;
            for (const Road &road : roads)
                for (const auto &[name, mode] : modes())
                    QTest::addRow("%s, %s, %s", qPrintable(look.name), qPrintable(road.label()), name)
                        << look << road << mode;
        }
    }
    void oneOutcomeOneAnswer()
    {
        QFETCH(Look, look);
        QFETCH(Road, road);
        QFETCH(Mode, mode);
        QVERIFY2(!road.written.isEmpty(), "no road of the family writes");
        const Watchdog watchdog(30s, "a road's write");
        QVERIFY(start(look));
        if (!meets(mode))
            QSKIP("the family's chip does not meet this fault");
        const quint32 target = road.written.first();

        // The word to send differs from the chip's, unless the mode says
        // the chip holds it already.
        std::optional<QVariant> value;
        if (mode == Mode::RefusedHolding) {
            if (road.kind == Road::Kind::Set)
                value = otherValue(road.name);
            QVERIFY(drive(road, value));
        } else if (road.kind == Road::Kind::Command) {
            clearSeen();
            QVERIFY2(changeModel(target), "no setting bit to change");
            QVERIFY2(writes().isEmpty(), "changing the model wrote to the chip");
        } else {
            value = otherValue(road.name);
            QVERIFY(value);
        }
        const quint32 judged = settingBits(target) & ~reportBits(target);
        const QMap<quint32, quint32> before = simWords();
        clearSeen();
        rows.clear();
        applyMode(mode, target);
        const bool answer = drive(road, value);
        SimSpiDevice *chip = bench->chip.get();
        const QList<QPair<quint32, quint32>> sent = writes([chip, target, mode](const QByteArray &frame) {
            return damagesWrites(mode) && chip->writtenAddress(frame) == std::optional<quint32>(target);
        });
        clearFaults();
        if (wordChip())
            wordChip()->setSpiError(false);
        else
            frameChip()->setSpiError(false);

        // The word the road sent to the address last (a procedure may send
        // it more than once), and every word it sent there.
        std::optional<quint32> word;
        QList<quint32> words;
        for (const auto &[address, data] : sent)
            if (address == target) {
                word = data;
                words.append(data);
            }
        QVERIFY2(word, qPrintable(QStringLiteral("%1 wrote nothing to address %2").arg(road.label()).arg(target)));
        const quint32 held = before.value(target);
        if (mode == Mode::RefusedHolding)
            QVERIFY2(((held ^ *word) & judged) == 0, "the chip does not hold the word sent");
        else
            QVERIFY2(((held ^ *word) & judged) != 0,
                     qPrintable(QStringLiteral("the road sends the chip's own word %1").arg(hex(held))));

        const Outcome outcome = expected(mode);
        QStringList wrong;
        const auto expect = [&wrong](bool holds, const QString &what) {
            if (!holds)
                wrong.append(what);
        };
        const QList<quint32> after = road.written.mid(1);
        const QList<quint32> went = addressesOf(sent);
        const bool goesOn = outcome == Outcome::Done || road.group;
        expect(answer == (outcome == Outcome::Done),
               QStringLiteral("answers %1").arg(answer ? QStringLiteral("true") : QStringLiteral("false")));
        // The course is judged for an address list (it stops) and a group
        // (it carries on), and for any road whose write was done (it goes
        // on); a procedure's own course past a failing write is its Part's.
        const bool judgedCourse = outcome == Outcome::Done || road.list || road.group;
        for (const quint32 address : after)
            if (judgedCourse && went.contains(address) != goesOn) {
                expect(false, goesOn ? QStringLiteral("stopped before address %1").arg(address)
                                     : QStringLiteral("went on to address %1").arg(address));
                break;
            }
        const quint32 chipNow = simWord(target);
        const quint32 modelNow = modelWord(target);
        const QString reply = mode == Mode::LostFinds ? QStringLiteral("the reply was lost")
                                                      : QStringLiteral("the reply did not check");
        switch (outcome) {
        case Outcome::Done:
            expect(((chipNow ^ *word) & judged) == 0, QStringLiteral("the chip holds %1").arg(hex(chipNow)));
            expect(((modelNow ^ *word) & judged) == 0,
                   QStringLiteral("the model holds %1, not the word sent %2").arg(hex(modelNow), hex(*word)));
            if (mode == Mode::LostFinds || mode == Mode::UncheckedFinds)
                expect(rowsWith(0, { reply, QStringLiteral("the chip holds the word sent") }) >= 1,
                       QStringLiteral("no row says %1 and the chip holds the word").arg(reply));
            expect(rowsWith(-1, { QStringLiteral("CRC failed") }) == 0, QStringLiteral("a CRC failure row"));
            expect(rowsWith(-1, { QStringLiteral("failed") }) + rowsWith(-1, { QStringLiteral("error") })
                           + rowsWith(-1, { QStringLiteral("not taken") })
                       == 0,
                   QStringLiteral("a failure row"));
            break;
        case Outcome::NotTaken:
            expect(((chipNow ^ held) & judged) == 0, QStringLiteral("the chip holds %1").arg(hex(chipNow)));
            expect(((modelNow ^ chipNow) & judged) == 0,
                   QStringLiteral("the model holds %1, not the chip's word %2").arg(hex(modelNow), hex(chipNow)));
            if (mode == Mode::RefusedHolding) {
                expect(rowNamesRegister(-1, target, { QStringLiteral("refused"), QStringLiteral("already holds") }),
                       QStringLiteral("no row says the chip refused the frame and already holds the word asked"));
                expect(rowsWith(-1, { QStringLiteral("refused %1 and holds %1").arg(hex(*word)) }) == 0,
                       QStringLiteral("a row tells the chip refused and holds the same word"));
            } else {
                expect(std::any_of(words.cbegin(), words.cend(),
                                   [&](quint32 one) {
                                       return rowNamesRegister(-1, target, { hex(one & applet().chipRecord().mask(target)),
                                                                             hex(chipNow) });
                                   }),
                       QStringLiteral("no row names the register, the word sent %1 and the word held %2")
                           .arg(hex(*word), hex(chipNow)));
            }
            break;
        case Outcome::NotKnown:
            expect(((modelNow ^ *word) & judged) == 0,
                   QStringLiteral("the model holds %1, not the word sent %2").arg(hex(modelNow), hex(*word)));
            expect(!applet().chipRecord().held(target), QStringLiteral("the record says it knows the chip's word"));
            expect(rowsWith(-1, { QStringLiteral("not known") }) > 0, QStringLiteral("no row says the word is not known"));
            break;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1, %2, %3: %4\nrows:\n%5")
                                                 .arg(look.name, road.label(), QLatin1String(QTest::currentDataTag()),
                                                      wrong.join(QStringLiteral("; ")), rowsText())));
    }

    // An Import (the help panel's register file) that sends a register
    // twice, the chip refusing the first write and losing the second's
    // reply and read-back: the chip's word is not known after the second,
    // so the model keeps the word sent, and no row puts the chip's old word
    // back as the one it holds.
    void importSendingTwice_data()
    {
        QTest::addColumn<Look>("look");
        for (const Look &look : looks())
            QTest::newRow(qPrintable(look.name)) << look;
    }
    void importSendingTwice()
    {
        QFETCH(Look, look);
        const Watchdog watchdog(60s, "an Import");
        QTemporaryDir folder;
        // A file of one register: the model's word with the lowest bit a
        // write of the address sets flipped (of one address on a map).
        const auto fileOf = [&](quint32 address) {
            const QString name = map() ? map()->mapRegister().name() : nameOf(address);
            Register changed(*applet().register_(name));
            if (map()) {
                const QStringList reports = applet().figureFields().deviceFilledFields(name);
                for (int i = 0; i < changed.size(); ++i) {
                    const RegisterBit *bit = changed.bitAt(i);
                    if (bit->attribute(QStringLiteral("ADD")).toUInt() == address && !bit->fieldName().startsWith(u"NA")
                        && !reports.contains(bit->fieldName())) {
                        changed.setBit(i, !changed.bit(i));
                        break;
                    }
                }
            } else {
                const quint32 judged = settingBits(address) & ~reportBits(address);
                changed.setUInt(changed.toUInt(true) ^ (1u << std::countr_zero(judged)), true);
            }
            QFile file(folder.filePath(QStringLiteral("twice.101")));
            if (!file.open(QIODevice::WriteOnly) || file.write(RegisterConfigFile::line(name, changed)) <= 0)
                return QString();
            return file.fileName();
        };
        const auto importFile = [&](const QString &file) {
            AppletHelper helper(&applet(), QStringLiteral("help"));
            return helper.importFile(file);
        };

        // The first setting address an Import of it sends twice.
        std::optional<quint32> target;
        QVERIFY(start(look));
        for (const quint32 address : addresses()) {
            if (!writable(address) || !(settingBits(address) & ~reportBits(address)) || (map() && address >= 27))
                continue;
            clearSeen();
            const QString file = fileOf(address);
            QVERIFY(!file.isEmpty() && importFile(file));
            const QList<QPair<quint32, quint32>> sent = writes();
            const qsizetype times = std::count_if(sent.cbegin(), sent.cend(),
                                                  [address](const auto &write) { return write.first == address; });
            bench.reset();
            QVERIFY(start(look));
            if (times >= 2) {
                target = address;
                break;
            }
        }
        if (!target)
            QSKIP("no Import of the family sends a register twice");

        const QString file = fileOf(*target);
        SimSpiDevice *chip = bench->chip.get();
        const quint32 held = simWord(*target);
        auto seen = std::make_shared<int>(0);
        const auto writesTarget = [chip, target](const QByteArray &frame) {
            return chip->writtenAddress(frame) == std::optional<quint32>(*target);
        };
        // The first write damaged on the wire: refused. The second's reply
        // lost, and every read after it.
        chip->corruptWhere([seen, writesTarget](const QByteArray &frame) {
            return writesTarget(frame) && ++*seen == 1;
        });
        chip->loseRepliesWhere([seen, writesTarget, target](const QByteArray &frame) {
            return *seen >= 2 && (writesTarget(frame) || readsAddress(frame, *target));
        });
        clearSeen();
        rows.clear();
        QVERIFY(importFile(file));
        chip->corruptWhere(nullptr);
        chip->loseRepliesWhere(nullptr);
        QList<quint32> words;
        for (const auto &[address, data] : writes())
            if (address == *target)
                words.append(data);
        QVERIFY2(words.size() >= 2, qPrintable(rowsText()));
        const quint32 judged = settingBits(*target) & ~reportBits(*target);
        // The second went and the chip took it.
        const quint32 second = words.at(1);
        QVERIFY2(((simWord(*target) ^ second) & judged) == 0, qPrintable(rowsText()));
        QVERIFY2(((second ^ held) & judged) != 0, "the Import sends the chip's own word");
        QVERIFY2(((modelWord(*target) ^ second) & judged) == 0,
                 qPrintable(QStringLiteral("%1, address %2: the model holds %3, not the word sent %4\nrows:\n%5")
                                .arg(look.name)
                                .arg(*target)
                                .arg(hex(modelWord(*target)), hex(second), rowsText())));
        QVERIFY2(!applet().chipRecord().held(*target), qPrintable(rowsText()));
        QVERIFY2(rowsWith(-1, { QStringLiteral("not taken by the chip, which holds %1").arg(hex(held)) }) == 0,
                 qPrintable(rowsText()));
    }
};

QTEST_MAIN(TestWriteOutcomes)
#include "tst_writeoutcomes.moc"
