/*
 * Shows a matrix of light switches as sliders and carries their duty cycles to the devices. A
 * loaded layout builds the controls and sizes the vectors; a changed DCREG field then runs through
 * followDutyFields() into those vectors and, with autoupdate ticked, starts one timer. When it
 * fires, the duty cycles go over the bus as BANKX frames on the mockup port, or as one image into
 * the board's flash otherwise. Bank reads and writes are named commands of run() and act on the
 * device at SA, so SA must be set before them. Flash writes on the user's behalf need a
 * confirmation tied to the connected board.
 */
#include "pixelbus/L507.h"

#include "applet/AppletRegistry.h"
#include "applet/DialogProgressBar.h"
#include "applet/IrreversibleQuestion.h"
#include "board/ControlBoard.h"
#include "controls/ComboBox.h"
#include "controls/LineEdit.h"
#include "controls/PushButton.h"
#include "controls/Slider.h"
#include "controls/SpinBox.h"
#include "link/ChipLink.h"
#include "link/PixelBus.h"
#include "link/PixelBusTables.h"
#include "link/SpiLog.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "pixelbus/AnimationFlash.h"
#include "pixelbus/CSVReader.h"
#include "pixelbus/Configuration.h"
#include "pixelbus/L507Readouts.h"
#include "pixelbus/L507Tables.h"
#include "pixelbus/MatrixConfiguration.h"
#include "pixelbus/OperatorPrompts.h"
#include "pixelbus/PwmPhaseCalculator.h"
#include "ui_L507.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int MaxAddress = 31;
// The twelve switches of a device therefore go out as three frames, starting at banks 1, 5 and 9.
constexpr int MaxBanksPerFrame = 4;
constexpr int NtcDevices = 12;
constexpr int MeasurementBank = 17;
constexpr int AdcSelectBank = 13;
constexpr int AdcSelectThermistor = 2;
// Banks above this one get a read command but no write command.
constexpr int LastWritableBank = 14;
constexpr int DimFrequencyBank = 14;

// A measurement code the model holds ("[VDD_RES]").
int measurementCode(const char *field)
{
    return int(L507Tables::bank().value(QLatin1String(field)));
}

// A bus address typed as a whole decimal number 0 to 31; signs, blanks,
// letters and numbers beyond an int are none.
std::optional<int> addressFromText(const QString &text)
{
    // toInt() alone would accept "+5" or " 5", so the pattern decides on the form and ok on the
    // size. "-1", the text a new device row starts with, fails the pattern and thus means a row
    // without an address; no lower bound needs checking after that.
    static const QRegularExpression digits(QStringLiteral("\\A\\d+\\z"));
    bool ok = false;
    const int address = text.toInt(&ok, 10);
    if (!digits.match(text).hasMatch() || !ok || address > MaxAddress)
        return std::nullopt;
    return address;
}

} // namespace

// One name of the command list: what it does and the bank it acts on.
struct L507::Command
{
    // The kinds of the first row end run() with their own answer, except a write of bank 14, which
    // also records the frequency and lets the walk go on.
    enum Kind {
        Update, ReadBank, WriteBank, ReadAll1, WriteAll, WriteOnOff, ReadAll2,
        // The walk goes on past them.
        AllOn, AllOff, Pattern1, Pattern2, Pattern3, SendUpdate, BusRate, EnableMaps,
        // They act on a device row; without it, or without its address,
        // they end the walk.
        ReadDeviceMode, NormalDeviceMode,
    };

    QString name;
    QString help;
    Kind kind;
    // The bank of a bank command, the device row of a row command.
    int number;
};

// The names in the order the dispatch walks them, with their help texts.
const std::vector<L507::Command> &L507::commands()
{
    using C = Command;
    // Built once, on the first call, and then handed out by reference; the entries stay at their
    // place for the life of the program.
    static const std::vector<C> list = [] {
        std::vector<C> commands;
        commands.push_back({ QStringLiteral("Update"), QStringLiteral("This function updates hardware"),
                             C::Update, -1 });
        // Banks 0 to 14 yield a read and a write entry, the higher ones a read entry alone. The
        // bank number travels in the entry, so run() does not parse it back out of the name.
        for (int n = 0; n < L507Tables::BankCount; ++n) {
            commands.push_back({ QStringLiteral("Read_REG_%1").arg(n), QStringLiteral("Read REG%1").arg(n),
                                 C::ReadBank, n });
            if (n <= LastWritableBank) {
                commands.push_back({ QStringLiteral("Write_REG_%1").arg(n),
                                     QStringLiteral("Write REG%1").arg(n), C::WriteBank, n });
            }
        }
        const std::tuple<const char *, const char *, C::Kind> transfers[] = {
            { "Read_all1", "Read all REG0 - REG14", C::ReadAll1 },
            { "Write_all", "Write all REG0 - REG14", C::WriteAll },
            { "Write_on_off", "Write all REG1 - REG12", C::WriteOnOff },
            { "Read_all2", "Read all REG15 - REG18", C::ReadAll2 },
        };
        for (const auto &[name, help, kind] : transfers)
            commands.push_back({ QLatin1String(name), QLatin1String(help), kind, -1 });
        const std::pair<const char *, C::Kind> rest[] = {
            { "allOn", C::AllOn },       { "allOff", C::AllOff },     { "Pattern1", C::Pattern1 },
            { "Pattern2", C::Pattern2 }, { "Pattern3", C::Pattern3 }, { "UPDATE", C::SendUpdate },
            { "BAUDRATE", C::BusRate },  { "MAPENA", C::EnableMaps },
        };
        // These have an empty help text, yet run() still enters their names into the function
        // table.
        for (const auto &[name, kind] : rest)
            commands.push_back({ QLatin1String(name), QString(), kind, -1 });
        const std::pair<const char *, C::Kind> modes[] = {
            { "OPMODE", C::ReadDeviceMode },
            { "NORMAL", C::NormalDeviceMode },
        };
        // Gives OPMODE0, OPMODE1, NORMAL0 and NORMAL1. createDeviceBox() names the mode buttons of
        // its first two devices the same way, so name and object name must stay alike.
        for (const auto &[mode, kind] : modes) {
            for (int row = 0; row < 2; ++row)
                commands.push_back({ QLatin1String(mode) + QString::number(row), QString(), kind, row });
        }
        return commands;
    }();
    return list;
}

L507::L507(QWidget *parent, const QString &port)
    : Applet(parent)
    , ui(new Ui::L507)
    , prompts(&OperatorPrompts::standard())
{
    ui->setupUi(this);
    setupValidators();
    setWindowTitle(QStringLiteral("KXL40507"));
    deviceLayout = new QVBoxLayout;
    // The address rows stack from the top of their box, one below the other.
    deviceLayout->setAlignment(Qt::AlignTop);
    // Created without a parent, like the effect timer and the device layout, so the destructor has
    // to delete them.
    sendTimer = new QTimer;
    // One send per burst of changes: each change starts the timer again.
    sendTimer->setSingleShot(true);
    // The route of the timer is chosen once, from the port given at construction. onMockup() asks
    // for the port anew at each call, so sendFWData() still checks it before it asks for a
    // confirmation.
    if (port == QLatin1String("mockup"))
        connect(sendTimer, &QTimer::timeout, this, &L507::sendData);
    else
        connect(sendTimer, &QTimer::timeout, this, &L507::sendFWData);
    // A tick taken off, by the user or by a No, needs a new Yes, and the
    // changes it would have uploaded are dropped.
    connect(ui->cbAutoupdate, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) {
            autoupdateConfirmedOn = {};
            userChangePending = false;
        }
    });
    effectTimer = new QTimer;
    connect(effectTimer, &QTimer::timeout, this, &L507::slotEffectTimer);
    csvReader = new CSVReader(this);
    connect(ui->listWidget, &QListWidget::itemDoubleClicked, this, &L507::onListItemDoubleClicked);
    // One entry per bus address. It stays 0 until Write_REG_14 succeeds for that device, and
    // sendDutyCycles() takes its frequency selection from here.
    dimFrequency = QVector<int>(DeviceAddresses, 0);
    connect(&L507Tables::bank(), &Register::changed, this, &L507::showMeasurements);
    // Fills the readouts once by hand, since no change of the register has been signalled yet.
    showMeasurements();
    connect(&L507Tables::dutyCycles(), &Register::changed, this, &L507::followDutyFields);
}

L507::~L507()
{
    delete ui;
    // The list holds plain pointers to the calculators that sendDutyCycles() creates, so this is
    // the place that frees them.
    for (const auto &entry : std::as_const(phaseCalculators))
        delete entry.first;
    phaseCalculators.clear();
    delete sendTimer;
    delete effectTimer;
    // The reader has this applet as its parent. Deleting it here takes it off the parent's list of
    // children, so it is not deleted a second time by QObject.
    delete csvReader;
    delete deviceLayout;
}

void L507::setLink(ChipLink *link)
{
    chipLink = link;
}

void L507::setBus(PixelBus *bus)
{
    pixelBus = bus;
}

void L507::setPrompts(OperatorPrompts *operatorPrompts)
{
    prompts = operatorPrompts ? operatorPrompts : &OperatorPrompts::standard();
}

// Reads the edit field afresh at each call instead of keeping a copy, so a send or a command works
// with the address shown at that moment. A row beyond the list, a missing edit field and a text
// that is no address give the same empty answer.
std::optional<int> L507::deviceAddress(int row) const
{
    if (row < 0 || row >= deviceControls.size() || !deviceControls.at(row).addressEdit)
        return std::nullopt;
    return addressFromText(deviceControls.at(row).addressEdit->text());
}

bool L507::init()
{
    addRegister(&L507Tables::bank(), L507Tables::BankCount * L507Tables::BankBits);
    addRegister(&L507Tables::bankX(), L507Tables::BankCount * L507Tables::BankBits);
    addRegister(&L507Tables::dutyCycles(), -1);
    addVariable(&L507Tables::allDuty());
    addVariable(&L507Tables::slaveAddress());
    addVariable(&L507Tables::broadcast());
    return true;
}

bool L507::sync(int /*direction*/, const QString & /*name*/)
{
    return false;
}

bool L507::restoreState(const QByteArray &state)
{
    // The set exists only while a restore runs. itemRestored() collects the names in it, and
    // itemWritten() passes it on, which lets the switch fields tell a restored value from an
    // ordinary write.
    restoring.emplace();
    switchFields.beginRestore();
    const bool restored = Applet::restoreState(state);
    // DCALL's own road sends nothing: nothing to send again.
    switchFields.endRestore();
    // From here on a write counts as an ordinary one again; the set must not be emptied earlier,
    // as the restore itself causes writes.
    restoring.reset();
    return restored;
}

void L507::itemRestored(const QString &name, bool withheld)
{
    Applet::itemRestored(name, withheld);
    if (restoring)
        restoring->insert(name);
}

Register *L507::fieldRegister(const QString &name)
{
    return appletItemRegister(*this, name);
}

Variable *L507::fieldVariable(const QString &name)
{
    return appletItemVariable(*this, name);
}

// A suspended applet leaves the board alone: the effect stops stepping and a
// pending send of the duty cycles is dropped.
void L507::closeApplet()
{
    effectTimer->stop();
    ui->cbStart->setChecked(false);
    sendTimer->stop();
    // Without this, the first upload after resuming would count as the user's because of a change
    // whose send was dropped here.
    userChangePending = false;
}

void L507::refresh()
{
    if (!onMockup())
        qCDebug(lcPixelBus) << "---UART Setup---";
    // The default layout is read over an empty one, so cells of an earlier,
    // larger layout do not survive; a refused file keeps the view and
    // members as they were.
    loadConfiguration(QLatin1String(DefaultConfiguration), LoadSource::Resume);
    // The frequencies written earlier are forgotten: sends use selection 0 until bank 14 is
    // written again for the device.
    dimFrequency = QVector<int>(DeviceAddresses, 0);
    scriptSteps.clear();
    ui->tableWidget->setRowCount(0);
    ui->tableWidget->setColumnCount(4);
    ui->tableWidget->setHorizontalHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Delay"),
                                                 QStringLiteral("Steps"), QStringLiteral("File") });
    ui->tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->tabWidget->setCurrentIndex(0);
}

void L507::setupValidators()
{
    // The effect time has to be a number from 250 to 9999 for the field to accept it as finished
    // input.
    ui->leEffectTime->setValidator(new QIntValidator(250, 9999, this));
    // -1 is allowed beside the real addresses 0 to 31, as the entry for no address.
    ui->leW_BANK_SA_2->setValidator(new QIntValidator(-1, MaxAddress, this));
    ui->leW_BANK_SA_3->setValidator(new QIntValidator(-1, MaxAddress, this));
}

QVariant L507::run(const QString &command, QVariant & /*argument*/)
{
    bool result = false;
    // The walk enters help texts as a side effect, up to the entry that returns. A name the list
    // lacks walks it to the end, which enters all of them and answers false. An entry that is
    // already there keeps its text.
    for (const Command &entry : commands()) {
        if (!functionHelp.contains(entry.name))
            functionHelp.insert(entry.name, entry.help);
        if (entry.name != command)
            continue;
        switch (entry.kind) {
        case Command::Update:
            return sync(1, QStringLiteral("*"));
        case Command::ReadBank:
            return readBankRegister(entry.number);
        case Command::WriteBank: {
            const bool written = writeBankRegisters(entry.number, 1);
            if (entry.number != DimFrequencyBank)
                return written;
            // The device's dimming frequency, for the duty-cycle sends.
            if (written) {
                // A successful write has passed busAddress(), so SA was found to be within 0 to 31
                // before it is used as an index here.
                const int address = L507Tables::slaveAddress().wholeValue();
                dimFrequency[address] = int(L507Tables::bank().value(QStringLiteral("[DIMFREQ]")));
                result = true;
            }
            break;
        }
        case Command::ReadAll1:
            return runTransfer(Transfer::ReadAll1);
        case Command::WriteAll:
            return runTransfer(Transfer::WriteAll);
        case Command::WriteOnOff:
            return runTransfer(Transfer::WriteOnOff);
        case Command::ReadAll2:
            return runTransfer(Transfer::ReadAll2);
        case Command::ReadDeviceMode:
        case Command::NormalDeviceMode:
            // A failed row action ends the walk with false; a successful one only sets the result
            // and lets the remaining names be entered.
            if (!deviceAction(entry.number, entry.kind == Command::ReadDeviceMode ? DeviceAction::ReadMode
                                                                                 : DeviceAction::NormalMode))
                return false;
            result = true;
            break;
        case Command::AllOn:
        case Command::AllOff:
            // Changes the fields and sends nothing by itself; with autoupdate ticked, the field
            // changes start the send timer like a moved slider does.
            switchAll(entry.kind == Command::AllOn);
            result = true;
            break;
        case Command::Pattern1:
            result = applyPattern(1);
            break;
        case Command::Pattern2:
            result = applyPattern(2);
            break;
        case Command::Pattern3:
            result = applyPattern(3);
            break;
        // Their outcome is the answer; the walk goes on.
        case Command::SendUpdate:
            // The same command takes the two routes of the timer: frames to the devices on the
            // mockup port, the flash image on a board. As a request it may ask before the flash is
            // written.
            result = onMockup() ? sendDutyCycles() : uploadMatrixImage(MatrixUpload::Request);
            break;
        case Command::BusRate:
            result = sendBusRate();
            break;
        case Command::EnableMaps:
            result = onMockup() ? enableMaps() : startBoardAnimation();
            break;
        }
    }
    return result;
}

// Writes *address in either case, also when it refuses, so a caller has to go by the answer and
// not by the number. The text in what goes into the log line to name the refused action.
bool L507::busAddress(int *address, const char *what)
{
    *address = L507Tables::slaveAddress().wholeValue();
    if (*address >= 0 && *address <= MaxAddress)
        return true;
    emit signal_log(-1, QStringLiteral("L507: no %1 for the slave address %2 (0 to 31)")
                            .arg(QLatin1String(what))
                            .arg(*address));
    return false;
}

bool L507::readBankRegister(int n)
{
    int address = 0;
    if (!busAddress(&address, "bank read"))
        return false;
    if (!pixelBus) {
        qCDebug(lcPixelBus) << "L507: no pixel bus for the bank read";
        return false;
    }
    // A read covers one bank with the broadcast flag at 0, whatever the broadcast item holds;
    // writeBanks() is where that item counts.
    const bool read = pixelBus->accessBank(&L507Tables::bank(), address, n, true, 1, 0);
    // The controls show BANK also after a failed read (it kept its value).
    slot_updateControls(L507Tables::bank());
    return read;
}

bool L507::writeBankRegisters(int n, int count)
{
    int address = 0;
    if (!busAddress(&address, "bank write"))
        return false;
    // Checked before the bus is touched, since one frame carries four banks at most. Only the
    // count is checked here; the bank number is passed on as it came.
    if (count < 1 || count > MaxBanksPerFrame) {
        emit signal_log(-1, QStringLiteral("L507: no bank write of %1 banks (1 to 4)").arg(count));
        return false;
    }
    return writeBanks(L507Tables::bank(), address, n, count);
}

// The common end of writes from BANK and from BANKX. It checks neither address nor count:
// writeBankRegisters() has done so for BANK, and sendDutyCycles() takes addresses from
// deviceAddress() and a fixed count for BANKX.
bool L507::writeBanks(Register &banks, int address, int n, int count)
{
    if (!pixelBus) {
        qCDebug(lcPixelBus) << "L507: no pixel bus for the bank write";
        return false;
    }
    const int broadcastFlag = L507Tables::broadcast().wholeValue();
    return pixelBus->accessBank(&banks, address, n, false, count, broadcastFlag);
}

QList<int> L507::addressList()
{
    QStringList entries = ui->leAddessBox->text().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // An empty box stands for the device at SA. SA passes through the same text check as a typed
    // entry, so an SA outside 0 to 31 gives an empty list.
    if (entries.isEmpty())
        entries.append(QString::number(L507Tables::slaveAddress().wholeValue()));
    QList<int> addresses;
    for (const QString &entry : std::as_const(entries)) {
        // Entries that are no address are skipped without a message: "3;40;7" gives 3 and 7, and
        // "3; 7" gives 3 alone because of the blank. Repeated addresses stay and are written
        // twice.
        if (const std::optional<int> address = addressFromText(entry))
            addresses.append(*address);
    }
    return addresses;
}

bool L507::runTransfer(Transfer transfer)
{
    struct Plan
    {
        // Both ends are included. The maximum is the scale of the progress bar and need not match
        // the last bank, as the write of banks 1 to 12 shows.
        int first;
        int last;
        bool read;
        int progressMaximum;
    };
    const Plan plan = [transfer]() -> Plan {
        switch (transfer) {
        case Transfer::ReadAll1: return { 0, 14, true, 14 };
        case Transfer::WriteAll: return { 0, 14, false, 14 };
        case Transfer::WriteOnOff: return { 1, 12, false, 14 };
        case Transfer::ReadAll2: return { 15, 18, true, 19 };
        }
        // For a value outside the enumeration: first lies above last, so the loop over the banks
        // does nothing.
        return { 0, -1, true, 0 };
    }();

    std::unique_ptr<DialogProgressBar> progress;
    // A request from a script or pipe runs without the progress window, so the pointer may be null
    // in the loop.
    if (interactive) {
        progress = std::make_unique<DialogProgressBar>();
        progress->show();
    }
    // Write_on_off addresses each listed device in turn; the others the
    // device at SA.
    const QList<int> devices = transfer == Transfer::WriteOnOff ? addressList() : QList<int> { -1 };

    // A list that names no valid device did none of the work.
    bool all = !devices.isEmpty();
    for (const int device : devices) {
        // The -1 of the other transfers leaves SA alone. Write_on_off moves it, and SA stays at
        // the last listed device afterwards.
        if (device >= 0)
            L507Tables::slaveAddress().setValue(device);
        for (int n = plan.first; n <= plan.last; ++n) {
            const bool done = plan.read ? readBankRegister(n) : writeBankRegisters(n, 1);
            // The transfer has already run when the results are joined, so one failed bank turns
            // the answer to false but does not stop the banks and devices after it.
            all = done && all;
            if (progress)
                progress->setProgress(n, plan.progressMaximum);
        }
    }
    slot_updateAllControls();
    // enableMaps() stands on the left of the && on purpose of the same rule: the command is sent
    // even after a failed bank write.
    if (transfer == Transfer::WriteOnOff && ui->chbMAPENA->isChecked())
        all = enableMaps() && all;
    return all;
}

// The map-enable command to the configuration's slave address.
bool L507::enableMaps()
{
    if (!pixelBus) {
        qCDebug(lcPixelBus) << "L507: no pixel bus for MAPENA";
        return false;
    }
    // This address is the one the Configuration commands use, a different item from SA. Moving SA,
    // as runTransfer() does, does not redirect this command.
    return pixelBus->enableMaps(PixelBusTables::slaveAddress().wholeValue());
}

void L507::on_pbReadNTCs_clicked()
{
    QLineEdit *const results[NtcDevices] = { ui->leNTC_1, ui->leNTC_2, ui->leNTC_3, ui->leNTC_4,
                                             ui->leNTC_5, ui->leNTC_6, ui->leNTC_7, ui->leNTC_8,
                                             ui->leNTC_9, ui->leNTC_10, ui->leNTC_11, ui->leNTC_12 };
    // Goes by fixed bus addresses 1 to 12, whatever the device rows say, and leaves SA at 12. A
    // device that fails one of its steps shows "n/a" and the next one is tried.
    for (int device = 1; device <= NtcDevices; ++device) {
        set(QStringLiteral("SA"), QVariant(device));
        // Bank 13 goes back as the device holds it, with the thermistor on
        // the ADC; without a read BANK holds another device's bank 13.
        bool measured = readBankRegister(AdcSelectBank);
        if (measured) {
            set(QStringLiteral("BANK[ADC_SEL]"), QVariant(AdcSelectThermistor));
            // The order matters: the input is selected in bank 13 first, and the result bank is
            // read only if that write succeeded. Otherwise the code read would belong to another
            // input.
            measured = writeBankRegisters(AdcSelectBank, 1) && readBankRegister(MeasurementBank);
        }
        // The figure comes from the voltages of the codes read, rounded as
        // they are shown.
        results[device - 1]->setText(measured ? L507Readouts::ntcText(L507Readouts::vddText(measurementCode("[VDD_RES]")),
                                                                      L507Readouts::adcxText(measurementCode("[ADCX_RES]")))
                                              : QStringLiteral("n/a"));
    }
}

// --- readouts of the measurement codes -------------------------------------

// The codes the model holds, whatever changed them (a read, a code typed
// that its field took, the pipe); a code still being typed, or one its field
// refused, converts nothing. The temperature follows its own code: it keeps
// the shutdown code it was worked out with until its code changes.
void L507::showMeasurements()
{
    ui->leVDD->setText(L507Readouts::vddText(measurementCode("[VDD_RES]")));
    ui->leADCX->setText(L507Readouts::adcxText(measurementCode("[ADCX_RES]")));
    ui->leVBB->setText(L507Readouts::vbbText(measurementCode("[VBB_RES]")));
    ui->leVLED->setText(L507Readouts::vledText(measurementCode("[VLED_RES]")));
    const int temperature = measurementCode("[TEMP_RES]");
    // exchange() stores the new code and returns the old one, so comparing and remembering happen
    // in one step.
    if (temperature != std::exchange(temperatureCode, temperature))
        ui->leTemp->setText(L507Readouts::temperatureText(temperature, measurementCode("[TSD_CODE]")));
}

// The "Auto addressing" and "Save CSV" buttons have no action.
void L507::on_pbAA_clicked() {}
void L507::on_pbSaveCSV_clicked() {}

// --- matrix configuration ----------------------------------------------------

namespace {

// The upper end of sliders and spin boxes and the value that switching on gives a field.
// setDutyCycle() cuts larger values down to it.
constexpr int MaxDuty = 1023;
constexpr int LastDutyField = 144;
constexpr int ModeNotValid = 0;

// The position in the list is the mode number: reading a device's mode uses the number as the
// index of the box. An entry must therefore not be moved or left out.
const char *const OperatingModes[] = { "0. Not valid",     "1. OTP Config",     "2. Auto addressing",
                                       "3. Reserved",      "4. Normal direct",  "5. Normal PWM",
                                       "6. Fail safe OTP", "7. Fail safe OPEN", "8. Reserved" };

const char *const EditStyle = "QLineEdit { border: 2px solid gray; border-radius: 10px; padding: 0 8px;"
                              " selection-background-color: darkgray; }";

QString dutyField(int n)
{
    return QStringLiteral("DCREG[SW%1]").arg(n);
}

} // namespace

// Gives the starting point for a file the operator loads. A new layout member has to be copied
// here and in applyLayout(), or it would be lost between the two.
MatrixLayout L507::currentLayout() const
{
    MatrixLayout layout;
    layout.numberOfDevices = numberOfDevices;
    layout.pixelsPerDevice = pixelsPerDevice;
    layout.numberOfRows = numberOfRows;
    layout.numberOfCols = numberOfCols;
    layout.pixelMap = pixelMap;
    return layout;
}

namespace {

// A configuration file's text: UTF-8, else Latin-1; none for bytes that are
// no text in either (control characters other than tab and line ends, such
// as the zero bytes of UTF-16).
std::optional<QString> configurationText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Every byte has a Latin-1 character, so this fallback cannot fail; the check of the
    // characters below is what refuses a file. UTF-8 has to be tried first, as Latin-1 would
    // accept its bytes and show the wrong letters.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    for (const QChar c : std::as_const(text)) {
        // The letter A in UTF-16 is the byte 0x41 and a zero byte; the zero byte lands here and
        // refuses the file.
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            || c.unicode() == 0x7f)
            return std::nullopt;
    }
    return text;
}

} // namespace

bool L507::loadConfiguration(const QString &fileName, LoadSource source)
{
    // Only a load by the operator opens a box. Another source leaves a log line with the same
    // text, so refresh() does not stop at a box for a missing default file.
    const auto refuse = [&](bool informationBox, const QString &title, const QString &text) {
        if (source == LoadSource::Operator) {
            if (informationBox)
                prompts->information(nullptr, title, text);
            else
                prompts->warning(this, title, text);
        } else {
            emit signal_log(-1, QStringLiteral("L507: configuration %1 refused: %2").arg(fileName, text));
        }
        return false;
    };

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return refuse(true, QStringLiteral("Error"), file.errorString());
    const std::optional<QString> text = configurationText(file.readAll());
    file.close();
    if (!text)
        return refuse(false, QStringLiteral("Load configuration"),
                      QStringLiteral("%1 is no text file (UTF-8 or Latin-1)").arg(fileName));

    // The operator's file is read over the layout in use, a resume over an empty one. The reader
    // gets a copy, so a refused file changes no member.
    const MatrixLayout start = source == LoadSource::Resume ? MatrixLayout() : currentLayout();
    const MatrixConfiguration::Result read = MatrixConfiguration::read(*text, fileName, start);
    switch (read.refusal) {
    case MatrixConfiguration::Refusal::None:
        break;
    case MatrixConfiguration::Refusal::Shape:
    case MatrixConfiguration::Refusal::Content:
        return refuse(false, QStringLiteral("Load configuration"), read.message);
    case MatrixConfiguration::Refusal::TooManySwitches:
        return refuse(false, QStringLiteral("Error"), read.message);
    }
    // Reached only after each refusal has returned, and relies on the reader to supply a layout
    // whenever it reports no refusal.
    applyLayout(*read.layout);
    return true;
}

void L507::applyLayout(const MatrixLayout &layout)
{
    // The old controls go; a destroyed control leaves the applet's lists, so
    // DCREG stays registered and only the new sliders get bound below.
    sendTimer->stop();
    // The lists go before the widgets, so that no code reached while the controls are being
    // destroyed finds pointers to them.
    swSliders.clear();
    deviceControls.clear();
    clearWidget(ui->SWwidget);
    clearWidget(ui->DeviceWidget);

    numberOfDevices = layout.numberOfDevices;
    pixelsPerDevice = layout.pixelsPerDevice;
    numberOfRows = layout.numberOfRows;
    numberOfCols = layout.numberOfCols;
    pixelMap = layout.pixelMap;

    auto *grid = new QGridLayout;
    for (int r = 0; r < numberOfRows; ++r) {
        for (int c = 0; c < numberOfCols; ++c) {
            // A 0 in the map is a gap: the grid cell stays empty and the other switches keep their
            // row and column.
            if (pixelMap[r][c] != 0)
                grid->addLayout(createSwitchControl(pixelMap[r][c]), r, c);
        }
    }
    const QVector<int> order = layout.switchOrder();
    // Held in one byte, so a layout must not exceed 255 switches; the reader refuses a file with
    // too many before it gets here.
    activeSwitches = quint8(order.size());
    dutyCycles = QVector<int>(activeSwitches, 0);
    // The ordered vectors have three sections of equal length, with the real switches in the
    // middle one. For 4 switches they hold 12 entries, and the switches occupy 4 to 7; pixelOrder
    // keeps 0 on both sides of them.
    orderedDutyCycles = QVector<int>(3 * activeSwitches, 0);
    effectBase.resize(3 * activeSwitches);
    pixelOrder = QVector<int>(3 * activeSwitches, 0);
    for (int k = 0; k < order.size(); ++k)
        pixelOrder[activeSwitches + k] = order.at(k);
    switchesPerRow = layout.switchesPerRow();
    // Needs a layout of at least one row, since the widest row is taken by dereferencing the
    // largest element.
    maxSwitchesPerRow = quint8(*std::max_element(switchesPerRow.cbegin(), switchesPerRow.cend()));
    // The row tables belong to the old map. The flag makes buildRowTables() run again, at once for
    // the row-independent mode below or when a box that needs them is clicked.
    rowDataReady = false;
    rowSwitches.clear();
    rowDutyCycles.clear();

    // Sets up the slider of the mode that is ticked, and falls back to the mode by switch. It uses
    // the switch counts, so it has to follow their assignment above.
    if (ui->cbByRow->isChecked())
        setupHorizontalSlider();
    else if (ui->cbByRowIndependent->isChecked())
        setupRowIndependentSlider();
    else
        on_cbBySW_clicked(true);
    ui->SWwidget->setLayout(grid);

    auto *devices = new QGridLayout;
    for (int d = 0; d < numberOfDevices; ++d)
        devices->addWidget(createDeviceBox(quint8(d)), 0, d);
    ui->DeviceWidget->setLayout(devices);
    addressChangedSlot();

    for (CustomControls::Slider *slider : std::as_const(swSliders))
        connectControl(slider);
    // The spin boxes are looked up as children of SWwidget, which they become only when
    // setLayout() adopts them; before that call the search would find none.
    for (CustomControls::SpinBox *spinBox : ui->SWwidget->findChildren<CustomControls::SpinBox *>())
        connectControl(spinBox);
    // A new map starts dark, the fields of no switch of it too, as its
    // vectors do: no change of anybody's to follow or upload. DCALL stands
    // for its switches, SW1 to SWn.
    Register &duty = L507Tables::dutyCycles();
    {
        // With signals blocked, followDutyFields() is not called for the clearing, so no send is
        // started. The vectors were zeroed above, so they agree with the register without it.
        const QSignalBlocker quiet(&duty);
        duty.fill(false, -1, 0);
    }
    // The blocked signal also kept the controls from hearing of the zeros, so they are updated by
    // hand.
    slot_updateControls(duty);
    // Takes back the pairs of the previous map first; a smaller map would otherwise leave DCALL
    // depending on switches it no longer has.
    switchFields.withdraw(L507Tables::allDuty().name());
    QList<FieldVariables::Pair> switches;
    for (int n = 1; n <= activeSwitches; ++n)
        switches.append({ L507Tables::allDuty().name(), dutyField(n), FieldVariables::Reading::AllAlike });
    switchFields.declare(switches);
    ui->pbPatternCustom->setEnabled(true);
    switchAll(false);
}

void L507::clearWidget(QWidget *widget)
{
    // Direct children only: deleting one deletes its own children too, and a recursive list would
    // then hold pointers to widgets already gone.
    const QList<QWidget *> children = widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        delete child;
    // The layout has to go as well, because QWidget::setLayout() does not replace one that is
    // still installed.
    delete widget->layout();
}

void L507::on_pbLoadConfiguration_clicked()
{
    const QString fileName = prompts->openFileName(this, QStringLiteral("Open configuration file"),
                                                    QStringLiteral("configuration"),
                                                    QStringLiteral("Text files (*.txt)"));
    loadConfiguration(fileName, LoadSource::Operator);
}

// --- matrix view -------------------------------------------------------------

QVBoxLayout *L507::createSwitchControl(quint8 n)
{
    auto *spinBox = new CustomControls::SpinBox;
    spinBox->QSpinBox::setRange(0, MaxDuty);
    spinBox->setObjectName(QStringLiteral("sbSW%1").arg(n));
    spinBox->setAccessibleName(dutyField(n));
    auto *slider = new CustomControls::Slider;
    slider->QAbstractSlider::setRange(0, MaxDuty);
    slider->setOrientation(Qt::Vertical);
    slider->setTickPosition(QSlider::TicksRight);
    slider->setMinimumSize(50, 0);
    // Without tracking, the slider reports a new value at the release and not at each step, so a
    // drag changes the field, and thereby starts a send, once.
    slider->setTracking(false);
    slider->setObjectName(QStringLiteral("SW%1").arg(n));
    slider->setAccessibleName(dutyField(n));
    swSliders.append(slider);
    // Both show the field; a drag shows where the handle stands until its
    // release applies it.
    connect(slider, &QAbstractSlider::sliderMoved, spinBox, qOverload<int>(&QSpinBox::setValue));

    auto *label = new QLabel(QStringLiteral("SW%1").arg(n));
    label->setAlignment(Qt::AlignCenter);
    auto *column = new QVBoxLayout;
    column->addWidget(label);
    column->addWidget(spinBox);
    column->addWidget(slider);
    return column;
}

// Out-of-range arguments are cut down, not refused: a value of 2000 is written as 1023. The answer
// tells whether the item took the value.
bool L507::setDutyCycle(quint8 n, quint16 value)
{
    return set(dutyField(qMin(int(n), LastDutyField)), QVariant(qMin(int(value), MaxDuty)));
}

uint L507::dutyCycle(quint8 n)
{
    return get(dutyField(qMin(int(n), LastDutyField))).toUInt();
}

// The register signals a change as a whole, without saying which field moved. Comparing with
// dutyCycles finds the switches concerned, and a change that concerns none of the map's switches
// starts no send.
void L507::followDutyFields()
{
    Register &duty = L507Tables::dutyCycles();
    bool moved = false;
    for (int n = 1; n <= dutyCycles.size(); ++n) {
        // The register wants the field without its own name: "DCREG[SW5]" is cut after the first
        // bracket to "SW5]" and gets the bracket back, which gives "[SW5]".
        const int value = int(duty.value(QLatin1Char('[') + dutyField(n).section(u'[', 1)));
        if (value != dutyCycles.at(n - 1)) {
            followSwitch(n, value);
            moved = true;
        }
    }
    // Refreshes the hint once per signal, however many switches moved.
    if (moved)
        addressChangedSlot();
}

void L507::followSwitch(int n, int value)
{
    dutyCycles[n - 1] = value;
    // Switch numbers start at 1 here, so the search cannot hit the zeros around the middle
    // section. A switch that is not in the order gives -1 and is passed over.
    const int ordered = pixelOrder.indexOf(n);
    if (ordered >= 0 && ordered < orderedDutyCycles.size())
        orderedDutyCycles[ordered] = value;
    if (ui->cbByRowIndependent->isChecked() && rowDataReady) {
        // The same padding as in buildRowTables(): with a widest row of 4, the switches of a row
        // start at position 8. Searching from there skips the filler.
        const int first = 2 * maxSwitchesPerRow;
        for (int r = 0; r < rowSwitches.size() && r < rowDutyCycles.size(); ++r) {
            const int position = rowSwitches.at(r).indexOf(n, first);
            if (position >= 0 && position < rowDutyCycles.at(r).size())
                rowDutyCycles[r][position] = value;
        }
    }
    if (ui->cbAutoupdate->isChecked()) {
        // Only a change that a pipe or script request makes is automation's;
        // one made outside every request (a control, the effect stepping)
        // is the user's.
        const InteractiveScope *origin = InteractiveScope::innermost();
        // The flag is only raised here, not cleared, so a later change by automation does not hide
        // that the user has one waiting. Having no scope at all counts as the user.
        if (!origin || origin->isInteractive())
            userChangePending = true;
        // Starting the single-shot timer again sets it back to 20 ms, so changes that follow each
        // other closely end in one send with the last values.
        sendTimer->start(20);
    }
}

void L507::on_cbAutoupdate_clicked(bool checked)
{
    // On a board port every change then rewrites the board's flash: the
    // user's tick is asked once, for all of those uploads to this board.
    // Ticked on "mockup", it writes no flash and asks nothing yet.
    if (checked && !onMockup())
        confirmAutoupdate();
    // Asks the box again instead of using the argument, as a No in the confirmation has taken the
    // tick off by now.
    ui->pbUpdate->setEnabled(!ui->cbAutoupdate->isChecked());
}

bool L507::confirmAutoupdate()
{
    if (autoupdateConfirmedHere())
        return true;
    // The timer can fire while the question is open and lead back here; the second call answers no
    // instead of putting up a second box.
    if (autoupdateAsking)
        return false;
    autoupdateAsking = true;
    // Noted before the question opens, so the Yes can be tied to the board that was connected when
    // it was asked.
    const BoardConnection board = currentConnection();
    const bool yes = confirmFlashWrite(QStringLiteral("Autoupdate"),
                                       QStringLiteral("Write the matrix into the board's flash from 0x%1 after every change")
                                           .arg(flashStartAddress, 8, 16, QLatin1Char('0')));
    autoupdateAsking = false;
    if (!yes) {
        // Taking the tick off runs the toggled handler of the constructor, which forgets an
        // earlier confirmation and the pending change.
        ui->cbAutoupdate->setChecked(false);
        ui->pbUpdate->setEnabled(true);
        sendTimer->stop();
        return false;
    }
    // The Yes holds for the board it was asked about, and is no leave to
    // write another one that the link brought up while the box was open.
    autoupdateConfirmedOn = board;
    return autoupdateConfirmedHere();
}

bool L507::autoupdateConfirmedHere() const
{
    // Without a board the current connection is empty, and so is a withdrawn confirmation: the two
    // would compare equal. The test for a board keeps that from counting as a Yes.
    const BoardConnection board = currentConnection();
    return board.board && board == autoupdateConfirmedOn;
}

void L507::buildRowTables()
{
    // With rows of 3 and 4 switches the widest is 4 and the padding 8: the first row gets 11
    // entries with its switches at 8 to 10, the second 12 with 8 to 11. The duty rows have 21
    // entries each, the same for both, and use the same positions.
    const int padding = 2 * maxSwitchesPerRow;
    rowSwitches.clear();
    rowDutyCycles.clear();
    for (int r = 0; r < numberOfRows; ++r) {
        QVector<int> row(padding + switchesPerRow.value(r), 0);
        int position = padding;
        for (int c = 0; c < numberOfCols; ++c) {
            // Gaps in the map are closed up, so neighbours in this table need not be neighbours in
            // the grid. The bound holds the row to the number of switches it was sized for.
            if (pixelMap[r][c] != 0 && position < row.size())
                row[position++] = pixelMap[r][c];
        }
        rowSwitches.append(row);
        rowDutyCycles.append(QVector<int>(5 * maxSwitchesPerRow + 1, 0));
    }
    rowDataReady = true;
}

void L507::prepareEffectSlider(int maximum)
{
    QSlider *slider = ui->slHorizontal;
    // The signals are cut before the range and the value change, or the effect slots would run for
    // a movement nobody made. Reconnecting afterwards also leaves one connection per signal,
    // however often a mode is chosen.
    disconnect(slider, &QSlider::actionTriggered, nullptr, nullptr);
    disconnect(slider, &QSlider::valueChanged, nullptr, nullptr);
    disconnect(slider, &QSlider::sliderReleased, nullptr, nullptr);
    slider->setMaximum(maximum);
    // Puts the handle in the middle, so the effect can be moved both ways: a maximum of 12 starts
    // at 6, and an odd one of 7 at 3.
    slider->setValue(maximum / 2);
    connect(slider, &QSlider::actionTriggered, this, &L507::on_slHorizontal_actionTriggered);
    connect(slider, &QSlider::valueChanged, this, &L507::on_slHorizontal_valueChanged);
    connect(slider, &QSlider::sliderReleased, this, &L507::on_slHorizontal_sliderReleased);
}

void L507::setupHorizontalSlider()
{
    prepareEffectSlider(activeSwitches);
    // setChecked() does not emit clicked, so taking the ticks off the other modes does not run
    // their slots and does not set up the slider again.
    ui->cbBySW->setChecked(false);
    ui->cbByRowIndependent->setChecked(false);
}

void L507::setupRowIndependentSlider()
{
    // The tables are built on first use and kept until the next layout clears the flag.
    if (!rowDataReady)
        buildRowTables();
    prepareEffectSlider(maxSwitchesPerRow);
    ui->cbByRow->setChecked(false);
    ui->cbBySW->setChecked(false);
}

void L507::on_cbByRow_clicked(bool checked)
{
    if (checked)
        setupHorizontalSlider();
}

void L507::on_cbByRowIndependent_clicked(bool checked)
{
    if (checked)
        setupRowIndependentSlider();
}

void L507::on_cbBySW_clicked(bool checked)
{
    if (checked) {
        // The range grows with the chosen stepping: a widest row of 4 and a stepping of 5 give 20,
        // with the handle at 10. A text that is no number would give a range of 0.
        prepareEffectSlider(maxSwitchesPerRow * ui->cbStepping->currentText().toInt());
        ui->cbByRow->setChecked(false);
        ui->cbByRowIndependent->setChecked(false);
    }
    // Runs for ticking and for unticking, because the hint mentions the reset button just while
    // this mode is on.
    addressChangedSlot();
}

void L507::on_cbExtended_clicked(bool checked)
{
    if (checked && !rowDataReady)
        buildRowTables();
}

void L507::itemWritten(const QString &key, bool taken)
{
    Applet::itemWritten(key, taken);
    // A value the item refused has changed nothing, so the switch fields hear of taken writes
    // only. The null pointer marks a write outside a restore.
    if (taken)
        switchFields.variableWritten(key, restoring ? &*restoring : nullptr);
}

void L507::switchAll(bool on)
{
    const int value = on ? MaxDuty : 0;
    // Every switch field, SW0 to SW35, whether the map has that switch or
    // not. DCALL follows its switches; with no map it stands for none, and
    // takes the value here so that ALL SW shows what every field holds.
    for (int n = 0; n < L507Tables::SwitchFields; ++n)
        set(dutyField(n), value);
    set(L507Tables::allDuty().name(), value);
    // Reaches the sections on both sides of the switches too, which followSwitch() does not touch,
    // so the whole vector has one value.
    orderedDutyCycles.fill(value);
    if (!ui->cbByRowIndependent->isChecked())
        return;
    // The smaller of the two counts, as the row tables are empty until buildRowTables() has run.
    for (int r = 0; r < qMin(int(numberOfRows), int(rowDutyCycles.size())); ++r) {
        if (!on) {
            rowDutyCycles[r].fill(0);
        } else if (rowDataReady) {
            // Switching on lights the places of real switches and leaves the padding dark: for a
            // widest row of 4 and a row of 3 these are 8, 9 and 10. Switching off clears the
            // padding as well.
            const int first = 2 * maxSwitchesPerRow;
            for (int j = first; j < first + switchesPerRow.value(r) && j < rowDutyCycles[r].size(); ++j)
                rowDutyCycles[r][j] = MaxDuty;
        }
    }
}

// --- device area -------------------------------------------------------------

QGroupBox *L507::createDeviceBox(quint8 i)
{
    const auto boldLabel = [](const QString &text) {
        auto *label = new QLabel(text);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        label->setFixedSize(50, 20);
        return label;
    };
    const auto button = [this](QPushButton *pushButton, const QString &text) {
        pushButton->setText(text);
        pushButton->setFixedSize(160, 23);
        pushButton->setStyleSheet(ui->pbLoadConfiguration->styleSheet());
        return pushButton;
    };

    auto *addressEdit = new CustomControls::LineEdit;
    addressEdit->setFixedSize(104, 20);
    addressEdit->setObjectName(QStringLiteral("leSA%1").arg(i));
    addressEdit->setAccessibleName(QStringLiteral("SA%1]").arg(i));
    // A new row starts without an address, so its device is passed over by sends until one is
    // entered or read in.
    addressEdit->QLineEdit::setText(QStringLiteral("-1"));
    addressEdit->setValidator(new QIntValidator(-1, MaxAddress, addressEdit));
    addressEdit->setStyleSheet(QLatin1String(EditStyle));
    // The line edit reports the end of editing only for input its validator accepts, so the hint
    // is not worked out for half-typed text.
    connect(addressEdit, &QLineEdit::editingFinished, this, &L507::addressChangedSlot);

    auto *configurationButton = button(new QPushButton, QStringLiteral("Configuration"));
    connect(configurationButton, &QPushButton::clicked, this, &L507::configurationClicked);

    auto *modeBox = new CustomControls::ComboBox;
    modeBox->setFixedSize(110, 20);
    modeBox->setAccessibleName(QStringLiteral("OPMODE"));
    // Added in the order of the list, so the index of an entry is its mode number, as
    // deviceAction() relies on.
    for (const char *text : OperatingModes)
        modeBox->addItem(QLatin1String(text));
    modeBox->setCurrentIndex(ModeNotValid);

    auto *readModeButton = button(new CustomControls::PushButton, QStringLiteral("Read OPMODE"));
    readModeButton->setObjectName(QStringLiteral("OPMODE%1").arg(i));
    readModeButton->setAccessibleName(QStringLiteral("OPMODE%1]").arg(i));
    connect(readModeButton, &QPushButton::clicked, this, &L507::readMode);

    auto *normalModeButton = button(new CustomControls::PushButton, QStringLiteral("Go to normal mode"));
    normalModeButton->setObjectName(QStringLiteral("NORMAL%1").arg(i));
    normalModeButton->setAccessibleName(QStringLiteral("NORMAL%1]").arg(i));
    connect(normalModeButton, &QPushButton::clicked, this, &L507::goToNormalMode);

    const auto row = [](std::initializer_list<QWidget *> members) {
        auto *layout = new QHBoxLayout;
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        for (QWidget *member : members)
            layout->addWidget(member);
        return layout;
    };
    const auto column = [](std::initializer_list<QLayout *> rows) {
        auto *layout = new QVBoxLayout;
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        for (QLayout *item : rows)
            layout->addLayout(item);
        return layout;
    };
    auto *left = column({ row({ boldLabel(QStringLiteral("Address")), addressEdit }), row({ configurationButton }) });
    auto *right = column({ row({ boldLabel(QStringLiteral("OPMODE")), modeBox }), row({ readModeButton }),
                           row({ normalModeButton }) });
    auto *sides = new QHBoxLayout;
    sides->setSpacing(0);
    sides->setContentsMargins(0, 0, 0, 0);
    sides->addLayout(left);
    sides->addLayout(right);

    auto *box = new QGroupBox(QStringLiteral("Device %1").arg(i + 1));
    box->setFixedSize(370, 101);
    box->setLayout(sides);
    // applyLayout() clears the list and then calls this for devices 0, 1 and so on, so the
    // position in the list is the device row that deviceAddress() and senderRow() work with.
    deviceControls.append({ addressEdit, configurationButton, readModeButton, normalModeButton, modeBox });
    return box;
}

void L507::addressChangedSlot()
{
    QString hint;
    // Before a layout is loaded there are no rows to complain about, and the hint on the reset
    // button may still follow.
    if (!deviceControls.isEmpty()) {
        bool addressInvalid = false;
        bool modeInvalid = false;
        for (int row = 0; row < deviceControls.size(); ++row) {
            // One faulty row is enough, and the loop goes on so that both kinds of hint can come
            // up together.
            addressInvalid = addressInvalid || !deviceAddress(row);
            const QComboBox *modeBox = deviceControls.at(row).modeBox;
            modeInvalid = modeInvalid || (modeBox && modeBox->currentIndex() == ModeNotValid);
        }
        if (addressInvalid)
            hint += QStringLiteral("Set the device addresses (0-31);");
        if (modeInvalid)
            hint += QStringLiteral(" At least one device is not valid (OPMODE);");
    }
    if (ui->cbBySW->isChecked())
        hint += QStringLiteral(" Consider if you need to press the reset button;");
    ui->leInfoBox->setText(hint);
}

void L507::getAddress(int adr1, int adr2)
{
    // The hint keeps its text until the next edit finishes.
    const int addresses[] = { adr1, adr2 };
    // Fills the first two rows at most, and one if the layout has a single device. A -1 is shown
    // as it is and leaves the row without an address.
    for (int row = 0; row < qMin(2, int(deviceControls.size())); ++row) {
        if (deviceControls.at(row).addressEdit)
            deviceControls.at(row).addressEdit->setText(QString::number(addresses[row]));
    }
}

// --- device actions ----------------------------------------------------------

int L507::senderRow(QPointer<QPushButton> DeviceControls::*button) const
{
    // sender() is set only while a slot runs because of a signal; a direct call gives null and
    // thus -1. The member pointer chooses which button of a row is compared, so one search serves
    // three slots.
    const QObject *source = sender();
    if (!source)
        return -1;
    for (int row = 0; row < deviceControls.size(); ++row) {
        if (deviceControls.at(row).*button == source)
            return row;
    }
    return -1;
}

bool L507::deviceAction(int row, DeviceAction action)
{
    const std::optional<int> address = deviceAddress(row);
    // Covers a row the layout lacks as well as an unusable address, so the code below can use the
    // row as an index.
    if (!address) {
        qCDebug(lcPixelBus) << "L507: device row" << row << "has no bus address";
        return false;
    }
    qCDebug(lcPixelBus) << "L507: device at" << *address;
    switch (action) {
    case DeviceAction::ShowTool: {
        // The address goes to the tool before its window is toggled. If the tool is absent or
        // refuses the address, the window stays as it is.
        if (!configurationApplet || !configurationApplet->setSaConf(*address)) {
            emit signal_log(-1,
                            QStringLiteral("L507: the configuration tool did not take the address %1").arg(*address));
            return false;
        }
        // The tool's own menu entry: it shows the window, or hides it again.
        QAction *toolAction = configurationApplet->action();
        if (!toolAction)
            return false;
        toolAction->trigger();
        return true;
    }
    case DeviceAction::ReadMode: {
        const std::optional<int> opMode = pixelBus ? pixelBus->readOpMode(*address) : std::nullopt;
        if (!opMode) {
            emit signal_log(-1, QStringLiteral("L507: no operating mode from the device at %1").arg(*address));
            return false;
        }
        if (QComboBox *modeBox = deviceControls.at(row).modeBox)
            modeBox->setCurrentIndex(*opMode);
        // The mode just set may settle the hint about devices that are not valid, so it is worked
        // out again.
        addressChangedSlot();
        return true;
    }
    case DeviceAction::NormalMode:
        // Sends the change but leaves the mode box alone; the box shows the new mode after the
        // next read.
        return pixelBus && pixelBus->changeMode(*address, 1);
    }
    return false;
}

void L507::configurationClicked()
{
    // The sender is looked up first, before anything else runs in the slot. A row of -1, for a
    // button of no current device, does nothing.
    const int row = senderRow(&DeviceControls::configurationButton);
    const ControlScope click(this);
    if (row >= 0)
        deviceAction(row, DeviceAction::ShowTool);
}

void L507::readMode()
{
    const int row = senderRow(&DeviceControls::readModeButton);
    const ControlScope click(this);
    if (row >= 0)
        deviceAction(row, DeviceAction::ReadMode);
}

void L507::goToNormalMode()
{
    const int row = senderRow(&DeviceControls::normalModeButton);
    const ControlScope click(this);
    if (row >= 0)
        deviceAction(row, DeviceAction::NormalMode);
}

// --- duty cycles to the devices and the board's animation flash ------------

namespace {

// Also the step through dutyCycles: device 0 takes SW1 to SW12, device 1 takes SW13 to SW24.
constexpr int SwitchesPerDevice = 12;
constexpr int MaxDimFrequency = 31;
// Indexed by the position in the bus rate box, so the entries of that box have to keep this order.
constexpr int BusRates[] = { 125000, 250000, 500000, 1000000 };
constexpr int AnimationStartCode = 1;

} // namespace

void L507::setPortName(PortName name)
{
    portName = std::move(name);
}

bool L507::onMockup() const
{
    // A port name function that has been set decides alone. Otherwise the link is asked, and with
    // neither the answer is false, which sends callers down the board route.
    if (portName)
        return portName() == QLatin1String("mockup");
    return chipLink && chipLink->isMockup();
}

void L507::sendData()
{
    sendDutyCycles();
}

void L507::sendFWData()
{
    // Autoupdate writes the board's flash at most once per spacing; when it
    // is too early, or another upload runs, the timer comes back, and the
    // matrix of that moment goes.
    if (flashBusy) {
        sendTimer->start(int(matrixUploadSpacing.count()));
        return;
    }
    // Not valid until an upload has been tried, so the first one goes without waiting.
    if (matrixUploaded.isValid()) {
        // With a spacing of 5000 ms and 1200 ms gone since the last upload, the timer is set for
        // the remaining 3800.
        const qint64 wait = qint64(matrixUploadSpacing.count()) - matrixUploaded.elapsed();
        if (wait > 0) {
            sendTimer->start(int(wait));
            return;
        }
    }
    // On a board the tick was not confirmed for (ticked on "mockup", another
    // port, a link that came up again), the user's change asks before its
    // first write of that board's flash. Changes that automation alone made
    // ask nothing: their request is the confirmation, and the upload logs
    // it. An upload that falls due while the question is open is dropped: a
    // Yes uploads the matrix of then.
    MatrixUpload upload = MatrixUpload::Autoupdate;
    if (!onMockup()) {
        if (userChangePending) {
            if (!confirmAutoupdate())
                return;
        } else if (!autoupdateConfirmedHere()) {
            upload = MatrixUpload::AutoupdateForAutomation;
        }
    }
    // Cleared before the upload starts, so a change that arrives while it runs is kept for the
    // next one.
    userChangePending = false;
    uploadMatrixImage(upload);
}

bool L507::sendDutyCycles()
{
    qCDebug(lcPixelBus) << "Send data to devices";
    QElapsedTimer loopTime;
    loopTime.start();
    bool all = true;
    for (int device = 0; device < numberOfDevices; ++device) {
        // Rows without a valid address are not sent.
        const std::optional<int> address = deviceAddress(device);
        if (!address)
            continue;
        // writeDutyCycles() reads its target from SA, so this must come before the frames. SA
        // stays at the last device sent to.
        L507Tables::slaveAddress().setValue(*address);
        const int stored = dimFrequency.value(*address);
        // A stored number outside 0 to 31 falls back to selection 0 instead of reaching the
        // calculator.
        const int selection = stored >= 0 && stored <= MaxDimFrequency ? stored : 0;
        qCDebug(lcPixelBus) << "Device:" << device << " Addr:" << *address;
        qCDebug(lcPixelBus) << "DIMFREQ" << selection;

        // One calculator per address: its results follow from its previous
        // calculation for that device.
        PwmPhaseCalculator *calculator = nullptr;
        for (const auto &entry : std::as_const(phaseCalculators)) {
            if (entry.second == *address)
                calculator = entry.first;
        }
        if (!calculator) {
            // Reset once, when it is created, and then kept across sends until the applet goes,
            // since later results build on earlier ones.
            calculator = new PwmPhaseCalculator;
            calculator->reset();
            phaseCalculators.append({ calculator, *address });
        }

        PwmPhaseCalculator::Values duty {};
        // value() gives 0 beyond the end: with 20 switches the second device gets the duty cycles
        // of SW13 to SW20 and zeros for its last four outputs.
        for (int n = 0; n < SwitchesPerDevice; ++n)
            duty[n] = dutyCycles.value(device * SwitchesPerDevice + n);
        PwmPhaseCalculator::Values on {}, off {}, tr {};
        QElapsedTimer stepTime;
        stepTime.start();
        calculator->calculate(SwitchesPerDevice, selection, duty, on, off, tr);
        qCDebug(lcPixelBus) << "The calculation operation took" << stepTime.elapsed() << "milliseconds";

        // Fields count from 1 and the arrays from 0. The values go through the items, so BANKX
        // shows what is about to be sent.
        for (int n = 1; n <= SwitchesPerDevice; ++n) {
            stepTime.restart();
            set(QStringLiteral("BANKX[ON%1]").arg(n), QVariant(on[n - 1]));
            set(QStringLiteral("BANKX[OFF%1]").arg(n), QVariant(off[n - 1]));
            set(QStringLiteral("BANKX[TR%1]").arg(n), QVariant(tr[n - 1]));
            qCDebug(lcPixelBus) << "The SET_REG operation took" << stepTime.elapsed() << "milliseconds";
        }

        stepTime.restart();
        for (int first = 1; first <= SwitchesPerDevice; first += MaxBanksPerFrame) {
            qCDebug(lcPixelBus) << "addr" << first << "count" << MaxBanksPerFrame;
            // The write stands before the &&, so a failed frame does not keep the following ones
            // from going out.
            all = writeDutyCycles(first, quint8(MaxBanksPerFrame)) && all;
        }
        qCDebug(lcPixelBus) << "The sending operation took" << stepTime.elapsed() << "milliseconds";
    }
    qCDebug(lcPixelBus) << "The slow operation took" << loopTime.elapsed() << "milliseconds";
    // Comes after the loop, so the maps are enabled once, when the new times of the addressed
    // devices have been written.
    if (ui->cbAutoupdate->isChecked())
        all = enableMaps() && all;
    sendTimer->stop();
    return all;
}

bool L507::writeDutyCycles(int first, quint8 count)
{
    qCDebug(lcPixelBus) << "numberOfRegisters" << int(count);
    return writeBanks(L507Tables::bankX(), L507Tables::slaveAddress().wholeValue(), first, count);
}

bool L507::uploadMatrixImage(MatrixUpload upload)
{
    // A device without an address keeps an empty entry, so that entry and device number still
    // match when the image is made.
    QList<std::optional<int>> addresses;
    for (int device = 0; device < numberOfDevices; ++device)
        addresses.append(deviceAddress(device));
    const QByteArray image = AnimationFlash::matrixImage(addresses, dutyCycles);
    qCDebug(lcPixelBus) << "cnt" << image.size();
    // The size is shown even if the upload is then refused or found unnecessary.
    ui->lbFlashSize->setText(QStringLiteral("Required flash size %1 B").arg(image.size()));
    qCDebug(lcPixelBus) << "Bytes to be written" << AnimationFlash::paddedSize(image.size());
    // This upload takes the current values, so a send that was still waiting has nothing left to
    // do.
    sendTimer->stop();
    if (!flashIsFree(QStringLiteral("the matrix upload")))
        return false;

    bool all = true;
    const qsizetype padded = AnimationFlash::paddedSize(image.size());
    if (isFlashedMatrix(image)) {
        // The flash holds it already: writing it again only wears the flash.
        qCDebug(lcPixelBus) << "The matrix image is in the flash already";
        // Set as if the image had just been written, so the next record lands behind it in this
        // case too.
        flashAddress = flashStartAddress + quint32(padded);
    } else {
        // A request asks, or logs, once the image is known to fit (an image
        // that does not fit is refused before any record).
        if (upload != MatrixUpload::Autoupdate && AnimationFlash::fitsArea(flashStartAddress, padded)) {
            const QString what = QStringLiteral("Write the matrix (%1 B) into the board's flash from 0x%2")
                                     .arg(padded)
                                     .arg(flashStartAddress, 8, 16, QLatin1Char('0'));
            // A box is for a user's request alone. The others are logged and go ahead, as nobody
            // may be there to answer.
            if (upload == MatrixUpload::AutoupdateForAutomation || !isInteractive())
                logWriteTakenAsConfirmed(*this, what);
            else if (!confirmFlashWrite(QStringLiteral("ON OFF times"), what))
                return false;
        }
        // Forgotten before the write begins: if it breaks off, the flash holds neither image for
        // certain, and the next upload must not be skipped.
        flashedMatrix = {};
        AnimationFlash flash(AnimationFlash::boardTransaction(chipLink));
        const AnimationFlash::Result written = flash.write(flashStartAddress, image);
        all = written.outcome == AnimationFlash::Outcome::Written;
        // An image that does not fit leaves the next record's address alone and does not start the
        // spacing between uploads.
        if (written.outcome == AnimationFlash::Outcome::OutsideArea) {
            qCDebug(lcPixelBus) << "The animation does not fit the flash area from" << Qt::hex << flashStartAddress;
        } else {
            matrixUploaded.start();
            // The next record's address: after the image, or the refused one.
            flashAddress = written.nextAddress;
            if (!all)
                qCDebug(lcPixelBus) << "An error appeard while sending";
        }
        const BoardConnection board = currentConnection();
        // Remembered only after a complete write to a board that is still connected, because
        // isFlashedMatrix() skips a later upload on the strength of this record.
        if (all && board.board)
            flashedMatrix = { board, flashStartAddress, image };
    }
    // Only a whole animation is started.
    if (all && ui->cbAutoupdate->isChecked())
        all = startBoardAnimation();
    return all;
}

L507::BoardConnection L507::currentConnection() const
{
    ControlBoard *board = chipLink ? chipLink->board() : nullptr;
    // Having no link, no board or a board that is not connected gives the same empty value, which
    // callers recognise by its null board. The link number tells apart two connections of the same
    // board.
    if (!board || !board->isConnected())
        return {};
    return { board, board->linkNumber() };
}

bool L507::isFlashedMatrix(const QByteArray &image) const
{
    // Connection, start address and all bytes have to agree. The test for a board prevents an
    // empty record from matching while nothing is connected.
    const BoardConnection board = currentConnection();
    return board.board && board == flashedMatrix.connection && flashStartAddress == flashedMatrix.start
           && image == flashedMatrix.image;
}

bool L507::flashIsFree(const QString &what)
{
    // Asked before an upload begins; the refusal is logged with the name of the action passed in,
    // and nothing is queued for later.
    if (!flashBusy)
        return true;
    emit signal_log(-1, QStringLiteral("L507: %1 is refused while an upload to the board's flash runs").arg(what));
    return false;
}

bool L507::startBoardAnimation()
{
    return sendBoardLine(animationStartLine(AnimationStartCode));
}

bool L507::sendBusRate()
{
    const int index = ui->cbBAUDRATE->currentIndex();
    // A box without a selection has the index -1 and sends nothing, as does a missing link. Index
    // 2 sets 500000.
    if (index < 0 || index >= int(std::size(BusRates)) || !chipLink)
        return false;
    return chipLink->pixelBus().setBusRate(BusRates[index]);
}
