// Every operation a chip family declares (a field whose code the chip acts
// on: an OTP zap, an internal-EEPROM program or read code), told from its
// effect on every road that can send it, against simulated chips that keep
// or clear their code, refuse it, lose its reply, or fail the programming:
// - an acting code is done only when its effect says so (the OTP fail flag
//   and the OTP read back; the busy flag, the write-fail flag and the cell
//   read back), failed when the effect says so, and not known (false, with
//   a row saying so) when the effect cannot be read; never "programmed" or
//   "written" from the frame alone, never "not sent" or "not taken" once it
//   went out;
// - the OTP is zapped once, a cell programmed once;
// - once the code went, the model holds the idle code; a Read that brings
//   an acting code back (the chip keeps its last code) stores it idle, so
//   the next Write programs nothing;
// - a state code (the internal EEPROM's open and pre-write codes) stays in
//   the model as the chip holds it after a Write, and the next Write sends
//   it again.
// The families walked are those whose applet declares an operation field.
#include "applet/ChipApplets.h"
#include "chips/ChipFamilies.h"
#include "model/Register.h"
#include "tests/chips/RecordBench.h"
#include "tests/support/SimFrameChip.h"
#include "tests/support/SimMapChip.h"
#include "tests/support/SimWordChip.h"
#include "tests/support/Watchdog.h"

#include <QLoggingCategory>
#include <QtTest>

#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

// What the chip does with the acting code.
enum class Chip { Keeps, Clears, Refuses, ReplyLost, FailsProgramming, EffectUnread };

const QList<QPair<const char *, Chip>> &chips()
{
    static const QList<QPair<const char *, Chip>> all = {
        { "chip keeps the code", Chip::Keeps },
        { "chip clears the code", Chip::Clears },
        { "chip refuses the frame", Chip::Refuses },
        { "reply lost", Chip::ReplyLost },
        { "programming fails", Chip::FailsProgramming },
        { "reply and effect lost", Chip::EffectUnread },
    };
    return all;
}

} // namespace

Q_DECLARE_METATYPE(Chip)

class TestOperationOutcomes : public QObject, private RecordBench
{
    Q_OBJECT

    QList<QPair<int, QString>> rows;

    bool start(const QString &key)
    {
        if (!startApplet(key))
            return false;
        rows.clear();
        connect(&applet(), &Applet::signal_log, this,
                [this](int level, const QString &text) { rows.append({ level, text }); });
        return true;
    }
    QString rowsText() const { return RecordBench::rowsText(rows); }
    qsizetype rowsWith(const QString &text, std::optional<int> level = std::nullopt) const
    {
        return RecordBench::rowsWith(rows, text, level);
    }

    SimMapChip *mapChip() const { return dynamic_cast<SimMapChip *>(bench->chip.get()); }

    bool runCommand(const QString &name, const QString &argument = {})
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
    uint modelCode(const ChipApplet::OperationField &operation) const
    {
        return applet().register_(operation.registerName)->value(operation.field);
    }

    // The one operation the family declares, with the roads that send it.
    static const ChipApplet::OperationField *declared(const ChipApplet &applet)
    {
        return applet.operations().isEmpty() ? nullptr : &applet.operations().first();
    }

    // The words written to the address, in order.
    QList<quint32> written(quint32 address) const
    {
        QList<quint32> all;
        for (const QByteArray &frame : bench->chip->frames()) {
            if (bench->chip->writtenAddress(frame) != std::optional<quint32>(address))
                continue;
            if (frame.size() == 2)
                all.append(((quint8(frame.at(0)) << 8) | quint8(frame.at(1))) & 0x3FF);
            else
                all.append(((quint32(quint8(frame.at(0))) << 24 | quint32(quint8(frame.at(1))) << 16
                             | quint32(quint8(frame.at(2))) << 8 | quint8(frame.at(3)))
                            >> 4)
                           & 0x1FFFFF);
        }
        return all;
    }

    // The rows an operation's outcome never gets once its code went out (a
    // list that stopped at it names the addresses after it as not sent: no
    // row of the operation's).
    void neverToldUnsent(QStringList &wrong) const
    {
        for (const char *text : { "could not be sent", "not sent", "not taken" }) {
            const auto of = std::count_if(rows.cbegin(), rows.cend(), [text](const auto &row) {
                return row.second.contains(QLatin1String(text)) && !row.second.contains(QLatin1String("the list stopped"));
            });
            if (of > 0)
                wrong.append(QStringLiteral("a row says \"%1\"").arg(QLatin1String(text)));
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

    // --- the OTP zap of the 16-bit families --------------------------------------

    void otpZap_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("road");
        QTest::addColumn<Chip>("chip");
        for (const QString &key : ChipApplets::registeredKeys()) {
            if (!start(key))
                continue;
            const bool zaps = declared(applet()) && words() && wordChip() && wordChip()->otpLayout();
            bench.reset();
            if (!zaps)
                continue;
            for (const char *road : { "OTPZap", "Write" })
                for (const auto &[name, chip] : chips())
                    QTest::addRow("%s, %s, %s", qPrintable(key), road, name) << key << QString::fromLatin1(road) << chip;
        }
    }
    void otpZap()
    {
        QFETCH(QString, key);
        QFETCH(QString, road);
        QFETCH(Chip, chip);
        const Watchdog watchdog(30s, "an OTP zap");
        QVERIFY(start(key));
        const ChipApplet::OperationField operation = *declared(applet());
        SimWordChip &sim = *wordChip();
        const SimWordChip::Otp otp = *sim.otpLayout();
        const quint32 control = quint32(otp.controlAddress);
        QCOMPARE(nameOf(control), operation.registerName);
        const auto isZap = [control, otp](const QByteArray &frame) {
            if (frame.size() != 2)
                return false;
            const quint16 word = quint16((quint8(frame.at(0)) << 8) | quint8(frame.at(1)));
            return (word & 0x8000) && ((word >> 11) & 0xF) == control
                   && ((word >> otp.operationShift) & 3) == quint16(otp.zapCode);
        };
        sim.setClearsOperations(chip == Chip::Clears);
        if (chip == Chip::FailsProgramming)
            sim.setOtpBehaviour(SimWordChip::OtpBehaviour::FailFlag);
        if (chip == Chip::Refuses)
            sim.corruptWhere(isZap);
        // Once the zap went, nothing read tells its effect: not the fail
        // flag, nor the OTP words.
        auto zapped = std::make_shared<bool>(false);
        if (chip == Chip::ReplyLost || chip == Chip::EffectUnread)
            sim.loseRepliesWhere([=](const QByteArray &frame) {
                if (isZap(frame))
                    return *zapped = true;
                return chip == Chip::EffectUnread && *zapped
                       && (readsAddress(frame, quint32(otp.failAddress)) || readsAddress(frame, quint32(otp.dataAddress)));
            });

        bool answer = false;
        if (road == QLatin1String("Write")) {
            QVERIFY(setItem(operation.registerName + operation.field, uint(otp.zapCode)));
            clearSeen();
            rows.clear();
            answer = runCommand(QStringLiteral("Write") + operation.registerName);
        } else {
            clearSeen();
            rows.clear();
            answer = runCommand(QStringLiteral("OTPZap"));
        }
        sim.corruptWhere(nullptr);
        sim.loseRepliesWhere(nullptr);

        QStringList wrong;
        const auto expect = [&wrong](bool holds, const QString &what) {
            if (!holds)
                wrong.append(what);
        };
        // The zap went out once (a frame damaged on the wire arrives with
        // its lowest bit flipped).
        qsizetype zapFrames = 0;
        for (QByteArray frame : sim.frames()) {
            if (chip == Chip::Refuses && frame.size() == 2)
                frame[1] = char(frame.at(1) ^ 1);
            zapFrames += isZap(frame);
        }
        expect(zapFrames == 1, QStringLiteral("the zap went out %1 times").arg(zapFrames));
        const bool done = chip == Chip::Keeps || chip == Chip::Clears || chip == Chip::ReplyLost;
        const bool failed = chip == Chip::Refuses || chip == Chip::FailsProgramming;
        expect(sim.zaps() == (chip == Chip::Refuses ? 0 : 1), QStringLiteral("the chip zapped %1 times").arg(sim.zaps()));
        expect(answer == done, QStringLiteral("answers %1").arg(answer));
        const qsizetype programmed = rowsWith(QStringLiteral(": programmed"));
        const qsizetype failedRows = rowsWith(QStringLiteral(": failed"), -1);
        const qsizetype unknownRows = rowsWith(QStringLiteral("not known"), -1);
        if (done)
            expect(programmed == 1 && failedRows == 0, QStringLiteral("not told programmed once"));
        else if (failed)
            expect(programmed == 0 && failedRows == 1, QStringLiteral("not told failed"));
        else
            expect(programmed == 0 && failedRows == 0 && unknownRows > 0, QStringLiteral("not told not known"));
        if (chip != Chip::Refuses)
            neverToldUnsent(wrong);
        expect(modelCode(operation) == operation.idle,
               QStringLiteral("the model's code is %1, not idle").arg(modelCode(operation)));
        if (done)
            expect(sim.otpImage() == (words()->otpImage() & ((quint64(1) << 40) - 1)), QStringLiteral("the OTP differs"));

        // No later Write zaps again.
        clearSeen();
        runCommand(QStringLiteral("Write") + operation.registerName);
        runCommand(QStringLiteral("WriteCRALL"));
        expect(sim.zaps() == (chip == Chip::Refuses ? 0 : 1), QStringLiteral("a later Write zapped again"));
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1, %2, %3: %4\nrows:\n%5")
                                                 .arg(key, road, QLatin1String(QTest::currentDataTag()),
                                                      wrong.join(QStringLiteral("; ")), rowsText())));
    }

    // --- the map chips' internal-EEPROM control -----------------------------------

    void programCode_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("road");
        QTest::addColumn<Chip>("chip");
        for (const QString &key : ChipApplets::registeredKeys()) {
            if (!start(key))
                continue;
            const bool eeprom = declared(applet()) && map() && mapChip();
            bench.reset();
            if (!eeprom)
                continue;
            for (const char *road : { "Write list", "Write" })
                for (const auto &[name, chip] : chips())
                    QTest::addRow("%s, %s, %s", qPrintable(key), road, name) << key << QString::fromLatin1(road) << chip;
        }
    }
    void programCode()
    {
        QFETCH(QString, key);
        QFETCH(QString, road);
        QFETCH(Chip, chip);
        const Watchdog watchdog(30s, "a programming of the internal EEPROM");
        QVERIFY(start(key));
        const ChipApplet::OperationField operation = *declared(applet());
        SimMapChip &sim = *mapChip();
        const SimMapChip::Family family = sim.family();
        const quint32 control = quint32(family.controlAddress);
        const QString mapName = map()->mapRegister().name();
        QCOMPARE(operation.registerName, mapName);
        const int cell = 10;
        // The chip holds a data word the cell does not hold yet, so that
        // the cell read back tells whether it was programmed.
        QVERIFY(setItem(mapName + QStringLiteral("[EEPROM_DATA_WRITE]"), 0x1234u));
        QVERIFY(runCommand(QStringLiteral("Write"), QString::number(family.dataWriteAddress)));
        QVERIFY(sim.cell(cell) != 0x1234u);
        QVERIFY(setItem(mapName + QStringLiteral("[EEPROM_ADDRESS]"), uint(cell)));
        QVERIFY(setItem(mapName + operation.field, uint(family.programCode)));
        const auto isProgram = [control, family](const QByteArray &frame) {
            return frame.size() == 4 && (quint8(frame.at(0)) & 0x80) && ((quint8(frame.at(0)) >> 1) & 63) == control
                   && ((quint8(frame.at(3)) >> 4) & 0xF) == family.programCode;
        };
        sim.setClearsOperationCode(chip == Chip::Clears);
        sim.setWriteFail(chip == Chip::FailsProgramming);
        if (chip == Chip::Refuses)
            sim.corruptWhere(isProgram);
        // Once the code went, nothing read tells its effect: not the
        // status, nor the cell.
        auto sent = std::make_shared<bool>(false);
        if (chip == Chip::ReplyLost || chip == Chip::EffectUnread)
            sim.loseRepliesWhere([=](const QByteArray &frame) {
                if (isProgram(frame))
                    return *sent = true;
                return chip == Chip::EffectUnread && *sent
                       && (readsAddress(frame, quint32(family.statusAddress))
                           || readsAddress(frame, quint32(family.dataReadAddress)));
            });
        clearSeen();
        rows.clear();
        // A Write of the control address alone, or of a list with a
        // setting address after it.
        const bool answer = runCommand(QStringLiteral("Write"), road == QLatin1String("Write")
                                                                    ? QString::number(control)
                                                                    : QStringLiteral("%1;1").arg(control));
        sim.corruptWhere(nullptr);
        sim.loseRepliesWhere(nullptr);
        sim.setWriteFail(false);

        QStringList wrong;
        const auto expect = [&wrong](bool holds, const QString &what) {
            if (!holds)
                wrong.append(what);
        };
        const bool done = chip == Chip::Keeps || chip == Chip::Clears || chip == Chip::ReplyLost;
        const bool failed = chip == Chip::Refuses || chip == Chip::FailsProgramming;
        const QList<int> programmings = sim.programmed();
        expect(programmings == (chip == Chip::Refuses ? QList<int>() : QList<int>{ cell }),
               QStringLiteral("the cells programmed: %1").arg(programmings.size()));
        expect(answer == done, QStringLiteral("answers %1").arg(answer));
        const qsizetype written = rowsWith(QStringLiteral("internal EEPROM was written"));
        if (!done)
            expect(written == 0, QStringLiteral("told written though the effect did not say so"));
        if (failed)
            expect(rowsWith(QStringLiteral("not known"), -1) == 0, QStringLiteral("told not known though it failed"));
        if (chip == Chip::EffectUnread)
            expect(rowsWith(QStringLiteral("not known"), -1) > 0, QStringLiteral("not told not known"));
        if (done)
            expect(rowsWith(QStringLiteral("not known"), -1) == 0 && rowsWith(QStringLiteral("failed"), -1) == 0,
                   QStringLiteral("a failure or not-known row though the effect says done"));
        if (chip != Chip::Refuses)
            neverToldUnsent(wrong);
        // The list goes on only where it was done.
        if (road == QLatin1String("Write list"))
            expect(written == 0 || done, QStringLiteral("told written"));
        expect(modelCode(operation) == operation.idle,
               QStringLiteral("the model's code is %1, not idle").arg(modelCode(operation)));

        // A Read of the control address brings back what the chip holds (the
        // last code, where the chip keeps it): an acting code is stored
        // idle, and the next Write programs nothing.
        clearSeen();
        runCommand(QStringLiteral("Read"), QString::number(control));
        expect(modelCode(operation) == operation.idle,
               QStringLiteral("a Read brought the code %1 back into the model").arg(modelCode(operation)));
        runCommand(QStringLiteral("Write"), QString::number(control));
        expect(sim.programmed() == programmings, QStringLiteral("a later Write programmed again"));
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1, %2, %3: %4\nrows:\n%5")
                                                 .arg(key, road, QLatin1String(QTest::currentDataTag()),
                                                      wrong.join(QStringLiteral("; ")), rowsText())));
    }

    // A state code (the internal EEPROM opened, or ready for a cell's data)
    // is what the chip holds after a Write: the model keeps it, and the next
    // Write sends it again.
    void stateCodeStays_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<uint>("code");
        for (const QString &key : ChipApplets::registeredKeys()) {
            if (!start(key))
                continue;
            const bool eeprom = declared(applet()) && map() && mapChip();
            bench.reset();
            if (!eeprom)
                continue;
            QTest::addRow("%s, open", qPrintable(key)) << key << 0x8u;
            QTest::addRow("%s, pre-write", qPrintable(key)) << key << 0xEu;
        }
    }
    void stateCodeStays()
    {
        QFETCH(QString, key);
        QFETCH(uint, code);
        QVERIFY(start(key));
        const ChipApplet::OperationField operation = *declared(applet());
        const quint32 control = quint32(mapChip()->family().controlAddress);
        QVERIFY(setItem(operation.registerName + operation.field, code));
        clearSeen();
        QVERIFY(runCommand(QStringLiteral("Write"), QString::number(control)));
        QCOMPARE(mapChip()->reg(int(control)) & 0xF, code);
        QCOMPARE(modelCode(operation), code);
        QVERIFY(runCommand(QStringLiteral("Write"), QString::number(control)));
        QList<uint> codes;
        for (const quint32 word : written(control))
            codes.append(word & 0xF);
        QCOMPARE(codes, QList<uint>({ code, code }));
        QVERIFY(mapChip()->programmed().isEmpty());
    }

    // --- the KXL40573's internal-EEPROM codes ----------------------------------------

    // A code of the declared field sent by a register's Write whose reply is
    // lost: the read of the register cannot tell whether the chip acted, so
    // the outcome is not known (false, and a row says so), never told as a
    // plain write whose chip holds the word sent; the model's code is idle.
    void frameOperationReplyLost_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString &key : ChipApplets::registeredKeys()) {
            if (!start(key))
                continue;
            const bool frame = declared(applet()) && frames() && !map();
            bench.reset();
            if (frame)
                QTest::newRow(qPrintable(key)) << key;
        }
    }
    void frameOperationReplyLost()
    {
        QFETCH(QString, key);
        QVERIFY(start(key));
        const ChipApplet::OperationField operation = *declared(applet());
        const int address = addressOf(operation.registerName);
        QVERIFY(address > 0);
        // The internal EEPROM's program code.
        const uint code = 0xA;
        QVERIFY(setItem(operation.registerName + operation.field, code));
        SimSpiDevice *chip = bench->chip.get();
        chip->loseRepliesWhere([chip, address](const QByteArray &frame) {
            return chip->writtenAddress(frame) == std::optional<quint32>(quint32(address));
        });
        clearSeen();
        rows.clear();
        const bool answer = runCommand(QStringLiteral("Write") + operation.registerName);
        chip->loseRepliesWhere(nullptr);
        QStringList wrong;
        if (written(quint32(address)).size() != 1)
            wrong << QStringLiteral("the code went %1 times").arg(written(quint32(address)).size());
        if (answer)
            wrong << QStringLiteral("answers true");
        if (rowsWith(QStringLiteral("the chip holds the word sent")) > 0)
            wrong << QStringLiteral("told as a plain write the chip took");
        if (rowsWith(QStringLiteral("not known"), -1) == 0)
            wrong << QStringLiteral("no row says the outcome is not known");
        if (modelCode(operation) != operation.idle)
            wrong << QStringLiteral("the model's code is %1, not idle").arg(modelCode(operation));
        neverToldUnsent(wrong);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1: %2\nrows:\n%3").arg(key, wrong.join(QStringLiteral("; ")), rowsText())));
    }
};

QTEST_MAIN(TestOperationOutcomes)
#include "tst_operationoutcomes.moc"
