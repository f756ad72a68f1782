/*
 * Edits step files and assembles them into scripts. csvReader is the current step file: the spin
 * box slots and the step editor write into it, and showCsvDescription and showSteps redraw the
 * controls from it. New files come in through readStepFile, which returns a reader once the file
 * has passed its checks. scriptSteps holds reader pointers in the order of the rows of
 * tableWidget, so a change to one must be matched in the other. Saving a script writes the file
 * names of those rows, and loading one reads each named step file again.
 */
#include "pixelbus/L507.h"

#include "link/SpiLog.h"
#include "pixelbus/AnimationFlash.h"
#include "pixelbus/CSVReader.h"
#include "pixelbus/OperatorPrompts.h"
#include "pixelbus/ScriptFile.h"
#include "ui_L507.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidgetItem>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

constexpr int MaxDeviceAddress = 31;
constexpr int SwitchesPerDevice = 12;
constexpr int MaxSwitchValue = 200;
// Both prefixes are taken off again to get a number back: onListItemDoubleClicked removes this one
// from the item's text, and deviceChangedSlot skips DevicePrefix by its length.
const char *const StepPrefix = "Step ";
const char *const DevicePrefix = "Device ";
const char *const ScriptFolder = "./Script/";

// A step's cell as a switch value, white space ignored; a cell the step does
// not have reads as 0. Cells that are not numbers never get here: a file
// with one is refused when it is loaded, and the editor refuses such a step.
int switchValue(const QStringList &step, int cell)
{
    // "250" gives 200, "-3" gives 0, and a number too large for int fails to parse and gives 0.
    return std::clamp(step.value(cell).trimmed().toInt(), 0, MaxSwitchValue);
}

// An address of the step file for its spin box: white space ignored, no
// number reads as 0, above 31 as 31.
int addressValue(const QString &text)
{
    return int(std::min(text.trimmed().toUInt(), uint(MaxDeviceAddress)));
}

} // namespace

// --- the current step file, its device rows and the switch dialog --------------

void L507::on_sbDelay_valueChanged(int value)
{
    csvReader->delay = quint8(value);
}

// Adds or removes one device row at the end and stores the count in the current step file.
// showCsvDescription also calls it directly, with 1, 2 and so on, to build the rows after clearing
// them.
void L507::on_sbDevices_valueChanged(int value)
{
    const int rows = deviceLayout->count();
    if (rows < value) {
        auto *row = new QHBoxLayout;
        auto *label = new QLabel(QLatin1String(DevicePrefix) + QString::number(value));
        auto *address = new QSpinBox;
        address->setRange(0, MaxDeviceAddress);
        address->setValue(value);
        // editingFinished comes from the user's editing, not from setValue, so filling a box from
        // a file does not run deviceChangedSlot.
        connect(address, &QSpinBox::editingFinished, this, &L507::deviceChangedSlot);
        row->addWidget(label);
        row->addWidget(address);
        deviceLayout->addLayout(row);
    } else if (rows > 0) {
        // takeAt hands the item over to the caller, and the unique_ptr frees the row layout at the
        // end of the block.
        std::unique_ptr<QLayoutItem> last(deviceLayout->takeAt(rows - 1));
        if (QLayout *row = last->layout()) {
            // A layout does not own its widgets, so the label and the spin box are deleted one by
            // one; freeing the row alone would leave them on the group box.
            while (std::unique_ptr<QLayoutItem> item { row->takeAt(0) })
                delete item->widget();
        }
    }
    // Installing the layout makes gbDevices the parent of the row widgets, which deviceChangedSlot
    // relies on when it starts its search from the parent's layout.
    if (ui->gbDevices->layout() != deviceLayout)
        ui->gbDevices->setLayout(deviceLayout);
    deviceLayout->update();
    csvReader->devices = quint8(value);
}

// Finds out which device an edited address belongs to: from the sending box to the row layout that
// holds it, then to the number in that row's label. A failed lookup on the way ends the call
// without a change.
void L507::deviceChangedSlot()
{
    auto *address = qobject_cast<QSpinBox *>(sender());
    if (!address || !address->parentWidget())
        return;
    QLayout *row = findParentLayout(address, address->parentWidget()->layout());
    if (!row || row->count() == 0)
        return;
    auto *label = qobject_cast<QLabel *>(row->itemAt(0)->widget());
    if (!label)
        return;
    bool ok = false;
    const int device = label->text().mid(int(qstrlen(DevicePrefix))).toInt(&ok);
    if (!ok)
        return;
    qCDebug(lcPixelBus) << "Device" << device << "address" << address->value();
    // Labels count from 1 and header fields from 0: "Device 2" writes field 1.
    csvReader->setHeaderField(device - 1, QString::number(address->value()));
    qCDebug(lcPixelBus) << "Addresses" << csvReader->addresses;
}

// Searches the nested layouts depth first and returns the one that holds the widget directly. The
// layout passed in is not tested itself, so a widget placed straight in it gives null.
QLayout *L507::findParentLayout(QWidget *widget, QLayout *layout)
{
    if (!widget || !layout)
        return nullptr;
    for (QObject *child : layout->children()) {
        auto *inner = qobject_cast<QLayout *>(child);
        if (!inner)
            continue;
        if (inner->indexOf(widget) >= 0)
            return inner;
        if (QLayout *found = findParentLayout(widget, inner))
            return found;
    }
    return nullptr;
}

// Cell 1 is the spin box because the row is built with its label first. A row that does not exist
// gives null, which the caller has to check.
QSpinBox *L507::deviceAddressBox(int row) const
{
    QLayoutItem *item = deviceLayout->itemAt(row);
    QLayout *rowLayout = item ? item->layout() : nullptr;
    QLayoutItem *box = rowLayout ? rowLayout->itemAt(1) : nullptr;
    return box ? qobject_cast<QSpinBox *>(box->widget()) : nullptr;
}

// Empties deviceLayout but keeps the layout itself for the next rows. takeAt returns null once
// nothing is left, which ends both loops.
void L507::clearDeviceRows()
{
    while (std::unique_ptr<QLayoutItem> item { deviceLayout->takeAt(0) }) {
        if (QLayout *row = item->layout()) {
            while (std::unique_ptr<QLayoutItem> cell { row->takeAt(0) })
                delete cell->widget();
        }
        // Null for a row layout, where the delete does nothing.
        delete item->widget();
    }
}

void L507::showSteps()
{
    // All steps in one insertion on the list's model, not one per step.
    QStringList names;
    names.reserve(csvReader->rows.size());
    // as_const keeps the loop from detaching, and so copying, the shared list.
    for (const QStringList &step : std::as_const(csvReader->rows))
        names.append(QLatin1String(StepPrefix) + step.value(0));
    ui->listWidget->clear();
    ui->listWidget->addItems(names);
    ui->lbSteps->setText(QStringLiteral("Steps %1").arg(csvReader->rows.size()));
}

void L507::showCsvDescription()
{
    ui->lbDescription->setText(QStringLiteral("Description: ") + csvReader->description);
    // The boxes' ranges hold for the file as well: what they show is what
    // the flash image gets.
    ui->sbDelay->setValue(csvReader->delay);
    csvReader->delay = quint8(ui->sbDelay->value());
    // The count is taken before the loop below, because each on_sbDevices_valueChanged call
    // overwrites csvReader->devices.
    const int devices = std::min<int>(csvReader->devices, ui->sbDevices->maximum());
    {
        // Without the blocker, the change of value would add or remove a row among those of the
        // previous file, which are still in place here.
        const QSignalBlocker quiet(ui->sbDevices);
        ui->sbDevices->setValue(devices);
    }
    clearDeviceRows();
    for (int i = 0; i < devices; ++i) {
        on_sbDevices_valueChanged(i + 1);
        // A file with fewer addresses than devices leaves the rest at their
        // row's own number.
        if (i < csvReader->addresses.size()) {
            if (QSpinBox *address = deviceAddressBox(i))
                address->setValue(addressValue(csvReader->addresses.at(i)));
        }
    }
    csvReader->devices = quint8(devices);
    showSteps();
}

// Builds one line of boxes per device, filled from the step. The dialog has no parent, so the
// caller owns it; the labels, boxes and buttons are its children and go with it.
QDialog *L507::showSwitchDialog(const QStringList &step)
{
    auto *dialog = new QDialog;
    auto *main = new QVBoxLayout(dialog);
    // The spin boxes are the dialog's children in creation order, SW1 first.
    for (int device = 0; device < csvReader->devices; ++device) {
        auto *row = new QHBoxLayout;
        // Numbers run on across devices: device 0 has SW1 to SW12, device 1 has SW13 to SW24. The
        // same k is the step's cell, since cell 0 holds the step number.
        for (int k = SwitchesPerDevice * device + 1; k <= SwitchesPerDevice * (device + 1); ++k) {
            auto *column = new QVBoxLayout;
            auto *label = new QLabel(QStringLiteral("SW%1").arg(k), dialog);
            label->setAlignment(Qt::AlignCenter);
            auto *value = new QSpinBox(dialog);
            value->setObjectName(QStringLiteral("SW%1").arg(k));
            value->setRange(0, MaxSwitchValue);
            value->setValue(switchValue(step, k));
            column->addWidget(label);
            column->addWidget(value);
            row->addLayout(column);
        }
        main->addLayout(row);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, dialog);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    main->addWidget(buttons);
    return dialog;
}

// Relies on the boxes being direct children made in switch order: entry 0 is SW1, entry 12 is
// SW13. Another spin box put directly on the dialog would end up among the values.
QStringList L507::switchValues(const QDialog &dialog)
{
    QStringList values;
    for (const QSpinBox *box : dialog.findChildren<QSpinBox *>(Qt::FindDirectChildrenOnly))
        values.append(QString::number(box->value()));
    return values;
}

// No value means the dialog was cancelled. That differs from an empty list, which is what a saved
// dialog gives for a step file with no devices.
std::optional<QStringList> L507::editSwitches(const QStringList &step)
{
    const std::unique_ptr<QDialog> dialog(showSwitchDialog(step));
    if (!prompts->runDialog(*dialog))
        return std::nullopt;
    return switchValues(*dialog);
}

void L507::on_pbLoadCSV_clicked()
{
    const QString path = prompts->openFileName(this, QStringLiteral("Open File"), QLatin1String(ScriptFolder),
                                               QStringLiteral("CSV file (*.csv)"));
    if (path.isEmpty())
        return;
    // The label names the file the steps come from: a refused file leaves
    // it at the last good one.
    if (CSVReader *reader = readStepFile(path)) {
        ui->lbCSV->setText(path);
        // The switch has to come before showCsvDescription: setting the delay box there can run
        // on_sbDelay_valueChanged, which writes into whatever csvReader points to and would
        // otherwise change the previous file.
        csvReader = reader;
        showCsvDescription();
    }
}

// Returns a checked reader that belongs to this object, or null after a warning to the user. A
// refused reader is freed by the unique_ptr.
CSVReader *L507::readStepFile(const QString &path)
{
    auto reader = std::make_unique<CSVReader>();
    QString refusal;
    if (reader->readFile(path, &refusal)) {
        // A trial build of the flash image: its refusal text is what counts here, so a file that
        // cannot become an image is turned away at loading.
        refusal = AnimationFlash::stepFileImage(reader->delay, reader->devices, reader->addresses, reader->rows)
                      .refusal;
    }
    if (!refusal.isEmpty()) {
        prompts->warning(this, QStringLiteral("Load CSV"),
                         QStringLiteral("The step file %1 is not loaded: %2").arg(path, refusal));
        return nullptr;
    }
    // The parent takes over the ownership that release gives up. A caller that does not keep the
    // reader may still delete it, which also takes it off its parent.
    reader->setParent(this);
    return reader.release();
}

void L507::onListItemDoubleClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    bool ok = false;
    const int number = QString(item->text()).remove(QLatin1String(StepPrefix)).toUShort(&ok, 10);
    if (!ok)
        return;
    qCDebug(lcPixelBus) << "Step" << number;
    // The list names a step by its number, which is its position from 1.
    if (number < 1 || number > csvReader->rows.size()) {
        qCDebug(lcPixelBus) << "No step at position" << number << "of" << csvReader->rows.size();
        return;
    }
    const QStringList &step = csvReader->rows.at(number - 1);
    // Cell 0 is the step number, hence the 1: two devices give a bound of 25 and cells 1 to 24 are
    // checked. Cells past the last device are left out, as the dialog does not show them.
    const qsizetype cells = std::min<qsizetype>(step.size(), 1 + qsizetype(SwitchesPerDevice) * csvReader->devices);
    for (qsizetype cell = 1; cell < cells; ++cell) {
        bool isNumber = false;
        // An empty cell is no number and refuses the step, while a cell missing at the end is not
        // reached here and reads as 0 in the dialog.
        step.at(cell).trimmed().toInt(&isNumber, 10);
        if (!isNumber) {
            prompts->warning(this, QStringLiteral("KXL40507"),
                             QStringLiteral("Step %1, SW%2: \"%3\" is not a number; the step is not edited.")
                                 .arg(number)
                                 .arg(cell)
                                 .arg(step.at(cell).trimmed()));
            return;
        }
    }
    const std::optional<QStringList> values = editSwitches(step);
    if (!values)
        return;
    // The number goes back in front of the values, so that switch k is at cell k again.
    csvReader->setRow(QStringList { QString::number(number) } + *values, number - 1);
    showSteps();
}

void L507::on_pbAddStep_clicked()
{
    // A new step is numbered one above the last one; without one there is
    // nothing to number it from.
    if (csvReader->rows.isEmpty()) {
        qCDebug(lcPixelBus) << "Add step: the step file has no steps";
        return;
    }
    // An empty step has no cells, so the boxes start at 0.
    const std::optional<QStringList> values = editSwitches({});
    if (!values)
        return;
    // The number comes from the last step's text and not from the row count: after "7" the new
    // step is 8.
    const uint number = csvReader->rows.last().value(0).trimmed().toUInt() + 1;
    csvReader->appendRow(QStringList { QString::number(number) } + *values);
    showSteps();
}

// --- the script list and script files ----------------------------------------

bool L507::appendScriptEntry(CSVReader *reader)
{
    // Tested before the table is touched, so a refused entry leaves table and list in step. On
    // false the reader is still the caller's to keep or delete.
    if (scriptSteps.size() >= MaxScriptEntries) {
        emit signal_log(-1, QStringLiteral("L507: the script list is full (%1 entries); %2 not added")
                                .arg(MaxScriptEntries)
                                .arg(reader->fileName));
        return false;
    }
    const int row = ui->tableWidget->rowCount();
    ui->tableWidget->insertRow(row);
    // The order is the table's column order; on_pbSaveScript_clicked reads the file name back from
    // column 3.
    const QStringList cells { reader->description, QString::number(reader->delay),
                              QString::number(reader->rows.size()), QFileInfo(reader->fileName).fileName() };
    for (int column = 0; column < cells.size(); ++column) {
        auto *item = new QTableWidgetItem(cells.at(column));
        item->setTextAlignment(Qt::AlignCenter);
        ui->tableWidget->setItem(row, column, item);
    }
    scriptSteps.append(reader);
    return true;
}

void L507::on_pbAddToList_clicked()
{
    // Only a step file read from a file has a name to stand in a script.
    if (csvReader->fileName.isEmpty())
        return;
    // The list keeps the pointer, not a copy: adding the same file twice gives two entries with
    // one reader, and a later edit of its steps counts for both. A full list has been logged by
    // the call itself.
    appendScriptEntry(csvReader);
}

void L507::on_pbRemoveFromList_clicked()
{
    const int row = ui->tableWidget->currentRow();
    qCDebug(lcPixelBus) << "Remove row" << row;
    if (row < 0 || row >= scriptSteps.size())
        return;
    ui->tableWidget->removeRow(row);
    // Drops the pointer without deleting the reader, because csvReader or another entry may still
    // use it.
    scriptSteps.removeAt(row);
}

void L507::on_tableWidget_cellDoubleClicked(int row, int)
{
    if (row < 0 || row >= scriptSteps.size())
        return;
    // The entry's own reader becomes the current one, so edits made from here on change the steps
    // held by the script list.
    csvReader = scriptSteps.at(row);
    showCsvDescription();
}

void L507::on_pbSaveScript_clicked()
{
    const QString name = ui->leScriptName->text().trimmed();
    if (name.isEmpty())
        return;
    if (!ScriptFile::isSafeScriptName(name)) {
        prompts->information(this, QStringLiteral("error"),
                             QStringLiteral("A script name holds no path separator and no \"..\": %1").arg(name));
        return;
    }
    QStringList files;
    // The names are gathered and checked before the folder is asked for, so a refusal comes before
    // a file is opened.
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        const QTableWidgetItem *file = ui->tableWidget->item(row, 3);
        files.append(file ? file->text() : QString());
        qCDebug(lcPixelBus).noquote() << QStringLiteral("file%1=%2").arg(row).arg(files.last());
        // The loader takes a line's name after its last "=" and a line end
        // ends it: such a name would come back as another one.
        if (!ScriptFile::canName(files.last())) {
            prompts->information(this, QStringLiteral("error"),
                                 QStringLiteral("A script cannot name the step file \"%1\": a name with \"=\" or a "
                                                "line end does not read back. Nothing is saved.")
                                     .arg(files.last()));
            return;
        }
    }
    const QString folder = prompts->existingDirectory(this, QStringLiteral("Open Directory"),
                                                      QLatin1String(ScriptFolder));
    if (folder.isEmpty())
        return;
    QSaveFile script(QDir(folder).filePath(name + QStringLiteral(".script")));
    const QByteArray text = ScriptFile::text(files);
    // The order matters: commit runs only after a complete write. QSaveFile replaces the target at
    // commit, so a failure before that leaves an existing script as it was.
    if (!script.open(QIODevice::WriteOnly) || script.write(text) != text.size() || !script.commit())
        prompts->information(this, QStringLiteral("error"), script.errorString());
}

void L507::on_pbLoadScript_clicked()
{
    const QString path = prompts->openFileName(this, QStringLiteral("Script file"), QLatin1String(ScriptFolder),
                                               QStringLiteral("Script file (*.script)"));
    if (path.isEmpty())
        return;
    QFile script(path);
    if (!script.open(QIODevice::ReadOnly)) {
        prompts->information(this, QStringLiteral("error"), script.errorString());
        return;
    }
    const QStringList names = ScriptFile::names(script.readAll());
    script.close();
    // Returning before the list is cleared keeps the current entries when the file yields no
    // names.
    if (names.isEmpty())
        return;

    // The readers are not deleted, since csvReader may be one of them.
    scriptSteps.clear();
    ui->tableWidget->setRowCount(0);
    // Entries are looked up in the script's own folder, wherever the user opened it from.
    const QString folder = QFileInfo(path).absolutePath();
    for (const QString &name : names) {
        QString reason;
        const std::optional<QString> file = ScriptFile::entryPath(folder, name, &reason);
        // A name that gives no path costs just that entry. A step file that readStepFile refuses
        // ends the loading instead, and the entries before it stay in the list.
        if (!file) {
            emit signal_log(-1, QStringLiteral("L507: script %1: \"%2\" skipped, %3").arg(path, name, reason));
            continue;
        }
        ui->lbCSV->setText(*file);
        CSVReader *reader = readStepFile(*file);
        if (!reader)
            return;
        if (!appendScriptEntry(reader)) {
            // The refused reader is in neither the list nor csvReader, so nothing else points to
            // it.
            delete reader;
            return;
        }
    }
}
