/*
 * Builds registers from a chip's internal-EEPROM map, lays them out in a register box with a
 * toolbar, and carries out the page's read, write, CRC and SPI-load commands. The register list is
 * the shared state: build() fills it, showIn() displays it, and run() works on it, passing reads
 * and writes through transfer() to the cell interface. The page owns the registers while the
 * applet and the box also refer to them, so they are taken out of the applet before they are
 * deleted. When no map could be loaded, a notice text is kept and shown in place of the rows.
 */
#include "chips/common/InternalEepromPage.h"

#include "applet/Applet.h"
#include "applet/IrreversibleQuestion.h"
#include "chips/common/ChipLog.h"
#include "chips/common/InternalEepromCells.h"
#include "chips/common/internal_eeprom.h"
#include "controls/RegisterBox.h"

#include "link/McuNames.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>

namespace {

// run(), isPageCommand() and commandHelp() all work from these four texts; a further command has
// to be added to each of them.
const QString readCommand = QStringLiteral("IntEEPROM_Read");
const QString writeCommand = QStringLiteral("IntEEPROM_Write");
const QString crcCommand = QStringLiteral("CalcCustomerCRC");
const QString spiCommand = QStringLiteral("LoadFromSPI");

// The write access of a description's first field ("@wr_access=" up to ";").
QString firstWriteAccess(const QString &description)
{
    // Takes the text up to the next semicolon, or to the end when none follows:
    // "@wr_access=A;x=1;@wr_access=B" gives "A". Without the key the result is empty.
    const QString key = QStringLiteral("@wr_access=");
    const qsizetype start = description.indexOf(key);
    if (start < 0)
        return QString();
    const qsizetype from = start + key.size();
    const qsizetype end = description.indexOf(u';', from);
    return description.mid(from, end < 0 ? -1 : end - from).trimmed();
}

// Restores the cursor also when a transfer fails.
class WaitCursor
{
public:
    WaitCursor()
    {
        // An override cursor needs a QApplication; under a plain QCoreApplication nothing is set,
        // and the flag keeps the destructor from restoring what was never set.
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            active = true;
        }
    }
    ~WaitCursor()
    {
        if (active)
            QApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time, and override cursors are a stack that must
    // stay balanced.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool active = false;
};

} // namespace

InternalEepromPage::InternalEepromPage(Applet *applet)
    : m_applet(applet)
{
}

InternalEepromPage::~InternalEepromPage()
{
    dropRegisters();
}

QString InternalEepromPage::registerName(int address)
{
    // The address becomes at least two upper-case hex digits after a fixed 0, so 0x1a gives
    // "SREGX01A" and 5 gives "SREGX005".
    return QStringLiteral("SREGX%1%2")
        .arg(0)
        .arg(QString::number(address, 16).rightJustified(2, u'0'))
        .toUpper();
}

QMap<QString, QString> InternalEepromPage::commandHelp()
{
    return { { readCommand, QStringLiteral("Read from Internal IC's EEPROM") },
             { writeCommand, QStringLiteral("Write to Internal IC's EEPROM") },
             { crcCommand, QStringLiteral("Calculate CRC for Customer EEPROM area") },
             { spiCommand,
               QStringLiteral("Loads data from SPI map into corresponding EEPROM map registers") } };
}

bool InternalEepromPage::isPageCommand(const QString &command)
{
    return command == readCommand || command == writeCommand || command == crcCommand
        || command == spiCommand;
}

void InternalEepromPage::dropRegisters()
{
    // The applet has to let go of each register before qDeleteAll() frees it, or its parameter
    // entry would point at deleted memory.
    for (Register *reg : std::as_const(m_registers)) {
        if (m_applet) {
            // Only the entry that is this register (a name may have been refused).
            ParameterEntry *entry = m_applet->parameter(reg->name());
            if (entry && entry->reg == reg)
                m_applet->removeRegister(reg);
        }
    }
    qDeleteAll(m_registers);
    m_registers.clear();
}

bool InternalEepromPage::build(int deviceCode, int release, CustomControls::RegisterBox *box,
                               QWidget *page)
{
    InternalEepromMap map;
    QString name;
    m_error.clear();
    // A false result has two meanings, told apart by the error text: empty means no map was found,
    // filled means one was refused. Either way the registers of an earlier build stay in place,
    // and the stored notice makes later showIn() calls display the text instead of them.
    const bool loaded = internal_eeprom::loadMap(deviceCode, release, map, name, &m_error);
    m_fileName = name;
    if (!loaded) {
        if (!m_error.isEmpty())
            emit signal_log(-1, m_error);
        m_noticeText = m_error.isEmpty() ? missingMapText(deviceCode, release)
                                         : QStringLiteral("The internal-EEPROM map was refused: ") + m_error;
        showNotice(page, m_noticeText);
        return false;
    }
    build(map, box, page);
    return true;
}

bool InternalEepromPage::build(int deviceCode, int release)
{
    // Rebuilds for another device or release in the box and page that showIn() stored last.
    return build(deviceCode, release, m_box, m_page);
}

QString InternalEepromPage::missingMapText(int deviceCode, int release)
{
    const McuNames names;
    const QDir folder(internal_eeprom::directoryName());
    const QString start = QStringLiteral("No internal-EEPROM map found for %1 %2: ")
                              .arg(names.deviceName(deviceCode), names.releaseName(release));
    // The absolute path is given because a relative folder name depends on the working directory,
    // which the user cannot see.
    if (!folder.exists())
        return start + QStringLiteral("the folder %1 does not exist.").arg(folder.absolutePath());
    return start + QStringLiteral("no .csv file in %1 has \"%2\" in its name.")
                       .arg(folder.absolutePath(), internal_eeprom::fileKey(deviceCode, release));
}

void InternalEepromPage::showNotice(QWidget *page, const QString &text)
{
    // The earlier notice goes before the page is tested, so at most one exists and a call without
    // a page still removes it.
    delete m_notice.data();
    if (!page)
        return;
    auto *label = new QLabel(text, page);
    label->setObjectName(QStringLiteral("lbInternalEepromNotice"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // An empty grid still reports one row, so the count decides between row 0 and a new row below
    // the others. The column span of -1 stretches the label to the right edge.
    if (auto *grid = qobject_cast<QGridLayout *>(page->layout()))
        grid->addWidget(label, grid->count() == 0 ? 0 : grid->rowCount(), 0, 1, -1);
    else if (page->layout())
        page->layout()->addWidget(label);
    label->show();
    m_notice = label;
}

void InternalEepromPage::build(const InternalEepromMap &map, CustomControls::RegisterBox *box,
                               QWidget *page)
{
    delete m_notice.data();
    QStringList descriptions;
    internal_eeprom::createRegisters(descriptions, map);

    // The former registers leave the applet now, because the new ones get the same names for the
    // same addresses. They are not yet deleted, as the box still shows rows that refer to them;
    // that waits until showIn() has refilled it.
    const QList<Register *> former = m_registers;
    for (Register *reg : former) {
        ParameterEntry *entry = m_applet ? m_applet->parameter(reg->name()) : nullptr;
        if (entry && entry->reg == reg)
            m_applet->removeRegister(reg);
    }
    m_registers.clear();

    for (const QString &description : std::as_const(descriptions)) {
        auto *reg = new Register;
        reg->setDescription(description);
        bool ok = false;
        // The attribute is hexadecimal text; one that does not parse is named as address 0.
        const int address = reg->attribute(QStringLiteral("adr")).toInt(&ok, 16);
        reg->setName(registerName(ok ? address : 0));
        if (description.contains(QLatin1String("wr_access"), Qt::CaseInsensitive))
            reg->setAttribute(QStringLiteral("wr_access"), firstWriteAccess(description));
        m_registers.append(reg);
        if (m_applet)
            m_applet->addRegister(reg, -1);
    }

    // This has to precede showIn(), which would otherwise show the old notice and return before
    // filling the box.
    m_noticeText.clear();
    showIn(box, page);
    // The former rows are gone with the box's refill; their registers go now.
    qDeleteAll(former);
}

void InternalEepromPage::showIn(CustomControls::RegisterBox *box, QWidget *page)
{
    m_box = box;
    m_page = page;
    // The box and page are stored before this early return, so a later build by device and release
    // can still fill them once a map loads.
    if (!m_noticeText.isEmpty()) {
        showNotice(page, m_noticeText);
        return;
    }
    delete m_notice.data();
    // The widgets of the previous toolbar are deleted first, which also takes them out of the
    // page's layout; otherwise every refill would add another set beside them.
    for (const QPointer<QWidget> &button : std::as_const(m_toolbar))
        delete button.data();
    m_toolbar.clear();
    m_readList.clear();
    m_writeList.clear();
    if (box) {
        box->columns = 3;
        box->setFlags(CustomControls::RegisterBox::RichLabels
                      | CustomControls::RegisterBox::FirstRowSpacer
                      | CustomControls::RegisterBox::ReverseFields
                      | CustomControls::RegisterBox::ShowBitNumbers
                      | CustomControls::RegisterBox::ShowTitle);
        box->groupAttribute = QStringLiteral("adr");
        box->setRegisters(m_registers);
        QList<QGroupBox *> boxes = box->groupBoxes();
        internal_eeprom::createRows(m_registers, boxes, m_readList, m_writeList);
        if (page) {
            // Whatever setupLayout() appends is recognised by its position: with 2 items before
            // and 5 after, items 2, 3 and 4 are remembered for removal at the next refill. An item
            // without a widget is stored as null, which is harmless to delete.
            const int before = page->layout() ? page->layout()->count() : 0;
            internal_eeprom::setupLayout(page, m_readList, m_writeList);
            if (QLayout *layout = page->layout()) {
                for (int i = before; i < layout->count(); ++i)
                    m_toolbar.append(layout->itemAt(i)->widget());
            }
        }
        for (int i = 0; i < box->groupBoxes().size(); ++i) {
            internal_eeprom::setupGroupBox(box->groupBoxAt(i));
            if (box->widget())
                box->widget()->adjustSize();
            box->adjustSize();
        }
    }
}

// Page commands answer true or false; an unknown command answers an invalid QVariant, so a caller
// can tell "not mine" from "failed".
QVariant InternalEepromPage::run(const QString &command, const QVariant &argument)
{
    if (command == readCommand || command == writeCommand)
        return transfer(command, argument.toString(), command == writeCommand);
    if (command == crcCommand) {
        QString problem;
        // A negative result means the CRC could not be calculated, and the problem text says why.
        // The controls are refreshed only on success.
        if (internal_eeprom::calcCustomerCrc(m_registers, &problem) < 0)
            return report(problem);
        refreshControls();
        return true;
    }
    if (command == spiCommand) {
        if (!m_spiMap)
            return report(tr("LoadFromSPI: this applet has no SPI map"));
        internal_eeprom::loadFromSpi(*m_spiMap, m_registers);
        refreshControls();
        return true;
    }
    return QVariant();
}

bool InternalEepromPage::transfer(const QString &command, const QString &argument, bool write)
{
    QList<Register *> cells;
    // Every address is resolved before anything is transferred, so one bad entry rejects the whole
    // command. "1a;1B" gives two cells in that order, and a repeated address is passed on twice.
    // The match is on text apart from case, so "0x1a" does not find a cell whose attribute is
    // "1a".
    for (const QString &address : argument.split(u';')) {
        Register *cell = nullptr;
        for (Register *reg : std::as_const(m_registers)) {
            if (reg->attribute(QStringLiteral("adr")).compare(address, Qt::CaseInsensitive) == 0) {
                cell = reg;
                break;
            }
        }
        if (!cell)
            return report(tr("%1: no internal EEPROM cell \"%2\"").arg(command, address));
        // Reads may name any cell of the map, but a write is limited to the customer area.
        if (write && !internal_eeprom::isCustomerRegister(*cell))
            return report(tr("%1: cell %2 is not in the customer area").arg(command, address));
        cells.append(cell);
    }
    if (!m_cells)
        return report(tr("%1: no internal EEPROM transfer").arg(command));

    // The question comes after all the checks, so the user is asked only about a write that can be
    // attempted. Declining returns false before anything is sent to the chip.
    if (write && m_applet) {
        QStringList addresses;
        for (const Register *cell : std::as_const(cells))
            addresses.append(cell->attribute(QStringLiteral("adr")).toUpper());
        const QString what = tr("Write the chip's internal EEPROM at %1 %2")
                                 .arg(cells.size() == 1 ? tr("address") : tr("addresses"), addresses.join(QStringLiteral(", ")));
        if (!confirmIrreversibleWrite(*m_applet, tr("Internal EEPROM"), what))
            return false;
    }
    qCDebug(lcIntEeprom) << command << argument;
    bool ok = false;
    {
        // The inner block ends the wait cursor before the controls are updated.
        WaitCursor cursor;
        ok = write ? m_cells->writeCells(cells) : m_cells->readCells(cells);
    }
    // The refresh also follows a failed transfer: reading runs in list order and stops at the
    // first failure, so earlier cells may already hold new values.
    if (m_applet) {
        for (Register *cell : std::as_const(cells))
            m_applet->slot_updateControls(*cell);
    }
    return ok;
}

void InternalEepromPage::refreshControls()
{
    if (!m_applet)
        return;
    for (Register *reg : std::as_const(m_registers))
        m_applet->slot_updateControls(*reg);
}

// Always answers false, so that a caller can report and fail in one return statement. The text is
// logged in every case, but the modal box appears only for an interactive applet, so that a
// scripted command is not held up waiting for a click.
bool InternalEepromPage::report(const QString &text)
{
    qCWarning(lcIntEeprom).noquote() << text;
    emit signal_log(-1, text);
    if (m_applet && m_applet->isInteractive())
        QMessageBox::warning(m_applet, tr("Internal EEPROM"), text);
    return false;
}
