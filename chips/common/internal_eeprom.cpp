/*
 * Turns a CSV map of a chip's internal EEPROM into register descriptions, and builds the controls
 * and calculations that work on the resulting registers. loadMap finds the file for a device and
 * release, readCsv checks it row by row into five parallel lists, and createRegisters writes one
 * "@register" text per address from them. createRows then adds buttons to each register's box and
 * collects the address lists that setupLayout needs for the toolbar, so it has to run first. The
 * "wr_access" attribute written into the descriptions later decides which registers count as
 * customer ones: those get a Write button, enter the CRC and take values from the SPI map.
 */
#include "chips/common/internal_eeprom.h"

#include "chips/common/ChipLog.h"
#include "controls/PushButton.h"
#include "link/McuNames.h"
#include "model/Register.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// The order is the column order of the file: readCsv checks the legend row against it by index,
// and the first three entries also name the number columns in its messages.
const QStringList legendNames = { QStringLiteral("address"), QStringLiteral("msb"),
                                  QStringLiteral("lsb"), QStringLiteral("name"),
                                  QStringLiteral("write access") };

// Characters with a meaning in the "@" description grammar.
const QString grammarCharacters = QStringLiteral(";@=");

// Field names go unquoted into the "@" descriptions, so only letters, digits and underscores pass,
// with no digit in front: "gain_2" is accepted, "2gain" and "gain 2" are not.
bool isIdentifier(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern.match(text).hasMatch();
}

// Matches the names fillerItem generates, such as dummy10x0. The two patterns have to change
// together, or a name from a map file could collide with a generated one.
bool isFillerName(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^dummy\\d+x\\d+$"));
    return pattern.match(text).hasMatch();
}

// One refused map file: the debug line (the fixed text where there is one)
// and the message naming the file and the line.
bool refuse(QString *error, const QString &path, int line, const QString &message,
            const QString &debugText = QString())
{
    qCWarning(lcIntEeprom).noquote() << (debugText.isEmpty() ? message : debugText);
    const QString text = QStringLiteral("%1, line %2: %3").arg(path).arg(line).arg(message);
    qCWarning(lcIntEeprom).noquote() << text;
    if (error)
        *error = text;
    // The fixed result lets readCsv log, report and leave in a single return statement.
    return false;
}

// A filler item over bits lower..upper: no bracket for one bit (a bracket
// with one number would be a width), else the two bounds as given.
QString fillerItem(int address, int *counter, int first, int second, const QString &access)
{
    // The address keeps filler names apart between registers and the counter keeps them apart
    // within one: the first two fillers of address 10 are dummy10x0 and dummy10x1.
    QString item = QStringLiteral("\n@field=dummy%1x%2").arg(address).arg((*counter)++);
    if (first != second)
        item += QStringLiteral("[%1:%2]").arg(first).arg(second);
    return item + QStringLiteral(" @wr_access=") + access + u';';
}

} // namespace

// The key is searched for as a part of the file name, without regard to case, so a map file may
// carry further text before or after it.
QString internal_eeprom::fileKey(int deviceCode, int release)
{
    const McuNames names;
    return names.deviceName(deviceCode) + u'_' + names.releaseName(release)
        + QStringLiteral("_e2p");
}

// False with an empty error text means that there is no directory or no matching file; false with
// a text means that a file was found but could not be opened or was refused. A caller that wants
// to tell the two apart has to pass `error`.
bool internal_eeprom::loadMap(int deviceCode, int release, InternalEepromMap &map,
                              QString &fileName, QString *error)
{
    if (error)
        error->clear();
    const QDir dir(directoryName());
    if (!dir.exists()) {
        qCDebug(lcIntEeprom) << "Directory" << dir.path() << "NOT found";
        return false;
    }
    const QString key = fileKey(deviceCode, release);
    // By name, so that the choice among several matching files is the same
    // on every file system.
    const QStringList entries = dir.entryList({ QStringLiteral("*.CSV"), QStringLiteral("*.csv") },
                                              QDir::Files | QDir::CaseSensitive,
                                              QDir::Name | QDir::IgnoreCase);
    for (const QString &entry : entries) {
        if (!entry.contains(key, Qt::CaseInsensitive))
            continue;
        // The first match decides: if it is refused, no later file is tried. The name is set
        // before the file is read, so the caller can name the file after a failure too.
        fileName = entry;
        return readCsv(dir.filePath(entry), map, error);
    }
    return false;
}

bool internal_eeprom::readCsv(const QString &path, InternalEepromMap &map, QString *error)
{
    if (error)
        error->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString text = QStringLiteral("%1: %2").arg(path, file.errorString());
        qCWarning(lcIntEeprom).noquote() << text;
        if (error)
            *error = text;
        return false;
    }
    QByteArray content = file.readAll();
    // A UTF-8 byte order mark would become part of the first cell, which would then no longer
    // equal "bit width".
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    QList<QByteArray> lines = content.split('\n');
    // The piece after the last line feed is no line of its own.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();

    // Per address: the line where its rows began; the address of the row before.
    QHash<int, int> firstLineOf;
    // Index into the map's lists, not a line number: blank lines add no row, so they neither end a
    // run of one address nor shift this index. -1 means no row has been accepted yet.
    int previousRow = -1;
    QSet<QString> namesOfRun;

    for (int i = 0; i < lines.size(); ++i) {
        const int lineNumber = i + 1;
        QByteArray bytes = lines.at(i);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        const QStringList fields = QString::fromUtf8(bytes).split(u',');

        if (lineNumber == 1) {
            if (fields.size() < 2
                || fields.at(0).compare(QLatin1String("bit width"), Qt::CaseInsensitive) != 0) {
                return refuse(error, path, lineNumber,
                              QStringLiteral("Unexpected column name on first row - expected "
                                             "'bit width' in first column and number in second "
                                             "column"));
            }
            const int width = fields.at(1).toInt(nullptr, 10); // not a number: 0, refused
            if (width < 1 || width > 256)
                return refuse(error, path, lineNumber,
                              QStringLiteral("Bit width out of bounds (|> 0 && < 257| bits"));
            map.bitWidth = width;
            continue;
        }
        if (lineNumber == 2) {
            // Five columns are the minimum; further ones are ignored, here and in the field rows.
            if (fields.size() < 5)
                return refuse(error, path, lineNumber,
                              QStringLiteral("Unexpected number of columns - expected %1").arg(5));
            for (int k = 0; k < 5; ++k) {
                if (fields.at(k).compare(legendNames.at(k), Qt::CaseInsensitive) != 0) {
                    return refuse(error, path, lineNumber,
                                  QStringLiteral("Column names are incorrect - legend expected "
                                                 "on second row is %1, %2, %3, %4, %5")
                                      .arg(legendNames.at(0), legendNames.at(1),
                                           legendNames.at(2), legendNames.at(3),
                                           legendNames.at(4)),
                                  QStringLiteral("Unexpected column names or column order in "
                                                 "CSV file legend"));
                }
            }
            continue;
        }

        // Spreadsheets leave lines of empty cells behind.
        bool blank = true;
        for (const QString &field : fields)
            blank = blank && field.trimmed().isEmpty();
        if (blank)
            continue;
        if (fields.size() < 5)
            return refuse(error, path, lineNumber,
                          QStringLiteral("Unexpected number of columns - expected %1").arg(5));

        int numbers[3] = { 0, 0, 0 };
        for (int k = 0; k < 3; ++k) {
            bool ok = false;
            numbers[k] = fields.at(k).toInt(&ok, 10);
            if (!ok || numbers[k] < 0)
                return refuse(error, path, lineNumber,
                              QStringLiteral("Column '%1' holds '%2': expected a decimal number "
                                             "of 0 or more")
                                  .arg(legendNames.at(k), fields.at(k)));
        }
        const int address = numbers[0];
        const int msb = numbers[1];
        const int lsb = numbers[2];
        const QString &name = fields.at(3);
        const QString &access = fields.at(4);

        if (!isIdentifier(name))
            return refuse(error, path, lineNumber,
                          QStringLiteral("Field name '%1' is not an identifier").arg(name));
        if (isFillerName(name))
            return refuse(error, path, lineNumber,
                          QStringLiteral("Field name '%1' is kept for filler fields").arg(name));
        // The access text is placed between "@wr_access=" and a closing ";". One of these
        // characters inside it would end the item early or begin another when the description is
        // parsed.
        for (QChar c : grammarCharacters) {
            if (access.contains(c))
                return refuse(error, path, lineNumber,
                              QStringLiteral("Write access '%1' holds the character '%2'")
                                  .arg(access, c));
        }
        // Both bounds are inclusive and count from 0. In a 16-bit register 15:15 is a valid
        // one-bit field, while 16:15 is refused because the highest bit is 15.
        if (lsb > msb || msb >= map.bitWidth)
            return refuse(error, path, lineNumber,
                          QStringLiteral("Bits %1:%2 do not fit a register of %3 bits "
                                         "(0 <= lsb <= msb < width)")
                              .arg(msb).arg(lsb).arg(map.bitWidth));

        const bool sameRun = previousRow >= 0 && map.address.at(previousRow) == address;
        if (!sameRun) {
            // createRegisters starts a new register whenever the address changes. Addresses 4, 4,
            // 5, 4 would therefore give two registers for address 4, so the fourth row is refused.
            if (firstLineOf.contains(address))
                return refuse(error, path, lineNumber,
                              QStringLiteral("Rows of address %1 must follow one another (the "
                                             "first is on line %2)")
                                  .arg(address).arg(firstLineOf.value(address)));
            firstLineOf.insert(address, lineNumber);
            namesOfRun.clear();
        } else {
            const int lowerMsb = map.msb.at(previousRow);
            const int lowerLsb = map.lsb.at(previousRow);
            // Rows of one address must rise, so comparing with the row before is enough to rule
            // out an overlap with all earlier ones. After a row 7:4, bits 9:6 are an overlap (6 <=
            // 7 and 9 >= 4), while bits 3:0 merely come in the wrong order (3 < 4). Both are
            // refused, with different messages.
            if (lsb <= lowerMsb) {
                if (msb >= lowerLsb)
                    return refuse(error, path, lineNumber,
                                  QStringLiteral("Bits %1:%2 overlap bits %3:%4 of the row "
                                                 "before")
                                      .arg(msb).arg(lsb).arg(lowerMsb).arg(lowerLsb));
                return refuse(error, path, lineNumber,
                              QStringLiteral("Rows of address %1 must rise from the lowest bits")
                                  .arg(address));
            }
        }
        // The set is emptied at each new address, so the same field name may appear again under
        // another address.
        if (namesOfRun.contains(name))
            return refuse(error, path, lineNumber,
                          QStringLiteral("Field name '%1' appears twice at address %2")
                              .arg(name).arg(address));
        namesOfRun.insert(name);

        map.address.append(address);
        map.msb.append(msb);
        map.lsb.append(lsb);
        map.name.append(name);
        map.writeAccess.append(access);
        previousRow = map.rowCount() - 1;
    }
    return true;
}

namespace {

// Rows present in all five lists (a map built by hand may be uneven).
int completeRows(const InternalEepromMap &map)
{
    // The shortest list sets the limit, so indexing any of the five below this count stays in
    // range.
    return std::min({ map.rowCount(), int(map.msb.size()), int(map.lsb.size()),
                      int(map.name.size()), int(map.writeAccess.size()) });
}

} // namespace

// Groups neighbouring rows of equal address: addresses 4, 4, 5 give one description for rows 0 to
// 1 and one for row 2. The texts are added to what `descriptions` already holds, and an empty map
// adds none.
bool internal_eeprom::createRegisters(QStringList &descriptions, InternalEepromMap map)
{
    const int rows = completeRows(map);
    int first = 0;
    while (first < rows) {
        int last = first;
        while (last + 1 < rows && map.address.at(last + 1) == map.address.at(first))
            ++last;
        descriptions.append(registerDescription(first, last, map));
        first = last + 1;
    }
    return true;
}

// Fields and fillers together cover every bit of the register. With width 16, address 10 and rows
// gain 7:4 and en 12:12, the items are dummy10x0[3:0], gain[7:4], dummy10x1[8:11], en and
// dummy10x2[15:13], under "@adr=0a". The register address is written in hex with at least two
// digits, the one inside filler names in decimal.
QString internal_eeprom::registerDescription(int first, int last, const InternalEepromMap &map)
{
    const int rows = completeRows(map);
    if (first < 0 || first >= rows)
        return QStringLiteral("\n@register @adr=;");
    const int address = map.address.at(first);
    QString text = QStringLiteral("\n@register @adr=%1;")
                       .arg(QString::number(address, 16).rightJustified(2, u'0'));
    // A `last` beyond the map is cut back to its final complete row; one below `first` leaves the
    // register without fields.
    last = qMin(last, rows - 1);
    const int width = map.bitWidth;
    int counter = 0;
    // Bits below the first row get a filler too, so fields keep their places.
    if (first <= last && map.lsb.at(first) > 0)
        text += fillerItem(address, &counter, map.lsb.at(first) - 1, 0, map.writeAccess.at(first));
    for (int i = first; i <= last; ++i) {
        text += QStringLiteral("\n@field=") + map.name.at(i);
        if (map.msb.at(i) != map.lsb.at(i))
            text += QStringLiteral("[%1:%2]").arg(map.msb.at(i)).arg(map.lsb.at(i));
        text += QStringLiteral(" @wr_access=") + map.writeAccess.at(i) + u';';
        // The filler above the final row takes that row's access, while a filler in a gap takes
        // the access of the row above the gap. Adjacent rows, such as 7:4 and 8:8, differ by 1 and
        // need none.
        if (i == last) {
            if (map.msb.at(i) < width - 1)
                text += fillerItem(address, &counter, width - 1, map.msb.at(i) + 1,
                                   map.writeAccess.at(i));
        } else if (map.lsb.at(i + 1) - map.msb.at(i) > 1) {
            text += fillerItem(address, &counter, map.msb.at(i) + 1, map.lsb.at(i + 1) - 1,
                               map.writeAccess.at(i + 1));
        }
    }
    return text;
}

// A search within the text, without regard to case, so an access that names further parties beside
// the customer counts too.
bool internal_eeprom::isCustomerAccess(const QString &writeAccess)
{
    return writeAccess.contains(QLatin1String("Customer"), Qt::CaseInsensitive);
}

bool internal_eeprom::isCustomerRegister(const Register &reg)
{
    return isCustomerAccess(reg.attribute(QStringLiteral("wr_access")));
}

// Registers and boxes are paired by index, so both lists must be in the same order; a register
// without a box, or whose box has no grid layout, is skipped and enters neither address list.
// Addresses are appended to the lists passed in, giving for example "0A;0B" to read and "0A" to
// write when only the first is a customer register.
void internal_eeprom::createRows(QList<Register *> &registers, QList<QGroupBox *> &boxes,
                                 QString &readList, QString &writeList)
{
    for (int i = 0; i < registers.size(); ++i) {
        Register *reg = registers.at(i);
        QGroupBox *box = boxes.value(i);
        auto *grid = box ? qobject_cast<QGridLayout *>(box->layout()) : nullptr;
        if (!reg || !grid)
            continue;
        grid->setContentsMargins(10, 10, 5, 5);
        grid->setVerticalSpacing(1);
        // An empty register has its box spacing set but gets no buttons, and its address stays out
        // of the "All" commands.
        if (reg->isEmpty())
            continue;
        const QString adr = reg->attribute(QStringLiteral("adr")).toUpper();
        // One empty column between the field controls and the buttons.
        const int column = grid->columnCount() + 1;
        QStringList labels;
        if (isCustomerRegister(*reg)) {
            labels = { QStringLiteral("Write"), QStringLiteral("Read") };
            writeList += adr + u';';
        } else {
            labels = { QStringLiteral("Read") };
        }
        readList += adr + u';';
        // The index of a button is its grid row: customer registers have Write above Read, the
        // others have Read in the top row.
        const QList<QWidget *> buttons = createRowButtons(labels, adr);
        for (int row = 0; row < buttons.size(); ++row)
            grid->addWidget(buttons.at(row), row, column, 1, 1);
    }
    if (readList.endsWith(u';'))
        readList.chop(1);
    if (writeList.endsWith(u';'))
        writeList.chop(1);
}

namespace {

// The command, for example IntEEPROM_Read(0A), is kept as the accessible name, and no click
// handler is connected here. The button has no parent yet: adding it to a layout installed on a
// widget gives it one, and until then the caller has to look after it.
QWidget *commandButton(const QString &text, const QString &binding, int maximumWidth)
{
    auto *button = new CustomControls::PushButton;
    button->setText(text);
    button->setAccessibleName(binding);
    button->setMaximumWidth(maximumWidth);
    return button;
}

} // namespace

// The labels are compared exactly as createRows spells them; any other label yields no button,
// which would move the following ones up a row.
QList<QWidget *> internal_eeprom::createRowButtons(const QStringList &labels, const QString &address)
{
    QList<QWidget *> buttons;
    for (const QString &label : labels) {
        if (label == QLatin1String("Write"))
            buttons << commandButton(label, QStringLiteral("IntEEPROM_Write(%1)").arg(address), 80);
        else if (label == QLatin1String("Read"))
            buttons << commandButton(label, QStringLiteral("IntEEPROM_Read(%1)").arg(address), 80);
    }
    return buttons;
}

QList<QWidget *> internal_eeprom::createToolbar(const QString &readList, const QString &writeList)
{
    QList<QWidget *> buttons;
    if (!readList.isEmpty())
        buttons << commandButton(QStringLiteral("Read All"),
                                 QStringLiteral("IntEEPROM_Read(%1)").arg(readList), 80);
    // The CRC and SPI buttons work on customer registers, so they depend on the write list as
    // "Write All" does. A page without customer registers shows at most "Read All".
    if (!writeList.isEmpty()) {
        buttons << commandButton(QStringLiteral("Write All"),
                                 QStringLiteral("IntEEPROM_Write(%1)").arg(writeList), 80)
                << commandButton(QStringLiteral("Calculate Customer area CRC"),
                                 QStringLiteral("CalcCustomerCRC"), 200)
                << commandButton(QStringLiteral("Get data from SPI map"),
                                 QStringLiteral("LoadFromSPI"), 200);
    }
    return buttons;
}

void internal_eeprom::setupLayout(QWidget *page, const QString &readList, const QString &writeList)
{
    if (!page)
        return;
    auto *grid = qobject_cast<QGridLayout *>(page->layout());
    if (!grid) {
        // A widget holds one layout at a time, so a new grid could not take the place of a layout
        // of another kind; the page is left as it is.
        if (page->layout()) {
            qCWarning(lcIntEeprom) << "The internal-EEPROM page" << page->objectName()
                                   << "has no grid layout: no toolbar";
            return;
        }
        grid = new QGridLayout(page);
    }
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(1);
    // Taken before any button is added, so the toolbar starts to the right of what the grid
    // already holds.
    const int column = grid->columnCount();
    const QList<QWidget *> buttons = createToolbar(readList, writeList);
    for (int j = 0; j < buttons.size(); ++j)
        grid->addWidget(buttons.at(j), 0, column + j, 1, 1);
}

// Reads the dynamic properties "adr" (hex text) and "name", which must be set before the call.
// With "1f" and "trim" the title becomes "::: ADDR 31 [0x1F] - TRIM :::". Text that is not hex
// shows as address 0, with the text itself kept in the brackets.
void internal_eeprom::setupGroupBox(QGroupBox *box)
{
    if (!box)
        return;
    const QString adr = box->property("adr").toString();
    bool ok = false;
    int address = adr.toInt(&ok, 16);
    if (!ok)
        address = 0;
    box->setFlat(true);
    box->setTitle(QStringLiteral("::: ADDR %1 [0x%2] - %3 :::")
                      .arg(address)
                      .arg(adr.toUpper(), box->property("name").toString().toUpper()));
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    if (box->layout())
        box->layout()->setContentsMargins(0, 15, 5, 5);
    // 20 pixels a row and 30 more, but never less than the rows need (a
    // style with taller edits would clip them).
    box->setMinimumHeight(qMax(20 * (grid ? grid->rowCount() : 0) + 30,
                               box->minimumSizeHint().height()));
}

// Feeds the low `count` bits of `value` into a 16-bit CRC, highest bit first. From 0xFFFF, a 1 bit
// cancels the top bit and gives 0xFFFE; a 0 bit gives 0xFFFE ^ 0x755B = 0x8AA5. Masking after the
// shift keeps the bit pushed out of bit 15 from staying in the wider type.
unsigned internal_eeprom::crc16Step(unsigned value, unsigned crc, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        const unsigned bit = (value >> i) & 1u;
        const unsigned feedback = ((crc >> 15) & 1u) ^ bit;
        crc = (crc << 1) & 0xFFFFu;
        if (feedback)
            crc ^= 0x755Bu;
    }
    return crc & 0xFFFFu;
}

// Runs from the top four bits down to the lowest: for 8 bits, bits 4 to 7 go in first, then 0 to
// 3. An empty register, or one whose size is not a multiple of 4, returns the start value 0xFFFF
// without any calculation, so callers have to check the size themselves.
int internal_eeprom::calcCrc16(const Register &reg)
{
    const int n = reg.size();
    unsigned crc = 0xFFFFu;
    if (n % 4 != 0 || n == 0)
        return int(crc);
    for (int k = n / 4 - 1; k >= 0; --k)
        crc = crc16Step(reg.bitsValue(4 * k, 4 * k + 3), crc, 4);
    return int(crc);
}

// Joins the customer registers into one long scratch register, takes the CRC over it and stores
// the result. The order of the list is part of the result: the same registers in another order
// generally give another CRC. -1 means that no CRC was calculated and cannot be mistaken for one,
// since those lie between 0 and 0xFFFF.
int internal_eeprom::calcCustomerCrc(const QList<Register *> &registers, QString *problem)
{
    if (problem)
        problem->clear();
    const QString crcField = crcFieldName();
    // The first customer register of the list ends up at the top.
    Register scratch;
    for (auto it = registers.crbegin(); it != registers.crend(); ++it) {
        if (*it && isCustomerRegister(**it))
            scratch.append(**it);
    }
    // The stored CRC must not enter its own calculation, or each result would change the next one.
    // It is removed before the size check, so the multiple of 4 applies to the remaining bits.
    scratch.removeField(crcField);
    if (scratch.size() % 4 != 0) {
        const QString text = QStringLiteral("The customer area is %1 bits long without %2, not a "
                                            "multiple of 4: no CRC calculated")
                                 .arg(scratch.size())
                                 .arg(crcField);
        qCWarning(lcIntEeprom).noquote() << text;
        if (problem)
            *problem = text;
        return -1;
    }
    const int crc = calcCrc16(scratch);
    for (Register *reg : registers) {
        // The CRC goes into the first register of the list that has the field, and the search
        // stops there.
        if (reg && reg->hasField(crcField)) {
            reg->setValue(crcField, uint(crc));
            break;
        }
    }
    return crc;
}

// Copies values by field name, trying the name in upper case and then in lower case; a field the
// SPI map has under neither spelling keeps its value. Only customer registers are changed. A CRC
// calculated earlier does not follow the new values, so calcCustomerCrc has to run after this.
bool internal_eeprom::loadFromSpi(Register &spiMap, const QList<Register *> &registers)
{
    for (Register *reg : registers) {
        if (!reg || !isCustomerRegister(*reg))
            continue;
        for (const QString &field : reg->fieldNames()) {
            if (field.isEmpty())
                continue;
            QString key = field.toUpper();
            if (!spiMap.hasField(key)) {
                key = field.toLower();
                if (!spiMap.hasField(key))
                    continue;
            }
            reg->setValue(field, spiMap.value(key));
        }
    }
    return true;
}
