// The matrix applet's two roads for the duty cycles of its devices: bank
// frames on the pixel bus (devices behind the simulated board's pixel bus),
// and the one-step animation image written into the board's flash through
// the animation-flash writer (the board's simulated flash).
#include "app/ToolApplets.h"
#include "applet/AppletRegistry.h"
#include "board/FlashRecord.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "pixelbus/AnimationFlash.h"
#include "pixelbus/Configuration.h"
#include "pixelbus/L507.h"
#include "pixelbus/L507Tables.h"
#include "pixelbus/PwmPhaseCalculator.h"
#include "tests/pixelbus/PixelToolBench.h"
#include "tests/pixelbus/ScriptedPrompts.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/RegisteredApplet.h"
#include "tests/support/SimFlashLoader.h"
#include "tests/support/SimPixelChain.h"
#include "tests/support/Watchdog.h"
#include "tests/tools/SpiBench.h"
#include "ui_L507.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>
#include <vector>

using namespace std::chrono_literals;
using Frame = SimPixelChain::Header;
using Addresses = QList<std::optional<int>>;
// The matrixImage rows carry this list through a QVariant, which is how addColumn and QFETCH hand
// over a value. The macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Addresses)

namespace {

// The chain: devices at 7 and 3.
const QList<int> ChainAddresses = { 7, 3 };
// Indexes into the simulated chain, in the order of ChainAddresses: entry 0 answers at address 7,
// entry 1 at address 3. Reordering that list means swapping these two as well.
constexpr int DeviceAtSeven = 0;
constexpr int DeviceAtThree = 1;
// The frame types as SimPixelChain::header decodes them, compared with Frame::type in the tests.
constexpr int BankWrite = 1;
constexpr int BroadcastWrite = 2;
constexpr int Command = 3;

// The pixel-bus debug lines of the sending routines, kept while a test runs.
QStringList debugLines;
// The handler that was installed before keepPixelBusDebug. It stays null until initTestCase runs,
// which is why the handler below tests it before calling.
QtMessageHandler otherMessages = nullptr;

// Takes the debug lines of one category out of the message stream and passes everything else on
// unchanged. A kept line is not printed, so a failing test shows it only through the comparison
// that uses it.
void keepPixelBusDebug(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg && qstrcmp(context.category, "lumatrix.pixelbus") == 0)
        debugLines.append(message);
    else if (otherMessages)
        otherMessages(type, context, message);
}

// The lines of the duty-cycle send itself (the frame layer writes its own
// lines in between), the measured milliseconds as "#".
QStringList sendingLines()
{
    // Chooses lines by how they begin, so a new message of the send routine stays invisible to the
    // tests until its prefix is added here.
    static const QRegularExpression own(
        QStringLiteral("^(Send data|Device:|DIMFREQ|The .* took|addr |numberOfRegisters)"));
    // Anchored at the end and open to a minus sign, so only the measured number is replaced: "The
    // sending operation took 12 milliseconds" becomes "The sending operation took # milliseconds".
    static const QRegularExpression time(QStringLiteral("took -?\\d+ milliseconds$"));
    QStringList lines;
    // The line is taken by value because replace() changes it in place. debugLines keeps the
    // original text, which other tests search directly.
    for (QString line : std::as_const(debugLines)) {
        if (own.match(line).hasMatch())
            lines.append(line.replace(time, QStringLiteral("took # milliseconds")));
    }
    return lines;
}

// The lines of one device: its address line, the calculation, the twelve
// field writes and the three frames of four banks.
QStringList deviceLines(int device, int address, int dimFrequency)
{
    // The expected order is strict. One device gives 22 lines: three here, twelve field writes,
    // two for each of the three frames, and the closing time.
    QStringList lines { QStringLiteral("Device: %1  Addr: %2").arg(device).arg(address),
                        QStringLiteral("DIMFREQ %1").arg(dimFrequency),
                        QStringLiteral("The calculation operation took # milliseconds") };
    for (int n = 1; n <= 12; ++n)
        lines << QStringLiteral("The SET_REG operation took # milliseconds");
    // The first bank of each frame; with four banks a frame, 1, 5 and 9 cover banks 1 to 12
    // without a gap.
    for (int first : { 1, 5, 9 })
        lines << QStringLiteral("addr %1 count 4").arg(first) << QStringLiteral("numberOfRegisters 4");
    lines << QStringLiteral("The sending operation took # milliseconds");
    return lines;
}

// Banks 1 to 12 as a fresh calculator gives them: TR, OFF, ON from bit 0.
std::array<quint32, 12> expectedBanks(PwmPhaseCalculator &calculator, int dimFrequency,
                                      const PwmPhaseCalculator::Values &duty)
{
    // The calculator comes in by reference because it keeps state from one calculation to the
    // next. A test that expects the result of a second send must pass the same object again, in
    // the same order of calls as the applet.
    PwmPhaseCalculator::Values on {}, off {}, tr {};
    calculator.calculate(12, dimFrequency, duty, on, off, tr);
    std::array<quint32, 12> banks {};
    // TR takes the bits from 0, OFF those from 4 and ON those from 14. With TR 1, OFF 2 and ON 3 a
    // bank is 1 + 32 + 49152 = 49185. The fields are not masked, so a value too wide for its field
    // would spill into the next one.
    for (int n = 0; n < 12; ++n)
        banks[n] = quint32(tr[n]) | quint32(off[n]) << 4 | quint32(on[n]) << 14;
    return banks;
}

// The simulated device numbers its banks from 1, so entry n of the result is bank n + 1. That
// gives the same order as expectedBanks and lets the two arrays be compared directly.
std::array<quint32, 12> deviceBanks(const SimPixelChain::Device &device)
{
    std::array<quint32, 12> banks {};
    for (int n = 0; n < 12; ++n)
        banks[n] = device.banks[n + 1];
    return banks;
}

// Frames the given bytes with the image's start and end words. { 50, 0, 1 } becomes 5 + 3 + 3 = 11
// bytes, the size of an image without any device. Values above 127 keep their bit pattern in the
// cast to char.
QByteArray imageOf(const QList<int> &bytes)
{
    QByteArray image("START");
    for (int byte : bytes)
        image.append(char(byte));
    return image + "END";
}

} // namespace

// Drives one registered L507 applet against one simulated board that carries both the pixel chain
// and the flash. The port name picks the road: "mockup" sends bank frames, a serial device name
// writes the flash. The board, its chain and its flash live through the whole run and their
// records grow, so the tests note a count first and compare only what was added.
class TstL507Send : public QObject
{
    Q_OBJECT

    SpiBench link;
    // Shared with the simulated board it is attached to; the test keeps its own pointer to read
    // frames and banks and to queue faults.
    std::shared_ptr<SimPixelChain> chain = std::make_shared<SimPixelChain>(ChainAddresses);
    std::shared_ptr<SimFlashLoader> flash = std::make_shared<SimFlashLoader>();
    // Owns the line edits that useDevices puts into the applet's device records. Those records
    // hold plain pointers, so an edit must stay here as long as its record is in use.
    std::vector<std::unique_ptr<QLineEdit>> addressEdits;
    // Read anew through the function given to setPortName, so assigning it in the middle of a test
    // moves the applet to the other road at once.
    QString port = QStringLiteral("mockup");
    QTemporaryDir layouts;
    // Answers the applet's questions from questionAnswers and notes each one in asked, so no
    // message box has to be operated.
    ScriptedPrompts prompts;

    // Dereferences without a check; initTestCase verifies first that the applet is registered.
    L507 &applet() { return *registeredApplet<L507>(); }

    // Runs a command as a request of automation. On the flash road such a request counts as
    // confirmed and asks nothing, unlike a click on the button.
    QVariant run(const QString &command) { return runAsAutomation(applet(), command); }

    // The device area as the view builds it: one record per address text.
    void useDevices(const QStringList &addressTexts)
    {
        // The records go before the edits they point to, so the applet never holds a record whose
        // edit has been destroyed.
        applet().deviceControls.clear();
        addressEdits.clear();
        for (const QString &text : addressTexts) {
            addressEdits.push_back(std::make_unique<QLineEdit>(text));
            L507::DeviceControls controls;
            controls.addressEdit = addressEdits.back().get();
            applet().deviceControls.append(controls);
        }
        // Kept in step with deviceControls by hand, since the records are filled in here and not
        // by the loader.
        applet().numberOfDevices = quint8(addressTexts.size());
    }

    // A layout through the applet's loader, with the device rows' address
    // texts.
    void loadLayout(const QByteArray &text, const QStringList &addressTexts)
    {
        // Each layout overwrites the same file in the temporary directory, which is removed
        // together with the test object.
        const QString path = layouts.filePath(QStringLiteral("layout.txt"));
        QFile file(path);
        // A failed QVERIFY leaves only this helper; the calling test goes on with whatever the
        // applet holds then. The file is closed before loading so that the whole text is on disk.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        file.close();
        QVERIFY(applet().loadConfiguration(path, L507::LoadSource::Operator));
        // The loader makes the device rows from the layout's NumberOfDevices. The count is checked
        // first because at() below needs a valid row.
        QCOMPARE(applet().deviceControls.size(), addressTexts.size());
        for (int row = 0; row < addressTexts.size(); ++row)
            applet().deviceControls.at(row).addressEdit->setText(addressTexts.at(row));
    }

    // Decodes the frames the chain has taken since its list held "before" entries. If the count
    // was 10 and is now 13, the result is frames 10, 11 and 12.
    QList<Frame> framesSince(int before)
    {
        QList<Frame> decoded;
        const QList<QByteArray> frames = chain->frames();
        for (qsizetype i = before; i < frames.size(); ++i)
            decoded.append(SimPixelChain::header(frames.at(i)));
        return decoded;
    }

private slots:
    void initTestCase()
    {
        PixelToolBench::quietLogs();
        // Of two rules that match, the later one counts. All debug output of the lumatrix
        // categories goes off first, then that of lumatrix.pixelbus comes back on, because the
        // tests read it.
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\n"
                                                        "lumatrix.*.warning=false\n"
                                                        "lumatrix.pixelbus.debug=true"));
        // Installing returns the handler that was active so far, which keepPixelBusDebug needs to
        // pass on the other messages.
        otherMessages = qInstallMessageHandler(keepPixelBusDebug);
        // Chain and flash hang on the same simulated board, so a test of one road can also check
        // that the other one stayed quiet.
        SimPixelChain::attach(*link.sim, chain);
        SimFlashLoader::attach(*link.sim, flash);
        QVERIFY(link.open());
        createPixelBusTools(link.chipLink.get());
        QVERIFY(registeredApplet<L507>() && configurationApplet);
        for (int i = 0; i < appletRegistry.count(); ++i) {
            QVERIFY(appletRegistry.at(i)->setup());
            appletRegistry.at(i)->resume();
        }
        // The function captures this and reads the member at every call; a copy of the text would
        // fix the road for the whole run.
        applet().setPortName([this] { return port; });
        applet().setPrompts(&prompts);
    }

    void cleanupTestCase()
    {
        // Null puts Qt's default handler back, so what the applets log while they are deleted no
        // longer lands in debugLines.
        qInstallMessageHandler(nullptr);
        addressEdits.clear();
        // The applets were created on the plain pointer link.chipLink, so they have to go before
        // the link member is destroyed.
        appletRegistry.deleteAll();
    }

    // Runs before every test function and before every data row, and undoes what the shared applet
    // remembers. Duty cycles, upload spacing and prompt answers are not reset here; a test that
    // depends on them sets them itself.
    void init()
    {
        port = QStringLiteral("mockup");
        // Every test starts from fresh calculators.
        for (const auto &entry : std::as_const(applet().phaseCalculators))
            delete entry.first;
        // The map holds plain pointers as its keys, so the calculators are deleted one by one
        // above and the entries dropped afterwards.
        applet().phaseCalculators.clear();
        // One entry for each device address from 0 to 31. The index is the address, not the row of
        // the device.
        applet().dimFrequency = QVector<int>(32, 0);
        // setChecked sends toggled but not clicked. Tests that want the question asked at the tick
        // use click() instead.
        applet().ui->cbAutoupdate->setChecked(false);
        QVERIFY(applet().set(QStringLiteral("BROADCAST"), 0));
        // Both fields start at 0 so that a test can tell whether a send has set them.
        QVERIFY(configurationApplet->set(QStringLiteral("MAPENA[B]"), 0));
        QVERIFY(configurationApplet->set(QStringLiteral("MAPENA[MAPENA]"), 0));
        useDevices({});
        // Cleared near the end, after the set() calls and the device reset, so that no line from
        // the preparation counts as output of the test.
        debugLines.clear();
        link.sim->clearReceived();
    }

    void sendsEachDeviceInThreeFrames()
    {
        Watchdog watchdog(60s, "duty cycles to the device at 7");
        useDevices({ QStringLiteral("7") });
        // Indexed by the address 7 although the device is in row 0; the expected log below
        // therefore names row 0, address 7 and DIMFREQ 3.
        applet().dimFrequency[7] = 3;
        PwmPhaseCalculator::Values duty { 0, 1023, 512, 5, 100, 200, 300, 400, 500, 600, 700, 1000 };
        applet().dutyCycles = QVector<int>(duty.begin(), duty.end());
        // Far longer than the test takes. If the timer is inactive at the end, sendData has
        // stopped it; it cannot have run out by itself.
        applet().sendTimer->start(60000);
        const int before = int(chain->frames().size());

        applet().sendData();

        QCOMPARE(sendingLines(), QStringList { QStringLiteral("Send data to devices") }
                                     + deviceLines(0, 7, 3)
                                     + QStringList { QStringLiteral("The slow operation took # milliseconds") });
        QCOMPARE(SimPixelChain::takeBusLines(*link.sim).size(), 3);
        const QList<Frame> frames = framesSince(before);
        QCOMPARE(frames.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(frames.at(i).slave, 7);
            QCOMPARE(frames.at(i).type, BankWrite);
            QCOMPARE(frames.at(i).id, 1 + 4 * i);
            QCOMPARE(frames.at(i).count, 4);
        }
        // A reference calculator that starts as fresh as the applet's own. It stays alive for the
        // second send, because both must then go on from the same state.
        PwmPhaseCalculator calculator;
        QCOMPARE(deviceBanks(chain->device(DeviceAtSeven)), expectedBanks(calculator, 3, duty));
        QCOMPARE(applet().phaseCalculators.size(), 1);
        QCOMPARE(L507Tables::slaveAddress().wholeValue(), 7);
        QVERIFY(!applet().sendTimer->isActive());
        // Without Autoupdate the configuration tool's MAPENA stays.
        QCOMPARE(configurationApplet->get(QStringLiteral("MAPENA[MAPENA]")).toInt(), 0);

        // The next run goes on from the same calculator.
        applet().dutyCycles[0] = 700;
        duty[0] = 700;
        applet().sendData();
        QCOMPARE(applet().phaseCalculators.size(), 1);
        QCOMPARE(deviceBanks(chain->device(DeviceAtSeven)), expectedBanks(calculator, 3, duty));
    }

    void devicesPastTheDutyListSendZero()
    {
        // The second device owns entries 12 to 23, of which the list holds two.
        useDevices({ QStringLiteral("3"), QStringLiteral("7") });
        // Fourteen entries: row 0 uses 0 to 11, row 1 finds only 12 and 13. Its other ten switches
        // must be sent as 0 and not read past the end of the list.
        applet().dutyCycles = QVector<int>(14, 1023);
        const int before = int(chain->frames().size());
        QVERIFY(run(QStringLiteral("UPDATE")).toBool());
        QCOMPARE(framesSince(before).size(), 6);
        PwmPhaseCalculator calculator;
        QCOMPARE(deviceBanks(chain->device(DeviceAtSeven)),
                 expectedBanks(calculator, 0, { 1023, 1023, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    }

    void twoDevicesAtOneAddressShareACalculator()
    {
        useDevices({ QStringLiteral("7"), QStringLiteral("7") });
        PwmPhaseCalculator::Values first {}, second {};
        first.fill(1023);
        second.fill(200);
        // Joined to 24 entries: the first row gets the twelve at 1023, the second the twelve at
        // 200, although both rows name the same address.
        applet().dutyCycles = QVector<int>(first.begin(), first.end()) + QVector<int>(second.begin(), second.end());
        const int before = int(chain->frames().size());

        applet().sendData();

        // Calculators belong to an address, not to a row; a second one here would start the second
        // row from a fresh state and change its timing.
        QCOMPARE(applet().phaseCalculators.size(), 1);
        const QList<Frame> frames = framesSince(before);
        QCOMPARE(frames.size(), 6);
        for (const Frame &frame : frames)
            QCOMPARE(frame.slave, 7);
        // The second device's timing, from the state the first one left.
        PwmPhaseCalculator calculator;
        // Called only to move the calculator on; the banks it returns are dropped. The device
        // holds the second row's banks because those frames came last.
        expectedBanks(calculator, 0, first);
        QCOMPARE(deviceBanks(chain->device(DeviceAtSeven)), expectedBanks(calculator, 0, second));
    }

    void autoupdateEnablesTheMaps()
    {
        useDevices({ QStringLiteral("7") });
        applet().dutyCycles = QVector<int>(12, 512);
        // SACONF gives the address that the MAPENA frame carries, which is why the last frame
        // below is expected for slave 3 although the only device row is at 7.
        QVERIFY(configurationApplet->set(QStringLiteral("SACONF"), 3));
        applet().ui->cbAutoupdate->setChecked(true);
        const int before = int(chain->frames().size());

        applet().sendData();

        const QList<Frame> frames = framesSince(before);
        // Three bank frames and then the command. The command comes last, so the maps are enabled
        // only when the new banks are in place.
        QCOMPARE(frames.size(), 4);
        QCOMPARE(frames.last().type, Command);
        QCOMPARE(frames.last().slave, 3);
        // B (bit 7) and MAPENA (bit 0) set: every device takes it.
        QCOMPARE(quint8(chain->frames().last().at(3)), quint8(0x81));
        QVERIFY(chain->device(DeviceAtThree).mapEnabled);
        QVERIFY(chain->device(DeviceAtSeven).mapEnabled);
        QCOMPARE(configurationApplet->get(QStringLiteral("MAPENA[B]")).toInt(), 1);
    }

    void devicesWithoutAnAddressAreSkipped_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<bool>("autoupdate");
        QTest::newRow("no device") << QStringList() << false;
        QTest::newRow("no device, Autoupdate") << QStringList() << true;
        QTest::newRow("every address -1") << QStringList { "-1", "-1" } << false;
        QTest::newRow("every address -1, Autoupdate") << QStringList { "-1", "-1" } << true;
        // Three ways to have no usable address: no text, no number, and 32, one past the highest
        // address 31.
        QTest::newRow("empty, letters, 32") << QStringList { "", "x", "32" } << false;
    }

    void devicesWithoutAnAddressAreSkipped()
    {
        QFETCH(QStringList, addresses);
        QFETCH(bool, autoupdate);
        useDevices(addresses);
        // Twelve entries for each of up to three rows, so a row can be skipped only for its
        // address and not for want of duty cycles.
        applet().dutyCycles = QVector<int>(36, 100);
        applet().ui->cbAutoupdate->setChecked(autoupdate);
        QVERIFY(configurationApplet->set(QStringLiteral("SACONF"), 7));
        applet().sendTimer->start(60000);
        const int before = int(chain->frames().size());

        QVERIFY(run(QStringLiteral("UPDATE")).toBool());

        // Only the opening and closing line, none of a device. The outer parentheses are needed
        // because the macro would otherwise split its arguments at the comma inside the braces.
        QCOMPARE(sendingLines(), (QStringList { QStringLiteral("Send data to devices"),
                                                QStringLiteral("The slow operation took # milliseconds") }));
        const QList<Frame> frames = framesSince(before);
        // Autoupdate still sends its one MAPENA command when there was no device to write to.
        QCOMPARE(frames.size(), autoupdate ? 1 : 0);
        if (autoupdate)
            QCOMPARE(frames.first().type, Command);
        QVERIFY(applet().phaseCalculators.isEmpty());
        QVERIFY(!applet().sendTimer->isActive());
    }

    void broadcastFrames()
    {
        useDevices({ QStringLiteral("3") });
        applet().dutyCycles = QVector<int>(12, 300);
        // With BROADCAST set, the single row at address 3 sends its three frames to all devices,
        // so the device at 7, which has no row, must end up with the same banks.
        QVERIFY(applet().set(QStringLiteral("BROADCAST"), 1));
        const int before = int(chain->frames().size());
        applet().sendData();
        const QList<Frame> frames = framesSince(before);
        QCOMPARE(frames.size(), 3);
        for (const Frame &frame : frames)
            QCOMPARE(frame.type, BroadcastWrite);
        // Every device took the timing.
        QCOMPARE(deviceBanks(chain->device(DeviceAtSeven)), deviceBanks(chain->device(DeviceAtThree)));
    }

    void updateAnswersTheFrames()
    {
        useDevices({ QStringLiteral("7"), QStringLiteral("3") });
        applet().dutyCycles = QVector<int>(24, 10);
        // The fault hits one frame, the first of the six. The chain does not list the refused
        // frame, hence five below, and the second UPDATE goes through because the fault is used
        // up.
        chain->queueFault(SimPixelChain::Fault::ErrOnSend);
        const int before = int(chain->frames().size());
        // A refused frame fails the command; the rest still go.
        QVERIFY(!run(QStringLiteral("UPDATE")).toBool());
        QCOMPARE(framesSince(before).size(), 5);
        QVERIFY(run(QStringLiteral("UPDATE")).toBool());
    }

    // --- the animation image and its writer ---------------------------------

    void matrixImage_data()
    {
        // The image is START, 50, the number of devices with an address, 1, their addresses,
        // twelve values for each of them, and END. The 50 and the 1 are the same in every row of
        // this table.
        QTest::addColumn<Addresses>("addresses");
        QTest::addColumn<QList<int>>("duty");
        QTest::addColumn<QByteArray>("image");

        // Duty cycles are scaled as duty * 200 / 1023 in whole numbers: 1023 gives 200, 512 gives
        // 100 (102400 / 1023 = 100.09) and 5 gives 0 (1000 / 1023).
        QList<int> scaled(24, 0);
        scaled[0] = 1023;
        scaled[1] = 512;
        scaled[2] = 5;
        const QList<int> firstValues { 200, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
        QTest::newRow("no device") << Addresses {} << QList<int> {} << imageOf({ 50, 0, 1 });
        QTest::newRow("every device without address")
            << Addresses { std::nullopt } << QList<int>(12, 1023) << imageOf({ 50, 0, 1 });
        QTest::newRow("scaled duty") << Addresses { 7 } << scaled
                                     << imageOf(QList<int> { 50, 1, 1, 7 } + firstValues);
        // Entry 0 belongs to the row without an address and must not appear. The row at address 3
        // owns entries 12 to 23, so its first value is 100 and its last 200.
        QList<int> twoDevices(24, 0);
        twoDevices[0] = 1023;
        twoDevices[12] = 512;
        twoDevices[23] = 1023;
        QTest::newRow("first device without address: its second starts at SW13")
            << Addresses { std::nullopt, 3 } << twoDevices
            << imageOf({ 50, 1, 1, 3, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200 });
        QTest::newRow("switches past the duty list send 0")
            << Addresses { 5 } << QList<int> { 1023 }
            << imageOf({ 50, 1, 1, 5, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
        // The addresses stay in row order, 9 before 2, and are not sorted. Thirteen entries fill
        // the first device and one switch of the second; the other eleven are 0.
        QTest::newRow("two devices, addresses in order")
            << Addresses { 9, 2 } << QList<int>(13, 1023)
            << imageOf({ 50, 2, 1, 9, 2, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 0, 0, 0, 0,
                         0, 0, 0, 0, 0, 0, 0 });
    }

    void matrixImage()
    {
        QFETCH(Addresses, addresses);
        QFETCH(QList<int>, duty);
        QFETCH(QByteArray, image);
        // Compared as spaced hex so that a failure prints readable bytes.
        QCOMPARE(AnimationFlash::matrixImage(addresses, duty).toHex(' '), image.toHex(' '));
    }

    // The flash road on the layouts the loader takes: whatever the rows look
    // like, the image holds 12 values for every device of its header.
    void flashImageOfEachLayout_data()
    {
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QList<int>>("bytes");

        // Switch n set to 40 n: sent as 40 n * 200 / 1023.
        const QList<int> first { 7, 15, 23, 31, 39, 46, 54, 62, 70, 78, 86, 93 };
        const QList<int> second { 101, 109, 117, 125, 132, 140, 148, 156, 164, 172, 179, 187 };
        QTest::newRow("one device, two rows of 6")
            << QByteArray("NumberOfDevices 1\nPixelsPerDevice 12\nNumberOfRows 2\nNumberOfCols 6\n"
                          "1 2 3 4 5 6\n7 8 9 10 11 12\n")
            << QStringList { "5" } << QList<int> { 50, 1, 1, 5 } + first;
        // The first device has no address, so only switches 13 to 24 reach the image and the
        // header counts one device.
        QTest::newRow("two devices in one row of 24, the first without address")
            << QByteArray("NumberOfDevices 2\nPixelsPerDevice 12\nNumberOfRows 1\nNumberOfCols 24\n"
                          "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24\n")
            << QStringList { "-1", "9" } << QList<int> { 50, 1, 1, 9 } + second;
        QTest::newRow("two devices, two rows of 12")
            << QByteArray("NumberOfDevices 2\nPixelsPerDevice 12\nNumberOfRows 2\nNumberOfCols 12\n"
                          "1 2 3 4 5 6 7 8 9 10 11 12\n13 14 15 16 17 18 19 20 21 22 23 24\n")
            << QStringList { "4", "9" } << QList<int> { 50, 2, 1, 4, 9 } + first + second;
        // The map runs backwards and names 16 switches, yet the expected values are those of
        // switches 1 to 12 in rising order: the image follows the switch number, not the place in
        // the map, and takes twelve per device.
        QTest::newRow("one device, rows of 12 and 4, switches in map order")
            << QByteArray("NumberOfDevices 1\nPixelsPerDevice 16\nNumberOfRows 2\nNumberOfCols 12\n"
                          "12 11 10 9 8 7 6 5 4 3 2 1\n13 14 15 16 0 0 0 0 0 0 0 0\n")
            << QStringList { "5" } << QList<int> { 50, 1, 1, 5 } + first;
    }

    void flashImageOfEachLayout()
    {
        QFETCH(QByteArray, layout);
        QFETCH(QStringList, addresses);
        QFETCH(QList<int>, bytes);
        Watchdog watchdog(60s, "the matrix image of a layout");
        port = QStringLiteral("/dev/ttyUSB0");
        loadLayout(layout, addresses);
        // The loader has sized the list from the layout; index n belongs to switch n + 1.
        for (int n = 0; n < applet().dutyCycles.size(); ++n)
            applet().dutyCycles[n] = 40 * (n + 1);

        QVERIFY(run(QStringLiteral("UPDATE")).toBool());

        const QByteArray image = imageOf(bytes);
        // One byte more than the image is compared. It must be the first 0 of the padding, so an
        // image that went on after the expected END would fail here.
        QCOMPARE(flash->written().value(AnimationFlash::AreaStart).left(image.size() + 1).toHex(' '),
                 (image + '\0').toHex(' '));
    }

    // Autoupdate on the flash road: a running stream of changes writes the
    // flash at most once per spacing, the last matrix shown wins, and a
    // matrix the flash holds already is not written again.
    void autoupdateCoalescesUploads()
    {
        Watchdog watchdog(60s, "Autoupdate into the board's flash");
        port = QStringLiteral("/dev/ttyUSB0");
        loadLayout("NumberOfDevices 1\nPixelsPerDevice 12\nNumberOfRows 1\nNumberOfCols 12\n"
                   "1 2 3 4 5 6 7 8 9 10 11 12\n",
                   { QStringLiteral("5") });
        // Shorter than the 1000 ms the applet gets back at the end, so that several uploads fit
        // into one second of changes.
        constexpr auto spacing = 200ms;
        applet().matrixUploadSpacing = spacing;
        // Ticked on the board's port, with Yes to the tick's question.
        prompts.questionAnswers = { true };
        applet().ui->cbAutoupdate->click();
        QVERIFY(applet().ui->cbAutoupdate->isChecked());
        QAbstractSlider *slider = applet().swSliders.first();
        // Counts flash records. One device makes an image of 24 bytes, which fits into a single
        // 256-byte record, so here one record is one upload.
        const qsizetype before = flash->addresses().size();

        QElapsedTimer clock;
        clock.start();
        int value = 0;
        QTimer mover;
        // A step of 37 moves the scaled byte by about 7, so every step gives a new image and none
        // is left out as unchanged. The value is kept outside the lambda because it is needed
        // again after the mover has stopped.
        connect(&mover, &QTimer::timeout, this, [&] { slider->setValue(value = (value + 37) % 1024); });
        // As an effect steps: each change a little after the send timer's 20 ms.
        mover.start(40);
        QTest::qWait(1000);
        mover.stop();
        const QByteArray last = AnimationFlash::matrixImage({ 5 }, applet().dutyCycles);
        // The last matrix may still be waiting for the spacing to pass when the mover stops, so
        // the flash is polled for up to two seconds.
        QTRY_COMPARE_WITH_TIMEOUT(flash->written().value(AnimationFlash::AreaStart).left(last.size()).toHex(' '),
                                  last.toHex(' '), 2000);
        const qint64 uploads = flash->addresses().size() - before;
        // At least two uploads show that the stream is written while it runs and not only at its
        // end. The upper limit is one per spacing and one for the start: after 1300 ms that is
        // 1300 / 200 + 1 = 7, against some 25 changes.
        QVERIFY2(uploads >= 2 && uploads <= clock.elapsed() / spacing.count() + 1,
                 qPrintable(QStringLiteral("%1 uploads in %2 ms").arg(uploads).arg(clock.elapsed())));

        // The same matrix again: nothing is written; the command still answers.
        QTest::qWait(int(spacing.count()));
        // A slider set to the value it already has sends no signal, so the send timer is started
        // by hand below. The wait before makes sure that an upload would not be held back by the
        // spacing alone.
        slider->setValue(value);
        applet().sendTimer->start(0);
        QTest::qWait(50);
        QVERIFY(run(QStringLiteral("UPDATE")).toBool());
        QCOMPARE(flash->addresses().size() - before, uploads);
        // The applet is shared with the tests that follow.
        applet().matrixUploadSpacing = 1000ms;
    }

    void writerStaysInTheArea_data()
    {
        QTest::addColumn<quint32>("start");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("records");
        constexpr quint32 area = AnimationFlash::AreaStart;
        // 11 bytes is an image without a device; it is padded to one record.
        QTest::newRow("smallest") << area << 11 << 1;
        QTest::newRow("a whole block, no padding") << area << 256 << 1;
        // The area holds 510 records: 510 * 256 = 130560 bytes.
        QTest::newRow("the whole area") << area << 130560 << 510;
        QTest::newRow("one byte over") << area << 130561 << 0;
        // From offset 512 these 130049 bytes reach 130561, one past the area. The next row is one
        // byte shorter and ends exactly on the edge: 130048 / 256 = 508 records.
        QTest::newRow("later start, padded past the end") << area + 512 << 130560 - 511 << 0;
        QTest::newRow("later start, to the end") << area + 512 << 130560 - 512 << 508;
        QTest::newRow("below the area") << quint32(0x80030000) << 11 << 0;
    }

    void writerStaysInTheArea()
    {
        QFETCH(quint32, start);
        QFETCH(int, size);
        QFETCH(int, records);
        QByteArray image(size, '\0');
        // Since 7 * 256 is a multiple of 256, i * 7 alone would make all blocks equal. The added i
        // / 256 shifts each block by one against the one before it, so swapped or repeated
        // neighbours are noticed.
        for (int i = 0; i < size; ++i)
            image[i] = char(i * 7 + i / 256);
        QList<QByteArray> sent;
        // Stands in for the exchange with the board: it takes one record line, fills in the reply
        // and returns whether the exchange took place.
        AnimationFlash writer([&sent](const QByteArray &line, QByteArray *reply) {
            sent.append(line);
            *reply = "flash:ok";
            return true;
        });

        const AnimationFlash::Result result = writer.write(start, image);

        QCOMPARE(int(sent.size()), records);
        QCOMPARE(result.recordsWritten, records);
        // An image that does not fit is refused as a whole before the first record: nothing is
        // sent and the next address stays at the start.
        if (records == 0) {
            QCOMPARE(result.outcome, AnimationFlash::Outcome::OutsideArea);
            QCOMPARE(result.nextAddress, start);
            return;
        }
        QCOMPARE(result.outcome, AnimationFlash::Outcome::Written);
        // The next address counts whole records, padding included: 11 bytes move it on by 256.
        QCOMPARE(result.nextAddress, start + quint32(records) * 256);
        // Fills up the last record with zeros: 245 of them for 11 bytes, none for exactly 256.
        QByteArray padded = image;
        padded.append(records * 256 - size, '\0');
        for (int i = 0; i < records; ++i) {
            const quint32 address = start + quint32(i) * 256;
            QCOMPARE(sent.at(i), FlashRecord::line(address, QByteArrayView(padded).sliced(i * 256, 256)));
            QCOMPARE(sent.at(i).size(), 547);
        }
    }

    void writerStopsAtTheFirstFailedRecord_data()
    {
        QTest::addColumn<bool>("exchanged");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("taken");
        // A record counts as taken only when the exchange took place and the reply has flash:ok
        // and no flash:err; each of the other rows breaks one of these conditions.
        QTest::newRow("taken") << true << QByteArray("flash:ok") << true;
        QTest::newRow("exchange failed") << false << QByteArray() << false;
        QTest::newRow("flash:err") << true << QByteArray("flash:err") << false;
        QTest::newRow("both") << true << QByteArray("flash:ok flash:err") << false;
        QTest::newRow("no flash:ok") << true << QByteArray("ok") << false;
    }

    void writerStopsAtTheFirstFailedRecord()
    {
        QFETCH(bool, exchanged);
        QFETCH(QByteArray, reply);
        QFETCH(bool, taken);
        // The second of three records gets the reply under test.
        QList<QByteArray> sent;
        AnimationFlash writer([&](const QByteArray &line, QByteArray *answer) {
            sent.append(line);
            // The line has been appended already, so a size of 2 means that this call is the
            // second record.
            const bool second = sent.size() == 2;
            *answer = second ? reply : QByteArray("flash:ok");
            return second ? exchanged : true;
        });

        // 600 bytes make three records: 256, 256 and 88 padded to 256.
        const AnimationFlash::Result result = writer.write(AnimationFlash::AreaStart, QByteArray(600, 'x'));

        QCOMPARE(int(sent.size()), taken ? 3 : 2);
        QCOMPARE(result.outcome, taken ? AnimationFlash::Outcome::Written : AnimationFlash::Outcome::RecordFailed);
        QCOMPARE(result.recordsWritten, taken ? 3 : 1);
        // After a failure the next address is that of the record that failed, one block past the
        // start; after success it is three blocks on, 768.
        QCOMPARE(result.nextAddress, AnimationFlash::AreaStart + (taken ? 768u : 256u));
        // The second record starts at 0x800300ff + 0x100 = 0x800301ff.
        QVERIFY(sent.at(1).startsWith("set flash=800301ff"));
    }

    void flashRoadWritesTheMatrix()
    {
        Watchdog watchdog(60s, "the matrix into the board's flash");
        port = QStringLiteral("/dev/ttyUSB0");
        // Row 0 has no address, so the image holds only the device at 7 with entries 12 to 23,
        // which is why the values are set at 12 and 13.
        useDevices({ QStringLiteral("-1"), QStringLiteral("7") });
        applet().dutyCycles = QVector<int>(24, 0);
        applet().dutyCycles[12] = 1023;
        applet().dutyCycles[13] = 512;
        applet().sendTimer->start(60000);
        const QByteArrayList starts = flash->animationStarts();
        const int before = int(chain->frames().size());

        QVERIFY(run(QStringLiteral("UPDATE")).toBool());

        const QByteArray image = imageOf({ 50, 1, 1, 7, 200, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
        QByteArray padded = image + QByteArray(256 - image.size(), '\0');
        QCOMPARE(flash->written().value(AnimationFlash::AreaStart), padded);
        // The label gives the image itself, 5 + 16 + 3 = 24 bytes, while the debug line below
        // gives the 256 bytes that go to the flash after padding.
        QCOMPARE(applet().ui->lbFlashSize->text(), QStringLiteral("Required flash size 24 B"));
        QCOMPARE(applet().flashAddress, AnimationFlash::AreaStart + 256);
        // No line and no frame of the bank-frame road: the port name has sent the matrix to the
        // flash only.
        QVERIFY(sendingLines().isEmpty());
        QVERIFY(debugLines.contains(QStringLiteral("cnt 24")));
        QVERIFY(debugLines.contains(QStringLiteral("Bytes to be written 256")));
        QCOMPARE(int(chain->frames().size()), before);
        QCOMPARE(flash->animationStarts(), starts);
        QVERIFY(!applet().sendTimer->isActive());

        // With Autoupdate the animation starts, but only after a whole image.
        applet().ui->cbAutoupdate->setChecked(true);
        QVERIFY(run(QStringLiteral("UPDATE")).toBool());
        QCOMPARE(flash->animationStarts(), starts + QByteArrayList { "01" });
        // The matrix has to change first, because one that the flash already holds is not written
        // again and the refusal would then meet no record.
        applet().dutyCycles[13] = 0;
        flash->refuseNext();
        QVERIFY(!run(QStringLiteral("UPDATE")).toBool());
        QCOMPARE(flash->animationStarts(), starts + QByteArrayList { "01" });
        // The only record was refused, so the address stands at the start of the area and not one
        // block on as after the first upload.
        QCOMPARE(applet().flashAddress, AnimationFlash::AreaStart);
        QVERIFY(debugLines.contains(QStringLiteral("An error appeard while sending")));
    }

    // The matrix upload on the flash road asks what "Flash MCU" asks, from
    // its button and when Autoupdate is ticked: Return and Escape answer
    // No, and then nothing goes to the board and Autoupdate stays off.
    void matrixUploadAnswersNo_data() { addAnswerNoKeyRows(); }
    void matrixUploadAnswersNo()
    {
        QFETCH(int, key);
        Watchdog watchdog(60s, "the matrix upload question answered No");
        port = QStringLiteral("/dev/ttyUSB0");
        useDevices({ QStringLiteral("7") });
        applet().dutyCycles = QVector<int>(12, 0);
        applet().dutyCycles[0] = 777;
        // click() does nothing on a disabled button, and then the first question would never be
        // asked.
        applet().ui->pbUpdate->setEnabled(true);
        const qsizetype records = flash->addresses().size();
        const QByteArrayList starts = flash->animationStarts();
        // Without the script the applet opens real message boxes, whose default and Escape buttons
        // are checked here. The guard puts the script back even when a comparison below fails and
        // leaves the test early.
        applet().setPrompts(nullptr);
        const auto restorePrompts = qScopeGuard([this] { applet().setPrompts(&prompts); });

        QList<KeyAnswer::Box> boxes;
        {
            const KeyAnswer answer { Qt::Key(key) };
            fromEventLoop([this] { applet().ui->pbUpdate->click(); });
            fromEventLoop([this] { applet().ui->cbAutoupdate->click(); });
            // Copied out of the helper, which ends with this block; the later click on "mockup"
            // must run without it.
            boxes = answer.boxes;
        }

        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes.at(0).title, QStringLiteral("ON OFF times"));
        QCOMPARE(boxes.at(0).text, QStringLiteral("Write the matrix (256 B) into the board's flash from 0x800300ff?"));
        QCOMPARE(boxes.at(1).title, QStringLiteral("Autoupdate"));
        QCOMPARE(boxes.at(1).text,
                 QStringLiteral("Write the matrix into the board's flash from 0x800300ff after every change?"));
        for (const KeyAnswer::Box &box : std::as_const(boxes)) {
            // No on both counts is what makes Return and Escape harmless to the flash.
            QCOMPARE(box.defaultButton, QMessageBox::No);
            QCOMPARE(box.escapeButton, QMessageBox::No);
        }
        QCOMPARE(link.lines(), QByteArrayList());
        QCOMPARE(flash->addresses().size(), records);
        QCOMPARE(flash->animationStarts(), starts);
        QVERIFY(!applet().ui->cbAutoupdate->isChecked());
        QVERIFY(applet().ui->pbUpdate->isEnabled());
        // The tick on the bank-frame road writes no flash and asks nothing.
        port = QStringLiteral("mockup");
        const WindowRecorder windows;
        applet().ui->cbAutoupdate->click();
        QVERIFY(applet().ui->cbAutoupdate->isChecked());
        QVERIFY(windows.shown.isEmpty());
        applet().ui->cbAutoupdate->click();
    }

    // Ticked on "mockup", Autoupdate asks nothing. Once the port is a
    // board's, the first upload a matrix change causes asks the tick's
    // question first: Yes writes the matrix, and later changes write it
    // without a question; No writes nothing and takes the tick back, so
    // later changes send nothing. Taken off and ticked again on "mockup",
    // the tick asks again at its next upload on the board.
    void autoupdateFromMockupAsksAtItsFirstBoardUpload_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void autoupdateFromMockupAsksAtItsFirstBoardUpload()
    {
        QFETCH(bool, yes);
        Watchdog watchdog(60s, "Autoupdate ticked on mockup");
        loadLayout("NumberOfDevices 1\nPixelsPerDevice 12\nNumberOfRows 1\nNumberOfCols 12\n"
                   "1 2 3 4 5 6 7 8 9 10 11 12\n",
                   { QStringLiteral("7") });
        // With no spacing each change is uploaded as soon as the send timer fires, so the records
        // can be counted change by change.
        applet().matrixUploadSpacing = 0ms;
        // Runs on every way out, including the early return of the No row. The tick is taken off
        // by a click only if it is still there, since a click would otherwise set it.
        const auto restore = qScopeGuard([this] {
            applet().matrixUploadSpacing = 1000ms;
            if (applet().ui->cbAutoupdate->isChecked())
                applet().ui->cbAutoupdate->click();
        });
        QAbstractSlider *slider = applet().swSliders.first();
        const auto change = [&](int value) {
            slider->setValue(value);
            QTest::qWait(100); // past the send timer's 20 ms
        };
        const QString question =
            QStringLiteral("Write the matrix into the board's flash from 0x800300ff after every change?");
        prompts.asked.clear();
        applet().ui->cbAutoupdate->click();
        QVERIFY(applet().ui->cbAutoupdate->isChecked());
        QVERIFY(prompts.asked.isEmpty());

        port = QStringLiteral("/dev/ttyUSB0");
        const qsizetype records = flash->addresses().size();
        prompts.questionAnswers = { yes };
        change(111);
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked.first().title, QStringLiteral("Autoupdate"));
        QCOMPARE(prompts.asked.first().text, question);
        // Autoupdate and the update button exclude each other: the button is enabled exactly when
        // the tick is off. After No the tick is gone and the button is back.
        QCOMPARE(applet().ui->cbAutoupdate->isChecked(), yes);
        QCOMPARE(applet().ui->pbUpdate->isEnabled(), !yes);
        QCOMPARE(flash->addresses().size(), records + (yes ? 1 : 0));
        if (yes) {
            const QByteArray image = AnimationFlash::matrixImage({ 7 }, applet().dutyCycles);
            QCOMPARE(applet().dutyCycles.first(), 111);
            QCOMPARE(flash->written().value(AnimationFlash::AreaStart).left(image.size()), image);
        }

        // 111 and 222 scale to 21 and 43, so the second image differs from the first and is not
        // left out as unchanged.
        change(222);
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(flash->addresses().size(), records + (yes ? 2 : 0));
        if (!yes)
            return;

        // Off, and on again on "mockup": the next board upload asks again.
        applet().ui->cbAutoupdate->click();
        port = QStringLiteral("mockup");
        applet().ui->cbAutoupdate->click();
        port = QStringLiteral("/dev/ttyUSB0");
        // The earlier Yes does not carry over to the new tick. With No the count stays at the two
        // records written before.
        prompts.questionAnswers = { false };
        change(333);
        QCOMPARE(prompts.asked.size(), 2);
        QCOMPARE(prompts.asked.last().text, question);
        QVERIFY(!applet().ui->cbAutoupdate->isChecked());
        QCOMPARE(flash->addresses().size(), records + 2);
    }

    // Yes at the button's question writes the matrix; a request of
    // automation opens no box, writes, and the log says that it was taken as
    // confirmed, as an ordinary line. Autoupdate's uploads ask nothing more.
    void matrixUploadYesAndAutomation()
    {
        Watchdog watchdog(60s, "the matrix upload confirmed");
        port = QStringLiteral("/dev/ttyUSB0");
        useDevices({ QStringLiteral("7") });
        applet().dutyCycles = QVector<int>(12, 0);
        applet().dutyCycles[0] = 300;
        applet().ui->pbUpdate->setEnabled(true);
        // Collects what the applet logs, to show that a confirmed click leaves no line and a
        // request of automation leaves exactly one.
        AppletLogRecorder log(&applet());
        prompts.asked.clear();
        prompts.questionAnswers = { true };

        applet().ui->pbUpdate->click();
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked.first().kind, QStringLiteral("question"));
        QCOMPARE(prompts.asked.first().title, QStringLiteral("ON OFF times"));
        QCOMPARE(prompts.asked.first().text,
                 QStringLiteral("Write the matrix (256 B) into the board's flash from 0x800300ff?"));
        const QByteArray first = AnimationFlash::matrixImage({ 7 }, applet().dutyCycles);
        QCOMPARE(flash->written().value(AnimationFlash::AreaStart).left(first.size()), first);
        QVERIFY(log.lines.isEmpty());

        prompts.asked.clear();
        // 300 scales to 58 and 600 to 117; an unchanged matrix would not show whether automation
        // wrote anything.
        applet().dutyCycles[0] = 600;
        {
            const WindowRecorder windows;
            QVERIFY(run(QStringLiteral("UPDATE")).toBool());
            QVERIFY(windows.shown.isEmpty());
        }
        QVERIFY(prompts.asked.isEmpty());
        const QByteArray second = AnimationFlash::matrixImage({ 7 }, applet().dutyCycles);
        QCOMPARE(flash->written().value(AnimationFlash::AreaStart).left(second.size()), second);
        QCOMPARE(log.lines,
                 (QList<QPair<int, QString>> { { 0, QStringLiteral("L507: Write the matrix (256 B) into the board's "
                                                                   "flash from 0x800300ff: requested by automation, "
                                                                   "taken as confirmed") } }));

        // Ticked with Yes, the later uploads go without a question or a line.
        prompts.questionAnswers = { true };
        applet().ui->cbAutoupdate->click();
        QVERIFY(applet().ui->cbAutoupdate->isChecked());
        QVERIFY(!applet().ui->pbUpdate->isEnabled());
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(prompts.asked.first().title, QStringLiteral("Autoupdate"));
        applet().dutyCycles[0] = 900;
        // Taken after the tick, so the count below covers only the one upload that sendFWData
        // makes.
        const qsizetype records = flash->addresses().size();
        applet().matrixUploadSpacing = 0ms;
        // Called directly, without slider or timer. The spacing is 0 just for this call, so the
        // upload is not put off because of the one before.
        applet().sendFWData();
        applet().matrixUploadSpacing = 1000ms;
        QCOMPARE(flash->addresses().size(), records + 1);
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(log.lines.size(), 1);
        applet().ui->cbAutoupdate->click();
        QVERIFY(applet().ui->pbUpdate->isEnabled());
    }

    void mapenaTakesThePortsRoad()
    {
        // On "mockup" the MAPENA command is a single bus frame to the address in SACONF; on a
        // board's port the same command starts the animation in the flash and sends no frame.
        QVERIFY(configurationApplet->set(QStringLiteral("SACONF"), 3));
        const QByteArrayList starts = flash->animationStarts();
        int before = int(chain->frames().size());
        QVERIFY(run(QStringLiteral("MAPENA")).toBool());
        QCOMPARE(framesSince(before).size(), 1);
        QCOMPARE(framesSince(before).first().slave, 3);
        QCOMPARE(flash->animationStarts(), starts);

        port = QStringLiteral("/dev/ttyUSB0");
        before = int(chain->frames().size());
        QVERIFY(run(QStringLiteral("MAPENA")).toBool());
        QCOMPARE(framesSince(before).size(), 0);
        QCOMPARE(flash->animationStarts(), starts + QByteArrayList { "01" });
    }

    void busRateFromTheBox()
    {
        const char *lines[] = { "set SER2BAUD=125000", "set SER2BAUD=250000", "set SER2BAUD=500000",
                                "set SER2BAUD=1000000" };
        // Goes downwards so that the run ends at index 0, which leaves the chain at the 125000
        // checked after the loop. The received lines are cleared each time, so every comparison
        // sees exactly one command.
        for (int index = 3; index >= 0; --index) {
            applet().ui->cbBAUDRATE->setCurrentIndex(index);
            QVERIFY(run(QStringLiteral("BAUDRATE")).toBool());
            QCOMPARE(link.lines(), QByteArrayList { lines[index] });
            link.sim->clearReceived();
        }
        QCOMPARE(chain->busRate(), 125000);
        chain->queueFault(SimPixelChain::Fault::ErrOnBaud);
        QVERIFY(!run(QStringLiteral("BAUDRATE")).toBool());
        link.sim->clearReceived();
        // Index -1 means that no rate is chosen: the command fails and nothing may reach the
        // board. Index 0 is set again afterwards for the shared applet.
        applet().ui->cbBAUDRATE->setCurrentIndex(-1);
        QVERIFY(!run(QStringLiteral("BAUDRATE")).toBool());
        QCOMPARE(link.lines(), QByteArrayList());
        applet().ui->cbBAUDRATE->setCurrentIndex(0);
    }
};

// The test class has its Q_OBJECT in a source file, so the moc output is included after it;
// without that the class's meta-object code would be undefined at link time.
QTEST_MAIN(TstL507Send)
#include "tst_l507_send.moc"
