#include "pixelbus/AutoAddressing.h"

#include "applet/AppletRegistry.h"
#include "link/SpiLog.h"
#include "pixelbus/Configuration.h"
#include "pixelbus/OperatorPrompts.h"
#include "ui_AutoAddressing.h"

#include <QHash>
#include <QScopeGuard>
#include <QTableWidgetItem>

namespace {

constexpr int MaxAddress = 31;
constexpr int MaxThreshold = 255;
constexpr int Tries = 11;
// The OP mode of a device that is auto-addressing.
constexpr int AutoAddressingMode = 2;
constexpr int PauseAfterRow = 1000;

enum Column { AddressColumn, ThresholdColumn, BuckColumn };

// Buck 1 and 2 switch their outputs themselves; any other needs the operator.
bool needsOperator(int buck)
{
    return buck != 1 && buck != 2;
}

} // namespace

AutoAddressing::AutoAddressing(QWidget *parent)
    : Applet(parent)
    , ui(new Ui::AutoAddressing)
    , prompts(&OperatorPrompts::standard())
{
    ui->setupUi(this);
    setWindowTitle(tr("Auto addressing"));
}

AutoAddressing::~AutoAddressing()
{
    delete ui;
}

bool AutoAddressing::init()
{
    return true;
}

QVariant AutoAddressing::run(const QString &, QVariant &)
{
    return QVariant(false);
}

void AutoAddressing::setPrompts(OperatorPrompts *operatorPrompts)
{
    prompts = operatorPrompts ? operatorPrompts : &OperatorPrompts::standard();
}

void AutoAddressing::on_pbAddLine_clicked()
{
    ControlScope scope(this);
    const QString title = tr("Auto addressing");
    const std::optional<int> address = prompts->integer(this, title, tr("Address:"), 0, -1, MaxAddress, 1);
    const std::optional<int> threshold = prompts->integer(this, title, tr("Threshold:"), 0, 0, MaxThreshold, 1);
    const std::optional<int> buck = prompts->integer(this, title, tr("Buck:"), 0, 0, 99, 1);
    // A cancelled dialog adds nothing, nor do address -1 and threshold 0.
    if (!address || !threshold || !buck || *address == -1 || *threshold == 0)
        return;
    QTableWidget *table = ui->tableWidget;
    const int index = table->rowCount();
    table->insertRow(index);
    for (const auto &[column, value] : { std::pair { AddressColumn, *address },
                                         std::pair { ThresholdColumn, *threshold },
                                         std::pair { BuckColumn, *buck } })
        table->setItem(index, column, new QTableWidgetItem(QString::number(value)));
}

void AutoAddressing::on_pbWrite_clicked()
{
    ControlScope scope(this);
    runProcedure();
}

std::optional<AutoAddressing::Row> AutoAddressing::row(int index) const
{
    int values[3] = {};
    for (int column = 0; column < 3; ++column) {
        const QTableWidgetItem *item = ui->tableWidget->item(index, column);
        bool ok = false;
        values[column] = item ? item->text().trimmed().toInt(&ok, 10) : 0;
        if (!ok)
            return std::nullopt;
    }
    return Row { values[AddressColumn], values[ThresholdColumn], values[BuckColumn] };
}

void AutoAddressing::setConfiguration(const char *item, int value)
{
    if (configurationApplet)
        configurationApplet->set(QLatin1String(item), QVariant(value));
}

bool AutoAddressing::runConfiguration(const char *command)
{
    if (!configurationApplet)
        return false;
    QVariant argument { QString() };
    return configurationApplet->run(QLatin1String(command), argument).toBool();
}

void AutoAddressing::checkValues(const QString &detail)
{
    QString text = tr("Please check the values! Threshold <1;255>, Buck <1;x>, Address < 31");
    if (!detail.isEmpty())
        text += QLatin1Char('\n') + detail;
    prompts->warning(this, tr("AutoAddressing"), text);
}

bool AutoAddressing::repeatsAnAddress()
{
    QHash<int, int> rowOfAddress;
    for (int r = 0; r < ui->tableWidget->rowCount(); ++r) {
        const std::optional<Row> entry = row(r);
        if (!entry || entry->address < 0)
            continue;
        const auto earlier = rowOfAddress.constFind(entry->address);
        if (earlier != rowOfAddress.constEnd()) {
            checkValues(tr("Address %1 is given to row %2 and row %3.")
                            .arg(entry->address)
                            .arg(*earlier + 1)
                            .arg(r + 1));
            return true;
        }
        rowOfAddress.insert(entry->address, r);
    }
    return false;
}

void AutoAddressing::runProcedure()
{
    const int rows = ui->tableWidget->rowCount();
    if (rows == 0) {
        emit setAddress(-1, -1);
        return;
    }
    // Two devices at one address would both answer every later read there.
    if (!configurationApplet || repeatsAnAddress() || !addressRows())
        return;

    int addresses[2] = { -1, -1 };
    int found = 0;
    for (int r = 0; r < rows && found < 2; ++r) {
        const std::optional<Row> entry = row(r);
        if (entry && entry->address >= 0)
            addresses[found++] = entry->address;
    }
    emit setAddress(addresses[0], addresses[1]);
}

bool AutoAddressing::addressRows()
{
    const QString title = tr("Auto addressing");
    const int rows = ui->tableWidget->rowCount();
    for (int i = 0; i < rows; ++i) {
        const std::optional<Row> entry = row(i);
        if (entry && needsOperator(entry->buck))
            prompts->information(nullptr, title,
                                 tr("Please turn off the current output for row %1 and click Ok").arg(i + 1));
    }

    // The addresses given so far, and those of them whose devices a later
    // row's broadcast put back into auto-addressing.
    QList<int> addressed;
    QList<int> disturbed;
    // Every device addressed here ends in normal mode, also after a stop.
    const auto settle = qScopeGuard([&] {
        for (int address : std::as_const(disturbed))
            leaveAutoAddressing(address);
    });

    for (int r = 0; r < rows; ++r) {
        const std::optional<Row> entry = row(r);
        if (!entry || entry->address > MaxAddress || entry->threshold < 0 || entry->threshold > MaxThreshold
            || entry->buck < 0) {
            checkValues(QString());
            return false;
        }
        if (entry->address < 0)
            continue;
        if (answersAt(entry->address)) {
            prompts->critical(nullptr, title,
                              tr("A device already answers at address %1: row %2 is not addressed, so that no "
                                 "two devices share the address.")
                                  .arg(entry->address)
                                  .arg(r + 1));
            return false;
        }
        const bool operatorSwitches = needsOperator(entry->buck);
        if (operatorSwitches)
            prompts->information(nullptr, title, tr("Please enable output for row %1 and click Ok").arg(r + 1));
        // The row's first try switches every device to auto-addressing.
        disturbed = addressed;
        if (!addressRow(*entry)) {
            prompts->critical(nullptr, title,
                              tr("There is an error with auto addressing process, please check the current "
                                 "output to LED string."));
            return false;
        }
        if (operatorSwitches)
            prompts->information(nullptr, title, tr("Please disable output for row %1 and click Ok").arg(r + 1));
        leaveAutoAddressing(entry->address);
        addressed.append(entry->address);
        if (r == 0) {
            setConfiguration("WR_QVL_MODE_RQ[B]", 0);
            setConfiguration("WR_QVL_MODE_RQ[PMC]", 1);
            runConfiguration("Write_QVL_Mode_Rq");
        }
        prompts->pause(PauseAfterRow);
    }
    return true;
}

bool AutoAddressing::answersAt(int address)
{
    setConfiguration("SACONF", address);
    return runConfiguration("OP_MODE_STATUS_READ");
}

void AutoAddressing::leaveAutoAddressing(int address)
{
    setConfiguration("SACONF", address);
    setConfiguration("AUTO_ADD[B]", 0);
    setConfiguration("AUTO_ADD[AAC]", 0);
    runConfiguration("AUTO_ADD_Write");
    setConfiguration("CHANGE_MODE[B]", 0);
    setConfiguration("CHANGE_MODE[NMD]", 1);
    runConfiguration("Change_Mode_Write");
}

// Tries to give the row's address to the next device that waits for one;
// true once that device reports auto-addressing mode at the address.
bool AutoAddressing::addressRow(const Row &row)
{
    for (int attempt = 0; attempt < Tries; ++attempt) {
        setConfiguration("AUTO_ADD[B]", 1);
        setConfiguration("AUTO_ADD[AAC]", 1);
        runConfiguration("AUTO_ADD_Write");
        setConfiguration("ASSIGN_ADD[B]", 1);
        setConfiguration("ASSIGN_ADD[AA_ADR]", row.address);
        setConfiguration("ASSIGN_ADD[AA_THR]", row.threshold);
        runConfiguration("Assign_adr_Write");
        setConfiguration("SACONF", row.address);
        // A failed read keeps the mode of an earlier one: only a fresh 2
        // counts.
        if (!runConfiguration("OP_MODE_STATUS_READ"))
            continue;
        const int opMode = configurationApplet->get(QStringLiteral("OP_MODE_ST[OPMODE]")).toInt();
        qCDebug(lcPixelBus) << "Mode" << opMode;
        if (opMode == AutoAddressingMode)
            return true;
    }
    return false;
}
