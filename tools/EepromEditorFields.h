#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

// What the configuration editor's pages hold of the EEPROM: for each chip
// family the block layout (taken from DeviceParams, so each external format
// is defined once), which line edit shows which field and how its text is
// scaled; and the pure conversions between page text and block bytes, each
// value checked against its storage width (nothing wraps).
namespace EepromEditorFields {

enum class Encoding {
    Integer,    // unsigned decimal, one or two bytes as the layout gives
    Hundredths, // volts, stored as 0.01 V in one byte (diode voltages)
    Tenths,     // microhenries, stored as 0.1 uH in two bytes
};

struct Field
{
    QString edit;  // the line edit's object name
    int offset;    // data byte (0 = the byte after the length byte)
    int width;     // 1 or 2, little-endian
    Encoding encoding;
    QString range; // the accepted range, for the refusal message
    // The stored number from the block's data bytes, through the layout
    // decoder the chip applets use.
    std::function<quint32(const QByteArray &)> read;
};

enum class Family { Buck, Buck573, BuckBoost, Boost, BuckBoost589, Buck568, Boost561 };

struct Page
{
    Family family;
    QString tab;        // the page's object name
    QString address;    // its Address edit
    QString read, write;              // command names
    QString readTitle, writeTitle;    // debug titles
    QString lengthLine; // buck pages print the length byte; empty: none
    QString failureLine;
    int size = 0;       // data bytes
    QList<Field> fields;
};

const QList<Page> &pages();
const Page *pageFor(const QString &command);

// Page text to the stored number. Empty text is 0. False, with a message
// in error, for text that is not a number or a number that does not fit.
bool toStored(const QString &text, Encoding encoding, int width, quint32 *stored, QString *error);
// The stored number as the page shows it (70 hundredths show "0.7").
QString toText(quint32 stored, Encoding encoding);

// The data bytes of a block from its page's texts (textOf gives the text of
// an edit). False, nothing built, when any value is refused; error names
// the first one, by nameOf(edit) when given (the field's label), by the
// edit's object name otherwise.
bool encode(const Page &page, const std::function<QString(const QString &)> &textOf, QByteArray *data,
            QString *error, const std::function<QString(const QString &)> &nameOf = {});
// The page's texts from the block's data bytes; bytes beyond the data read
// as 0. Pairs of edit name and text.
QList<QPair<QString, QString>> decode(const Page &page, const QByteArray &data);

// A block address typed in a page: a decimal number 0 to 65535 (false
// otherwise).
bool toAddress(const QString &text, quint16 *address);

} // namespace EepromEditorFields
