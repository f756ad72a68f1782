// The accounts a chip window gives of a load, a resume and an Import, held
// against the record of what the chip holds, the model and the simulated
// chip, over every family on its simulated board: a load into a connected
// window tells what it sent and what waits for a Write; a resume takes the
// chip's words as not known (the link dropped) and names only what it put
// in the model; an Import into a window that is not connected sends
// nothing and says so. No row names a reserved field.
#include "app/LocalServer.h"
#include "applet/AppletHelper.h"
#include "applet/ChipApplets.h"
#include "applet/LogRows.h"
#include "applet/RegisterConfigFile.h"
#include "chips/ChipFamilies.h"
#include "chips/common/ChipApplet.h"
#include "chips/common/Map32Applet.h"
#include "chips/common/Word16Applet.h"
#include "model/Register.h"
#include "model/RegisterBit.h"
#include "model/Variable.h"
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

#include <memory>
#include <optional>

namespace {

// One part of a row: "REG04L531 0x1 by 0x2", "SPI_MAPL589[BST_SRC] 1",
// "REG00L531 0x3ff (held already)".
struct Entry
{
    QString name;
    QString before; // empty: none told
    QString after;
    bool heldAlready = false;
};

// A load's or a resume's rows after "<title> load: " or "<title> resume: ",
// kind by kind.
struct Row
{
    QList<Entry> wrote, replaced, found;
    // The map addresses whose words went as the window held them.
    QList<quint32> sentAsHeld;
    // The addresses a Write of the waiting parts is asked for by.
    QList<quint32> writeRoad;
    QStringList notTaken, refused, unknown, unread, unsent, waiting, modelOnly, outputs;
    QStringList strange; // parts of no kind
    // Kinds whose list ends in a count: not every name is shown; and how
    // many each names in all.
    QStringList counted;
    QMap<QString, qsizetype> totals;
    // The kinds in the order a row tells them: what the user must act on
    // first, then what changed on the chip.
    bool ordered = true;
};

// A list's names, its count ("A, B and 3 more") noted under the kind.
QStringList listOf(QString list, const char *kind, Row &row)
{
    static const QRegularExpression more(QStringLiteral(" and (\\d+) more$"));
    qsizetype beyond = 0;
    if (const QRegularExpressionMatch match = more.match(list); match.hasMatch()) {
        list.truncate(match.capturedStart());
        row.counted.append(QLatin1String(kind));
        beyond = match.captured(1).toInt();
    }
    const QStringList names = list.split(QStringLiteral(", "));
    row.totals[QLatin1String(kind)] += names.size() + beyond;
    return names;
}

QList<Entry> entriesOf(const QStringList &list)
{
    QList<Entry> entries;
    for (const QString &text : list) {
        const QStringList words = text.split(u' ');
        Entry entry { words.value(0), {}, words.value(1), false };
        if (words.size() == 4 && words.at(2) == QLatin1String("by"))
            entry = { words.at(0), words.at(1), words.at(3), false };
        else if (text.endsWith(QLatin1String(" (held already)")))
            entry.heldAlready = true;
        entries.append(entry);
    }
    return entries;
}

QStringList namesOf(const QList<Entry> &entries)
{
    QStringList names;
    for (const Entry &entry : entries)
        names.append(entry.name);
    return names;
}

QList<quint32> numbersOf(const QString &list)
{
    QList<quint32> numbers;
    for (const QString &number : list.split(QStringLiteral(", ")))
        numbers.append(number.toUInt());
    return numbers;
}

// The account's rows as one text, the rows told apart by "; ": each row
// tells one thing whole (a long list goes on in rows that say again what
// they tell).
QString accountText(const QStringList &rows)
{
    QString text;
    for (const QString &row : rows) {
        if (text.isEmpty())
            text = row;
        else
            text += QStringLiteral("; ") + row;
    }
    return text;
}

Row rowOf(const QString &line)
{
    Row row;
    static const QRegularExpression waits(QStringLiteral("^(.*) waits? for a Write, not sent to the chip$"));
    static const QRegularExpression road(QStringLiteral("^a Write of address(?:es)? (.*) sends (it|them)$"));
    static const QRegularExpression only(QStringLiteral("^(.*) holds? the value given in the window only: .*$"));
    static const QRegularExpression unread(QStringLiteral("^(.*) not known on the chip: a Read tells (it|them)$"));
    static const QRegularExpression unsent(QStringLiteral("^(.*)(?: of its set-up not sent| changed in the window, not "
                                                          "sent) to the chip$"));
    static const QRegularExpression asHeld(QStringLiteral("^it wrote to the chip the window's words of address(?:es)? (.*)$"));
    // Not taken, refused, not sent, not known (a write failed, not read),
    // waiting, in the window only, written, put over what was given by its
    // own steps and by a read, board outputs.
    int kind = 0;
    const auto next = [&row, &kind](int partKind) {
        row.ordered = row.ordered && partKind >= kind;
        kind = partKind;
    };
    for (const QString &part : line.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
        const auto after = [&part](const char *head) { return part.mid(qsizetype(qstrlen(head))); };
        if (part.startsWith(QLatin1String("the chip did not take "))) {
            next(1);
            row.notTaken += namesOf(entriesOf(listOf(after("the chip did not take "), "notTaken", row)));
        } else if (part.startsWith(QLatin1String("the chip refused "))) {
            next(2);
            row.refused += listOf(after("the chip refused "), "refused", row);
        } else if (const QRegularExpressionMatch notSent = unsent.match(part); notSent.hasMatch()) {
            next(3);
            row.unsent += listOf(notSent.captured(1), "unsent", row);
        } else if (part.startsWith(QLatin1String("a write failed, the chip's value is not known: "))) {
            next(4);
            row.unknown += namesOf(entriesOf(listOf(after("a write failed, the chip's value is not known: "), "unknown", row)));
        } else if (const QRegularExpressionMatch notRead = unread.match(part); notRead.hasMatch()) {
            next(5);
            row.unread += listOf(notRead.captured(1), "unread", row);
        } else if (const QRegularExpressionMatch match = waits.match(part); match.hasMatch()) {
            next(6);
            row.waiting += listOf(match.captured(1), "waiting", row);
        } else if (const QRegularExpressionMatch byAddress = road.match(part); byAddress.hasMatch()) {
            next(6);
            row.writeRoad += numbersOf(byAddress.captured(1));
        } else if (const QRegularExpressionMatch kept = only.match(part); kept.hasMatch()) {
            next(7);
            row.modelOnly += listOf(kept.captured(1), "modelOnly", row);
        } else if (const QRegularExpressionMatch held = asHeld.match(part); held.hasMatch()) {
            next(8);
            row.sentAsHeld += numbersOf(held.captured(1));
        } else if (part.startsWith(QLatin1String("it wrote to the chip "))) {
            next(8);
            row.wrote += entriesOf(listOf(after("it wrote to the chip "), "wrote", row));
        } else if (part.startsWith(QLatin1String("its set-up put its values over what was loaded or set: "))
                   || part.startsWith(QLatin1String("its writes put other values over what was loaded or set: "))) {
            next(9);
            row.replaced += entriesOf(listOf(part.section(QStringLiteral(": "), 1), "replaced", row));
        } else if (part.startsWith(QLatin1String("a read put the chip's values over what was loaded or set: "))) {
            next(10);
            row.found += entriesOf(listOf(after("a read put the chip's values over what was loaded or set: "), "found", row));
        } else if (part.startsWith(QLatin1String("board outputs ")) && part.endsWith(QLatin1String(" set"))) {
            next(11);
            row.outputs += listOf(after("board outputs ").chopped(4), "outputs", row);
        } else {
            row.strange.append(part);
        }
    }
    return row;
}

} // namespace

class TestChipAccounts : public QObject, private RecordBench
{
    Q_OBJECT

    // What the window's model holds of a part, as the row gives it.
    QString modelText(const QString &name) const
    {
        if (map()) {
            const QString prefix = map()->mapRegister().name() + u'[';
            return QString::number(map()->field(name.mid(prefix.size()).chopped(1)));
        }
        return QStringLiteral("0x") + QString::number(modelWord(quint32(addressOf(name))), 16);
    }
    // What the chip holds of a part, as the row gives it.
    QString chipText(const QString &name) const
    {
        const quint32 address = quint32(addressOf(name));
        if (map())
            return QString::number(fieldsOf(address, simWord(address)).value(name));
        return QStringLiteral("0x") + QString::number(simWord(address), 16);
    }
    // Whether the part is a report the chip alone writes, as the window
    // knows its reports: a register read-only as a whole, or a report field.
    bool isReport(const QString &name) const
    {
        const qsizetype open = name.indexOf(u'[');
        if (open < 0) {
            const Register *reg = applet().register_(name);
            return reg && reg->isReadOnly();
        }
        return applet().figureFields().deviceFilledFields(name.left(open)).contains(name.sliced(open + 1).chopped(1));
    }
    // Whether every field of a map address is reserved or a report (a row
    // names none).
    bool reservedOnly(quint32 address) const
    {
        if (!map())
            return false;
        const Register &whole = map()->mapRegister();
        for (int i = 0; i < whole.size(); ++i) {
            const RegisterBit *bit = whole.bitAt(i);
            if (bit->attribute(QStringLiteral("ADD")).toUInt() == address && !bit->fieldName().startsWith(u"NA")
                && !isReport(whole.name() + u'[' + bit->fieldName() + u']'))
                return false;
        }
        return true;
    }
    // The map fields of the address with their values in the word: its
    // bits in the map's order, each field's lowest first.
    QMap<QString, uint> fieldsOf(quint32 address, quint32 word) const
    {
        QMap<QString, uint> fields;
        QMap<QString, int> next;
        const Register &whole = map()->mapRegister();
        int k = 0;
        for (int i = 0; i < whole.size(); ++i) {
            const RegisterBit *bit = whole.bitAt(i);
            if (bit->attribute(QStringLiteral("ADD")).toUInt() != address)
                continue;
            const QString name = whole.name() + u'[' + bit->fieldName() + u']';
            fields[name] |= ((word >> k) & 1u) << next[name];
            ++next[name];
            ++k;
        }
        return fields;
    }
    // How many bits the map field ("MAP[FIELD]") has at the address.
    int fieldWidth(quint32 address, const QString &name) const
    {
        const Register &whole = map()->mapRegister();
        int bits = 0;
        for (int i = 0; i < whole.size(); ++i) {
            const RegisterBit *bit = whole.bitAt(i);
            bits += bit->attribute(QStringLiteral("ADD")).toUInt() == address
                && whole.name() + u'[' + bit->fieldName() + u']' == name;
        }
        return bits;
    }
    // The addresses whose model word differs from before.
    QSet<quint32> changedSince(const QMap<quint32, quint32> &before) const
    {
        QSet<quint32> changed;
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (modelWord(it.key()) != it.value())
                changed.insert(it.key());
        return changed;
    }
    QMap<quint32, std::optional<quint32>> recorded() const
    {
        QMap<quint32, std::optional<quint32>> held;
        for (quint32 address = 0; address < 64; ++address)
            held.insert(address, applet().chipRecord().held(address));
        return held;
    }
    // The accounts in the window's log headed so ("<title> load: "), each
    // as one text after its head: its rows from the headed one (or the
    // head alone) on, up to the next account or the log's end. Every row
    // reads whole in the log dock: a long list ends in a count.
    static QStringList rowsAfter(const QSignalSpy &log, const QString &head)
    {
        QStringList rows;
        for (const QList<QVariant> &entry : log)
            rows << entry.at(1).toString();
        return accountsIn(rows, head);
    }
    static QStringList accountsIn(const QStringList &log, const QString &head)
    {
        QStringList accounts;
        QStringList rows;
        const auto done = [&] {
            if (!rows.isEmpty())
                accounts << accountText(rows);
            rows.clear();
        };
        bool in = false;
        // Every row reads whole on its own in the log dock: it fits the
        // dock's width, tells one thing from its start (never the tail of
        // the row before, nor a head alone) and goes on in no other.
        // A row of one name can be cut nowhere.
        const auto whole = [](const QString &row, const QString &told) {
            [&] {
                const Row alone = rowOf(told);
                const qsizetype shown = alone.sentAsHeld.size() + alone.writeRoad.size() + alone.wrote.size()
                    + alone.replaced.size() + alone.found.size() + alone.refused.size() + alone.unknown.size()
                    + alone.unread.size() + alone.unsent.size() + alone.waiting.size() + alone.modelOnly.size()
                    + alone.outputs.size() + alone.notTaken.size();
                QVERIFY2(LogRows::fits(row) || shown <= 1, qPrintable(QStringLiteral("too wide: ") + row));
                QVERIFY2(!told.isEmpty() && !row.endsWith(u','), qPrintable(QStringLiteral("not whole: ") + row));
                QVERIFY2(rowOf(told).strange.isEmpty(), qPrintable(QStringLiteral("tells nothing of its own: ") + row));
            }();
        };
        for (const QString &row : log) {
            if (row.startsWith(head) || row == head.trimmed()) {
                done();
                in = true;
                whole(row, row.mid(head.size()));
                rows << row.mid(head.size());
                continue;
            }
            if (in && !row.contains(QLatin1String(" has been "))) {
                whole(row, row);
                rows << row;
            }
        }
        done();
        return accounts;
    }

    // What a row tells, held against the model, the record and the chip:
    // every part names a register or field, in the order of their kinds;
    // no reserved field and no report; what it wrote went out; every
    // address written is named; what waits is not on the chip, which the
    // record knows; what is told not known the record does not know; what
    // it put over given values the model shows now; every given address
    // the chip does not hold is named.
    void rowHolds(const Row &row, const QSet<quint32> &given, const QString &line) const
    {
        const QString text = QStringLiteral(": ") + line;
        QVERIFY2(row.strange.isEmpty(), qPrintable(row.strange.join(u'|') + text));
        QVERIFY2(row.ordered, qPrintable(QStringLiteral("parts out of order") + text));
        static const QRegularExpression reserved(QStringLiteral("\\[NA\\d*\\]"));
        QVERIFY2(!line.contains(reserved), qPrintable(QStringLiteral("a reserved field named") + text));
        for (const QString &name : namesOf(row.wrote) + namesOf(row.replaced) + namesOf(row.found) + row.refused
                                       + row.unknown + row.unread + row.unsent + row.waiting + row.modelOnly)
            QVERIFY2(!isReport(name), qPrintable(name + QStringLiteral(", a report, named") + text));
        const auto where = [&](const QString &name) {
            const int address = addressOf(name);
            [&] { QVERIFY2(address >= 0, qPrintable(name + QStringLiteral(" names nothing") + text)); }();
            return quint32(std::max(address, 0));
        };
        const QSet<quint32> written = writtenAddresses();
        QSet<quint32> named;
        for (const QString &name : namesOf(row.wrote) + row.refused + row.unknown + row.notTaken) {
            QVERIFY2(written.contains(where(name)), qPrintable(name + QStringLiteral(" never went") + text));
            named.insert(where(name));
        }
        for (const quint32 address : std::as_const(row.sentAsHeld)) {
            QVERIFY2(written.contains(address), qPrintable(QStringLiteral("address %1 never went").arg(address) + text));
            named.insert(address);
        }
        for (const quint32 address : written)
            if (addresses().contains(address) && !reservedOnly(address) && !row.counted.contains(QLatin1String("wrote")))
                QVERIFY2(named.contains(address), qPrintable(QStringLiteral("address %1 went, unnamed").arg(address) + text));
        QSet<quint32> waiting;
        for (const QString &name : row.waiting + row.modelOnly) {
            const quint32 address = where(name);
            QVERIFY2(modelWord(address) != simWord(address) || !applet().chipRecord().held(address),
                     qPrintable(name + QStringLiteral(" is on the chip") + text));
            QCOMPARE(row.modelOnly.contains(name), !writable(address));
            // A value a user gave waits for a Write whatever the record
            // knows; another only where the chip is known to hold otherwise.
            if (row.waiting.contains(name))
                QVERIFY2(applet().chipRecord().held(address) || given.contains(address),
                         qPrintable(name + QStringLiteral(" waits where nobody gave it and the chip's word is not known")
                                    + text));
            waiting.insert(address);
        }
        // A Read is advised only where it replaces no value given.
        for (const QString &name : std::as_const(row.unread)) {
            const quint32 address = where(name);
            QVERIFY2(!applet().chipRecord().held(address), qPrintable(name + QStringLiteral(" is known") + text));
            QVERIFY2(!given.contains(address), qPrintable(name + QStringLiteral(" was given: a Read would replace it") + text));
            waiting.insert(address);
        }
        // What its own steps did not send is of an address the chip did not
        // take a word of.
        for (const QString &name : std::as_const(row.unsent)) {
            const quint32 address = where(name);
            QVERIFY2(writable(address), qPrintable(name + QStringLiteral(" is no setting") + text));
            QVERIFY2(!written.contains(address), qPrintable(name + QStringLiteral(" went") + text));
            waiting.insert(address);
        }
        // What a read is credited with finding, the chip holds.
        for (const Entry &entry : std::as_const(row.found)) {
            if (addressOf(entry.name) >= 0)
                QVERIFY2(chipText(entry.name) == entry.after,
                         qPrintable(QStringLiteral("%1 is %2 on the chip").arg(entry.name, chipText(entry.name)) + text));
        }
        for (const Entry &entry : row.replaced + row.found) {
            if (addressOf(entry.name) < 0)
                continue; // an item of no chip word
            QVERIFY2(given.contains(where(entry.name)), qPrintable(entry.name + QStringLiteral(" never given") + text));
            QVERIFY2(entry.before != entry.after, qPrintable(entry.name + text));
            QVERIFY2(modelText(entry.name) == entry.after,
                     qPrintable(QStringLiteral("%1 shows %2").arg(entry.name, modelText(entry.name)) + text));
        }
        if (row.counted.contains(QLatin1String("waiting")) || row.counted.contains(QLatin1String("unread"))
            || row.counted.contains(QLatin1String("unsent")) || row.counted.contains(QLatin1String("modelOnly")))
            return;
        for (const quint32 address : given) {
            if ((modelWord(address) == simWord(address) && applet().chipRecord().held(address)) || named.contains(address))
                continue;
            if (!writable(address) && words())
                continue; // a register the record keeps no word of
            QVERIFY2(waiting.contains(address) || reservedOnly(address),
                     qPrintable(QStringLiteral("%1 (%2) is given, not on the chip, unnamed").arg(nameOf(address)).arg(address)
                                + text));
        }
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

    static void families()
    {
        QTest::addColumn<QString>("key");
        for (const QString &key : ChipApplets::registeredKeys())
            QTest::newRow(qPrintable(key)) << key;
    }

    // The first Connect of a program just started, nothing loaded or set:
    // the window's start values are given by nobody, so the resume names
    // nothing as put over what was loaded or set, whatever its set-up
    // writes. Connected again to the same chip, the resume forgot the
    // chip's words: it names none it does not know as waiting for a Write.
    void resumeOfNothingGivenNamesNothingGiven_data() { families(); }
    void resumeOfNothingGivenNamesNothingGiven()
    {
        QFETCH(QString, key);
        QVERIFY(startApplet(key));
        const QString head = applet().windowTitle() + QStringLiteral(" resume: ");
        QStringList rows = accountsIn(firstResumeRows, head);
        QVERIFY(rows.size() <= 1);
        recordAgrees();
        Row row = rowOf(rows.value(0));
        QVERIFY2(row.replaced.isEmpty() && row.found.isEmpty(), qPrintable(rows.value(0)));
        rowHolds(row, {}, rows.value(0));

        applet().suspend();
        clearSeen();
        QSignalSpy log(&applet(), &Applet::signal_log);
        QSignalSpy outputs(&applet(), &Applet::signal_outputSent);
        applet().resume();
        rows = rowsAfter(log, head);
        QVERIFY(rows.size() <= 1);
        recordAgrees();
        row = rowOf(rows.value(0));
        QVERIFY2(row.replaced.isEmpty() && row.found.isEmpty(), qPrintable(rows.value(0)));
        rowHolds(row, {}, rows.value(0));
        // The board outputs its set-up set are named, as they went.
        QStringList set;
        for (const QList<QVariant> &output : std::as_const(outputs))
            if (!set.contains(output.at(0).toString()))
                set << output.at(0).toString();
        QCOMPARE(row.totals.value(QStringLiteral("outputs")), set.size());
        for (const QString &output : std::as_const(row.outputs))
            QVERIFY2(set.contains(output), qPrintable(output + QStringLiteral(": ") + rows.value(0)));
        // Every board pin a line of the resume set is named (the sync pin
        // too), as the board names it.
        static const QRegularExpression pin(QStringLiteral("^set (DIO\\d+)(?:CONF|DIR)?="));
        for (const QByteArray &line : bench->link.sim->receivedLines())
            if (const QRegularExpressionMatch match = pin.match(QString::fromLatin1(line)); match.hasMatch())
                QVERIFY2(row.outputs.contains(match.captured(1)), qPrintable(match.captured(1) + QStringLiteral(": ") + rows.value(0)));
    }

    // A map workspace loaded after a Read: a field set from the pipe and
    // saved, the chip's words read again (the model takes the chip's word,
    // untold), then the workspace loaded: the loaded value is named as
    // waiting for a Write, with its address, and nothing else: no write
    // went, nothing is named as put over what was loaded or set, and the
    // pipe answers the loaded value.
    void mapLoadAfterAReadNamesTheLoadedValueAsWaiting_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString &key : ChipApplets::registeredKeys())
            if (const SimBoardFamily *board = SimBoardFamilies::find(key);
                board && dynamic_cast<SimMapChip *>(board->makeChip().get()))
                QTest::newRow(qPrintable(key)) << key;
    }
    void mapLoadAfterAReadNamesTheLoadedValueAsWaiting()
    {
        QFETCH(QString, key);
        QVERIFY(startApplet(key));
        AppletPipeTarget target;
        LocalServer server(&target);
        const QByteArray window = applet().objectName().toLatin1() + '.';
        QStringList all;
        for (const quint32 address : addresses())
            all << QString::number(address);
        const QByteArray read = "run\t" + window + "Read\ts" + all.join(u';').toLatin1();
        QCOMPARE(server.handleRequest(read), QByteArray("i1"));
        // A setting of more than one bit, at an address that holds nothing
        // the chip alone writes nor an operation code.
        QString name;
        quint32 at = 0;
        uint value = 0;
        for (const quint32 address : addresses()) {
            if (!writable(address) || reservedOnly(address))
                continue;
            const QMap<QString, uint> fields = fieldsOf(address, modelWord(address));
            const bool plain = std::none_of(fields.keyBegin(), fields.keyEnd(), [this](const QString &field) {
                return isReport(field) || field.contains(QLatin1String("EEPROM"));
            });
            for (auto it = fields.cbegin(); plain && name.isEmpty() && it != fields.cend(); ++it) {
                if (it.key().contains(QLatin1String("[NA")) || fieldWidth(address, it.key()) < 2)
                    continue;
                name = it.key();
                at = address;
                value = it.value() ^ 1;
            }
            if (!name.isEmpty())
                break;
        }
        QVERIFY(!name.isEmpty());
        const QByteArray item = window + name.toLatin1();
        QCOMPARE(server.handleRequest("set\t" + item + "\ti" + QByteArray::number(value)), QByteArray("ok\n"));
        const QByteArray state = applet().saveState();
        QCOMPARE(server.handleRequest(read), QByteArray("i1"));
        QCOMPARE(modelWord(at), simWord(at));
        clearSeen();
        QSignalSpy log(&applet(), &Applet::signal_log);
        QVERIFY(applet().restoreState(state));
        QCOMPARE(writtenAddresses(), QSet<quint32>());
        QCOMPARE(server.handleRequest("get\t" + item), "i" + QByteArray::number(value));
        const QStringList rows = rowsAfter(log, applet().windowTitle() + QStringLiteral(" load: "));
        QCOMPARE(rows.size(), 1);
        const Row row = rowOf(rows.constFirst());
        QVERIFY2(row.strange.isEmpty(), qPrintable(rows.constFirst()));
        QCOMPARE(row.waiting, QStringList{ name });
        QCOMPARE(row.writeRoad, QList<quint32>{ at });
        QVERIFY2(row.replaced.isEmpty() && row.found.isEmpty() && row.wrote.isEmpty() && row.unsent.isEmpty(),
                 qPrintable(rows.constFirst()));
    }

    // A load into a connected window tells what that load did: after a load
    // that left registers waiting for a Write, a load whose only line is
    // refused, one whose value the window holds already and an empty one
    // change nothing and tell nothing, of what stands from before either.
    void loadTellsOnlyItsOwnRoad_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("load");
        for (const QString &key : ChipApplets::registeredKeys())
            for (const char *load : { "a refused line", "an unchanged value", "an empty block" })
                QTest::newRow(qPrintable(key + QStringLiteral(", ") + QLatin1String(load))) << key << QString::fromLatin1(load);
    }
    void loadTellsOnlyItsOwnRoad()
    {
        QFETCH(QString, key);
        QFETCH(QString, load);
        QVERIFY(startApplet(key));
        QSet<quint32> named;
        const QByteArray state = changedState(&named, Changing::EveryTaken);
        QSignalSpy log(&applet(), &Applet::signal_log);
        QVERIFY(applet().restoreState(state));
        const QString head = applet().windowTitle() + QStringLiteral(" load: ");
        QCOMPARE(rowsAfter(log, head).size(), 1);

        // One register line of the state: refused, or as the window holds it.
        const QByteArray first = state.left(state.indexOf('\n'));
        const QByteArray name = first.left(first.indexOf(':'));
        const QByteArray line = load == QLatin1String("a refused line")
                                    ? name + ":0b2\n"
                                    : load == QLatin1String("an unchanged value")
                                        ? name + ":0b" + applet().register_(QString::fromLatin1(name))->toBinary(true) + '\n'
                                        : QByteArray();
        const QMap<quint32, quint32> before = modelWords();
        clearSeen();
        log.clear();
        applet().restoreState(line);
        QCOMPARE(modelWords(), before);
        QCOMPARE(writtenAddresses(), QSet<quint32>());
        QCOMPARE(rowsAfter(log, head), QStringList());
    }

    // A whole state loaded into a connected window: one row tells what
    // went to the chip and what the model holds that the chip does not.
    // Loaded again once the window is suspended, it tells nothing (its
    // loader says nothing went; the resume tells the rest).
    void loadIntoConnectedWindow_data() { families(); }
    void loadIntoConnectedWindow()
    {
        QFETCH(QString, key);
        QVERIFY(startApplet(key));
        clearSeen();
        QSet<quint32> named;
        const QByteArray state = changedState(&named, Changing::EveryTaken);
        const QMap<quint32, quint32> before = modelWords();
        QSignalSpy log(&applet(), &Applet::signal_log);
        QVERIFY(applet().restoreState(state));
        // What the load gave the model, whatever its own steps did after.
        const QSet<quint32> given = named & (changedSince(before) + writtenAddresses());
        const QStringList rows = rowsAfter(log, applet().windowTitle() + QStringLiteral(" load: "));
        QCOMPARE(rows.size(), 1);
        recordAgrees();
        rowHolds(rowOf(rows.constFirst()), given, rows.constFirst());

        applet().suspend();
        log.clear();
        QSet<quint32> again;
        QVERIFY(applet().restoreState(changedState(&again, Changing::EveryTaken)));
        QCOMPARE(rowsAfter(log, applet().windowTitle() + QStringLiteral(" load: ")), QStringList());
    }

    // A load into a connected window that sets board outputs names them in
    // its row, as they went, after what it did to the chip.
    void loadNamesTheBoardOutputsItSet_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("state");
        QTest::newRow("KXL40574 PWM1") << QStringLiteral("KXL40574") << QByteArray("PWM1L574:1\n");
        QTest::newRow("KXL40574 LEDCTRL2") << QStringLiteral("KXL40574") << QByteArray("LEDCTRL2L574:1\n");
        QTest::newRow("KXL40589 PWM2") << QStringLiteral("KXL40589") << QByteArray("PWM2L589:1\n");
        QTest::newRow("KXL40589 LEDCTRL1") << QStringLiteral("KXL40589") << QByteArray("LEDCTRL1L589:1\n");
        QTest::newRow("KXL40517 PWM") << QStringLiteral("KXL40517") << QByteArray("PWML517:1\n");
    }
    void loadNamesTheBoardOutputsItSet()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, state);
        QVERIFY(startApplet(key));
        QSignalSpy log(&applet(), &Applet::signal_log);
        QSignalSpy outputs(&applet(), &Applet::signal_outputSent);
        QVERIFY(applet().restoreState(state));
        QStringList set;
        for (const QList<QVariant> &output : std::as_const(outputs))
            if (!set.contains(output.at(0).toString()))
                set << output.at(0).toString();
        QVERIFY(!set.isEmpty());
        const QStringList rows = rowsAfter(log, applet().windowTitle() + QStringLiteral(" load: "));
        QCOMPARE(rows.size(), 1);
        const Row row = rowOf(rows.constFirst());
        QVERIFY2(row.strange.isEmpty() && row.ordered, qPrintable(rows.constFirst()));
        QCOMPARE(row.outputs, set);
    }

    // A load's own lines change what they change: after a pipe set of every
    // item of the window that takes one (the variables that stand for a
    // field, the figures, the settings), a load of the window's state from
    // before the sets gives them back, and its row names none of them as
    // put over what was loaded or set: a load has no set-up, and reads
    // nothing the chip did not take.
    void loadNamesNothingOfItsOwnAsPutOver_data() { families(); }
    void loadNamesNothingOfItsOwnAsPutOver()
    {
        QFETCH(QString, key);
        QVERIFY(startApplet(key));
        const QByteArray before = applet().saveState();
        int given = 0;
        for (const QString &name : applet().parameterNames()) {
            const ParameterEntry *entry = applet().parameter(name);
            if (entry->kind != ParameterEntry::VariableItem || entry->var->type() == Variable::String)
                continue;
            const double value = entry->var->value();
            for (const double other : { value + 1, value - 1 }) {
                if (applet().setFromOutside(name, other)) {
                    ++given;
                    break;
                }
            }
        }
        QVERIFY(given > 0);
        QSignalSpy log(&applet(), &Applet::signal_log);
        QVERIFY(applet().restoreState(before));
        const QStringList rows = rowsAfter(log, applet().windowTitle() + QStringLiteral(" load: "));
        QVERIFY(rows.size() <= 1);
        const Row row = rowOf(rows.value(0));
        QVERIFY2(row.strange.isEmpty() && row.ordered, qPrintable(rows.value(0)));
        QVERIFY2(row.replaced.isEmpty() && row.found.isEmpty(), qPrintable(rows.value(0)));
    }

    // A map chip that refuses every write, its words changed behind the
    // program: the resume's set-up reads them, puts its values in the
    // window and stops at its first write, which the chip refused. The row
    // names the refused fields and every other field the window holds
    // otherwise than the chip: what the set-up did not send, none of them
    // as written or for a Read to tell.
    void resumeStoppedByARefusedWriteNamesWhatDidNotGo_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString &key : ChipApplets::registeredKeys())
            if (const SimBoardFamily *board = SimBoardFamilies::find(key);
                board && dynamic_cast<SimMapChip *>(board->makeChip().get()))
                QTest::newRow(qPrintable(key)) << key;
    }
    void resumeStoppedByARefusedWriteNamesWhatDidNotGo()
    {
        QFETCH(QString, key);
        QVERIFY(startApplet(key));
        applet().suspend();
        auto *chip = dynamic_cast<SimMapChip *>(bench->chip.get());
        QVERIFY(chip);
        for (const quint32 address : addresses())
            chip->setReg(int(address), chip->reg(int(address)) ^ 0x2);
        chip->setRefuseWrites(true);
        const QMap<quint32, quint32> chipBefore = simWords();
        clearSeen();
        QSignalSpy log(&applet(), &Applet::signal_log);
        applet().resume();
        QCOMPARE(simWords(), chipBefore);
        const QStringList rows = rowsAfter(log, applet().windowTitle() + QStringLiteral(" resume: "));
        QCOMPARE(rows.size(), 1);
        const Row row = rowOf(rows.constFirst());
        rowHolds(row, {}, rows.constFirst());
        QVERIFY2(!row.refused.isEmpty(), qPrintable(rows.constFirst()));
        QVERIFY2(row.wrote.isEmpty(), qPrintable(rows.constFirst()));
        QVERIFY2(row.unread.isEmpty(), qPrintable(rows.constFirst()));
        // A refused write puts its address back to the chip's word, so
        // every field the window still holds otherwise than the chip, of
        // the words the set-up read, is one the set-up did not send, and
        // the row names it so.
        qsizetype otherwise = 0;
        for (const quint32 address : addresses()) {
            if (!writable(address) || modelWord(address) == simWord(address) || !applet().chipRecord().held(address))
                continue;
            const QMap<QString, uint> chipFields = fieldsOf(address, simWord(address));
            const QMap<QString, uint> modelFields = fieldsOf(address, modelWord(address));
            for (auto it = modelFields.cbegin(); it != modelFields.cend(); ++it) {
                if (chipFields.value(it.key()) == it.value() || isReport(it.key())
                    || it.key().contains(QLatin1String("[NA")))
                    continue;
                ++otherwise;
            }
        }
        QCOMPARE(row.totals.value(QStringLiteral("unsent")), otherwise);
    }

    // The chip's words read, the window suspended, a state loaded, the
    // chip's words changed behind the program (it lost power, or another
    // board sits there): the resume tells its writes over words not known,
    // and names as put over what was loaded only what the model shows now.
    void resumeTellsOnlyWhatHappened_data() { families(); }
    void resumeTellsOnlyWhatHappened()
    {
        QFETCH(QString, key);
        QVERIFY(startApplet(key));
        applet().suspend();
        QSet<quint32> named;
        const QMap<quint32, quint32> before = modelWords();
        QVERIFY(applet().restoreState(changedState(&named, Changing::EveryTaken)));
        const QSet<quint32> given = changedSince(before);
        // Behind the program: every word the chip holds other.
        for (const quint32 address : addresses()) {
            if (auto *word = dynamic_cast<SimWordChip *>(bench->chip.get()))
                word->setRegister(int(address), quint16(word->registerValue(int(address)) ^ 0x2));
            else
                dynamic_cast<SimFrameChip *>(bench->chip.get())
                    ->setReg(int(address), dynamic_cast<SimFrameChip *>(bench->chip.get())->reg(int(address)) ^ 0x2);
        }
        clearSeen();
        QSignalSpy log(&applet(), &Applet::signal_log);
        applet().resume();
        const QStringList rows = rowsAfter(log, applet().windowTitle() + QStringLiteral(" resume: "));
        QVERIFY(rows.size() <= 1);
        const QString line = rows.value(0);
        recordAgrees();
        const Row row = rowOf(line);
        rowHolds(row, given, line);
        // Over words not known: no word before is told.
        for (const Entry &entry : row.wrote)
            QVERIFY2(entry.before.isEmpty() && !entry.heldAlready, qPrintable(entry.name + u' ' + line));
    }

    // A state loaded while suspended, then a resume none of whose writes
    // reach the chip whole (each is damaged on the wire, so the chip keeps
    // its word and a read-back finds it): what the read-backs found is
    // told as a read's, and every value named as a read's find is the
    // chip's.
    void resumeWhoseWritesTheChipDidNotTakeCreditsTheReads_data() { families(); }
    void resumeWhoseWritesTheChipDidNotTakeCreditsTheReads()
    {
        QFETCH(QString, key);
        QVERIFY(startApplet(key));
        applet().suspend();
        QSet<quint32> named;
        const QMap<quint32, quint32> before = modelWords();
        QVERIFY(applet().restoreState(changedState(&named, Changing::EveryTaken)));
        const QSet<quint32> given = changedSince(before);
        damageWrites(std::nullopt);
        clearSeen();
        QSignalSpy log(&applet(), &Applet::signal_log);
        applet().resume();
        const QStringList rows = rowsAfter(log, applet().windowTitle() + QStringLiteral(" resume: "));
        QVERIFY(rows.size() <= 1);
        const Row row = rowOf(rows.value(0));
        rowHolds(row, given, rows.value(0));
    }

    // What the chip gave is no value loaded or set: every Read command run
    // through the pipe, then a suspend and a resume whose set-up writes over
    // words the Reads brought: the resume names nothing as put over what was
    // loaded or set.
    void readValuesAreNotGiven_data() { families(); }
    void readValuesAreNotGiven()
    {
        QFETCH(QString, key);
        QVERIFY(startApplet(key));
        AppletPipeTarget target;
        LocalServer server(&target);
        for (const QString &command : applet().functions()) {
            if (command.startsWith(QLatin1String("Read")))
                server.handleRequest("run\t" + (applet().objectName() + u'.' + command).toLatin1() + "\t");
        }
        applet().suspend();
        QSignalSpy log(&applet(), &Applet::signal_log);
        applet().resume();
        const QStringList rows = rowsAfter(log, applet().windowTitle() + QStringLiteral(" resume: "));
        QVERIFY(rows.size() <= 1);
        const Row row = rowOf(rows.value(0));
        QVERIFY2(row.replaced.isEmpty() && row.found.isEmpty(), qPrintable(rows.value(0)));
        QVERIFY2(row.strange.isEmpty(), qPrintable(rows.value(0)));
    }

    // An Import whose write the chip did not take (its read-back found the
    // chip's word): the Import's head row comes first, naming it as not
    // taken, and the board outputs its set-up set come last.
    void importHeadRowComesFirstWhenAWriteWasReadBack_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString &key : ChipApplets::registeredKeys())
            if (const SimBoardFamily *board = SimBoardFamilies::find(key);
                board && dynamic_cast<SimWordChip *>(board->makeChip().get()))
                QTest::newRow(qPrintable(key)) << key;
    }
    void importHeadRowComesFirstWhenAWriteWasReadBack()
    {
        QFETCH(QString, key);
        QVERIFY(startApplet(key));
        // The file gives the enables' register another word, which the
        // wire damages on its way to the chip.
        QString name;
        for (const quint32 address : addresses())
            if (writable(address) && applet().figureFields().deviceFilledFields(nameOf(address)).isEmpty()
                && applet().functions().contains(QStringLiteral("Write") + nameOf(address)))
                name = nameOf(address);
        QVERIFY(!name.isEmpty());
        QTemporaryDir folder;
        Register value(*applet().register_(name));
        value.setUInt(value.toUInt(true) ^ 1, true);
        const QByteArray file = RegisterConfigFile::line(name, value);
        QFile saved(folder.filePath(QStringLiteral("one.101")));
        QVERIFY(saved.open(QIODevice::WriteOnly) && saved.write(file) == file.size());
        saved.close();
        damageWrites(std::nullopt);
        QSignalSpy log(&applet(), &Applet::signal_log);
        AppletHelper helper(&applet(), QStringLiteral("help"));
        QVERIFY(helper.importFile(saved.fileName()));
        QStringList rows;
        for (const QList<QVariant> &row : std::as_const(log))
            if (row.at(0).toInt() == 0)
                rows << row.at(1).toString();
        const qsizetype head = rows.indexOf(QRegularExpression(QStringLiteral("^Import of one\\.101: .*")));
        QVERIFY2(head >= 0, qPrintable(rows.join(u'\n')));
        for (qsizetype i = 0; i < head; ++i)
            QVERIFY2(!rows.at(i).startsWith(QLatin1String("board outputs ")), qPrintable(rows.join(u'\n')));
        const qsizetype outputs = rows.indexOf(QRegularExpression(QStringLiteral("^board outputs .* set$")));
        QVERIFY2(outputs < 0 || outputs > head, qPrintable(rows.join(u'\n')));
    }

    // An Import into a window that is suspended or bound to no board
    // position: the file is taken, nothing goes to the board, the record
    // stays, and one row says so.
    void importIntoWindowNotConnected_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("unbound");
        QTest::addColumn<QString>("told");
        const QString suspended = QStringLiteral("taken while suspended: nothing went to the chip; at Connect the "
                                                 "resume tells what it keeps");
        const QString unbound = QStringLiteral("taken into a window bound to no board position: nothing went to a "
                                               "chip; it resumes once a scan finds its chip");
        for (const QString &key : ChipApplets::registeredKeys()) {
            QTest::newRow(qPrintable(key + QStringLiteral(" suspended"))) << key << false << suspended;
            QTest::newRow(qPrintable(key + QStringLiteral(" unbound"))) << key << true << unbound;
        }
    }
    void importIntoWindowNotConnected()
    {
        QFETCH(QString, key);
        QFETCH(bool, unbound);
        QFETCH(QString, told);
        QVERIFY(startApplet(key));
        if (unbound)
            QVERIFY(ChipApplets::setChannels(&applet(), 0, 0));
        else
            applet().suspend();
        QTemporaryDir folder;
        QByteArray file;
        QSet<quint32> given;
        for (const QByteArray &line : changedState(&given, Changing::EveryTaken).split('\n')) {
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
        const auto held = recorded();
        clearSeen();
        QSignalSpy log(&applet(), &Applet::signal_log);
        AppletHelper helper(&applet(), QStringLiteral("help"));
        QVERIFY(helper.importFile(saved.fileName()));
        QCOMPARE(bench->link.sim->receivedLines(), QList<QByteArray>());
        QCOMPARE(recorded(), held);
        QStringList rows;
        for (const QList<QVariant> &row : std::as_const(log))
            rows << row.at(1).toString();
        const QString head = QStringLiteral("Import of all.101: ");
        QCOMPARE(rows.filter(head), QStringList{head + told});
        // Nothing else but what the file gave that was not taken as it is.
        for (const QString &row : std::as_const(rows))
            QVERIFY2(row.startsWith(head) || row.contains(QLatin1String("taken with the operation idle"))
                         || row.contains(QLatin1String("passed over")),
                     qPrintable(row));
    }
};

QTEST_MAIN(TestChipAccounts)
#include "tst_chipaccounts.moc"
