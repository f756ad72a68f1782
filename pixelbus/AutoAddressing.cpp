/*
 * Turns the rows typed into a table widget into one addressing run of the bus core and reports how
 * it ended. Adding a line puts three asked numbers into a new row; writing reads the whole table
 * into a list and passes it to the core together with a callback, which the core uses when the
 * operator has to act or a pause is due. The outcome then picks a box or the closing signal. Both
 * button slots open a ControlScope first, and a filled table runs only after setBus() has handed
 * over a core.
 */
#include "pixelbus/AutoAddressing.h"

#include "link/PixelBus.h"
#include "pixelbus/OperatorPrompts.h"
#include "ui_AutoAddressing.h"

#include <QTableWidgetItem>

namespace {

constexpr int MaxAddress = 31;
constexpr int MaxThreshold = 255;
constexpr int PauseAfterRow = 1000;

// The same order serves as the column index of the widget and as the index into the values of
// tableRow(), so the two have to change together.
enum Column { AddressColumn, ThresholdColumn, BuckColumn };

// The row's three numbers; empty when a cell is not a decimal number.
std::optional<PixelBus::AddressRow> tableRow(const QTableWidget &table, int index)
{
    int values[3] = {};
    for (int column = 0; column < 3; ++column) {
        const QTableWidgetItem *item = table.item(index, column);
        bool ok = false;
        // A cell without an item leaves ok false and so empties the row, just as a text like "12a"
        // does; the 0 is a filler that is not used.
        values[column] = item ? item->text().trimmed().toInt(&ok, 10) : 0;
        if (!ok)
            return std::nullopt;
    }
    return PixelBus::AddressRow { values[AddressColumn], values[ThresholdColumn], values[BuckColumn] };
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

void AutoAddressing::setBus(PixelBus *bus)
{
    pixelBus = bus;
}

void AutoAddressing::setPrompts(OperatorPrompts *operatorPrompts)
{
    prompts = operatorPrompts ? operatorPrompts : &OperatorPrompts::standard();
}

void AutoAddressing::on_pbAddLine_clicked()
{
    ControlScope scope(this);
    const QString title = tr("Auto addressing");
    // The three dialogs come up one after the other even when the first is cancelled, because the
    // check follows the last of them.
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

void AutoAddressing::checkValues(const QString &detail)
{
    QString text = tr("Please check the values! Threshold <1;255>, Buck <1;x>, Address < 31");
    if (!detail.isEmpty())
        text += QLatin1Char('\n') + detail;
    prompts->warning(this, tr("AutoAddressing"), text);
}

void AutoAddressing::runProcedure()
{
    const int rows = ui->tableWidget->rowCount();
    // An empty table answers with -1 and -1 before the core is looked at, so it does that without
    // a bus too.
    if (rows == 0) {
        emit setAddress(-1, -1);
        return;
    }
    if (!pixelBus)
        return;
    // A row that cannot be read stays in the list as an empty entry, so list index and table row
    // agree and the row numbers in the result fit the boxes below.
    QList<std::optional<PixelBus::AddressRow>> table;
    for (int r = 0; r < rows; ++r)
        table.append(tableRow(*ui->tableWidget, r));

    const QString title = tr("Auto addressing");
    // Rows count from 0 here and from 1 for the operator: row 0 is shown as row 1. The callback
    // refers to the local title, so it must not outlive this call.
    const auto askOperator = [this, &title](PixelBus::OperatorStep step, int row) {
        switch (step) {
        case PixelBus::OperatorStep::TurnOffOutput:
            prompts->information(nullptr, title,
                                 tr("Please turn off the current output for row %1 and click Ok").arg(row + 1));
            break;
        case PixelBus::OperatorStep::EnableOutput:
            prompts->information(nullptr, title, tr("Please enable output for row %1 and click Ok").arg(row + 1));
            break;
        case PixelBus::OperatorStep::DisableOutput:
            prompts->information(nullptr, title, tr("Please disable output for row %1 and click Ok").arg(row + 1));
            break;
        case PixelBus::OperatorStep::Pause:
            prompts->pause(PauseAfterRow);
            break;
        }
    };
    PixelBus::AddressingResult result;
    pixelBus->autoAddress(table, askOperator, &result);
    // Each outcome other than Done returns from the switch, which keeps the signal at the end for
    // a complete run.
    switch (result.outcome) {
    case PixelBus::AddressingOutcome::Done:
        break;
    case PixelBus::AddressingOutcome::RepeatedAddress:
        checkValues(tr("Address %1 is given to row %2 and row %3.")
                        .arg(result.address)
                        .arg(result.otherRow + 1)
                        .arg(result.row + 1));
        return;
    case PixelBus::AddressingOutcome::BadRow:
        checkValues(QString());
        return;
    case PixelBus::AddressingOutcome::AddressTaken:
        prompts->critical(nullptr, title,
                          tr("A device already answers at address %1: row %2 is not addressed, so that no "
                             "two devices share the address.")
                              .arg(result.address)
                              .arg(result.row + 1));
        return;
    case PixelBus::AddressingOutcome::NoDevice:
        prompts->critical(nullptr, title,
                          tr("There is an error with auto addressing process, please check the current "
                             "output to LED string."));
        return;
    }

    int addresses[2] = { -1, -1 };
    int found = 0;
    // Rows with the addresses 5, -1, 7 and 9 give 5 and 7; a table with the one address 5 gives 5
    // and -1.
    for (const std::optional<PixelBus::AddressRow> &entry : std::as_const(table)) {
        if (found < 2 && entry && entry->address >= 0)
            addresses[found++] = entry->address;
    }
    emit setAddress(addresses[0], addresses[1]);
}
