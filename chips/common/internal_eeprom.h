#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "chips/common/InternalEepromMap.h"

class QGroupBox;
class QWidget;
class Register;

// Chip internal-EEPROM maps: the CSV map reader, one "@" register description
// per address, the buttons and toolbar of the page that shows the registers,
// and the customer-area CRC-16 and the copy from the chip's SPI map.
// Stateless; GUI thread (the CRC and description helpers are pure).
//
// Map file "eeprom/<name>.csv": line 1 "bit width,<1..256>", line 2 the legend
// "address,msb,lsb,name,write access", then one row per field. A file is
// checked before it is used: names are identifiers, write-access texts hold
// none of ";", "@", "=", 0 <= lsb <= msb < width, the rows of an address
// follow one another in rising bit order without overlap, numbers are decimal,
// every row has its five columns. A bad file is refused with a message naming
// the file and the line. Rows made only of empty fields are skipped; CR LF is
// accepted. Nothing here shows a message box: the caller decides how to report.
class internal_eeprom
{
public:
    internal_eeprom() = delete;

    // The directory below the current directory that holds the maps.
    static QString directoryName() { return QStringLiteral("eeprom"); }
    // The file key: device name, "_", release name, "_e2p" (McuNames).
    static QString fileKey(int deviceCode, int release);

    // Finds the first "*.csv"/"*.CSV" file of the directory whose name holds
    // the key (any case) and reads it. fileName is set as soon as a file is
    // chosen. False with an empty error when there is no directory or no
    // file; false with the reason when the file is refused.
    static bool loadMap(int deviceCode, int release, InternalEepromMap &map, QString &fileName,
                        QString *error = nullptr);
    // Reads and checks one map file; rows read before an error stay in map.
    static bool readCsv(const QString &path, InternalEepromMap &map, QString *error = nullptr);

    // One description per run of rows with the same address, in map order;
    // always true.
    static bool createRegisters(QStringList &descriptions, InternalEepromMap map);
    // The description of rows first..last (one address): header with "adr",
    // one field per row, and "dummy<adr>x<n>" fillers for bits no row covers,
    // so the register is bitWidth bits wide with each field at its place.
    static QString registerDescription(int first, int last, const InternalEepromMap &map);

    // Row buttons ("Write" for customer registers, "Read" for every register
    // with bits) in a new column of each register's group box, and the
    // ";"-joined upper-case addresses of all (readList) and of the customer
    // registers (writeList). Registers without a group box are left out.
    static void createRows(QList<Register *> &registers, QList<QGroupBox *> &boxes,
                           QString &readList, QString &writeList);
    static QList<QWidget *> createRowButtons(const QStringList &labels, const QString &address);
    // "Read All", then "Write All", "Calculate Customer area CRC" and
    // "Get data from SPI map" when there is a write list.
    static QList<QWidget *> createToolbar(const QString &readList, const QString &writeList);
    // Puts the toolbar in row 0 of the page's grid (made when it has none).
    static void setupLayout(QWidget *page, const QString &readList, const QString &writeList);
    // Flat box titled "::: ADDR <dec> [0x<HEX>] - <NAME> :::" from its
    // properties "adr" and "name"; at least 20 pixels a row and 30 more, and
    // never less than its rows need.
    static void setupGroupBox(QGroupBox *box);

    // True when a write-access text names the customer ("Customer", any case).
    static bool isCustomerAccess(const QString &writeAccess);
    static bool isCustomerRegister(const Register &reg);

    // CRC-16, polynomial 0x755B, most significant bit first, no reflection,
    // no final XOR: shifts the low count bits of value into crc.
    static unsigned crc16Step(unsigned value, unsigned crc, int count);
    // The CRC (start 0xFFFF) of the register's bits from the top bit down;
    // 0xFFFF when its width is not a multiple of 4 (an empty one included).
    static int calcCrc16(const Register &reg);
    // CRC of the customer registers joined in list order, each from its top
    // bit down, without the field "crc_eeprom_cust"; stored into the first
    // "crc_eeprom_cust" field of the list and returned. When the joined
    // length is not a multiple of 4 bits nothing is stored, problem says why
    // and the result is -1.
    static int calcCustomerCrc(const QList<Register *> &registers, QString *problem = nullptr);
    // Copies into each field of the customer registers the SPI-map field of
    // its name in upper case, else in lower case; other fields stay. True.
    static bool loadFromSpi(Register &spiMap, const QList<Register *> &registers);

    static QString crcFieldName() { return QStringLiteral("crc_eeprom_cust"); }
};
