// What a chip applet's resume does to values loaded or set before it, told
// in one log line: a workspace loaded while the applet is suspended (as
// Disconnect leaves it), then the resume that Connect runs, over every
// family on its simulated board; and a link blip on a KXL40537 set up by
// hand, whose automatic reconnection ends in a resume too.
#include "applet/ChipApplets.h"
#include "chips/ChipFamilies.h"
#include "chips/common/ChipApplet.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimFrameChip.h"
#include "tests/support/SimWordChip.h"

#include <QCheckBox>
#include <QDial>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

using FamilyBench = ChipBench<ChipApplet, SimSpiDevice>;

constexpr int Position = 6;

QString appletName(const QString &key)
{
    for (const ChipApplets::Variant &variant : ChipApplets::variants()) {
        if (key == QLatin1String(variant.key))
            return ChipApplets::objectName(variant, 0);
    }
    return {};
}

// The log lines the applet gave while the spy lived.
QStringList logged(const QSignalSpy &log)
{
    QStringList lines;
    for (const QList<QVariant> &line : log)
        lines << line.at(1).toString();
    return lines;
}

// The account the applet logged under the head ("<title> resume: "), its
// rows from the headed one to the end as one text, told apart by "; " (each
// row tells one thing whole). Empty when no row has the head.
QString accountOf(const QStringList &lines, const QString &head)
{
    QString text;
    bool in = false;
    for (const QString &line : lines) {
        if (line.startsWith(head) || line == head.trimmed()) {
            in = true;
            text = line.mid(head.size());
            continue;
        }
        if (!in)
            continue;
        if (text.isEmpty())
            text = line;
        else
            text += QStringLiteral("; ") + line;
    }
    return text;
}

} // namespace

class TestSuspendedLoad : public QObject
{
    Q_OBJECT

    std::unique_ptr<FamilyBench> bench;

    // The family's board at the position, its applet set up, bound,
    // resumed once and suspended again, as a Disconnect after a session
    // leaves it; the window is not built.
    ChipApplet &suspendedApplet(const QString &key)
    {
        const SimBoardFamily *board = SimBoardFamilies::find(key);
        [&] { QVERIFY2(board, qPrintable(key)); }();
        bench = std::make_unique<FamilyBench>(FamilyBench::Options{ board->chipChannel(Position), Position },
                                              board->makeChip());
        board->fill(*bench->eeprom);
        const bool started = bench->start(appletName(key), [key](ChipLink *link) {
            return qobject_cast<ChipApplet *>(ChipApplets::factory(key)(link));
        });
        [&] { QVERIFY(started); }();
        bench->applet->resume();
        bench->applet->suspend();
        bench->link.sim->clearReceived();
        return *bench->applet;
    }

    // A register's word in the chip, whatever its frame.
    std::optional<quint32> chipWord(quint32 address) const
    {
        if (auto *words = dynamic_cast<SimWordChip *>(bench->chip.get()))
            return words->registerValue(int(address));
        if (auto *frames = dynamic_cast<SimFrameChip *>(bench->chip.get()))
            return frames->reg(int(address));
        return std::nullopt;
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

    // Every family: a workspace that changes each register a Write command
    // writes (its bit 0; on a map chip, bit 0 of every address's first
    // field), loaded into the suspended applet, then the resume. The load
    // sends nothing and tells nothing; the resume tells, in rows that each
    // read whole, which loaded values wait for a Write first (given, never
    // sent, whatever the program knows of the chip's word), then what it
    // wrote (the chip's words before are not known after the link was
    // down), which values its set-up or, apart, its reads replaced in the
    // window, and the board outputs it set; the registers it names as
    // waiting are the ones it did not send.
    void resumeTellsWhatBecameOfTheLoad_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("told");  // after "<window title> resume: "

        // What each family's resume does today: the loaded registers or
        // fields no resume step writes or reads wait for a Write (a Read
        // would replace them), then what it wrote, what a default set-up or
        // a read replaced, and the board outputs.
        // The three KXL40516 packages resume alike, and so do the KXL40561's
        // two applets.
        const QString l516 = QStringLiteral(
            "REG06L517 waits for a Write, not sent to the chip; "
            "REG07L517 waits for a Write, not sent to the chip; "
            "it wrote to the chip REG00L517 0x3ff, REG01L517 0x5; "
            "it wrote to the chip REG02L517 0x1, REG03L517 0x2c; "
            "it wrote to the chip REG04L517 0x27, REG05L517 0x3; it wrote to the chip REG08L517 0x0; "
            "its set-up put its values over what was loaded or set: REG00L517 0x1 by 0x0; "
            "its set-up put its values over what was loaded or set: REG01L517 0x4 by 0x5; "
            "its set-up put its values over what was loaded or set: REG03L517 0x2d by 0x2c; "
            "its set-up put its values over what was loaded or set: REG04L517 0x26 by 0x27 and 2 more; "
            "board outputs DIO13, DIO26, DIO8, PWM2 set");
        const QString l561 = QStringLiteral(
            "SPI_MAPL561[NOP] waits for a Write, not sent to the chip; "
            "SPI_MAPL561[BST_FBFAIL_MASK] waits for a Write, not sent to the chip; "
            "SPI_MAPL561[THERMAL_WARNING_THR] waits for a Write, not sent to the chip; "
            "SPI_MAPL561[EEPROM_DATA_WRITE] and 1 more wait for a Write, not sent to the chip; "
            "a Write of addresses 0, 19, 26, 27, 29 sends them; "
            "it wrote to the chip SPI_MAPL561[BST1_VLIM_THR] 21; "
            "it wrote to the chip SPI_MAPL561[BST2_VLIM_THR] 21; "
            "it wrote to the chip SPI_MAPL561[BST_SRC] 1; it wrote to the chip SPI_MAPL561[BST1_EN] 0; "
            "its set-up put its values over what was loaded or set: SPI_MAPL561[BST1_VLIM_THR] 20 by 21; "
            "its set-up put its values over what was loaded or set: SPI_MAPL561[BST2_VLIM_THR] 20 by 21; "
            "its set-up put its values over what was loaded or set: SPI_MAPL561[BST_SRC] 0 by 1; "
            "its set-up put its values over what was loaded or set: SPI_MAPL561[BST1_EN] 1 by 0; "
            "board outputs DIO8, PWM2, PWM0, PWM1 set");
        const QMap<QString, QString> told = {
            { QStringLiteral("KXL40516"), l516 },
            { QStringLiteral("KXL40516CSTSSOP"), l516 },
            { QStringLiteral("KXL40516TSSOP"), l516 },
            { QStringLiteral("KXL40517"),
              QStringLiteral("REG02L517 waits for a Write, not sent to the chip; "
                              "REG06L517, REG07L517 wait for a Write, not sent to the chip; "
                              "REG08L517 waits for a Write, not sent to the chip; "
                              "it wrote to the chip REG00L517 0x3ff, REG01L517 0x205; "
                              "it wrote to the chip REG03L517 0x2c, REG04L517 0x27; it wrote to the chip REG05L517 0x7; "
                              "its set-up put its values over what was loaded or set: REG00L517 0x1 by 0x0; "
                              "its set-up put its values over what was loaded or set: REG01L517 0x204 by 0x205; "
                              "its set-up put its values over what was loaded or set: REG03L517 0x2d by 0x2c; "
                              "its set-up put its values over what was loaded or set: REG04L517 0x26 by 0x27 and 1 more; "
                              "board outputs DIO13, DIO26, DIO8, PWM2 set") },
            { QStringLiteral("KXL40531"),
              QStringLiteral("REG01L531 waits for a Write, not sent to the chip; "
                              "REG02L531, REG03L531 wait for a Write, not sent to the chip; "
                              "REG05L531, REG06L531 wait for a Write, not sent to the chip; "
                              "REG07L531 and 3 more wait for a Write, not sent to the chip; "
                              "it wrote to the chip REG00L531 0x3ff, REG04L531 0x1; "
                              "its set-up put its values over what was loaded or set: REG00L531 0x1 by 0x0; "
                              "board outputs DIO13, DIO26, PWM1, PWM0 set") },
            { QStringLiteral("KXL40531LC"),
              QStringLiteral("REG01L531 waits for a Write, not sent to the chip; "
                              "REG02L531, REG03L531 wait for a Write, not sent to the chip; "
                              "REG05L531, REG06L531 wait for a Write, not sent to the chip; "
                              "REG07L531 and 3 more wait for a Write, not sent to the chip; "
                              "it wrote to the chip REG00L531 0x3ff, REG04L531 0x1; "
                              "its set-up put its values over what was loaded or set: REG00L531 0x1 by 0x0; "
                              "board outputs DIO13, DIO26, PWM1, PWM0 set") },
            { QStringLiteral("KXL40537"),
              QStringLiteral("REG08L537 waits for a Write, not sent to the chip; "
                              "REG0BL537, REG0CL537 wait for a Write, not sent to the chip; "
                              "REG0DL537 waits for a Write, not sent to the chip; "
                              "it wrote to the chip REG00L537 0x3ff, REG01L537 0x195; "
                              "it wrote to the chip REG02L537 0x2b, REG03L537 0x1c0; "
                              "it wrote to the chip REG04L537 0x18, REG05L537 0x18; "
                              "it wrote to the chip REG06L537 0x3 and 3 more; "
                              "its set-up put its values over what was loaded or set: REG00L537 0x1 by 0x0; "
                              "its set-up put its values over what was loaded or set: REG01L537 0x194 by 0x195; "
                              "its set-up put its values over what was loaded or set: REG02L537 0x2a by 0x2b; "
                              "its set-up put its values over what was loaded or set: REG03L537 0x1c1 by 0x1c0 and 6 more; "
                              "board outputs TCWAVECH0OUT2, PWM0, PWM1 set") },
            { QStringLiteral("KXL40552"),
              QStringLiteral("REG00L552 waits for a Write, not sent to the chip; "
                              "REG01L552, REG02L552 wait for a Write, not sent to the chip; "
                              "REG03L552, REG04L552 wait for a Write, not sent to the chip; "
                              "REG05L552 and 5 more wait for a Write, not sent to the chip; "
                              "board outputs DIO13, DIO26, PWM1, PWM0 set") },
            { QStringLiteral("KXL40561"), l561 },
            { QStringLiteral("KXL40561 SEPIC"), l561 },
            { QStringLiteral("KXL40568"),
              QStringLiteral("SPI_MAPL568[NOP] waits for a Write, not sent to the chip; "
                              "SPI_MAPL568[BUCK1_SHORTLED_FMASK] waits for a Write, not sent to the chip; "
                              "SPI_MAPL568[BUCK2_SHORTLED_FMASK] waits for a Write, not sent to the chip; "
                              "SPI_MAPL568[THERMAL_WARNING_THR] and 3 more wait for a Write, not sent to the chip; "
                              "a Write of addresses 0, 4, 8, 26, 27, 29, 31 sends them; "
                              "it wrote to the chip SPI_MAPL568[BUCK1_EN] 1; "
                              "its set-up put its values over what was loaded or set: SPI_MAPL568[BUCK1_EN] 0 by 1; "
                              "a read put the chip's values over what was loaded or set: SPI_MAPL568[BUCK1_IAVG] 41 by 40; "
                              "a read put the chip's values over what was loaded or set: SPI_MAPL568[BUCK1_FREQ] 21 by 20; "
                              "a read put the chip's values over what was loaded or set: SPI_MAPL568[LEDCTRL1_MD] 1 by 0; "
                              "a read put the chip's values over what was loaded or set: SPI_MAPL568[BUCK2_IAVG] 41 by 40 and 2 more; "
                              "board outputs PWM1, PWM0 set") },
            { QStringLiteral("KXL40573"),
              QStringLiteral("REG00L573 waits for a Write, not sent to the chip; "
                              "REG02L573, REG03L573 wait for a Write, not sent to the chip; "
                              "REG06L573, REG07L573 wait for a Write, not sent to the chip; "
                              "REG0AL573 and 4 more wait for a Write, not sent to the chip; "
                              "it wrote to the chip REG01L573 0x1; board outputs DIO13, DIO26, PWM2, PWM0, PWM1 set") },
            { QStringLiteral("KXL40573LC"),
              QStringLiteral("REG00L573 waits for a Write, not sent to the chip; "
                              "REG02L573, REG03L573 wait for a Write, not sent to the chip; "
                              "REG06L573, REG07L573 wait for a Write, not sent to the chip; "
                              "REG0AL573 and 4 more wait for a Write, not sent to the chip; "
                              "it wrote to the chip REG01L573 0x1; board outputs DIO13, DIO26, PWM2, PWM0, PWM1 set") },
            { QStringLiteral("KXL40574"),
              QStringLiteral("SPI_MAPL574[NOP] waits for a Write, not sent to the chip; "
                              "SPI_MAPL574[BUCK1_SHORTLED_FMASK] waits for a Write, not sent to the chip; "
                              "SPI_MAPL574[BUCK2_SHORTLED_FMASK] waits for a Write, not sent to the chip; "
                              "SPI_MAPL574[BUCK3_SHORTLED_FMASK] and 4 more wait for a Write, not sent to the chip; "
                              "a Write of addresses 0, 4, 8, 12, 26, 27, 29, 31 sends them; "
                              "it wrote to the chip SPI_MAPL574[BUCK1_EN] 1; "
                              "its set-up put its values over what was loaded or set: SPI_MAPL574[BUCK1_EN] 0 by 1; "
                              "a read put the chip's values over what was loaded or set: SPI_MAPL574[BUCK1_IAVG] 41 by 40; "
                              "a read put the chip's values over what was loaded or set: SPI_MAPL574[BUCK1_FREQ] 21 by 20; "
                              "a read put the chip's values over what was loaded or set: SPI_MAPL574[LEDCTRL1_MD] 1 by 0; "
                              "a read put the chip's values over what was loaded or set: SPI_MAPL574[BUCK2_IAVG] 41 by 40 and 5 more; "
                              "board outputs PWM1, PWM0, PWM2 set") },
            { QStringLiteral("KXL40589"),
              QStringLiteral("SPI_MAPL589[NOP] waits for a Write, not sent to the chip; "
                              "SPI_MAPL589[BUCK1_SHORTLED_FMASK] waits for a Write, not sent to the chip; "
                              "SPI_MAPL589[BUCK2_SHORTLED_FMASK] waits for a Write, not sent to the chip; "
                              "SPI_MAPL589[THERMAL_WARNING_THR] and 3 more wait for a Write, not sent to the chip; "
                              "a Write of addresses 0, 4, 8, 26, 27, 29, 31 sends them; "
                              "it wrote to the chip SPI_MAPL589[BUCK1_EN] 1; "
                              "it wrote to the chip SPI_MAPL589[BST1_VLIM_THR] 21; "
                              "it wrote to the chip SPI_MAPL589[BST2_VLIM_THR] 21; "
                              "it wrote to the chip SPI_MAPL589[BST_SRC] 1 and 1 more; "
                              "its set-up put its values over what was loaded or set: SPI_MAPL589[BUCK1_EN] 0 by 1; "
                              "its set-up put its values over what was loaded or set: SPI_MAPL589[BST1_VLIM_THR] 20 by 21; "
                              "its set-up put its values over what was loaded or set: SPI_MAPL589[BST2_VLIM_THR] 20 by 21; "
                              "its set-up put its values over what was loaded or set: SPI_MAPL589[BST_SRC] 0 by 1 and 1 more; "
                              "a read put the chip's values over what was loaded or set: SPI_MAPL589[BUCK1_IAVG] 101 by 100; "
                              "a read put the chip's values over what was loaded or set: SPI_MAPL589[BUCK1_FREQ] 21 by 20; "
                              "a read put the chip's values over what was loaded or set: SPI_MAPL589[LEDCTRL1_MD] 1 by 0; "
                              "a read put the chip's values over what was loaded or set: SPI_MAPL589[BUCK2_IAVG] 101 by 100 and 2 more; "
                              "board outputs DIO8, PWM2, PWM0, PWM1 set") },
        };
        for (const QString &key : ChipApplets::registeredKeys())
            QTest::newRow(qPrintable(key)) << key << told.value(key);
    }
    void resumeTellsWhatBecameOfTheLoad()
    {
        QFETCH(QString, key);
        QFETCH(QString, told);
        ChipApplet &applet = suspendedApplet(key);
        if (QTest::currentTestFailed())
            return;
        QByteArray state;
        for (const QString &name : applet.parameterNames()) {
            const ParameterEntry *entry = applet.parameter(name);
            if (entry->kind != ParameterEntry::RegisterItem || entry->reg->isReadOnly())
                continue;
            const bool map = name.startsWith(QLatin1String("SPI_MAP"));
            if (!map && !applet.functions().contains(QStringLiteral("Write") + name))
                continue;
            Register copy(*entry->reg);
            for (int bit = 0; bit < copy.size(); bit += map ? 21 : copy.size())
                copy.setBit(bit, !copy.bit(bit));
            state += name.toLatin1() + ":0b" + copy.toBinary(true) + '\n';
        }
        QVERIFY(!state.isEmpty());
        QSignalSpy log(&applet, &Applet::signal_log);
        QVERIFY(applet.restoreState(state));
        // A line with an operation code is taken with the operation idle,
        // and that is told; nothing else is.
        QCOMPARE(logged(log).filter(QStringLiteral("would start an operation of the chip")), logged(log));
        log.clear();
        QCOMPARE(bench->link.sim->receivedLines(), QList<QByteArray>());

        QSignalSpy sent(&applet, &Applet::signal_registerSent);
        applet.resume();
        const QStringList lines = logged(log);
        const QString head = applet.windowTitle() + QStringLiteral(" resume: ");
        QCOMPARE(accountOf(lines, head), told);
        QCOMPARE(std::count_if(lines.cbegin(), lines.cend(),
                               [&head](const QString &line) { return line.startsWith(head) || line == head.trimmed(); }),
                 1);
        // The registers named as waiting went nowhere in the resume, and no
        // row advises a Read over what was loaded.
        QVERIFY2(!told.contains(QLatin1String("a Read tells")), qPrintable(told));
        static const QRegularExpression waitingPart(QStringLiteral("(?:^|; )([^;]*) waits? for a Write"));
        QStringList waiting;
        for (QRegularExpressionMatchIterator it = waitingPart.globalMatch(told); it.hasNext();)
            waiting += it.next().captured(1).split(QStringLiteral(", "));
        for (const QList<QVariant> &reg : std::as_const(sent))
            QVERIFY2(!waiting.contains(reg.at(0).toString()), qPrintable(reg.at(0).toString()));
    }

    // The resumes a user meets: the KXL40531 writes only its enables at a
    // resume, so its loaded threshold waits for a Write while the chip keeps
    // its own (the program does not know it: a Read would replace what was
    // loaded), and an enable loaded switches its channel on; the KXL40537's
    // default set-up puts 40 V over a loaded 34.5 V; the KXL40589's map read
    // puts the chip's average code 150 over a loaded 60, told as the chip's
    // and the five addresses it then wrote as the window held them named.
    // Each names the board outputs its set-up set.
    void resumeTellsWhatItDidToTheLoad_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QString>("told");  // after the window's title

        QTest::newRow("KXL40531 writes its enables as they were") << "KXL40531" << QByteArray("REG01L531:200\n")
            << " resume: REG01L531 waits for a Write, not sent to the chip; "
               "it wrote to the chip REG00L531 0x3ff, REG04L531 0x0; board outputs DIO13, DIO26, PWM1, PWM0 set";
        QTest::newRow("KXL40531 switches a channel on") << "KXL40531" << QByteArray("REG04L531:2\n")
            << " resume: it wrote to the chip REG00L531 0x3ff; it wrote to the chip REG04L531 0x2; "
               "board outputs DIO13, DIO26, PWM1, PWM0 set";
        QTest::newRow("KXL40537 sets its booster up")
            << "KXL40537" << QByteArray("BoostVoltageL537:34.500000\n")
            << " resume: it wrote to the chip REG00L537 0x3ff; "
               "it wrote to the chip REG01L537 0x195, REG02L537 0x2b; "
               "it wrote to the chip REG03L537 0x1c0, REG04L537 0x18; "
               "it wrote to the chip REG05L537 0x18 and 4 more; "
               "its set-up put its values over what was loaded or set: BoostVoltageL537 34.5 by 40; "
               "board outputs TCWAVECH0OUT2, PWM0, PWM1 set";
        QTest::newRow("KXL40589 reads its map")
            << "KXL40589" << QByteArray() // the model's map with 60 in its place
            << " resume: it wrote to the chip the window's words of address 13; "
               "it wrote to the chip the window's words of addresses 14, 15; "
               "it wrote to the chip the window's words of addresses 17, 18; "
               "a read put the chip's values over what was loaded or set: SPI_MAPL589[BUCK1_IAVG] 60 by 150; "
               "board outputs DIO8, PWM2, PWM0, PWM1 set";
    }
    void resumeTellsWhatItDidToTheLoad()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, state);
        QFETCH(QString, told);
        ChipApplet &applet = suspendedApplet(key);
        if (QTest::currentTestFailed())
            return;
        if (key == QLatin1String("KXL40589")) {
            // The chip holds 150; the state is the map with 60 in its place.
            auto *frames = dynamic_cast<SimFrameChip *>(bench->chip.get());
            QVERIFY(frames);
            frames->setReg(1, (frames->reg(1) & ~0xFFu) | 150u);
            Register map(*applet.register_(QStringLiteral("SPI_MAPL589")));
            QVERIFY(map.setValue(QStringLiteral("SPI_MAPL589[BUCK1_IAVG]"), 60));
            state = "SPI_MAPL589:0b" + map.toBinary(true) + '\n';
        }
        const std::optional<quint32> threshold = chipWord(1);
        QSignalSpy log(&applet, &Applet::signal_log);
        QVERIFY(applet.restoreState(state));
        QCOMPARE(logged(log), QStringList());
        QCOMPARE(bench->link.sim->receivedLines(), QList<QByteArray>());
        applet.resume();
        const QStringList lines = logged(log);
        const QString resumed = applet.windowTitle() + QStringLiteral(" has been resumed");
        QVERIFY2(lines.contains(resumed), qPrintable(lines.join(u'\n')));
        const QStringList after = lines.mid(lines.indexOf(resumed) + 1);
        QVERIFY2(!after.isEmpty() && after.constFirst().startsWith(applet.windowTitle() + QStringLiteral(" resume:")),
                 qPrintable(after.join(u'\n')));
        QCOMPARE(QStringLiteral(" resume: ") + accountOf(after, applet.windowTitle() + QStringLiteral(" resume: ")), told);
        // The enable loaded went to the chip, as the line says.
        if (state.startsWith("REG04L531"))
            QCOMPARE(chipWord(4), std::optional<quint32>(2));
        if (state.startsWith("REG01L531")) {
            QCOMPARE(chipWord(1), threshold);
            QCOMPARE(applet.get(QStringLiteral("REG01L531[]")).toUInt(), 200u);
        }
    }

    // A link blip on a KXL40537 set up by hand (the booster dial turned, a
    // channel switched off, each written at once): the automatic
    // reconnection ends in a resume whose default set-up puts its values
    // back, and its line tells which, the dial's voltage as it shows it.
    void reconnectionTellsWhatItPutOverHandSettings()
    {
        ChipApplet &applet = suspendedApplet(QStringLiteral("KXL40537"));
        if (QTest::currentTestFailed())
            return;
        applet.resume();
        applet.ensureWindow();
        auto *dial = applet.findChild<QDial *>(QStringLiteral("dialBoostVoltage"));
        auto *channel = applet.findChild<QCheckBox *>(QStringLiteral("cbBUCKEN1"));
        QVERIFY(dial && channel);
        QVERIFY(channel->isChecked());
        const int code = dial->value() - 10;
        dial->setSliderDown(true);
        dial->setValue(code);
        dial->setSliderDown(false);
        channel->click();
        QCOMPARE(applet.get(QStringLiteral("REG03L537[6:0]")).toInt(), code);
        QCOMPARE(applet.get(QStringLiteral("REG06L537[1]")).toInt(), 0);
        const QString handBooster = QString::number(applet.get(QStringLiteral("REG03L537[]")).toUInt(), 16);
        // The dial shows the voltage it set, as the user turned it.
        const QString handVoltage = QString::number(applet.get(QStringLiteral("BoostVoltageL537")).toDouble(), 'f', 2);

        QSignalSpy log(&applet, &Applet::signal_log);
        applet.resume();
        // The set-up's booster word: setpoint 64, limit threshold 3.
        QCOMPARE(logged(log).constFirst(), applet.windowTitle() + QStringLiteral(" has been resumed"));
        QCOMPARE(accountOf(logged(log), applet.windowTitle() + QStringLiteral(" resume: ")),
                 QStringLiteral("it wrote to the chip REG00L537 0x3ff; it wrote to the chip REG01L537 0x195, REG02L537 0x2b; "
                                "it wrote to the chip REG03L537 0x1c0, REG04L537 0x18; "
                                "it wrote to the chip REG05L537 0x18 and 4 more; "
                                "its set-up put its values over what was loaded or set: REG03L537 0x%1 by 0x1c0; "
                                "its set-up put its values over what was loaded or set: REG06L537 0x1 by 0x3; "
                                "its set-up put its values over what was loaded or set: BoostVoltageL537 %2 by 40.00; "
                                "board outputs TCWAVECH0OUT2, PWM0, PWM1 set")
                     .arg(handBooster, handVoltage));
    }
};

QTEST_MAIN(TestSuspendedLoad)
#include "tst_suspendedload.moc"
