/*
 * Converts between the text in the editor's line edits and the data bytes of a parameter block,
 * driven by one table of pages. The table is built on first use, and the place and width of every
 * field in it are found by probing the DeviceParams decoder of the page's layout. A command name
 * leads to its page. For a write, the page's texts are checked, scaled and packed into bytes; for
 * a read, the bytes go through the same decoder and come out as text. Widgets and the EEPROM stay
 * with the caller, which supplies texts through a callback.
 */
#include "tools/EepromEditorFields.h"

#include "link/DeviceParams.h"

#include <QCoreApplication>

#include <cmath>
#include <initializer_list>

namespace EepromEditorFields {

namespace {

// A free function has no QObject context, so it is given by hand. It has to match the context the
// window's own strings use for these messages to be found in the same translations.
QString tr(const char *text)
{
    return QCoreApplication::translate("EEPROMConfig", text);
}

// One page field as the editor knows it: its edit, the record member the
// layout decoder fills, and its scaling.
template <class Record>
struct FieldSource
{
    const char *edit;
    // Exactly one of the two member pointers is set, by the helpers wide() and narrow(). valueOf()
    // tests the wide one first and otherwise dereferences the narrow one, so an entry with neither
    // must not be built.
    quint16 Record::*wide;
    quint8 Record::*narrow;
    Encoding encoding;
};

// The member's type decides which helper fits: a quint8 member given to wide(), or a quint16 one
// given to narrow(), does not compile.
template <class Record>
FieldSource<Record> wide(const char *edit, quint16 Record::*member, Encoding encoding = Encoding::Integer)
{
    return { edit, member, nullptr, encoding };
}
template <class Record>
FieldSource<Record> narrow(const char *edit, quint8 Record::*member, Encoding encoding = Encoding::Integer)
{
    return { edit, nullptr, member, encoding };
}

template <class Record>
quint32 valueOf(const Record &record, const FieldSource<Record> &source)
{
    return source.wide ? quint32(record.*(source.wide)) : quint32(record.*(source.narrow));
}

// The width matters for integers alone. The scaled texts assume the widths used in the table,
// hundredths in one byte (255 / 100 = 2.55) and tenths in two (65535 / 10 = 6553.5); a scaled
// field of another width needs its own text here.
QString rangeText(Encoding encoding, int width)
{
    switch (encoding) {
    case Encoding::Hundredths:
        return QStringLiteral("0-2.55 V");
    case Encoding::Tenths:
        return QStringLiteral("0-6553.5");
    case Encoding::Integer:
        break;
    }
    return width == 1 ? QStringLiteral("0-255") : QStringLiteral("0-65535");
}

// Where each field sits is learnt from the decoder itself: a block with a
// single byte 1 at position i moves the field that owns i, by 1 when i is
// its low byte and by 256 when it is its high byte. So the layouts stay
// defined once, in DeviceParams.
template <class Record, class Layout>
QList<Field> fieldsOf(Layout layout, std::initializer_list<FieldSource<Record>> sources)
{
    const int size = DeviceParams::size(layout);
    QList<Field> fields;
    for (const FieldSource<Record> &source : sources) {
        // Offset -1 and width 0 stand for "not found yet". A source must name a member that this
        // layout's decoder fills, because encode() indexes the block with the offset as it is.
        Field field { QString::fromLatin1(source.edit), -1, 0, source.encoding, QString(), {} };
        for (int i = 0; i < size; ++i) {
            // A new zeroed block for each position keeps byte i the only one set, so a change in
            // the value can be put down to that byte.
            QByteArray probe(size, '\0');
            probe[i] = 1;
            Record record;
            DeviceParams::decode(layout, probe, &record);
            const quint32 value = valueOf(record, source);
            // A two-byte field at bytes 4 and 5 reads 1 for i = 4, giving offset 4 and width 1,
            // then 256 for i = 5, raising the width to 2. This relies on the decoder handing over
            // raw numbers, unscaled.
            if (value == 1) {
                field.offset = i;
                ++field.width;
            } else if (value == 256) {
                ++field.width;
            }
        }
        field.range = rangeText(source.encoding, field.width);
        // Both captures are copies because the reader outlives this call: the initializer list
        // behind sources ends with the calling expression, while the Field stays in the page
        // table.
        field.read = [layout, source](const QByteArray &data) {
            Record record;
            DeviceParams::decode(layout, data, &record);
            return valueOf(record, source);
        };
        fields.append(field);
    }
    return fields;
}

template <class Layout>
Page page(Family family, const char *tab, const char *address, const char *command, const char *readTitle,
          const char *writeTitle, const char *lengthLine, const char *failureLine, Layout layout,
          QList<Field> fields)
{
    const QString name = QString::fromLatin1(command);
    Page p;
    p.family = family;
    p.tab = QString::fromLatin1(tab);
    p.address = QString::fromLatin1(address);
    // The suffix "Buck573" gives "readBuck573" and "writeBuck573", the names pageFor() compares
    // with, so each page needs a suffix of its own.
    p.read = QStringLiteral("read") + name;
    p.write = QStringLiteral("write") + name;
    p.readTitle = QString::fromLatin1(readTitle);
    p.writeTitle = QString::fromLatin1(writeTitle);
    p.lengthLine = QString::fromLatin1(lengthLine);
    p.failureLine = QString::fromLatin1(failureLine);
    p.size = DeviceParams::size(layout);
    p.fields = std::move(fields);
    return p;
}

// The order of the entries within a page is the order in which encode() checks them, and so
// decides which bad value is reported first. decode() returns its texts in that order too.
QList<Page> makePages()
{
    using DeviceParams::BoostLayout;
    using DeviceParams::BuckBoostLayout;
    using DeviceParams::BuckLayout;
    using B = BuckParams;
    using O = BoostParams;
    using S = BuckBoostParams;
    constexpr Encoding H = Encoding::Hundredths;
    const char *boostFailure = "EEPROM is not connected or boost data are not valid!";

    QList<Page> all;
    all.append(page(Family::Buck, "tabBuck", "leADDRBuck", "Buck", "Read EEPROM Buck", "Write EEPROM Buck",
                    "Buck length:", "EEPROM is not connected or buck data are not valid!", BuckLayout::L552,
                    fieldsOf<B>(BuckLayout::L552,
                                { wide("leL1Buck", &B::inductor1), narrow("leDCR1Buck", &B::dcr1),
                                  wide("leL2Buck", &B::inductor2), narrow("leDCR2Buck", &B::dcr2),
                                  wide("leC1Buck", &B::capacitor1), wide("leC2Buck", &B::capacitor2),
                                  narrow("leR1Buck", &B::rdson1), narrow("leR2Buck", &B::rdson2),
                                  narrow("leDiode", &B::diode, H) })));
    // Uses the same record type as the page before but probes it with L573, so a shared member
    // such as diode gets the offset it has in this layout.
    all.append(page(Family::Buck573, "tabBuck573", "leADDRBuck573", "Buck573", "Read EEPROM Buck 573",
                    "Write EEPROM Buck 573", "Buck 573 length:",
                    "EEPROM is not connected or buck 573 data are not valid!", BuckLayout::L573,
                    fieldsOf<B>(BuckLayout::L573,
                                { wide("leL1Buck573", &B::inductor1), narrow("leDCR1Buck573", &B::dcr1),
                                  wide("leL2Buck573", &B::inductor2), narrow("leDCR2Buck573", &B::dcr2),
                                  wide("leL3Buck573", &B::inductor3), narrow("leDCR3Buck573", &B::dcr3),
                                  wide("leC1Buck573", &B::capacitor1), wide("leC2Buck573", &B::capacitor2),
                                  wide("leC3Buck573", &B::capacitor3), narrow("leR1Buck573", &B::rdson1),
                                  narrow("leR2Buck573", &B::rdson2), narrow("leR3Buck573", &B::rdson3),
                                  narrow("leDiode573", &B::diode, H) })));
    // leBoostInductor is the table's one field in tenths: a typed 4.7 is stored as 47.
    all.append(page(Family::BuckBoost, "tabBuckBoost", "leADDRBuckBoost", "BuckBoost", "Read EEPROM BuckBoost",
                    "Write EEPROM BuckBoost", "", boostFailure, BuckBoostLayout::L537,
                    fieldsOf<S>(BuckBoostLayout::L537,
                                { wide("leBuckInductor1", &S::inductor1), narrow("leBuckDCR1", &S::dcr1),
                                  wide("leBuckInductor2", &S::inductor2), narrow("leBuckDCR2", &S::dcr2),
                                  wide("leBuckCapacitor1", &S::capacitor1), wide("leBuckCapacitor2", &S::capacitor2),
                                  wide("leBuckRsense1", &S::rsense1), wide("leBuckRsense2", &S::rsense2),
                                  narrow("leBuckDiode", &S::diode, H), narrow("leBoostRdson", &S::boostRdson1),
                                  wide("leBoostInductor", &S::boostInductor1, Encoding::Tenths),
                                  narrow("leBoostDCR", &S::boostDcr1), wide("leBoostRsense", &S::boostRsense1),
                                  narrow("leBoostDiode", &S::boostDiode1, H) })));
    all.append(page(Family::Boost, "tabBoost", "leADDRBoost", "Boost", "Read EEPROM Boost data",
                    "Write EEPROM boost", "", boostFailure, BoostLayout::L517,
                    fieldsOf<O>(BoostLayout::L517,
                                { wide("leL1", &O::inductor1), narrow("leDCR1", &O::dcr1),
                                  wide("leL2", &O::inductor2), narrow("leDCR2", &O::dcr2),
                                  wide("leL3", &O::inductor3), narrow("leDCR3", &O::dcr3),
                                  wide("leR1", &O::rsense1), wide("leR2", &O::rsense2),
                                  wide("leR3", &O::rsense3) })));
    all.append(page(Family::BuckBoost589, "tabBuckBoost589", "leADDRBuckBoost589", "BuckBoost589",
                    "Read EEPROM BuckBoost 589", "Write EEPROM BuckBoost 589", "", boostFailure,
                    BuckBoostLayout::L589,
                    fieldsOf<S>(BuckBoostLayout::L589,
                                { wide("le589_BuckInductor1", &S::inductor1), narrow("le589_BuckDCR1", &S::dcr1),
                                  wide("le589_BuckInductor2", &S::inductor2), narrow("le589_BuckDCR2", &S::dcr2),
                                  wide("le589_BuckCapacitor1", &S::capacitor1),
                                  wide("le589_BuckCapacitor2", &S::capacitor2),
                                  wide("le589_BuckRdsonHI1", &S::rdsonHi1), wide("le589_BuckRdsonHI2", &S::rdsonHi2),
                                  wide("le589_BuckRdsonLO1", &S::rdsonLo1), wide("le589_BuckRdsonLO2", &S::rdsonLo2),
                                  narrow("le589_BoostRdson1", &S::boostRdson1),
                                  narrow("le589_BoostRdson2", &S::boostRdson2),
                                  wide("le589_BoostInductor1", &S::boostInductor1),
                                  narrow("le589_BoostDCR1", &S::boostDcr1),
                                  wide("le589_BoostInductor2", &S::boostInductor2),
                                  narrow("le589_BoostDCR2", &S::boostDcr2),
                                  wide("le589_BoostRsense1", &S::boostRsense1),
                                  wide("le589_BoostRsense2", &S::boostRsense2),
                                  narrow("le589_BoostDiode1", &S::boostDiode1, H),
                                  narrow("le589_BoostDiode2", &S::boostDiode2, H) })));
    // The rdsonHi and rdsonLo members are two bytes wide, while rdson1 to rdson3 on the other buck
    // pages take one, so these edits accept up to 65535 instead of 255.
    all.append(page(Family::Buck568, "tabBuck568", "leADDRBuck568", "Buck568", "Read EEPROM Buck 568/574",
                    "Write EEPROM Buck 568/574", "Buck 568 length:",
                    "EEPROM is not connected or buck 568/574 data are not valid!", BuckLayout::L568,
                    fieldsOf<B>(BuckLayout::L568,
                                { wide("le568_BuckInductor1", &B::inductor1), narrow("le568_BuckDCR1", &B::dcr1),
                                  wide("le568_BuckInductor2", &B::inductor2), narrow("le568_BuckDCR2", &B::dcr2),
                                  wide("le568_BuckInductor3", &B::inductor3), narrow("le568_BuckDCR3", &B::dcr3),
                                  wide("le568_BuckCapacitor1", &B::capacitor1),
                                  wide("le568_BuckCapacitor2", &B::capacitor2),
                                  wide("le568_BuckCapacitor3", &B::capacitor3),
                                  wide("le568_BuckRdsonHI1", &B::rdsonHi1), wide("le568_BuckRdsonHI2", &B::rdsonHi2),
                                  wide("le568_BuckRdsonHI3", &B::rdsonHi3), wide("le568_BuckRdsonLO1", &B::rdsonLo1),
                                  wide("le568_BuckRdsonLO2", &B::rdsonLo2),
                                  wide("le568_BuckRdsonLO3", &B::rdsonLo3) })));
    // This page's Address edit is leADDRBuck568_3, its own.
    all.append(page(Family::Boost561, "tabBoost561", "leADDRBuck568_3", "Boost561", "Read EEPROM 561 Boost data",
                    "Write EEPROM 561 boost", "", boostFailure, BoostLayout::L561,
                    fieldsOf<O>(BoostLayout::L561,
                                { narrow("le561_rdson1", &O::rdson1), narrow("le561_rdson2", &O::rdson2),
                                  wide("le561_Inductor1", &O::inductor1), wide("le561_Inductor2", &O::inductor2),
                                  narrow("le561_LDCR1", &O::dcr1), narrow("le561_LDCR2", &O::dcr2),
                                  wide("le561_rsense1", &O::rsense1), wide("le561_rsense2", &O::rsense2),
                                  narrow("le561_diode1", &O::diode1, H),
                                  narrow("le561_diode2", &O::diode2, H) })));
    return all;
}

} // namespace

const QList<Page> &pages()
{
    // Probing runs the decoder once per data byte for every field, so the result is kept. The list
    // is const and lives until the program ends, which keeps the pointers from pageFor() valid.
    static const QList<Page> all = makePages();
    return all;
}

// The match is on the whole name, so "readBuck" does not find the BuckBoost page. Commands that
// belong to no block, such as "readEEPROM", give null, which the caller has to expect.
const Page *pageFor(const QString &command)
{
    for (const Page &p : pages()) {
        if (p.read == command || p.write == command)
            return &p;
    }
    return nullptr;
}

bool toStored(const QString &text, Encoding encoding, int width, quint32 *stored, QString *error)
{
    const QString trimmed = text.trimmed();
    // A width other than 1 is treated as two bytes.
    const quint32 max = width == 1 ? 0xFFu : 0xFFFFu;
    if (trimmed.isEmpty()) {
        *stored = 0;
        return true;
    }
    if (encoding == Encoding::Integer) {
        bool ok = false;
        // Parsing in 64 bits lets a number such as 4294967296 reach the range check below and be
        // refused as too large, with the accepted range in the message.
        const qulonglong value = trimmed.toULongLong(&ok, 10);
        if (!ok || trimmed.startsWith(QLatin1Char('+'))) {
            *error = tr("\"%1\" is not a whole number").arg(text);
            return false;
        }
        if (value > max) {
            *error = tr("%1 does not fit (%2)").arg(trimmed, rangeText(encoding, width));
            return false;
        }
        *stored = quint32(value);
        return true;
    }
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        *error = tr("\"%1\" is not a number").arg(text);
        return false;
    }
    const double scale = encoding == Encoding::Hundredths ? 100.0 : 10.0;
    // Adding a half before truncating rounds to the nearest step. 0.29 * 100 comes out just below
    // 29 in binary, and truncation alone would store 28.
    const double steps = std::trunc(value * scale + 0.5);
    // The sign is tested on the typed value because -0.001 V would round to step 0 and pass. The
    // upper limit is tested while still a double, as converting an out-of-range double to quint32
    // is undefined: 2.55 gives 255 and passes, 2.56 gives 256 and is refused.
    if (value < 0 || steps > double(max)) {
        *error = tr("%1 does not fit (%2)").arg(trimmed, rangeText(encoding, width));
        return false;
    }
    *stored = quint32(steps);
    return true;
}

QString toText(quint32 stored, Encoding encoding)
{
    // Six significant digits hold the longest scaled value, 6553.5, without rounding or an
    // exponent, so the text shown converts back to the same stored number in toStored().
    switch (encoding) {
    case Encoding::Hundredths:
        return QString::number(stored / 100.0, 'g', 6);
    case Encoding::Tenths:
        return QString::number(stored / 10.0, 'g', 6);
    case Encoding::Integer:
        break;
    }
    return QString::number(stored);
}

bool encode(const Page &page, const std::function<QString(const QString &)> &textOf, QByteArray *data,
            QString *error, const std::function<QString(const QString &)> &nameOf)
{
    // Bytes that no field of the page owns stay 0 in the block.
    QByteArray bytes(page.size, '\0');
    for (const Field &field : page.fields) {
        quint32 stored = 0;
        QString why;
        // Both arguments are put in by one arg() call, so a "%2" inside a label is not taken for a
        // placeholder.
        if (!toStored(textOf(field.edit), field.encoding, field.width, &stored, &why)) {
            *error = tr("%1: %2").arg(nameOf ? nameOf(field.edit) : field.edit, why);
            return false;
        }
        // Low byte first: 1000 is 0x03E8 and is stored as E8, 03. The high byte is taken to follow
        // directly, as fieldsOf() records the low byte's position alone.
        bytes[field.offset] = char(stored & 0xFF);
        if (field.width == 2)
            bytes[field.offset + 1] = char(stored >> 8);
    }
    *data = bytes;
    // The caller's array is assigned after the last field has passed, so a refusal leaves it as it
    // was.
    return true;
}

QList<QPair<QString, QString>> decode(const Page &page, const QByteArray &data)
{
    QList<QPair<QString, QString>> texts;
    for (const Field &field : page.fields)
        texts.append({ field.edit, toText(field.read(data), field.encoding) });
    return texts;
}

// Unlike a field value, an empty address is refused and does not count as 0, so a block can't land
// at address 0 because the edit was left blank. On failure the caller's address is unchanged.
bool toAddress(const QString &text, quint16 *address)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 10);
    if (!ok || value > 0xFFFF)
        return false;
    *address = quint16(value);
    return true;
}

} // namespace EepromEditorFields
