// The auto-addressing tool against a chain of simulated pixel devices that
// wait for their addresses, driving the real Configuration applet on the
// real board link: the frames of a row, the operator prompts, the retries,
// the row checks and the addresses it reports.
#include "model/Register.h"
#include "model/Variable.h"
#include "pixelbus/AutoAddressing.h"
#include "link/PixelBusTables.h"
#include "tests/pixelbus/PixelToolBench.h"
#include "tests/pixelbus/ScriptedPrompts.h"
#include "tests/support/Watchdog.h"
#include "ui_AutoAddressing.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

using Table = QList<QStringList>;
using Addresses = QList<int>;

// A frame's command identifier and slave address.
int commandOf(const QByteArray &frame) { return SimPixelChain::header(frame).id; }
int slaveOf(const QByteArray &frame) { return SimPixelChain::header(frame).slave; }

constexpr int AutoAddressingCommand = 4;
constexpr int AssignCommand = 5;
constexpr int OpModeCommand = 6;
constexpr int QvlModeCommand = 7;
constexpr int ChangeModeCommand = 13;

} // namespace

class TstAutoAddressing : public QObject
{
    Q_OBJECT

    std::unique_ptr<PixelToolBench> bench;
    std::unique_ptr<AutoAddressing> tool;
    ScriptedPrompts prompts;

    void open(const QList<int> &addresses)
    {
        bench = std::make_unique<PixelToolBench>();
        QVERIFY(bench->open(addresses));
        tool = std::make_unique<AutoAddressing>();
        tool->setBus(bench->bus.get());
        QVERIFY(tool->setup());
        tool->resume();
        tool->setPrompts(&prompts);
        // What an earlier run left in the shared tables.
        PixelBusTables::opModeStatus().setValue(QStringLiteral("[OPMODE]"), 0);
        bench->clearLines();
    }

    void fillTable(const Table &rows)
    {
        QTableWidget *table = tool->ui->tableWidget;
        table->setRowCount(0);
        for (const QStringList &cells : rows) {
            const int row = table->rowCount();
            table->insertRow(row);
            for (int column = 0; column < cells.size(); ++column)
                table->setItem(row, column, new QTableWidgetItem(cells.at(column)));
        }
    }

    void execute() { tool->ui->pbWrite->click(); }

    // The commands that went on the bus, as identifiers.
    QList<int> commands() const
    {
        QList<int> ids;
        for (const QByteArray &frame : bench->chain->frames())
            ids.append(commandOf(frame));
        return ids;
    }

    // Auto-addressing off and normal mode for the device at each address,
    // as the last frames of the bus.
    void verifySettledLast(const QList<int> &slaves)
    {
        const QList<QByteArray> frames = bench->chain->frames();
        QVERIFY(frames.size() >= 2 * slaves.size());
        const QList<QByteArray> last = frames.mid(frames.size() - 2 * slaves.size());
        for (int i = 0; i < slaves.size(); ++i) {
            QCOMPARE(commandOf(last.at(2 * i)), AutoAddressingCommand);
            QCOMPARE(quint8(last.at(2 * i).at(3)), quint8(0x00));
            QCOMPARE(commandOf(last.at(2 * i + 1)), ChangeModeCommand);
            QCOMPARE(quint8(last.at(2 * i + 1).at(3)), quint8(0x01));
            QCOMPARE(slaveOf(last.at(2 * i)), slaves.at(i));
            QCOMPARE(slaveOf(last.at(2 * i + 1)), slaves.at(i));
        }
    }

    // The OP mode of every device of the chain, -1 for one that is
    // auto-addressing.
    QList<int> modes() const
    {
        QList<int> list;
        for (int i = 0; i < bench->chain->deviceCount(); ++i)
            list.append(bench->chain->device(i).autoAddressing ? -1 : bench->chain->device(i).opMode);
        return list;
    }

private slots:
    void initTestCase() { PixelToolBench::quietLogs(); }
    void init() { prompts = ScriptedPrompts(); }
    void cleanup()
    {
        tool.reset();
        bench.reset();
    }

    // The preset table on two devices without addresses: no prompt, each
    // row makes sure that nobody answers at its address yet, row 1's first
    // try addresses the first device, the QVL mode request follows row 1
    // only, a pause after each row, and the devices answer at 1 and 7. Row
    // 2's broadcast put the first device back into auto-addressing: the run
    // ends with both devices in normal mode.
    void presetTable()
    {
        Watchdog watchdog(120s, "the preset auto-addressing run");
        open({ -1, -1 });
        QSignalSpy addresses(tool.get(), &AutoAddressing::setAddress);
        execute();
        QCOMPARE(prompts.summary(), QStringList({ "pause: 1000", "pause: 1000" }));
        QCOMPARE(addresses.size(), 1);
        QCOMPARE(addresses.constFirst(), QVariantList({ 1, 7 }));

        const QList<QByteArray> frames = bench->chain->frames();
        const QList<int> presence(4, OpModeCommand);
        const QList<int> row = { AutoAddressingCommand, AssignCommand, OpModeCommand, AutoAddressingCommand,
                                 ChangeModeCommand };
        const QList<int> expected = presence + row + QList<int> { QvlModeCommand } + presence + row
                                    + QList<int> { AutoAddressingCommand, ChangeModeCommand };
        QCOMPARE(commands(), expected);
        // Row 1: nobody at 1, asked four times.
        QCOMPARE(slaveOf(frames.at(0)), 1);
        QCOMPARE(frames.at(0).size(), 3);
        // Its first try: auto addressing on for everyone, the assignment of
        // address 1 with threshold 80, the mode read at address 1.
        QCOMPARE(quint8(frames.at(4).at(3)), quint8(0x81));
        QCOMPARE(frames.at(5).mid(3, 2), QByteArray::fromHex("8150"));
        QCOMPARE(slaveOf(frames.at(6)), 1);
        // Then off for the slave at 1, normal mode, the QVL mode request.
        QCOMPARE(slaveOf(frames.at(7)), 1);
        QCOMPARE(quint8(frames.at(7).at(3)), quint8(0x00));
        QCOMPARE(quint8(frames.at(8).at(3)), quint8(0x01));
        // Row 2 ends with its own device, then the first one is settled.
        verifySettledLast({ 7, 1 });
        QCOMPARE(modes(), QList<int>({ 4, 4 }));

        QCOMPARE(bench->chain->device(0).address, 1);
        QCOMPARE(bench->chain->device(1).address, 7);
        // Both answer at their new addresses, in normal mode.
        for (const auto &[slave, device] : { std::pair { 1, 0 }, std::pair { 7, 1 } }) {
            QVERIFY(bench->configuration->setSaConf(slave));
            QVariant none;
            QCOMPARE(bench->configuration->run(QStringLiteral("Read_slave_ident"), none), QVariant(true));
            QCOMPARE(bench->configuration->get(QStringLiteral("ID_SLAVE[DLT_X_AXIS]")).toInt(),
                     int(bench->chain->device(device).identity.at(4)));
        }
    }

    // One device for two rows: row 2 gets its 11 tries, then the critical
    // box; no pause after it and no signal. Row 2's broadcasts reached the
    // device of row 1, which ends in normal mode all the same.
    void rowWithoutDevice()
    {
        Watchdog watchdog(120s, "an auto-addressing run that finds no device");
        open({ -1 });
        QSignalSpy addresses(tool.get(), &AutoAddressing::setAddress);
        execute();
        QCOMPARE(prompts.kinds(), QStringList({ "pause", "critical" }));
        QCOMPARE(prompts.asked.constLast().text,
                 QStringLiteral("There is an error with auto addressing process, please check the current "
                                "output to LED string."));
        QCOMPARE(prompts.asked.constLast().title, QStringLiteral("Auto addressing"));
        QVERIFY(addresses.isEmpty());
        QCOMPARE(commands().count(AssignCommand), 1 + 11);
        QCOMPARE(bench->chain->device(0).address, 1);
        verifySettledLast({ 1 });
        QCOMPARE(modes(), QList<int> { 4 });
    }

    // A failed mode read does not count as a try that reached mode 2, even
    // when the last good read said 2.
    void failedModeReadIsNoSuccess()
    {
        Watchdog watchdog(120s, "an auto-addressing run with failed mode reads");
        open({ -1 });
        fillTable({ { "3", "80", "1" } });
        // The first try's mode read fails on all four requests (after the
        // four of the check that nobody answers at 3 yet).
        PixelBusTables::opModeStatus().setValue(QStringLiteral("[OPMODE]"), 2);
        for (int i = 0; i < 8; ++i)
            bench->chain->queueFault(SimPixelChain::Fault::Silence);
        QSignalSpy addresses(tool.get(), &AutoAddressing::setAddress);
        execute();
        QCOMPARE(prompts.summary(), QStringList { "pause: 1000" });
        QCOMPARE(addresses.size(), 1);
        QCOMPARE(addresses.constFirst(), QVariantList({ 3, -1 }));
        // A second try was needed.
        QCOMPARE(commands().count(AssignCommand), 2);
    }

    // Rows whose Buck is neither 1 nor 2 have the operator switch outputs;
    // a negative address skips its row.
    void operatorPrompts_data()
    {
        QTest::addColumn<Table>("table");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<Addresses>("emitted");
        QTest::addColumn<int>("qvlModeRequests");

        QTest::newRow("first row skipped")
            << Table { { "-1", "80", "1" }, { "4", "80", "3" } }
            << QStringList { "information: Please turn off the current output for row 2 and click Ok",
                             "information: Please enable output for row 2 and click Ok",
                             "information: Please disable output for row 2 and click Ok", "pause: 1000" }
            << Addresses { 4, -1 } << 0;
        QTest::newRow("Buck 0 and threshold 0 pass the check")
            << Table { { "2", "0", "0" } }
            << QStringList { "information: Please turn off the current output for row 1 and click Ok",
                             "information: Please enable output for row 1 and click Ok",
                             "information: Please disable output for row 1 and click Ok", "pause: 1000" }
            << Addresses { 2, -1 } << 1;
        QTest::newRow("empty table") << Table {} << QStringList {} << Addresses { -1, -1 } << 0;
    }
    void operatorPrompts()
    {
        QFETCH(Table, table);
        QFETCH(QStringList, expected);
        QFETCH(Addresses, emitted);
        QFETCH(int, qvlModeRequests);
        Watchdog watchdog(120s, "an auto-addressing run with operator prompts");
        open({ -1, -1 });
        fillTable(table);
        QSignalSpy addresses(tool.get(), &AutoAddressing::setAddress);
        execute();
        QCOMPARE(prompts.summary(), expected);
        for (const ScriptedPrompts::Prompt &prompt : std::as_const(prompts.asked)) {
            if (prompt.kind == QLatin1String("information")) {
                QCOMPARE(prompt.title, QStringLiteral("Auto addressing"));
                QVERIFY(!prompt.parented);
            }
        }
        QCOMPARE(addresses.size(), 1);
        QCOMPARE(addresses.constFirst(), QVariantList({ emitted.at(0), emitted.at(1) }));
        QCOMPARE(commands().count(QvlModeCommand), qvlModeRequests);
    }

    // A row that fails the checks stops the run there with the warning; the
    // rows before it stay addressed, no signal.
    void rowChecks_data()
    {
        QTest::addColumn<QStringList>("badRow");
        QTest::newRow("address 32") << QStringList { "32", "80", "1" };
        QTest::newRow("threshold 256") << QStringList { "5", "256", "1" };
        QTest::newRow("threshold -1") << QStringList { "5", "-1", "1" };
        QTest::newRow("Buck -1") << QStringList { "5", "80", "-1" };
        QTest::newRow("address not a number") << QStringList { "x", "80", "1" };
        QTest::newRow("threshold empty") << QStringList { "5", "", "1" };
        QTest::newRow("Buck 1.5") << QStringList { "5", "80", "1.5" };
        QTest::newRow("cell missing") << QStringList { "5", "80" };
    }
    void rowChecks()
    {
        QFETCH(QStringList, badRow);
        Watchdog watchdog(120s, "an auto-addressing run with a bad row");
        open({ -1, -1 });
        fillTable({ { "1", "80", "1" }, badRow });
        QSignalSpy addresses(tool.get(), &AutoAddressing::setAddress);
        execute();
        // Row 1 went through (a Buck that is not 1 or 2 had its turn-off
        // prompt first), then the warning at row 2.
        QStringList kinds = prompts.kinds();
        kinds.removeAll(QStringLiteral("information"));
        QCOMPARE(kinds, QStringList({ "pause", "warning" }));
        const ScriptedPrompts::Prompt &warning = prompts.asked.constLast();
        QCOMPARE(warning.title, QStringLiteral("AutoAddressing"));
        QCOMPARE(warning.text, QStringLiteral("Please check the values! Threshold <1;255>, Buck <1;x>, Address < 31"));
        QVERIFY(warning.parented);
        QVERIFY(addresses.isEmpty());
        QCOMPARE(bench->chain->device(0).address, 1);
        QCOMPARE(bench->chain->device(1).address, -1);
    }

    // A table that gives one address to two rows is refused before
    // anything goes on the bus; negative addresses skip and repeat freely.
    void repeatedAddresses_data()
    {
        QTest::addColumn<Table>("table");
        QTest::addColumn<QString>("repeat");    // empty: no repeat
        QTest::newRow("rows 1 and 2") << Table { { "1", "80", "1" }, { "1", "80", "2" } }
                                      << "Address 1 is given to row 1 and row 2.";
        QTest::newRow("apart, Buck differs")
            << Table { { "3", "80", "1" }, { "-1", "80", "1" }, { "4", "90", "1" }, { "3", "20", "5" } }
            << "Address 3 is given to row 1 and row 4.";
        QTest::newRow("skipped rows") << Table { { "-1", "80", "1" }, { "2", "80", "1" }, { "-1", "80", "1" } }
                                      << QString();
    }
    void repeatedAddresses()
    {
        QFETCH(Table, table);
        QFETCH(QString, repeat);
        Watchdog watchdog(120s, "an auto-addressing run with repeated addresses");
        open({ -1, -1 });
        fillTable(table);
        QSignalSpy addresses(tool.get(), &AutoAddressing::setAddress);
        execute();
        if (repeat.isEmpty()) {
            QCOMPARE(prompts.kinds(), QStringList { "pause" });
            QCOMPARE(bench->chain->device(0).address, 2);
            return;
        }
        QCOMPARE(prompts.kinds(), QStringList { "warning" });
        QCOMPARE(prompts.asked.constFirst().title, QStringLiteral("AutoAddressing"));
        QCOMPARE(prompts.asked.constFirst().text,
                 QStringLiteral("Please check the values! Threshold <1;255>, Buck <1;x>, Address < 31\n") + repeat);
        QVERIFY(bench->chain->frames().isEmpty());
        QVERIFY(addresses.isEmpty());
    }

    // A row whose address a device already answers at stops the run before
    // its first try, with a box; the rows before it stay addressed, in
    // normal mode, and nobody else gets the address.
    void addressAlreadyHeld_data()
    {
        QTest::addColumn<QList<int>>("chain");
        QTest::addColumn<Table>("table");
        QTest::addColumn<QList<int>>("finalAddresses");
        QTest::newRow("first row") << QList<int> { 5, -1 } << Table { { "5", "80", "1" } } << QList<int> { 5, -1 };
        QTest::newRow("second row, after one addressed")
            << QList<int> { -1, 5, -1 } << Table { { "2", "80", "1" }, { "5", "80", "1" }, { "6", "80", "1" } }
            << QList<int> { 2, 5, -1 };
    }
    void addressAlreadyHeld()
    {
        QFETCH(QList<int>, chain);
        QFETCH(Table, table);
        QFETCH(QList<int>, finalAddresses);
        Watchdog watchdog(120s, "an auto-addressing run onto a held address");
        open(chain);
        fillTable(table);
        QSignalSpy addresses(tool.get(), &AutoAddressing::setAddress);
        execute();
        const ScriptedPrompts::Prompt &box = prompts.asked.constLast();
        QCOMPARE(box.kind, QStringLiteral("critical"));
        QVERIFY2(box.text.contains(QLatin1String("already answers at address 5")), qPrintable(box.text));
        QVERIFY(addresses.isEmpty());
        for (int i = 0; i < chain.size(); ++i)
            QCOMPARE(bench->chain->device(i).address, finalAddresses.at(i));
        // Nothing was assigned at 5; the devices the run addressed are in
        // normal mode.
        for (const QByteArray &frame : bench->chain->frames()) {
            if (commandOf(frame) == AssignCommand)
                QVERIFY(frame.size() > 3 && (quint8(frame.at(3)) & 0x1F) != 5);
        }
        for (int i = 0; i < chain.size(); ++i) {
            if (chain.at(i) < 0 && finalAddresses.at(i) >= 0)
                QCOMPARE(modes().at(i), 4);
        }
    }

    // "Add line" asks three numbers, each once; a row goes in only when none
    // was cancelled, the address is not -1 and the threshold not 0.
    void addLine_data()
    {
        QTest::addColumn<QList<std::optional<int>>>("answers");
        QTest::addColumn<QStringList>("added");
        using Answers = QList<std::optional<int>>;
        QTest::newRow("added") << Answers { 5, 90, 3 } << QStringList { "5", "90", "3" };
        QTest::newRow("address 0") << Answers { 0, 1, 0 } << QStringList { "0", "1", "0" };
        QTest::newRow("address -1") << Answers { -1, 90, 3 } << QStringList {};
        QTest::newRow("threshold 0") << Answers { 5, 0, 3 } << QStringList {};
        QTest::newRow("address cancelled") << Answers { std::nullopt, 90, 3 } << QStringList {};
        QTest::newRow("Buck cancelled") << Answers { 5, 90, std::nullopt } << QStringList {};
    }
    void addLine()
    {
        QFETCH(QList<std::optional<int>>, answers);
        QFETCH(QStringList, added);
        open({});
        prompts.integerAnswers.assign(answers.begin(), answers.end());
        tool->ui->pbAddLine->click();
        QCOMPARE(prompts.summary(), QStringList({ "integer: Address:", "integer: Threshold:", "integer: Buck:" }));
        QTableWidget *table = tool->ui->tableWidget;
        QCOMPARE(table->rowCount(), added.isEmpty() ? 2 : 3);
        if (!added.isEmpty()) {
            for (int column = 0; column < 3; ++column)
                QCOMPARE(table->item(2, column)->text(), added.at(column));
        }
        QVERIFY(bench->chain->frames().isEmpty());
    }

    void runKnowsNoCommand()
    {
        open({});
        QVariant none;
        for (const char *name : { "Execute", "on_pbWrite_clicked", "" })
            QCOMPARE(tool->run(QLatin1String(name), none), QVariant(false));
        QVERIFY(bench->chain->frames().isEmpty());
    }
};

QTEST_MAIN(TstAutoAddressing)
#include "tst_autoaddressing.moc"
