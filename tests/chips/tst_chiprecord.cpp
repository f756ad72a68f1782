// The record of what each chip holds, over every family on its simulated
// board: after every road that reaches or changes a register (a Read, a
// Write, a pipe set, a restored state, a register file, a board EEPROM
// copy, a suspend and resume, a resume cut by the board falling silent),
// against chips that answer with an error flag latched from an earlier
// word, whose word is corrupted on the wire, or on whose channel a raw SPI
// tool wrote, wherever the record says it knows an address,
// the simulated chip holds that word; and what the resume and the Import
// tell names exactly what the record saw: every register or field named as
// written went out to the chip, every word the chip changed is named, every
// one named as waiting for a Write is other in the model than on the chip,
// and every one given that the chip does not hold is named as waiting. A
// write the chip kept its word against is told as not taken on every road
// that sends it, through the pipe too.
#include "app/LocalServer.h"
#include "applet/AppletHelper.h"
#include "applet/AppletRegistry.h"
#include "applet/ChipApplets.h"
#include "applet/RegisterConfigFile.h"
#include "chips/ChipFamilies.h"
#include "chips/common/ChipApplet.h"
#include "chips/common/Map32Applet.h"
#include "chips/common/Word16Applet.h"
#include "chips/common/WordOtp.h"
#include "chips/l517/L517Tables.h"
#include "chips/l531/L531Tables.h"
#include "chips/l552/L552Tables.h"
#include "link/ChipLink.h"
#include "model/Register.h"
#include "model/RegisterBit.h"
#include "tests/chips/AppletPipeTarget.h"
#include "tests/chips/RecordBench.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimFrameChip.h"
#include "tests/support/SimMapChip.h"
#include "tests/support/SimWordChip.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <bit>
#include <memory>
#include <optional>

namespace {

enum class Road { Read, Write, Set, Restore, Import, EepromCopy, Resume, CutResume, LatchedFlag, CorruptedWord, RawTool };

// The OTP of a 16-bit family, by its key; none for a family without one.
std::optional<WordOtp> otpOf(const QString &key)
{
    if (key.startsWith(QLatin1String("KXL40531")))
        return L531Tables::otp();
    if (key.startsWith(QLatin1String("KXL40552")))
        return L552Tables::otp();
    if (key.startsWith(QLatin1String("KXL40516")) || key.startsWith(QLatin1String("KXL40517")))
        return L517Tables::otp();
    return std::nullopt;
}

// What an account named, kind by kind: the names shown and how many there
// are in all (a long Import row shows some and counts the rest).
struct Named
{
    QStringList shown;
    qsizetype total = 0;
};
struct Told
{
    Named wrote, replaced, refused, notTaken, unknown, unread, waiting;
};

// A list that goes on in another row of the same kind adds to it.
Named &operator+=(Named &named, const Named &more)
{
    named.shown += more.shown;
    named.total += more.total;
    return named;
}

// "A 0x1, B 2 by 3 and 4 more": the first word of each entry.
Named namesOf(const QString &list)
{
    static const QRegularExpression more(QStringLiteral("^(.*) and (\\d+) more$"));
    const QRegularExpressionMatch match = more.match(list);
    Named named;
    for (const QString &entry : (match.hasMatch() ? match.captured(1) : list).split(QStringLiteral(", ")))
        named.shown.append(entry.section(u' ', 0, 0));
    named.total = named.shown.size() + (match.hasMatch() ? match.captured(2).toInt() : 0);
    return named;
}

// The resume's rows, after "<title> resume: ", as one text ("; " between
// the rows).
Told resumeTold(const QString &line)
{
    Told told;
    for (const QString &part : line.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
        static const QRegularExpression waits(QStringLiteral("^(.*) waits? for a Write.*, not sent to the chip$"));
        const auto after = [&part](const char *head) { return part.mid(qsizetype(qstrlen(head))); };
        static const QRegularExpression unread(QStringLiteral("^(.*) not known on the chip: a Read tells (it|them)$"));
        if (part.startsWith(QLatin1String("the chip did not take ")))
            told.notTaken += namesOf(after("the chip did not take "));
        else if (part.startsWith(QLatin1String("a write failed, the chip's value is not known: ")))
            told.unknown += namesOf(after("a write failed, the chip's value is not known: "));
        else if (const QRegularExpressionMatch notRead = unread.match(part); notRead.hasMatch())
            told.unread += namesOf(notRead.captured(1));
        else if (part.startsWith(QLatin1String("the chip refused ")))
            told.refused += namesOf(after("the chip refused "));
        else if (part.startsWith(QLatin1String("it wrote to the chip ")))
            told.wrote += namesOf(after("it wrote to the chip "));
        else if (part.contains(QLatin1String(" over what was loaded or set: ")))
            told.replaced += namesOf(part.section(QStringLiteral(": "), 1));
        else if (const QRegularExpressionMatch match = waits.match(part); match.hasMatch())
            told.waiting += namesOf(match.captured(1));
        else if (!part.startsWith(QLatin1String("a Write of ")) && !part.startsWith(QLatin1String("board outputs "))
                 && !part.endsWith(QLatin1String(" not sent to the chip")))
            qWarning() << "a part of no kind:" << part;
    }
    return told;
}

// The Import's rows.
Told importTold(const QStringList &rows)
{
    Told told;
    static const QRegularExpression head(QStringLiteral("^Import of [^:]*: "));
    static const QRegularExpression wrote(QStringLiteral("^(.*) written to the chip$"));
    static const QRegularExpression unread(QStringLiteral("^(.*) not known on the chip: a Read tells (it|them)$"));
    static const QRegularExpression other(QStringLiteral("^(\\S+) is \\S+ on the chip, not the file's \\S+$"));
    static const QRegularExpression waits(QStringLiteral("^(.*) waits? for a Write.*$"));
    static const QRegularExpression notTaken(QStringLiteral("^(\\S+) \\S+ not taken by the chip, which holds \\S+$"));
    for (QString row : rows) {
        // The head row carries what comes first.
        row.remove(head);
        if (const QRegularExpressionMatch match = wrote.match(row); match.hasMatch()) {
            if (!match.captured(1).startsWith(QLatin1String("nothing")))
                told.wrote = namesOf(match.captured(1));
        } else if (const QRegularExpressionMatch lost = notTaken.match(row); lost.hasMatch()) {
            told.notTaken.shown.append(lost.captured(1));
            ++told.notTaken.total;
        } else if (const QRegularExpressionMatch notRead = unread.match(row); notRead.hasMatch()) {
            told.unread = namesOf(notRead.captured(1));
        } else if (const QRegularExpressionMatch changed = other.match(row); changed.hasMatch()) {
            told.replaced.shown.append(changed.captured(1));
            ++told.replaced.total;
        } else if (row.endsWith(QLatin1String(" refused by the chip"))) {
            told.refused = namesOf(row.chopped(20));
        } else if (row.endsWith(QLatin1String(" not known on the chip: a write failed"))) {
            told.unknown = namesOf(row.section(QStringLiteral(" not known"), 0, 0));
        } else if (const QRegularExpressionMatch waiting = waits.match(row); waiting.hasMatch()) {
            told.waiting = namesOf(waiting.captured(1));
        }
    }
    return told;
}

} // namespace

Q_DECLARE_METATYPE(Road)

class TestChipRecord : public QObject, private RecordBench
{
    Q_OBJECT

    // What the account told against the chip before and after the road and
    // the words the chip was sent; given: the addresses given to the model
    // before or during the road (none: not judged).
    void toldExactly(const Told &told, const QMap<quint32, quint32> &before, const std::optional<QSet<quint32>> &given,
                     const QString &text) const
    {
        const QSet<quint32> written = writtenAddresses();
        const auto where = [this, &text](const QString &name) {
            const int address = addressOf(name);
            [&] { QVERIFY2(address >= 0, qPrintable(name + QStringLiteral(" names nothing: ") + text)); }();
            return quint32(std::max(address, 0));
        };
        QSet<quint32> named;
        for (const QString &name : told.wrote.shown) {
            QVERIFY2(written.contains(where(name)), qPrintable(name + QStringLiteral(" never went: ") + text));
            named.insert(where(name));
        }
        for (const QString &name : told.unknown.shown + told.refused.shown + told.notTaken.shown) {
            QVERIFY2(written.contains(where(name)), qPrintable(name + QStringLiteral(" never went: ") + text));
            named.insert(where(name));
        }
        // Every word the chip changed is named (when the list is whole).
        if (told.wrote.total == told.wrote.shown.size()) {
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                if (simWord(it.key()) != it.value())
                    QVERIFY2(named.contains(it.key()),
                             qPrintable(QStringLiteral("%1 changed on the chip, unnamed: ").arg(nameOf(it.key()) + u' '
                                                                                                + QString::number(it.key()))
                                        + text));
        }
        QSet<quint32> waiting;
        for (const QString &name : told.waiting.shown) {
            const quint32 address = where(name);
            // A value given waits whatever the record knows; another only
            // where the chip is known to hold otherwise.
            QVERIFY2(modelWord(address) != simWord(address)
                         && (applet().chipRecord().held(address) || (given && given->contains(address))),
                     qPrintable(name + QStringLiteral(" is on the chip, or not known and never given: ") + text));
            waiting.insert(address);
        }
        // Where the record does not know the chip's word of what nobody
        // gave, a Read tells it.
        for (const QString &name : told.unread.shown) {
            const quint32 address = where(name);
            QVERIFY2(!applet().chipRecord().held(address), qPrintable(name + QStringLiteral(" is known: ") + text));
            QVERIFY2(!given || !given->contains(address),
                     qPrintable(name + QStringLiteral(" was given: a Read would replace it: ") + text));
            waiting.insert(address);
        }
        if (!given)
            return;
        for (const QString &name : told.replaced.shown)
            QVERIFY2(given->contains(where(name)), qPrintable(name + QStringLiteral(" was never given: ") + text));
        if (told.waiting.total != told.waiting.shown.size() || told.unread.total != told.unread.shown.size())
            return;
        for (const quint32 address : *given) {
            if (!writable(address) || modelWord(address) == simWord(address))
                continue;
            if (named.contains(address) && !told.wrote.shown.contains(nameOf(address)))
                continue; // refused or not known
            // Told as the chip holding another value than given (a word sent
            // as a command, put back in the model).
            if (told.replaced.shown.contains(nameOf(address)))
                continue;
            QVERIFY2(waiting.contains(address),
                     qPrintable(QStringLiteral("%1 (%2) is given, not on the chip, and not named as waiting: ")
                                    .arg(nameOf(address))
                                    .arg(address)
                                + text));
        }
    }

    // The lowest field of each address that is not reserved changed in its
    // bit 0, as set() names it ("REG04L531[0]", "SPI_MAPL589[BUCK1_EN]"),
    // with its new value.
    QList<QPair<QString, uint>> changedFields() const
    {
        QList<QPair<QString, uint>> fields;
        if (!map()) {
            for (const quint32 address : addresses())
                if (writable(address))
                    fields.append({ nameOf(address) + QStringLiteral("[0]"), (modelWord(address) & 1) ^ 1 });
            return fields;
        }
        Register &whole = map()->mapRegister();
        for (const quint32 address : addresses()) {
            for (int i = 0; i < whole.size(); ++i) {
                if (whole.bitAt(i)->attribute(QStringLiteral("ADD")).toUInt() != address
                    || whole.bitAt(i)->fieldName().startsWith(u"NA"))
                    continue;
                const QString field = whole.bitAt(i)->fieldName();
                fields.append({ whole.name() + u'[' + field + u']', map()->field(field) ^ 1 });
                break;
            }
        }
        return fields;
    }

    // Every Read command (the whole map on a map chip).
    void readAll()
    {
        if (map()) {
            QStringList all;
            for (const quint32 address : addresses())
                all.append(QString::number(address));
            QVariant argument = all.join(u';');
            applet().run(QStringLiteral("Read"), argument);
            return;
        }
        for (const quint32 address : addresses()) {
            const QString command = QStringLiteral("Read") + nameOf(address);
            if (applet().functions().contains(command)) {
                QVariant none;
                applet().run(command, none);
            }
        }
    }
    // Every Write command (the whole map on a map chip); what each answered.
    QList<bool> writeAll()
    {
        if (map()) {
            QStringList all;
            for (const quint32 address : addresses())
                all.append(QString::number(address));
            QVariant argument = all.join(u';');
            return { applet().run(QStringLiteral("Write"), argument).toBool() };
        }
        QList<bool> answers;
        for (const quint32 address : addresses()) {
            if (writable(address)) {
                QVariant none;
                answers.append(applet().run(QStringLiteral("Write") + nameOf(address), none).toBool());
            }
        }
        return answers;
    }

    // The first word the chip received with a bad parity or CRC: whether it
    // was a write, and its address.
    struct Received
    {
        bool write = false;
        int address = -1;
    };
    std::optional<Received> corruptedWord() const
    {
        if (auto *word = dynamic_cast<SimWordChip *>(bench->chip.get())) {
            for (const quint16 received : word->words())
                if (std::popcount(uint(received)) % 2 == 0)
                    return received & 0x8000 ? Received{ true, (received >> 11) & 0xF }
                                             : Received{ false, (received >> 10) & 0x1F };
            return std::nullopt;
        }
        for (const SimFrameChip::Frame &frame : dynamic_cast<SimFrameChip *>(bench->chip.get())->requests())
            if (!frame.crcOk)
                return Received{ frame.write, frame.address };
        return std::nullopt;
    }

    // What a ChipChanges names, kind by kind.
    static Told toldOf(const ChipApplets::ChipChanges &changes)
    {
        const auto names = [](const QList<ChipApplets::ChipChanges::Part> &parts) {
            Named named;
            for (const auto &part : parts)
                named.shown.append(part.name);
            named.total = named.shown.size();
            return named;
        };
        Told told;
        told.wrote = names(changes.wrote);
        told.unknown = names(changes.unknown);
        told.notTaken = names(changes.notTaken);
        told.replaced = names(changes.replaced + changes.found);
        told.refused = { changes.refused, changes.refused.size() };
        told.unread = { changes.unread, changes.unread.size() };
        told.waiting = { changes.waiting, changes.waiting.size() };
        return told;
    }

    // The resume's rows, resumed now, as one line: from the headed row (or
    // the head alone) on, a row that goes on in the next (it ends in ",")
    // joined with it, the things told apart by "; ".
    QString resumeLine()
    {
        QSignalSpy log(&applet(), &Applet::signal_log);
        applet().resume();
        const QString head = applet().windowTitle() + QStringLiteral(" resume: ");
        QString line;
        bool in = false;
        for (const QList<QVariant> &entry : std::as_const(log)) {
            const QString row = entry.at(1).toString();
            if (row.startsWith(head) || row == head.trimmed()) {
                in = true;
                line = row.mid(head.size());
            } else if (in) {
                line += line.isEmpty() ? row : QStringLiteral("; ") + row;
            }
        }
        return line;
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        registerChipFamilies({ .sepicApplet = true });
    }
    void cleanupTestCase() { ChipApplets::clearFactories(); }
    void cleanup() { bench.reset(); }

    void roads_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Road>("road");
        const QList<QPair<const char *, Road>> roads = {
            { "read", Road::Read },         { "write", Road::Write },         { "set", Road::Set },
            { "restore", Road::Restore },   { "import", Road::Import },       { "eeprom copy", Road::EepromCopy },
            { "resume", Road::Resume },     { "cut resume", Road::CutResume }, { "latched flag", Road::LatchedFlag },
            { "corrupted word", Road::CorruptedWord }, { "raw tool", Road::RawTool },
        };
        for (const QString &key : ChipApplets::registeredKeys())
            for (const auto &[name, road] : roads)
                QTest::newRow(qPrintable(key + u' ' + QLatin1String(name))) << key << road;
    }
    void roads()
    {
        QFETCH(QString, key);
        QFETCH(Road, road);
        const bool suspended = road == Road::EepromCopy || road == Road::Resume || road == Road::CutResume;
        QVERIFY(startApplet(key));
        if (suspended)
            applet().suspend();
        recordAgrees();

        QSet<quint32> given;
        const QMap<quint32, quint32> before = simWords();
        clearSeen();
        switch (road) {
        case Road::Read: {
            readAll();
            recordAgrees();
            // Every address a read reached is known now.
            qsizetype known = 0;
            for (const quint32 address : addresses())
                known += applet().chipRecord().held(address).has_value();
            QVERIFY(known > 0);
            return;
        }
        case Road::Write: {
            writeAll();
            recordAgrees();
            for (const quint32 address : writtenAddresses())
                if (addresses().contains(address))
                    QCOMPARE(applet().chipRecord().held(address), std::optional<quint32>(modelWord(address)));
            return;
        }
        case Road::Set:
        case Road::Restore: {
            const QByteArray state = changedState(&given, Changing::Writable);
            applet().accountStarting();
            if (road == Road::Restore) {
                QVERIFY(applet().restoreState(state));
            } else {
                // Each changed field as the pipe sets it.
                for (const auto &[item, value] : changedFields())
                    applet().setFromOutside(item, value);
            }
            const ChipApplets::ChipChanges changes = applet().accountFinished();
            recordAgrees();
            toldExactly(toldOf(changes), before, given, ChipAccount::resumeText(changes));
            return;
        }
        case Road::Import: {
            QTemporaryDir folder;
            QByteArray file;
            for (const QByteArray &line : changedState(&given, Changing::Writable).split('\n')) {
                if (line.isEmpty())
                    continue;
                const qsizetype colon = line.indexOf(':');
                const QString name = QString::fromLatin1(line.left(colon));
                Register value(*applet().register_(name));
                value.setBinary(line.mid(colon + 3), true);
                file += RegisterConfigFile::line(name, value);
            }
            QFile saved(folder.filePath(QStringLiteral("all.101")));
            QVERIFY(saved.open(QIODevice::WriteOnly) && saved.write(file) == file.size());
            saved.close();
            QStringList rows;
            connect(&applet(), &Applet::signal_log, this, [&rows](int, const QString &text) { rows << text; });
            AppletHelper helper(&applet(), QStringLiteral("help"));
            QVERIFY(helper.importFile(saved.fileName()));
            disconnect(&applet(), &Applet::signal_log, this, nullptr);
            recordAgrees();
            const qsizetype first = rows.indexOf(QRegularExpression(QStringLiteral("^Import of all\\.101: .*")));
            QVERIFY2(first >= 0, qPrintable(rows.join(u'\n') + QString::fromLatin1(file)));
            toldExactly(importTold(rows.mid(first)), before, given, rows.mid(first).join(u'\n'));
            return;
        }
        case Road::EepromCopy: {
            // A copy of changed words goes to the board EEPROM and comes
            // back into the model: no chip frame, nothing the record sees.
            const QByteArray original = applet().saveState();
            QVERIFY(applet().restoreState(changedState(&given, Changing::Writable)));
            const bool saved = applet().writeRegistersToEeprom();
            QVERIFY(applet().restoreState(original));
            const qint64 mark = applet().chipRecord().mark();
            if (saved)
                QVERIFY(applet().readRegistersFromEeprom());
            QCOMPARE(applet().chipRecord().since(mark).size(), 0);
            QVERIFY(writtenAddresses().isEmpty());
            const QString line = resumeLine();
            recordAgrees();
            toldExactly(resumeTold(line), before, std::nullopt, line);
            return;
        }
        case Road::Resume:
        case Road::CutResume: {
            QVERIFY(applet().restoreState(changedState(&given, Changing::Writable)));
            QVERIFY(writtenAddresses().isEmpty());
            QMetaObject::Connection cut;
            if (road == Road::CutResume) {
                // The board falls silent to the chip after its first write
                // of the resume: every later line is answered "err".
                cut = connect(
                    bench->link.chipLink.get(), &ChipLink::exchanged, this,
                    [this, &cut](const ChipLink::Exchange &exchange) {
                        const quint32 request = exchange.requestWord();
                        const bool write = exchange.kind == ChipLink::Kind::Word ? (request & 0x8000) != 0
                                                                                   : (request >> 31) != 0;
                        if (!write || (exchange.kind != ChipLink::Kind::Word && exchange.kind != ChipLink::Kind::Frame))
                            return;
                        disconnect(cut);
                        for (int i = 0; i < 400; ++i)
                            bench->link.sim->queueFault(SimulatedBoard::Fault::Err);
                    },
                    Qt::DirectConnection);
            }
            const QString line = resumeLine();
            disconnect(cut);
            recordAgrees();
            toldExactly(resumeTold(line), before, given, line);
            if (road == Road::CutResume && !resumeTold(line).wrote.shown.isEmpty())
                QVERIFY2(!line.contains(QLatin1String("stands")), qPrintable(line));
            return;
        }
        case Road::LatchedFlag:
        case Road::CorruptedWord: {
            const bool latched = road == Road::LatchedFlag;
            if (latched && map())
                QSKIP("a map chip's frame fails on its SPIERR: no flag of an earlier frame comes with it");
            QSignalSpy refused(&applet(), &Applet::signal_registerRefused);
            QStringList rows;
            connect(&applet(), &Applet::signal_log, this, [&rows](int, const QString &text) { rows << text; });
            applet().accountStarting();
            QVERIFY(applet().restoreState(changedState(&given, Changing::Writable)));
            const QMap<quint32, quint32> restored = simWords();
            QMap<quint32, quint32> model;
            for (const quint32 address : addresses())
                model.insert(address, modelWord(address));
            // The chip latched its flag on a word before these; or the wire
            // corrupts the first word the Write sends.
            if (latched) {
                if (auto *word = dynamic_cast<SimWordChip *>(bench->chip.get()))
                    word->setSpiError(true);
                else
                    dynamic_cast<SimFrameChip *>(bench->chip.get())->setSpiError(true);
            } else {
                bench->chip->corruptNext(1);
            }
            const QList<bool> answers = writeAll();
            const ChipApplets::ChipChanges changes = applet().accountFinished();
            disconnect(&applet(), &Applet::signal_log, this, nullptr);
            const QString text = ChipAccount::resumeText(changes) + u'\n' + rows.join(u'\n');
            recordAgrees();
            // The error flag the chip latched shows in its status register:
            // the chip's own change, no write's.
            QMap<quint32, quint32> chipBefore = before;
            for (const quint32 address : addresses())
                if (!writable(address))
                    chipBefore.insert(address, simWord(address));
            toldExactly(toldOf(changes), chipBefore, given, text);
            const std::optional<Received> received = corruptedWord();
            QCOMPARE(received.has_value(), !latched);
            const int corrupted = received && received->write ? received->address : -1;
            if (map()) {
                // The map chip's reply fails the frame it did not take: a
                // refusal, and nothing after it goes.
                QCOMPARE(answers, QList<bool>{ false });
                QCOMPARE(simWords(), restored);
                QVERIFY2(refused.count() > 0 && !changes.refused.isEmpty(), qPrintable(text));
                QVERIFY2(changes.unknown.isEmpty(), qPrintable(text));
                return;
            }
            // The flag says nothing of the write: the register is read back,
            // and every register holds, in the model and the record, what the
            // chip holds. A write the read-back shows taken answers true; the
            // one the chip kept its word against (unless a repeat of it was
            // taken) answers false, is told as not taken with both words in
            // one row, and nowhere as refused, not known or written.
            QCOMPARE(refused.count(), 0);
            QVERIFY2(changes.refused.isEmpty() && changes.unknown.isEmpty(), qPrintable(text));
            for (const QString &row : std::as_const(rows))
                QVERIFY2(!row.contains(QLatin1String("refused")) && !row.contains(QLatin1String("not known")),
                         qPrintable(text));
            QList<quint32> writableAddresses;
            for (const quint32 address : addresses())
                if (writable(address))
                    writableAddresses.append(address);
            QCOMPARE(answers.size(), writableAddresses.size());
            QStringList notTaken;
            for (qsizetype i = 0; i < writableAddresses.size(); ++i) {
                const quint32 address = writableAddresses.at(i);
                QCOMPARE(applet().chipRecord().held(address), std::optional<quint32>(simWord(address)));
                QCOMPARE(modelWord(address), simWord(address));
                const bool taken = ((simWord(address) ^ model.value(address)) & settingBits(address)) == 0;
                QVERIFY2(answers.at(i) == taken, qPrintable(nameOf(address) + u'\n' + text));
                if (taken)
                    continue;
                QCOMPARE(int(address), corrupted);
                QCOMPARE(simWord(address), restored.value(address));
                notTaken.append(nameOf(address));
                const QString row = QStringLiteral("%1: not taken: 0x%2 sent, the chip holds 0x%3")
                                        .arg(nameOf(address), QString::number(model.value(address), 16),
                                             QString::number(simWord(address), 16));
                QCOMPARE(rows.filter(row).size(), 1);
            }
            QCOMPARE(toldOf(changes).notTaken.shown, notTaken);
            QVERIFY2(!toldOf(changes).wrote.shown.contains(notTaken.value(0, QStringLiteral("-"))), qPrintable(text));
            // A resume's writes, answered with the flag, are told as what
            // reached the chip, and none as refused.
            const QMap<quint32, quint32> beforeResume = simWords();
            clearSeen();
            const QString line = resumeLine();
            recordAgrees();
            QVERIFY2(!line.contains(QLatin1String("refused")) && !line.contains(QLatin1String("not known")),
                     qPrintable(line));
            toldExactly(resumeTold(line), beforeResume, std::nullopt, line);
            return;
        }
        case Road::RawTool: {
            readAll();
            const auto known = [this] {
                qsizetype count = 0;
                for (const quint32 address : addresses())
                    count += applet().chipRecord().held(address).has_value();
                return count;
            };
            const qsizetype read = known();
            QVERIFY(read > 0);
            // The tool of the chip's width, writing the first writable
            // address's word over.
            const QList<quint32> all = addresses();
            const quint32 address = *std::find_if(all.cbegin(), all.cend(), [this](quint32 a) { return writable(a); });
            const quint32 data = (simWord(address) ^ 1) & applet().chipRecord().mask(address);
            Applet *raw = nullptr;
            QString channel;
            quint32 request = 0;
            if (words()) {
                raw = spiRawApplet.data();
                channel = QStringLiteral("SPIChannel");
                request = Word16Applet::writeRequest(address, data);
            } else {
                raw = spiRaw4BApplet.data();
                channel = QStringLiteral("SPIChannel4B");
                request = SimFrameChip::request(true, int(address), data);
            }
            const QString in = words() ? QStringLiteral("SpiIn[]") : QStringLiteral("SpiIn4B[]");
            QVERIFY(raw);
            QVERIFY(raw->set(in, request));
            // On another channel: nothing the record holds of this chip moves.
            QVERIFY(raw->set(channel, (bench->options.chipChannel + 1) % 16));
            QVariant none;
            raw->run(QStringLiteral("Transfer"), none);
            QCOMPARE(known(), read);
            // On the chip's channel: the chip took the word around the
            // record, which knows nothing of the chip now.
            QVERIFY(raw->set(channel, bench->options.chipChannel));
            QVERIFY(raw->run(QStringLiteral("Transfer"), none).toBool());
            QCOMPARE(simWord(address), data);
            QCOMPARE(known(), 0);
            recordAgrees();
            return;
        }
        }
    }

    // A chip that keeps its word when a write of one address reaches it
    // damaged, and latches its error flag, on every road that sends that
    // word (a pipe set of a field and a Write, an Import, a resume): on the
    // 16-bit families and the KXL40573 the read-back finds the chip's word,
    // so the write was not taken: a Write answers false, the model takes
    // the chip's word, a row names the register with the word sent and the
    // chip's (once for each time the word went: an Import's items that send
    // it again send the file's word, not the chip's), and the road's account
    // names it as not taken, never as written or held already. A map
    // chip's reply refuses the frame.
    void notTakenRoads_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Road>("road");
        // An Import and a resume send a given word where a line's value
        // syncs (the enables of the KXL40531 and the KXL40573); elsewhere
        // their words wait for a Write, or the resume sends its set-up's.
        const QList<QPair<const char *, Road>> roads = {
            { "set and write", Road::Set }, { "import", Road::Import }, { "resume", Road::Resume } };
        for (const QString &key : ChipApplets::registeredKeys()) {
            const bool syncing = key.startsWith(QLatin1String("KXL40531")) || key.startsWith(QLatin1String("KXL40573"));
            for (const auto &[name, road] : roads)
                if (road == Road::Set || syncing)
                    QTest::newRow(qPrintable(key + u' ' + QLatin1String(name))) << key << road;
        }
    }
    void notTakenRoads()
    {
        QFETCH(QString, key);
        QFETCH(Road, road);
        QVERIFY(startApplet(key));
        // The first field a user gives whose change a write of its address
        // sets (for an Import or a resume, at an address a resume writes),
        // and that address.
        applet().suspend();
        clearSeen();
        resumeLine();
        const QSet<quint32> resumed = writtenAddresses();
        QString item;
        uint value = 0;
        for (const auto &[field, flipped] : changedFields()) {
            const QString reg = field.section(u'[', 0, 0);
            const QString part = field.section(u'[', 1).chopped(1);
            const quint32 at = quint32(map() ? mapAddressOf(*map(), part) : addressOf(reg));
            // Address 0 of a 16-bit chip is its NOP register: no setting.
            if (applet().figureFields().deviceFilledFields(reg).contains(part) || applet().register_(reg)->isReadOnly()
                || (words() && at == 0)
                || (!map() && (!(settingBits(at) & 1) || (road != Road::Set && !resumed.contains(at)))))
                continue;
            item = field;
            value = flipped;
            break;
        }
        QVERIFY(!item.isEmpty());
        const QString reg = item.section(u'[', 0, 0);
        const quint32 target = map() ? quint32(mapAddressOf(*map(), item.section(u'[', 1).chopped(1)))
                                     : quint32(addressOf(reg));
        const QString name = map() ? item : nameOf(target);
        Register changed(*applet().register_(reg));
        changed.setValue(u'[' + item.section(u'[', 1), value);
        const quint32 held = simWord(target);
        const quint32 sent = modelWord(target) ^ (map() ? 0 : 1);

        const QMap<quint32, quint32> before = simWords();
        QStringList rows;
        connect(&applet(), &Applet::signal_log, this, [&rows](int level, const QString &text) {
            rows << (level < 0 ? QStringLiteral("! ") : QString()) + text;
        });
        damageWrites(target);
        clearSeen();
        Told told;
        switch (road) {
        case Road::Set: {
            applet().accountStarting();
            // A set whose sync writes the word at once answers as refused.
            const bool set = applet().setFromOutside(item, value);
            QCOMPARE(set, !writtenAddresses().contains(target));
            // Else the Write sends it, and answers false.
            QVariant argument = map() ? QVariant(QString::number(target)) : QVariant();
            const QString command = map() ? QStringLiteral("Write") : QStringLiteral("Write") + name;
            if (set)
                QVERIFY2(!applet().run(command, argument).toBool(), qPrintable(rows.join(u'\n')));
            told = toldOf(applet().accountFinished());
            break;
        }
        case Road::Import: {
            QTemporaryDir folder;
            const QByteArray file = RegisterConfigFile::line(reg, changed);
            QFile saved(folder.filePath(QStringLiteral("one.101")));
            QVERIFY(saved.open(QIODevice::WriteOnly) && saved.write(file) == file.size());
            saved.close();
            AppletHelper helper(&applet(), QStringLiteral("help"));
            QVERIFY(helper.importFile(saved.fileName()));
            const qsizetype first = rows.indexOf(QRegularExpression(QStringLiteral("^Import of one\\.101: .*")));
            QVERIFY2(first >= 0, qPrintable(rows.join(u'\n')));
            told = importTold(rows.mid(first));
            break;
        }
        case Road::Resume: {
            applet().suspend();
            QVERIFY(applet().restoreState(reg.toLatin1() + ":0b" + changed.toBinary(true) + '\n'));
            told = resumeTold(resumeLine());
            break;
        }
        default:
            QFAIL("no such road here");
        }
        disconnect(&applet(), &Applet::signal_log, this, nullptr);
        const QString text = rows.join(u'\n');

        // The chip kept its word, and the record holds it. The error flag
        // the chip latched shows in its status register: the chip's own
        // change, no write's.
        QVERIFY2(writtenAddresses().contains(target), qPrintable(text));
        QCOMPARE(simWord(target), held);
        recordAgrees();
        QMap<quint32, quint32> chipBefore = before;
        for (const quint32 address : addresses())
            if (!writable(address))
                chipBefore.insert(address, simWord(address));
        toldExactly(told, chipBefore, std::nullopt, text);
        QVERIFY2(!told.wrote.shown.contains(name), qPrintable(text));
        if (map()) {
            QVERIFY2(told.refused.shown.contains(name), qPrintable(text));
            QVERIFY2(told.notTaken.shown.isEmpty(), qPrintable(text));
            // The refused word does not stay: the model takes the chip's
            // last confirmed word, and a row names both.
            QCOMPARE(modelWord(target), held);
            QVERIFY2(std::any_of(rows.cbegin(), rows.cend(),
                                 [&](const QString &row) {
                                     return row.startsWith(u'!') && row.contains(QStringLiteral("the chip refused 0x"))
                                         && row.endsWith(QStringLiteral(" and holds 0x") + QString::number(held, 16));
                                 }),
                     qPrintable(text));
            return;
        }
        // The model takes the chip's word.
        QCOMPARE(modelWord(target), held);
        QCOMPARE(applet().chipRecord().held(target), std::optional<quint32>(held));
        QVERIFY2(told.notTaken.shown.contains(name) && told.refused.shown.isEmpty() && told.unknown.shown.isEmpty(),
                 qPrintable(text));
        const QString row = QStringLiteral("%1: not taken: 0x%2 sent, the chip holds 0x%3")
                                .arg(name, QString::number(sent, 16), QString::number(held, 16));
        // One row each time the word went: an Import whose items send the
        // register again sends the file's word again.
        const QStringList each = rows.filter(row);
        QVERIFY2((road == Road::Import ? !each.isEmpty() : each.size() == 1)
                     && each.size() == each.filter(QRegularExpression(QStringLiteral("^! "))).size(),
                 qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("held it already")), qPrintable(text));
    }

    // A write whose reply is lost, on every 16-bit family and the KXL40573,
    // through the pipe: its register is read back once. Where the chip holds
    // the word sent, the write did its work: the Write and the list that
    // sends it (WriteCRALL) answer i1, the list goes on, and a row says the
    // reply was lost and the chip holds the word, with no write error.
    // Where the read-back is lost too, the chip's word is not known: both
    // answer i0, the model keeps the word sent, and a row says so.
    void lostReplyIsReadBack_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("readBackLost");
        for (const QString &key : ChipApplets::registeredKeys()) {
            const SimBoardFamily *board = SimBoardFamilies::find(key);
            if (!board || dynamic_cast<SimMapChip *>(board->makeChip().get()))
                continue;
            for (const bool lost : { false, true })
                QTest::addRow("%s%s", qPrintable(key), lost ? ", read-back lost" : "") << key << lost;
        }
    }
    void lostReplyIsReadBack()
    {
        QFETCH(QString, key);
        QFETCH(bool, readBackLost);
        QVERIFY(startApplet(key));
        QVERIFY(!map());
        // The first register a Write sends whose bit 0 a write sets (address
        // 0 of a 16-bit chip is its NOP register).
        quint32 target = 0;
        for (const quint32 address : addresses()) {
            if (address != 0 && writable(address) && (settingBits(address) & 1)) {
                target = address;
                break;
            }
        }
        QVERIFY(target != 0);
        const QString name = nameOf(target);
        const quint32 mask = applet().chipRecord().mask(target);
        const quint32 sent = (modelWord(target) ^ 1) & mask;
        AppletPipeTarget pipeTarget;
        LocalServer server(&pipeTarget);
        const QByteArray instance = applet().objectName().toLatin1() + '.';
        QCOMPARE(server.handleRequest("set\t" + instance + name.toLatin1() + "[0]\ti" + QByteArray::number(sent & 1)),
                 QByteArray("ok\n"));
        QCOMPARE(modelWord(target), sent);

        QList<QPair<int, QString>> rows;
        connect(&applet(), &Applet::signal_log, this,
                [&rows](int level, const QString &text) { rows.append({ level, text }); });
        const auto count = [&rows](const QString &end, int level) {
            return std::count_if(rows.cbegin(), rows.cend(), [&](const QPair<int, QString> &row) {
                return row.first == level && row.second.endsWith(end);
            });
        };
        SimSpiDevice *chip = bench->chip.get();
        chip->loseRepliesWhere([chip, target, readBackLost](const QByteArray &frame) {
            return chip->writtenAddress(frame) == std::optional<quint32>(target)
                   || (readBackLost && readsAddress(frame, target));
        });
        clearSeen();
        const QByteArray answer = readBackLost ? "i0" : "i1";
        QCOMPARE(server.handleRequest("run\t" + instance + "Write" + name.toLatin1() + '\t'), answer);
        const QString lost = QStringLiteral(": %1: the reply was lost; the chip holds the word sent, 0x%2")
                                 .arg(name, QString::number(sent, 16));
        const QString unknown = QStringLiteral(": %1: the chip's value is not known: read it").arg(name);
        const QString writeError = QStringLiteral(":Spi register write error");
        const QString text = [&rows] {
            QStringList all;
            for (const auto &[level, row] : std::as_const(rows))
                all.append(QString::number(level) + u' ' + row);
            return all.join(u'\n');
        }();
        QVERIFY2(count(lost, 0) == (readBackLost ? 0 : 1), qPrintable(text));
        QVERIFY2(count(unknown, -1) == (readBackLost ? 1 : 0), qPrintable(text));
        QVERIFY2(count(writeError, -1) == (readBackLost ? 1 : 0), qPrintable(text));

        // The list that sends it answers the same, and goes on past it.
        rows.clear();
        QCOMPARE(server.handleRequest("run\t" + instance + "WriteCRALL\t"), answer);
        chip->loseRepliesWhere(nullptr);
        QList<quint32> order;
        if (auto *word = dynamic_cast<SimWordChip *>(chip)) {
            for (const quint16 received : word->words())
                if (received & 0x8000)
                    order.append((received >> 11) & 0xF);
        } else {
            for (const SimFrameChip::Frame &frame : dynamic_cast<SimFrameChip *>(chip)->requests())
                if (frame.write)
                    order.append(quint32(frame.address));
        }
        const qsizetype at = order.lastIndexOf(target);
        QVERIFY2(at >= 0 && order.size() > at + 1 && order.mid(at + 1).count(target) == 0, qPrintable(text));
        QVERIFY(count(lost, 0) + count(unknown, -1) >= 1);
        QCOMPARE(count(writeError, -1) > 0, readBackLost);

        // The chip took the word; the model keeps it, told as known only
        // where the read-back found it.
        QCOMPARE(simWord(target), sent);
        QCOMPARE(modelWord(target), sent);
        QCOMPARE(applet().chipRecord().held(target), readBackLost ? std::nullopt : std::optional<quint32>(sent));
        disconnect(&applet(), &Applet::signal_log, this, nullptr);
    }

    // An OTP zap whose reply is lost, against a chip that clears its
    // operation code once it acted: the zap goes out once and is never told
    // as not sent. Where the fail flag and the OTP read back, they tell what
    // the chip did (programmed, i1), whatever the read of the control
    // register found; where the fail flag cannot be read either, its
    // outcome is not known (i0). A Write of the control register holding the
    // zap code, whose reply is lost, reads the same effect: programmed.
    // A zap stopped by the lock leaves no operation code in the model: the
    // writes after it send none.
    void otpZapWithLostReply_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("road");
        const char *roads[] = { "OTPZap", "OTPZap, read-back lost", "OTPZap, fail flag lost", "Write", "locked" };
        for (const QString &key : ChipApplets::registeredKeys()) {
            if (!otpOf(key))
                continue;
            for (const char *road : roads)
                QTest::addRow("%s %s", qPrintable(key), road) << key << QString::fromLatin1(road);
        }
    }
    void otpZapWithLostReply()
    {
        QFETCH(QString, key);
        QFETCH(QString, road);
        QVERIFY(startApplet(key));
        const WordOtp otp = *otpOf(key);
        auto *chip = dynamic_cast<SimWordChip *>(bench->chip.get());
        QVERIFY(chip && words());
        chip->setClearsOperations(true);
        const quint32 control = otp.controlAddress;
        const QString controlName = nameOf(control);
        const auto operationOf = [](quint32 data) { return data & 3; };
        const auto isZap = [control, &otp](quint16 word) {
            return (word & 0x8000) && ((word >> 11) & 0xF) == control && (word & 3) == otp.zapCode;
        };
        const bool locked = road == QLatin1String("locked");
        if (locked)
            chip->lockOtp();
        chip->loseRepliesWhere([&](const QByteArray &frame) {
            return (frame.size() == 2 && isZap(quint16((quint8(frame.at(0)) << 8) | quint8(frame.at(1)))))
                   || (road.endsWith(QLatin1String("read-back lost")) && readsAddress(frame, control))
                   || (road.endsWith(QLatin1String("fail flag lost")) && readsAddress(frame, otp.failAddress));
        });
        QList<QPair<int, QString>> rows;
        connect(&applet(), &Applet::signal_log, this,
                [&rows](int level, const QString &text) { rows.append({ level, text }); });
        AppletPipeTarget pipeTarget;
        LocalServer server(&pipeTarget);
        const QByteArray instance = applet().objectName().toLatin1() + '.';
        const bool write = road == QLatin1String("Write");
        QByteArray answer;
        if (write) {
            QCOMPARE(server.handleRequest("set\t" + instance + otp.operationField.toLatin1() + "\ti"
                                          + QByteArray::number(otp.zapCode)),
                     QByteArray("ok\n"));
            clearSeen();
            answer = server.handleRequest("run\t" + instance + "Write" + controlName.toLatin1() + '\t');
        } else {
            clearSeen();
            answer = server.handleRequest("run\t" + instance + "OTPZap\t");
        }
        chip->loseRepliesWhere(nullptr);
        disconnect(&applet(), &Applet::signal_log, this, nullptr);
        QStringList all;
        for (const auto &[level, row] : std::as_const(rows))
            all.append(QString::number(level) + u' ' + row);
        const QString text = all.join(u'\n');

        const QList<quint16> sent = chip->words();
        QCOMPARE(std::count_if(sent.cbegin(), sent.cend(), isZap), qsizetype(locked ? 0 : 1));
        QVERIFY2(!text.contains(QLatin1String("could not be sent")), qPrintable(text));
        const bool known = road == QLatin1String("OTPZap") || road == QLatin1String("OTPZap, read-back lost")
                           || road == QLatin1String("Write");
        const QString request = write ? QStringLiteral("run Write") + controlName : QStringLiteral("run OTPZap");
        const QString outcome = locked ? QStringLiteral("failed")
                                : known ? QStringLiteral("programmed")
                                        : QStringLiteral("outcome not known");
        const QString zapRow = QStringLiteral("%1: OTP zap, \"%2\" requested by automation (taken as confirmed): %3")
                                   .arg(applet().objectName(), request, outcome);
        QVERIFY2(all.contains(QString::number(known ? 0 : -1) + u' ' + zapRow), qPrintable(text));
        QCOMPARE(answer, QByteArray(known ? "i1" : "i0"));
        if (!locked) {
            QCOMPARE(chip->zaps(), 1);
            // What the chip did is told from the zap's effect; where that
            // did not tell, it is not known.
            QVERIFY2(known || text.contains(QLatin1String("is not known")),
                     qPrintable(text));
        }
        if (known)
            QCOMPARE(chip->otpImage(), words()->otpImage() & ((quint64(1) << 40) - 1));

        // The model holds no operation: the writes that follow send none.
        QCOMPARE(operationOf(modelWord(control)), otp.idleCode);
        clearSeen();
        QVariant none;
        applet().run(QStringLiteral("WriteCRALL"), none);
        applet().run(QStringLiteral("Write") + controlName, none);
        for (const quint16 word : chip->words())
            if ((word & 0x8000) && ((word >> 11) & 0xF) == control)
                QCOMPARE(operationOf(word), otp.idleCode);
        QCOMPARE(chip->zaps(), locked ? 0 : 1);
    }

    // An operation code a user sets in the model (a pipe set of the OTP
    // refresh, of the KXL40573's internal-EEPROM command) goes out once:
    // after the Write that sent it the model's field is idle, and the next
    // Write sends none.
    void operationCodeGoesOnce_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("field");
        QTest::addColumn<uint>("code");
        for (const QString &key : ChipApplets::registeredKeys()) {
            if (const std::optional<WordOtp> otp = otpOf(key))
                QTest::newRow(qPrintable(key)) << key << otp->operationField << otp->refreshCode;
            else if (key.startsWith(QLatin1String("KXL40573")))
                QTest::newRow(qPrintable(key)) << key << QStringLiteral("REG1FL573[EEPROM_CTRL]") << 5u;
        }
    }
    void operationCodeGoesOnce()
    {
        QFETCH(QString, key);
        QFETCH(QString, field);
        QFETCH(uint, code);
        QVERIFY(startApplet(key));
        const QString reg = field.section(u'[', 0, 0);
        const QString part = u'[' + field.section(u'[', 1);
        const int address = addressOf(reg);
        QVERIFY(address > 0);
        AppletPipeTarget pipeTarget;
        LocalServer server(&pipeTarget);
        const QByteArray instance = applet().objectName().toLatin1() + '.';
        QCOMPARE(server.handleRequest("set\t" + instance + field.toLatin1() + "\ti" + QByteArray::number(code)),
                 QByteArray("ok\n"));
        clearSeen();
        for (int write = 0; write < 2; ++write) {
            QVariant none;
            QVERIFY(applet().run(QStringLiteral("Write") + reg, none).toBool());
            QCOMPARE(applet().register_(reg)->value(part), 0u);
        }
        // What each Write sent in the field.
        QList<uint> sent;
        Register probe(*applet().register_(reg));
        if (auto *word = dynamic_cast<SimWordChip *>(bench->chip.get())) {
            for (const quint16 received : word->words())
                if ((received & 0x8000) && ((received >> 11) & 0xF) == address) {
                    probe.setUInt(received & 0x3FF, true);
                    sent.append(probe.value(part));
                }
        } else {
            for (const SimFrameChip::Frame &frame : dynamic_cast<SimFrameChip *>(bench->chip.get())->requests())
                if (frame.write && frame.address == address) {
                    probe.setUInt(frame.data, true);
                    sent.append(probe.value(part));
                }
        }
        QCOMPARE(sent, QList<uint>({ code, 0 }));
    }

    // The same through the program's pipe: a KXL40531 whose REG05 holds 0
    // is set to 677 and written; the chip keeps 0: the Write answers i0. A
    // set of an enable that writes its register at once answers as a
    // refused set, and its variable answers the chip's 0; a load of it
    // tells the enable's register as not taken.
    void notTakenThroughThePipe_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArrayList>("batch");
        QTest::addColumn<QByteArrayList>("replies");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("row");
        QTest::addRow("KXL40531 Write") << "KXL40531"
                                        << QByteArrayList{ "set\t@.REG05L531[]\ti677", "run\t@.WriteREG05L531\t",
                                                           "get\t@.REG05L531[]" }
                                        << QByteArrayList{ "ok\n", "i0", "i0" } << 5
                                        << "SpiL531: REG05L531: not taken: 0x2a5 sent, the chip holds 0x0";
        QTest::addRow("KXL40573 Write") << "KXL40573"
                                        << QByteArrayList{ "set\t@.REG06L573[]\ti677", "run\t@.WriteREG06L573\t",
                                                           "get\t@.REG06L573[]" }
                                        << QByteArrayList{ "ok\n", "i0", "i0" } << 6
                                        << "SpiL573: REG06L573: not taken: 0x2a5 sent, the chip holds 0x0";
        QTest::addRow("KXL40531 enable") << "KXL40531"
                                         << QByteArrayList{ "set\t@.BUCKEN1L531\ti1", "get\t@.BUCKEN1L531" }
                                         << QByteArrayList{ "err\n", "f0" } << 4
                                         << "SpiL531: REG04L531: not taken: 0x2 sent, the chip holds 0x0";
        QTest::addRow("KXL40531 load") << "KXL40531" << QByteArrayList{ "get\t@.BUCKEN1L531" }
                                       << QByteArrayList{ "f0" } << 4
                                       << "the chip did not take REG04L531 0x2 (it holds 0x0)";
    }
    void notTakenThroughThePipe()
    {
        QFETCH(QString, key);
        QFETCH(QByteArrayList, batch);
        QFETCH(QByteArrayList, replies);
        QFETCH(int, address);
        QFETCH(QString, row);
        QVERIFY(startApplet(key));
        // The chip holds 0 at the address, and the program knows it.
        if (auto *word = dynamic_cast<SimWordChip *>(bench->chip.get()))
            word->setRegister(address, 0);
        else
            dynamic_cast<SimFrameChip *>(bench->chip.get())->setReg(address, 0);
        QVariant none;
        QVERIFY(applet().run(QStringLiteral("Read") + nameOf(quint32(address)), none).toBool());
        QCOMPARE(modelWord(quint32(address)), 0u);
        damageWrites(quint32(address));

        QStringList rows;
        connect(&applet(), &Applet::signal_log, this, [&rows](int level, const QString &text) {
            rows << (level < 0 ? QStringLiteral("! ") : QString()) + text;
        });
        if (QTest::currentDataTag() == QLatin1String("KXL40531 load"))
            QVERIFY(applet().restoreState("BUCKEN1L531:1.000000\n"));
        AppletPipe pipe(QStringLiteral("lumatrix-nottaken-"));
        QVERIFY(pipe.start());
        const QByteArray instance = applet().objectName().toLatin1();
        for (qsizetype i = 0; i < batch.size(); ++i)
            QCOMPARE(pipe.request(QByteArray(batch.at(i)).replace('@', instance) + '\n'), replies.at(i));
        const QString text = rows.join(u'\n');
        QCOMPARE(simWord(quint32(address)), 0u);
        QCOMPARE(modelWord(quint32(address)), 0u);
        QCOMPARE(applet().chipRecord().held(quint32(address)), std::optional<quint32>(0));
        QVERIFY2(rows.filter(row).size() == 1, qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("refused")) && !text.contains(QLatin1String("held it already")),
                 qPrintable(text));
    }

    // A chip whose SPI error flag is latched from an earlier word, through
    // the pipe: a set and a Write answer as for any chip, the chip, the
    // model and the record hold the word (read back once), and no row tells
    // a refusal. When that read-back fails too, the chip's word is not known
    // to the record, and a row says so.
    void latchedFlagThroughThePipe_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("reg");
        QTest::addColumn<int>("address");
        QTest::addColumn<bool>("readBackFails");
        for (const bool fails : { false, true }) {
            const char *how = fails ? ", read-back lost" : "";
            QTest::addRow("KXL40531%s", how) << "KXL40531" << "REG05L531" << 5 << fails;
            QTest::addRow("KXL40573%s", how) << "KXL40573" << "REG06L573" << 6 << fails;
        }
    }
    void latchedFlagThroughThePipe()
    {
        QFETCH(QString, key);
        QFETCH(QString, reg);
        QFETCH(int, address);
        QFETCH(bool, readBackFails);
        QVERIFY(startApplet(key));
        QByteArray readBack;
        if (auto *word = dynamic_cast<SimWordChip *>(bench->chip.get())) {
            word->setSpiError(true);
            const quint16 request = Word16Applet::readRequest(quint32(address));
            readBack.append(char(request >> 8)).append(char(request & 0xFF));
        } else {
            auto *frame = dynamic_cast<SimFrameChip *>(bench->chip.get());
            frame->setSpiError(true);
            const quint32 request = SimFrameChip::request(false, address, 0);
            for (int shift = 24; shift >= 0; shift -= 8)
                readBack.append(char(request >> shift));
        }
        if (readBackFails)
            bench->chip->setLostReplyFrame(readBack);
        QStringList rows;
        connect(&applet(), &Applet::signal_log, this, [&rows](int, const QString &text) { rows << text; });
        AppletPipeTarget target;
        LocalServer server(&target);
        const QByteArray item = (applet().objectName() + u'.' + reg).toLatin1();
        const QByteArray write = (applet().objectName() + QStringLiteral(".Write") + reg).toLatin1();
        QCOMPARE(server.handleRequest("set\t" + item + "[]\ti677"), QByteArray("ok\n"));
        // A latched flag says nothing of the write: its read-back tells, and
        // where that fails too the outcome is not known (i0, the word sent
        // kept).
        QCOMPARE(server.handleRequest("run\t" + write + "\t"), QByteArray(readBackFails ? "i0" : "i1"));
        QCOMPARE(server.handleRequest("get\t" + item + "[]"), QByteArray("i677"));
        QCOMPARE(simWord(quint32(address)), 677u);
        const QString text = rows.join(u'\n');
        for (const QString &row : std::as_const(rows))
            QVERIFY2(!row.contains(QLatin1String("refused")), qPrintable(text));
        const bool told = rows.contains(QStringLiteral("Spi%1: %2: the chip's value is not known: read it").arg(reg.right(4), reg));
        QVERIFY2(told == readBackFails, qPrintable(text));
        QCOMPARE(applet().chipRecord().held(quint32(address)), readBackFails ? std::nullopt : std::optional<quint32>(677));
    }
};

QTEST_MAIN(TestChipRecord)
#include "tst_chiprecord.moc"
