#include "tools/EEPROMConfig.h"

#include "applet/EepromWriteProblem.h"
#include "applet/IrreversibleQuestion.h"
#include "board/ControlBoard.h"
#include "controls/FieldLabel.h"
#include "link/ChipLink.h"
#include "link/EepromBlock.h"
#include "ui_EEPROMConfig.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMutexLocker>

Q_LOGGING_CATEGORY(lcEepromConfig, "lumatrix.eepromconfig")

using namespace EepromEditorFields;

namespace {

const char *const banner = "\n<------------------------------>\n";

// The date range a descriptor's year byte can hold.
const QDate firstDate(2000, 1, 1);
const QDate lastDate(2255, 12, 31);

} // namespace

EEPROMConfig::EEPROMConfig(QWidget *parent) : Applet(parent), ui(new Ui::EEPROMConfig)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("External EEPROM Device configuration"));
    // A date outside these years has no year byte.
    for (QDateEdit *edit : { ui->dateManufacture, ui->dateUpdate }) {
        edit->setDateRange(firstDate, lastDate);
        // A cleared page shows "-" on the day before the first one; the
        // first date the user picks takes the edit back to its range.
        connect(edit, &QDateEdit::dateChanged, edit, [edit](const QDate &date) {
            if (date >= firstDate && edit->minimumDate() < firstDate) {
                edit->setMinimumDate(firstDate);
                edit->setSpecialValueText(QString());
            }
        });
    }
    // The line under the page keeps room for two lines of text: the page's
    // fixed size would squeeze it out otherwise.
    ui->lbDescriptorState->setMinimumHeight(2 * ui->lbDescriptorState->fontMetrics().lineSpacing());
    // Each field is named as the page shows it, for assistive tools and in
    // the messages that refuse its value.
    FieldLabel::linkBuddies(layout());
    for (QWidget *part : findChildren<QWidget *>())
        FieldLabel::linkBuddies(part->layout());
    fixedWidth = true;
    fixedHeight = true;
}

EEPROMConfig::~EEPROMConfig()
{
    delete ui;
}

bool EEPROMConfig::init()
{
    return true;
}

void EEPROMConfig::setLink(ChipLink *chipLink)
{
    link = chipLink;
}

bool EEPROMConfig::sync(int, const QString &)
{
    return true;
}

void EEPROMConfig::closeApplet() { }

void EEPROMConfig::refresh()
{
    slot_updateAllControls();
    readWhenShown = true;
    if (isVisible())
        readOnceShown();
}

void EEPROMConfig::showEvent(QShowEvent *event)
{
    Applet::showEvent(event);
    if (readWhenShown)
        readOnceShown();
}

// Opened with a board behind it, the page first shows what the board holds.
// The read runs once the window is up, so it never holds up the opening
// window; what it found is the line under the page.
void EEPROMConfig::readOnceShown()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!readWhenShown || !isVisible() || !isActive() || !link || !link->board()
                || !link->board()->isConnected())
                return;
            readWhenShown = false;
            readEEPROM();
        },
        Qt::QueuedConnection);
}

QVariant EEPROMConfig::run(const QString &command, QVariant &)
{
    if (command == QLatin1String("readEEPROM"))
        return readEEPROM();
    if (command == QLatin1String("writeEEPROM"))
        return writeEEPROM();
    if (command == QLatin1String("readTabs"))
        return readTabs();
    if (const Page *page = pageFor(command))
        return command == page->read ? readBlock(*page) : writeBlock(*page);
    return false;
}

QString EEPROMConfig::readCommandFor(int boardType, int deviceCode)
{
    switch (boardType) {
    case 0:
        if (deviceCode == 9)
            return {};
        return deviceCode == 15 ? QStringLiteral("readBoost561") : QStringLiteral("readBoost");
    case 1:
        if (deviceCode == 6 || deviceCode == 8)
            return QStringLiteral("readBuck573");
        if (deviceCode == 13 || deviceCode == 14)
            return QStringLiteral("readBuck568");
        return QStringLiteral("readBuck");
    case 2:
        return deviceCode == 12 ? QStringLiteral("readBuckBoost589") : QStringLiteral("readBuckBoost");
    default:
        return {};
    }
}

// Every command starts here: its title to the debug output, then the top
// row's channel is checked. A channel that is not a number from 0 to 15
// stops the command, so nothing goes out on a channel the user did not ask
// for.
bool EEPROMConfig::prologue(const QString &title)
{
    qCDebug(lcEepromConfig).noquote() << banner + title;
    if (!link) {
        qCWarning(lcEepromConfig) << "No chip link";
        return false;
    }
    bool ok = false;
    channel = ui->leEEPROMChannel->text().trimmed().toUInt(&ok, 10);
    // The line under the page speaks of one channel: a command on another
    // one leaves no word of that channel's result.
    if (!ok || int(channel) != stateChannel) {
        ui->lbDescriptorState->clear();
        stateChannel = -1;
    }
    if (!ok || channel > 15) {
        refuse(tr("SPI channel \"%1\" is not a channel from 0 to 15").arg(ui->leEEPROMChannel->text()));
        return false;
    }
    return true;
}

void EEPROMConfig::refuse(const QString &text)
{
    qCWarning(lcEepromConfig).noquote() << text;
    if (interactive) {
        QMessageBox::warning(this, windowTitle(), text);
        return;
    }
    emit signal_log(-1, text);
}

QString EEPROMConfig::fieldName(const QString &objectName) const
{
    for (const QLabel *label : findChildren<QLabel *>()) {
        if (label->buddy() && label->buddy()->objectName() == objectName)
            return label->text().remove(u'&').trimmed();
    }
    return objectName;
}

QString EEPROMConfig::editText(const QString &name) const
{
    const auto *edit = findChild<QLineEdit *>(name);
    return edit ? edit->text() : QString();
}

void EEPROMConfig::setEditText(const QString &name, const QString &text)
{
    if (auto *edit = findChild<QLineEdit *>(name))
        edit->setText(text);
}

// --- descriptor ----------------------------------------------------------

bool EEPROMConfig::readDescriptor()
{
    deviceConfig = link->eeprom().readDeviceConfig(int(channel));
    return deviceConfig.valid;
}

void EEPROMConfig::showDescriptor()
{
    const DeviceConfig &d = deviceConfig;
    ui->cmRelease->setCurrentIndex(d.release);
    ui->cmOperator->setCurrentIndex(d.operatorCode);
    ui->cmBoard->setCurrentIndex(d.boardType);
    ui->cmDevice->setCurrentIndex(d.deviceCode);
    ui->cmPhases->setCurrentIndex(d.phases);
    ui->leCoRegisters->setText(QString::number(d.controlRegisterCount));
    ui->leCoBytes->setText(QString::number(d.byteCount));
    ui->leCRAddress->setText(QString::number(d.controlRegistersAddress));
    ui->leDPAddress->setText(QString::number(d.deviceParamsAddress));
    // A stored date that is no calendar date leaves its edit as it was.
    const auto toDate = [](qint32 packed) {
        return QDate(2000 + ((packed >> 16) & 0xFF), (packed >> 8) & 0xFF, packed & 0xFF);
    };
    const QDate made = toDate(d.manufactured);
    if (made.isValid())
        ui->dateManufacture->setDate(made);
    const QDate updated = toDate(d.lastUpdate);
    if (updated.isValid())
        ui->dateUpdate->setDate(updated);
}

void EEPROMConfig::clearDescriptor()
{
    for (QComboBox *box : { ui->cmRelease, ui->cmOperator, ui->cmBoard, ui->cmDevice, ui->cmPhases })
        box->setCurrentIndex(-1);
    for (QLineEdit *edit : { ui->leCoRegisters, ui->leCoBytes, ui->leCRAddress, ui->leDPAddress })
        edit->clear();
    for (QDateEdit *edit : { ui->dateManufacture, ui->dateUpdate }) {
        edit->setSpecialValueText(QStringLiteral("-"));
        edit->setMinimumDate(firstDate.addDays(-1));
        edit->setDate(edit->minimumDate());
    }
    ui->tabWidget->setCurrentWidget(ui->tabConf);
}

void EEPROMConfig::tellReadFailure(const QString &text)
{
    if (interactive) {
        QMessageBox::warning(this, windowTitle(), text);
        return;
    }
    emit signal_log(-1, text);
}

bool EEPROMConfig::descriptorBytes(QByteArray *bytes, QString *error) const
{
    QByteArray image;
    const auto addIndex = [&](const QComboBox *box) {
        if (box->currentIndex() < 0 || box->currentIndex() > 0xFF) {
            *error = tr("%1: nothing chosen").arg(fieldName(box->objectName()));
            return false;
        }
        image.append(char(box->currentIndex()));
        return true;
    };
    const auto addDate = [&](const QDateEdit *edit) {
        const QDate date = edit->date();
        if (date == firstDate.addDays(-1)) {
            *error = tr("%1: no date given").arg(fieldName(edit->objectName()));
            return false;
        }
        if (date < firstDate || date > lastDate) {
            *error = tr("%1: the year must lie in 2000 to 2255").arg(fieldName(edit->objectName()));
            return false;
        }
        image.append(char(date.day()));
        image.append(char(date.month()));
        image.append(char(date.year() - 2000));
        return true;
    };
    const auto addNumber = [&](const QLineEdit *edit) {
        quint32 value = 0;
        QString why;
        if (!toStored(edit->text(), Encoding::Integer, 1, &value, &why)) {
            *error = tr("%1: %2").arg(fieldName(edit->objectName()), why);
            return false;
        }
        image.append(char(value));
        return true;
    };
    const bool ok = addIndex(ui->cmRelease) && addDate(ui->dateManufacture) && addDate(ui->dateUpdate)
                    && addIndex(ui->cmOperator) && addIndex(ui->cmBoard) && addIndex(ui->cmDevice)
                    && addIndex(ui->cmPhases) && addNumber(ui->leCoRegisters) && addNumber(ui->leCoBytes)
                    && addNumber(ui->leCRAddress) && addNumber(ui->leDPAddress);
    if (ok)
        *bytes = image;
    return ok;
}

QString EEPROMConfig::deviceName(int code) const
{
    if (code < 0 || code >= ui->cmDevice->count())
        return tr("device code %1").arg(code);
    // The items read "2. KXL40552": the name follows the code.
    const QString item = ui->cmDevice->itemText(code);
    const qsizetype dot = item.indexOf(QLatin1String(". "));
    return dot < 0 ? item : item.mid(dot + 2);
}

// The page shows nothing of another channel, and the user reads why on the
// line under it and where the Read was started.
void EEPROMConfig::noDescriptorRead()
{
    clearDescriptor();
    const QString text = tr("No valid descriptor on EEPROM channel %1: the page does not show "
                            "board data.").arg(channel);
    setDescriptorState(text);
    tellReadFailure(text);
}

void EEPROMConfig::setDescriptorState(const QString &text)
{
    ui->lbDescriptorState->setText(text);
    stateChannel = int(channel);
}

bool EEPROMConfig::readEEPROM()
{
    if (!prologue(QStringLiteral("Read EEPROM config")))
        return false;
    if (!readDescriptor()) {
        noDescriptorRead();
        return false;
    }
    showDescriptor();
    setDescriptorState(tr("Read from EEPROM channel %1: %2.")
                           .arg(channel)
                           .arg(deviceName(deviceConfig.deviceCode)));
    return true;
}

// The user's last word before a board's identity is replaced: what it is
// now, read afresh, and what it becomes. The stored copy of the last read
// stays as it was.
bool EEPROMConfig::confirmDescriptorWrite(const QByteArray &image)
{
    const DeviceConfig now = link->eeprom().readDeviceConfig(int(channel));
    const QString held = now.valid ? deviceName(now.deviceCode) : tr("no valid descriptor");
    const DeviceConfig next = DeviceConfig::fromBytes(image);
    const QString text = tr("Write the descriptor to the EEPROM on SPI channel %1?\n\n"
                            "The board holds now: %2\n"
                            "About to be written: %3")
                             .arg(channel)
                             .arg(held, deviceName(next.deviceCode));
    return askBeforeIrreversibleWrite(this, QMessageBox::Question, windowTitle(), text);
}

bool EEPROMConfig::writeEEPROM()
{
    if (!prologue(QStringLiteral("Write EEPROM config")))
        return false;
    QByteArray image;
    QString error;
    if (!descriptorBytes(&image, &error)) {
        refuse(tr("The descriptor was not written: %1").arg(error));
        return false;
    }
    QByteArray block;
    QByteArray complements;
    EepromBlock::encode(image, &block, &complements);
    if (interactive && !confirmDescriptorWrite(image)) {
        setDescriptorState(tr("Not written: EEPROM channel %1 keeps its descriptor.").arg(channel));
        return false;
    }
    if (!interactive)
        logWriteTakenAsConfirmed(*this, tr("Write the descriptor to the EEPROM on SPI channel %1").arg(channel));
    qCDebug(lcEepromConfig) << "Data" << block.toHex();
    qCDebug(lcEepromConfig) << "Data Valid" << complements.toHex();
    if (link->eeprom().writeBlock(int(channel), EepromBlock::DescriptorAddress, image)) {
        setDescriptorState(tr("Written to EEPROM channel %1: %2.")
                               .arg(channel)
                               .arg(deviceName(DeviceConfig::fromBytes(image).deviceCode)));
        return true;
    }
    setDescriptorState(tr("The descriptor could not be written to EEPROM channel %1.").arg(channel));
    reportEepromWriteProblem(*this, interactive);
    return false;
}

bool EEPROMConfig::readTabs()
{
    if (!prologue(QStringLiteral("Read EEPROM config")))
        return false;
    if (!readDescriptor()) {
        noDescriptorRead();
        return false;
    }
    // The page's read takes the link itself: its refusals may show a box,
    // which never opens while the link is held.
    bool ok = true;
    const QString command = readCommandFor(deviceConfig.boardType, deviceConfig.deviceCode);
    if (const Page *page = pageFor(command)) {
        // The page's own read, prologue included, as its Read button runs it.
        ok = readBlock(*page);
        if (auto *tab = findChild<QWidget *>(page->tab))
            ui->tabWidget->setCurrentWidget(tab);
    }
    showDescriptor();
    return ok;
}

// --- parameter blocks ----------------------------------------------------

bool EEPROMConfig::readBlock(const Page &page)
{
    if (page.family == Family::Buck568)
        qCDebug(lcEepromConfig).noquote() << page.read;
    if (!prologue(page.readTitle))
        return false;
    quint16 address = 0;
    if (!toAddress(editText(page.address), &address) || address == 0) {
        refuse(tr("Address \"%1\" is not a block address").arg(editText(page.address)));
        return false;
    }
    // An erased EEPROM reads 255 and a failed transfer 0: the length byte
    // gets one more try.
    BoardEeprom::BlockReading how;
    how.retryLength = true;
    const BoardEeprom::BlockRead read = link->eeprom().readBlock(int(channel), address, how);
    if (!page.lengthLine.isEmpty())
        qCDebug(lcEepromConfig).noquote() << page.lengthLine << read.length;
    if (read.result == BoardEeprom::Block::Ok || read.result == BoardEeprom::Block::BadData) {
        qCDebug(lcEepromConfig) << "Data from EEPROM " << read.data.toHex();
        qCDebug(lcEepromConfig) << "Data(valid) from EEPROM " << read.complements.toHex();
        for (const int position : read.mismatches)
            qCDebug(lcEepromConfig) << "Error at position: " << position;
    }
    // The page's command is "read" and the family ("readBuck").
    const QString block = page.read.mid(4);
    switch (read.result) {
    case BoardEeprom::Block::Ok:
        break;
    case BoardEeprom::Block::ReadFailed:
        tellReadFailure(tr("The %1 block could not be read from EEPROM channel %2: the page keeps what it showed.")
                            .arg(block)
                            .arg(channel));
        return false;
    case BoardEeprom::Block::BadLength:
        if (read.length > 0 && read.length < 0xFF)
            qCWarning(lcEepromConfig) << "Block of" << read.length << "bytes at" << address << "out of bounds";
        tellReadFailure(tr("No %1 block at address %2 on EEPROM channel %3: the page keeps what it showed.")
                            .arg(block)
                            .arg(address)
                            .arg(channel));
        return false;
    case BoardEeprom::Block::BadData:
        qCWarning(lcEepromConfig).noquote() << page.failureLine;
        tellReadFailure(tr("The %1 block at address %2 on EEPROM channel %3 does not check (its bytes and their "
                           "complements differ): the page keeps what it showed.")
                            .arg(block)
                            .arg(address)
                            .arg(channel));
        return false;
    }
    const QByteArray &image = read.data;
    for (const auto &[edit, text] : decode(page, image))
        setEditText(edit, text);
    return true;
}

bool EEPROMConfig::writeBlock(const Page &page)
{
    if (page.family == Family::Buck568)
        qCDebug(lcEepromConfig).noquote() << page.write;
    if (!prologue(page.writeTitle))
        return false;
    quint16 address = 0;
    if (!toAddress(editText(page.address), &address) || !EepromBlock::placementValid(address, page.size)) {
        refuse(tr("Address \"%1\" is no place for a block of %2 bytes (it must keep clear of the "
                  "descriptor and of the complement area from 480)")
                   .arg(editText(page.address))
                   .arg(page.size));
        return false;
    }
    QByteArray image;
    QString error;
    if (!encode(
            page, [this](const QString &edit) { return editText(edit); }, &image, &error,
            [this](const QString &edit) { return fieldName(edit); })) {
        refuse(tr("The block was not written: %1").arg(error));
        return false;
    }
    QByteArray block;
    QByteArray complements;
    EepromBlock::encode(image, &block, &complements);
    qCDebug(lcEepromConfig) << "Data" << block.toHex();
    qCDebug(lcEepromConfig) << "DataValid" << complements.toHex();
    // The page's command is "write" and the family ("writeBuck").
    const QString what = tr("Write the %1 parameter block (%2 bytes) to the board EEPROM on channel %3 at address %4")
                             .arg(page.write.mid(5))
                             .arg(page.size)
                             .arg(channel)
                             .arg(address);
    if (!confirmIrreversibleWrite(*this, windowTitle(), what))
        return false;
    if (link->eeprom().writeBlock(int(channel), address, image))
        return true;
    reportEepromWriteProblem(*this, interactive);
    return false;
}
