#include "pixelbus/L507.h"

#include "applet/AppletRegistry.h"
#include "applet/DialogProgressBar.h"
#include "board/ControlBoard.h"
#include "link/ChipLink.h"
#include "link/SpiLog.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "pixelbus/AnimationFlash.h"
#include "pixelbus/CSVReader.h"
#include "pixelbus/Configuration.h"
#include "pixelbus/L507Readouts.h"
#include "pixelbus/L507Tables.h"
#include "pixelbus/OperatorPrompts.h"
#include "pixelbus/PwmPhaseCalculator.h"
#include "pixelbus/Qvl.h"
#include "ui_L507.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QIntValidator>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <memory>
#include <tuple>
#include <vector>

namespace {

constexpr int MaxAddress = 31;
constexpr int MaxBanksPerFrame = 4;
constexpr int NtcDevices = 12;
constexpr int MeasurementBank = 17;
constexpr int AdcSelectBank = 13;
constexpr int AdcSelectThermistor = 2;
constexpr int LastWritableBank = 14;
constexpr int DimFrequencyBank = 14;

} // namespace

// One name of the command list: what it does and the bank it acts on.
struct L507::Command
{
    enum Kind {
        Update, ReadBank, WriteBank, ReadAll1, WriteAll, WriteOnOff, ReadAll2,
        // Their work follows with the matrix view and the animation path;
        // the walk goes on past them.
        AllOn, AllOff, Pattern1, Pattern2, Pattern3, SendUpdate, BusRate, EnableMaps,
        // They act on a device row; without it they end the walk.
        DeviceRow,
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
    static const std::vector<C> list = [] {
        std::vector<C> commands;
        commands.push_back({ QStringLiteral("Update"), QStringLiteral("This function updates hardware"),
                             C::Update, -1 });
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
        for (const auto &[name, kind] : rest)
            commands.push_back({ QLatin1String(name), QString(), kind, -1 });
        for (const char *mode : { "OPMODE", "NORMAL" }) {
            for (int row = 0; row < 2; ++row)
                commands.push_back({ QLatin1String(mode) + QString::number(row), QString(), C::DeviceRow, row });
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
    sendTimer = new QTimer;
    if (port == QLatin1String("mockup"))
        connect(sendTimer, &QTimer::timeout, this, &L507::sendData);
    else
        connect(sendTimer, &QTimer::timeout, this, &L507::sendFWData);
    effectTimer = new QTimer;
    connect(effectTimer, &QTimer::timeout, this, &L507::slotEffectTimer);
    csvReader = new CSVReader(this);
    connect(ui->listWidget, &QListWidget::itemDoubleClicked, this, &L507::onListItemDoubleClicked);
    dimFrequency = QVector<int>(DeviceAddresses, 0);
}

L507::~L507()
{
    delete ui;
    for (const auto &entry : std::as_const(phaseCalculators))
        delete entry.first;
    phaseCalculators.clear();
    delete sendTimer;
    delete effectTimer;
    delete csvReader;
    delete deviceLayout;
}

void L507::setLink(ChipLink *link)
{
    chipLink = link;
}

void L507::setPrompts(OperatorPrompts *operatorPrompts)
{
    prompts = operatorPrompts ? operatorPrompts : &OperatorPrompts::standard();
}

std::optional<int> L507::deviceAddress(int row) const
{
    if (row < 0 || row >= deviceControls.size() || !deviceControls.at(row).addressEdit)
        return std::nullopt;
    static const QRegularExpression digits(QStringLiteral("\\A\\d{1,2}\\z"));
    const QString text = deviceControls.at(row).addressEdit->text();
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int address = text.toInt();
    if (address > MaxAddress)
        return std::nullopt;
    return address;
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

void L507::closeApplet() {}

void L507::refresh()
{
    numberOfDevices = 0;
    pixelsPerDevice = 0;
    numberOfRows = 0;
    numberOfCols = 0;
    for (auto &row : pixelMap)
        row.fill(0);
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
    ui->leEffectTime->setValidator(new QIntValidator(250, 9999, this));
    ui->leW_BANK_SA_2->setValidator(new QIntValidator(-1, MaxAddress, this));
    ui->leW_BANK_SA_3->setValidator(new QIntValidator(-1, MaxAddress, this));
}

QVariant L507::run(const QString &command, QVariant & /*argument*/)
{
    bool result = false;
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
        case Command::DeviceRow:
            if (entry.number >= deviceControls.size())
                return false;
            break;
        case Command::AllOn:
        case Command::AllOff:
        case Command::Pattern1:
        case Command::Pattern2:
        case Command::Pattern3:
            break;
        // Their outcome is the answer; the walk goes on.
        case Command::SendUpdate:
            result = onMockup() ? sendDutyCycles() : uploadMatrixImage();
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
    if (!qvlApplet) {
        qCDebug(lcPixelBus) << "L507: no raw-frame tool for the bank read";
        return false;
    }
    const bool read = qvlApplet->accessBank(&L507Tables::bank(), address, n, true, 1, 0);
    // The controls show BANK also after a failed read (it kept its value).
    slot_updateControls(L507Tables::bank());
    return read;
}

bool L507::writeBankRegisters(int n, int count)
{
    int address = 0;
    if (!busAddress(&address, "bank write"))
        return false;
    if (count < 1 || count > MaxBanksPerFrame) {
        emit signal_log(-1, QStringLiteral("L507: no bank write of %1 banks (1 to 4)").arg(count));
        return false;
    }
    if (!qvlApplet) {
        qCDebug(lcPixelBus) << "L507: no raw-frame tool for the bank write";
        return false;
    }
    const int broadcastFlag = L507Tables::broadcast().wholeValue();
    return qvlApplet->accessBank(&L507Tables::bank(), address, n, false, count, broadcastFlag);
}

QList<int> L507::addressList()
{
    QStringList entries = ui->leAddessBox->text().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (entries.isEmpty())
        entries.append(QString::number(L507Tables::slaveAddress().wholeValue()));
    static const QRegularExpression digits(QStringLiteral("\\A\\d*\\z"));
    QList<int> addresses;
    for (const QString &entry : std::as_const(entries)) {
        bool ok = false;
        const int address = entry.toInt(&ok, 10);
        // Signs, blanks, letters and numbers beyond an int are no address.
        if (digits.match(entry).hasMatch() && ok && address >= 0 && address <= MaxAddress)
            addresses.append(address);
    }
    return addresses;
}

bool L507::runTransfer(Transfer transfer)
{
    struct Plan
    {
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
        return { 0, -1, true, 0 };
    }();

    std::unique_ptr<DialogProgressBar> progress;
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
        if (device >= 0)
            L507Tables::slaveAddress().setValue(device);
        for (int n = plan.first; n <= plan.last; ++n) {
            const bool done = plan.read ? readBankRegister(n) : writeBankRegisters(n, 1);
            all = done && all;
            if (progress)
                progress->setProgress(n, plan.progressMaximum);
        }
    }
    slot_updateAllControls();
    if (transfer == Transfer::WriteOnOff && ui->chbMAPENA->isChecked())
        all = enableMaps() && all;
    return all;
}

// The map-enable command of the configuration tool, to its own slave address.
bool L507::enableMaps()
{
    if (!configurationApplet) {
        qCDebug(lcPixelBus) << "L507: no configuration tool for MAPENA";
        return false;
    }
    configurationApplet->set(QStringLiteral("MAPENA[B]"), QVariant(1));
    configurationApplet->set(QStringLiteral("MAPENA[MAPENA]"), QVariant(1));
    QVariant none = QString();
    return configurationApplet->run(QStringLiteral("MAPENA_Write"), none).toBool();
}

void L507::on_pbReadNTCs_clicked()
{
    QLineEdit *const results[NtcDevices] = { ui->leNTC_1, ui->leNTC_2, ui->leNTC_3, ui->leNTC_4,
                                             ui->leNTC_5, ui->leNTC_6, ui->leNTC_7, ui->leNTC_8,
                                             ui->leNTC_9, ui->leNTC_10, ui->leNTC_11, ui->leNTC_12 };
    for (int device = 1; device <= NtcDevices; ++device) {
        set(QStringLiteral("SA"), QVariant(device));
        // Bank 13 goes back as the device holds it, with the thermistor on
        // the ADC; without a read BANK holds another device's bank 13.
        bool measured = readBankRegister(AdcSelectBank);
        if (measured) {
            set(QStringLiteral("BANK[ADC_SEL]"), QVariant(AdcSelectThermistor));
            measured = writeBankRegisters(AdcSelectBank, 1) && readBankRegister(MeasurementBank);
        }
        // The figure comes from the voltages as shown, rounded.
        results[device - 1]->setText(measured ? L507Readouts::ntcText(ui->leVDD->text(), ui->leADCX->text())
                                              : QStringLiteral("n/a"));
    }
}

// --- readouts of the measurement codes -------------------------------------

namespace {

QString readout(const QString &codeText, QString (*format)(int))
{
    const std::optional<int> code = L507Readouts::codeFromText(codeText);
    return code ? format(*code) : QStringLiteral("-");
}

} // namespace

void L507::on_leREG11_15_8_textChanged(const QString &text)
{
    ui->leVDD->setText(readout(text, L507Readouts::vddText));
}

void L507::on_leREG11_23_16_textChanged(const QString &text)
{
    ui->leADCX->setText(readout(text, L507Readouts::adcxText));
}

void L507::on_leREG12_7_0_textChanged(const QString &text)
{
    ui->leVBB->setText(readout(text, L507Readouts::vbbText));
}

void L507::on_leREG12_15_8_textChanged(const QString &text)
{
    ui->leVLED->setText(readout(text, L507Readouts::vledText));
}

void L507::on_leREG11_7_0_textChanged(const QString &text)
{
    const std::optional<int> code = L507Readouts::codeFromText(text);
    // An empty shutdown code counts as the device's default.
    const QString tsdText = ui->leREG12_23_16->text();
    const std::optional<int> tsd = tsdText.isEmpty() ? std::optional<int>(0)
                                                     : L507Readouts::codeFromText(tsdText);
    ui->leTemp->setText(code && tsd ? L507Readouts::temperatureText(*code, *tsd) : QStringLiteral("-"));
}

// --- slots whose work comes with the matrix view, the device area and the
// animation path --------------------------------------------------------------

void L507::getAddress(int, int) {}
void L507::deviceChangedSlot() {}
void L507::on_pbLoadConfiguration_clicked() {}
void L507::on_slAll_valueChanged(int) {}
void L507::on_spAllDC_editingFinished() {}
void L507::on_slHorizontal_actionTriggered(int) {}
void L507::on_slHorizontal_valueChanged(int) {}
void L507::on_slHorizontal_sliderReleased() {}
void L507::SWMoved(int) {}
void L507::on_cbAutoupdate_clicked(bool) {}
void L507::on_cbByRow_clicked(bool) {}
void L507::on_cbBySW_clicked(bool) {}
void L507::on_cbByRowIndependent_clicked(bool) {}
void L507::on_cbExtended_clicked(bool) {}
void L507::pattern1() {}
void L507::pattern2() {}
void L507::pattern3() {}
void L507::on_pbPatternCustom_clicked() {}
void L507::configurationClicked() {}
void L507::readMode() {}
void L507::goToNormalMode() {}
void L507::slotEffectTimer() {}
void L507::on_cbStepping_currentTextChanged(const QString &) {}
void L507::on_pbReset_clicked() {}
void L507::on_cbStart_clicked(bool) {}
void L507::on_cbLeft_clicked(bool) {}
void L507::on_cbRight_clicked(bool) {}
void L507::addressChangedSlot() {}
void L507::on_pbLoadCSV_clicked() {}
void L507::onListItemDoubleClicked(QListWidgetItem *) {}
void L507::on_pbFlashMCU_clicked() {}
void L507::on_pbAddStep_clicked() {}
void L507::on_sbDevices_valueChanged(int) {}
void L507::on_pbStartAnimation_clicked() {}
void L507::on_sbDelay_valueChanged(int) {}
void L507::on_pbStopAnimation_clicked() {}
void L507::on_pbContinueAnimation_clicked() {}
void L507::on_pbAddToList_clicked() {}
void L507::on_pbRemoveFromList_clicked() {}
void L507::on_tableWidget_cellDoubleClicked(int, int) {}
void L507::on_pbStartScript_clicked() {}
void L507::on_pbSaveScript_clicked() {}
void L507::on_pbLoadScript_clicked() {}

// The "Auto addressing" and "Save CSV" buttons have no action.
void L507::on_pbAA_clicked() {}
void L507::on_pbSaveCSV_clicked() {}

// --- duty cycles to the devices and the board's animation flash ------------

namespace {

constexpr int SwitchesPerDevice = 12;
constexpr int MaxDimFrequency = 31;
constexpr int BusRates[] = { 125000, 250000, 500000, 1000000 };
constexpr int AnimationStartCode = 1;

} // namespace

void L507::setPortName(PortName name)
{
    portName = std::move(name);
}

bool L507::onMockup() const
{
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
    uploadMatrixImage();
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
        L507Tables::slaveAddress().setValue(*address);
        const int stored = dimFrequency.value(*address);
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
            calculator = new PwmPhaseCalculator;
            calculator->reset();
            phaseCalculators.append({ calculator, *address });
        }

        PwmPhaseCalculator::Values duty {};
        for (int n = 0; n < SwitchesPerDevice; ++n)
            duty[n] = dutyCycles.value(device * SwitchesPerDevice + n);
        PwmPhaseCalculator::Values on {}, off {}, tr {};
        QElapsedTimer stepTime;
        stepTime.start();
        calculator->calculate(SwitchesPerDevice, selection, duty, on, off, tr);
        qCDebug(lcPixelBus) << "The calculation operation took" << stepTime.elapsed() << "milliseconds";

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
            all = writeDutyCycles(first, quint8(MaxBanksPerFrame)) && all;
        }
        qCDebug(lcPixelBus) << "The sending operation took" << stepTime.elapsed() << "milliseconds";
    }
    qCDebug(lcPixelBus) << "The slow operation took" << loopTime.elapsed() << "milliseconds";
    if (ui->cbAutoupdate->isChecked())
        all = enableMaps() && all;
    sendTimer->stop();
    return all;
}

bool L507::writeDutyCycles(int first, quint8 count)
{
    qCDebug(lcPixelBus) << "numberOfRegisters" << int(count);
    if (!qvlApplet) {
        qCDebug(lcPixelBus) << "L507: no raw-frame tool for the duty cycles";
        return false;
    }
    return qvlApplet->accessBank(&L507Tables::bankX(), L507Tables::slaveAddress().wholeValue(), first, false,
                                 count, L507Tables::broadcast().wholeValue());
}

bool L507::uploadMatrixImage()
{
    QList<std::optional<int>> addresses;
    for (int row = 0; row < deviceControls.size(); ++row)
        addresses.append(deviceAddress(row));
    QList<int> pixelsPerRow;
    for (int row = 0; row < qMin<int>(numberOfRows, MaxRows); ++row) {
        const auto &cells = pixelMap.at(row);
        pixelsPerRow.append(int(std::count_if(cells.begin(), cells.begin() + qMin<int>(numberOfCols, MaxCols),
                                              [](quint8 cell) { return cell != 0; })));
    }
    const QByteArray image = AnimationFlash::matrixImage(addresses, pixelsPerRow, dutyCycles);
    qCDebug(lcPixelBus) << "cnt" << image.size();
    ui->lbFlashSize->setText(QStringLiteral("Required flash size %1 B").arg(image.size()));
    qCDebug(lcPixelBus) << "Bytes to be written" << AnimationFlash::paddedSize(image.size());

    AnimationFlash flash(AnimationFlash::boardTransaction(chipLink));
    const AnimationFlash::Result written = flash.write(flashStartAddress, image);
    bool all = written.outcome == AnimationFlash::Outcome::Written;
    if (written.outcome == AnimationFlash::Outcome::OutsideArea) {
        qCDebug(lcPixelBus) << "The animation does not fit the flash area from" << Qt::hex << flashStartAddress;
    } else {
        // The next record's address: after the image, or the refused one.
        flashAddress = written.nextAddress;
        if (!all)
            qCDebug(lcPixelBus) << "An error appeard while sending";
    }
    // Only a whole animation is started.
    if (all && ui->cbAutoupdate->isChecked())
        all = startBoardAnimation();
    sendTimer->stop();
    return all;
}

bool L507::startBoardAnimation()
{
    QMutexLocker locker(chipLink ? &chipLink->exchangeLock() : nullptr);
    ControlBoard *board = chipLink ? chipLink->board() : nullptr;
    const QByteArray line = QByteArrayLiteral("set l507animation=")
                            + QByteArray::number(AnimationStartCode, 16).rightJustified(2, '0');
    return board && board->transaction(line);
}

bool L507::sendBusRate()
{
    const int index = ui->cbBAUDRATE->currentIndex();
    if (index < 0 || index >= int(std::size(BusRates)) || !chipLink)
        return false;
    return chipLink->pixelBus().setBusRate(BusRates[index]);
}
