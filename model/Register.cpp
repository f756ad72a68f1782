/*
 * Keeps a register as an ordered list of bits that can be built from a text description and read
 * or written as a number, bytes, binary text or by field name. Description items pass through the
 * field parser into placeField() or appendField(), and runs of equal names then get their field
 * numbers. Selections go through a single sub-register that borrows the bit pointers and is
 * refilled by the next selection, so use one before making another. Writes to that view reach the
 * bits themselves, and the owner relays its changed() signal. The owner deletes the bits.
 */
#include "model/Register.h"

#include <QSet>
#include <QSignalBlocker>

#include <algorithm>

#include "model/FieldParser.h"
#include "model/ModelLog.h"

namespace {

// The index wraps at 32 because a shift by the full width of uint is undefined. A caller that goes
// past 32 bits sees the value repeated: index 33 reads bit 1.
bool bitOf(uint value, int k)
{
    return (value >> (k % 32)) & 1u;
}

enum SelectorKind { SelectorNotFound, SelectorBit, SelectorRange, SelectorName };

bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!c.isDigit())
            return false;
    return true;
}

bool allWordChars(QStringView text)
{
    // An empty text passes, unlike in allDigits(), so an empty selector is classified as a name.
    // setValue(), value() and referenceWidth() rely on this to address the whole register with
    // "NAME[]".
    for (QChar c : text)
        if (!(c.isLetterOrNumber() || c == u'_' || c.isMark()))
            return false;
    return true;
}

// A number of a reference; one that does not fit an int is out of every range.
int referenceNumber(QStringView text)
{
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    return ok ? number : -1;
}

// The selector of an item reference: the text inside the last brackets of
// "NAME[...]", else the whole text; classified as bit, range or name.
SelectorKind classifyReference(const QString &ref, QString *selector, int *first, int *second,
                               bool *bracketed)
{
    *bracketed = false;
    QString sel = ref;
    if (ref.endsWith(u']') && !ref.contains(u'\n')) {
        const qsizetype open = ref.lastIndexOf(u'[', ref.size() - 2);
        if (open >= 0) {
            sel = ref.mid(open + 1, ref.size() - open - 2);
            *bracketed = true;
        }
    }
    *selector = sel;
    // Digits are tested before names, so a purely numeric selector is a bit index even if a field
    // has that name. "CTRL[3]" gives bit 3, "CTRL[7:4]" the range 7 and 4, "mode" a name. Numbers
    // that do not apply are left untouched, which is why callers preset them to -1.
    if (allDigits(sel)) {
        *first = referenceNumber(sel);
        return SelectorBit;
    }
    const qsizetype colon = sel.indexOf(u':');
    if (colon > 0) {
        const QStringView a = QStringView(sel).left(colon);
        const QStringView b = QStringView(sel).mid(colon + 1);
        if (allDigits(a) && allDigits(b)) {
            *first = referenceNumber(a);
            *second = referenceNumber(b);
            return SelectorRange;
        }
    }
    if (allWordChars(sel))
        return SelectorName;
    return SelectorNotFound;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

Register::Register(QObject *parent)
    : QObject(parent)
{
}

Register::Register(int width, const QString &name, int flags)
    : m_flags(flags)
{
    resize(width);
    setName(name);
}

Register::Register(const QString &description, const QString &name)
{
    setName(name);
    setDescription(description);
}

Register::Register(const Register &other)
    : QObject(nullptr)
{
    // The new object is empty here, so copyFrom() takes its cloning branch and creates new bits,
    // even when the source is a view. Name, attributes and virtual fields are not carried over.
    copyFrom(other);
}

Register::~Register()
{
    // Directly connected listeners are told while the bits still exist. The view is a child object
    // that QObject deletes later, by which time clear() has emptied it.
    emit removed();
    clear();
}

void Register::setName(const QString &name)
{
    m_name = name;
    setObjectName((m_isSub ? QStringLiteral("SubRegister.%1") : QStringLiteral("Register.%1"))
                      .arg(name));
    // The view speaks for this register in its update signals.
    if (m_sub)
        m_sub->setName(name);
}

// ---------------------------------------------------------------------------
// Bit storage

int Register::bit(int index) const
{
    return isValidIndex(index) ? int(m_bits.at(index)->value()) : 0;
}

RegisterBit *Register::bitAt(int index) const
{
    return isValidIndex(index) ? m_bits.at(index) : nullptr;
}

int Register::indexOf(const RegisterBit *bit) const
{
    return int(m_bits.indexOf(const_cast<RegisterBit *>(bit)));
}

int Register::lastFieldIndex() const
{
    // Unnamed bits ahead of the first field have index -1, so the maximum cannot simply start from
    // 0: a register with unnamed bits alone yields -1, while an empty one yields 0.
    int last = 0;
    bool first = true;
    for (const RegisterBit *b : m_bits) {
        if (first || b->fieldIndex() > last)
            last = b->fieldIndex();
        first = false;
    }
    return last;
}

void Register::resize(int width)
{
    // A width at or below the current size changes nothing; the register does not shrink. New bits
    // go to the top, and signals and renumbering are left to the caller.
    if (width > size())
        m_bits.reserve(width);
    while (size() < width)
        m_bits.append(new RegisterBit);
}

void Register::insertBit(RegisterBit *bit, int position)
{
    // Unless this is a view, the register takes over the pointer and deletes it in clear() or
    // removeBit(). A negative position or one past the end appends.
    if (position < 0 || position >= size())
        m_bits.append(bit);
    else
        m_bits.insert(position, bit);
}

void Register::removeBit(RegisterBit *bit)
{
    if (bit) {
        const qsizetype index = m_bits.indexOf(bit);
        if (index >= 0) {
            m_bits.removeAt(index);
            // A view merely forgets the bit; the owner deletes it. removeAll() is needed below
            // because select() can put the same bit into the view twice.
            if (!m_isSub) {
                // The view must not keep a deleted bit.
                if (m_sub)
                    m_sub->m_bits.removeAll(bit);
                delete bit;
            }
        }
    }
    emit changed();
}

void Register::clear()
{
    // The view is emptied before the bits are deleted, so it is not left with dangling pointers. A
    // view skips this branch because its bits belong to another register; virtual fields are
    // deleted either way.
    if (!m_isSub) {
        if (m_sub)
            m_sub->m_bits.clear();
        qDeleteAll(m_bits);
    }
    m_bits.clear();
    qDeleteAll(m_virtuals);
    m_virtuals.clear();
}

void Register::append(const Register &other)
{
    m_bits.reserve(m_bits.size() + other.m_bits.size());
    for (RegisterBit *b : other.m_bits)
        m_bits.append(m_isSub ? b : new RegisterBit(*b));
}

// ---------------------------------------------------------------------------
// Values and conversions

uint Register::toUInt(bool keepOrder) const
{
    // With keepOrder, bit i of the result is bit i of the register; otherwise the order is
    // mirrored. In a 4-bit register with just bit 0 set, the result is 1 or 8. Beyond 32 bits, the
    // lowest 32 are read in the first case and the highest 32 in the second.
    const int width = size();
    const int n = qMin(width, 32);
    uint result = 0;
    for (int i = 0; i < n; ++i) {
        const int source = keepOrder ? i : width - 1 - i;
        if (m_bits.at(source)->value())
            result |= 1u << i;
    }
    return result;
}

uint Register::bitsValue(int a, int b) const
{
    const int lower = qMin(a, b);
    const int upper = qMax(a, b);
    if (!isValidIndex(lower) || !isValidIndex(upper))
        return 0;
    // The lowest bit of the range becomes bit 0, whichever bound came first: bits 4 to 7 holding
    // 1, 0, 1, 0 give 5. In a range wider than 32 the shift wraps, so bits 32 apart are ORed
    // together.
    uint result = 0;
    for (int i = lower; i <= upper; ++i)
        if (m_bits.at(i)->value())
            result |= 1u << ((i - lower) % 32);
    return result;
}

QByteArray Register::toByteArray(bool straight, bool msbFirst) const
{
    const int width = size();
    // straight picks the direction through the register, msbFirst the place within a byte. With 12
    // bits and just bit 0 set, straight gives 01 00, or 80 00 with msbFirst; not straight gives 00
    // 08, or 00 10 with msbFirst. Spare bits of the last byte stay 0.
    QByteArray bytes((width + 7) / 8, '\0');
    for (int i = 0; i < width; ++i) {
        const int source = straight ? i : width - 1 - i;
        if (m_bits.at(source)->value()) {
            const int position = msbFirst ? 7 - (i % 8) : i % 8;
            bytes[i / 8] = char(uchar(bytes.at(i / 8)) | (1u << position));
        }
    }
    return bytes;
}

QString Register::toHex(bool straight, bool msbFirst) const
{
    return QString::fromLatin1(toByteArray(straight, msbFirst).toHex());
}

QByteArray Register::toBinary(bool straight) const
{
    const int width = size();
    QByteArray text(width, '0');
    for (int i = 0; i < width; ++i) {
        const int source = straight ? i : width - 1 - i;
        if (m_bits.at(source)->value())
            text[i] = '1';
    }
    return text;
}

void Register::emitUpdateSet(const QString &regname)
{
    // A view has the signal sent by its owner, so a listener connected to the register also hears
    // writes made through the view. This climbs one level, not the whole chain.
    Register *emitter = (m_isSub && m_owner) ? m_owner : this;
    emit emitter->signal_updateSet(regname);
}

void Register::setUInt(uint value, bool keepOrder)
{
    if (m_bits.isEmpty()) {
        qCDebug(lcModel) << QStringLiteral("Register(%1).setUInt(): Is empty ").arg(m_name);
        return;
    }
    const int width = size();
    const int n = qMin(width, 32);
    bool differs = false;
    for (int i = 0; i < n; ++i) {
        // Uses the index mapping of toUInt(), so read and write need the same keepOrder. The old
        // value is compared before it is overwritten, which UpdateOnChange depends on. Bits
        // outside the 32 mapped ones keep their values.
        RegisterBit *b = m_bits.at(keepOrder ? i : width - 1 - i);
        const bool requested = bitOf(value, i);
        if (b->value() != requested)
            differs = true;
        b->setValue(requested);
    }
    // A view writes on behalf of the outermost register and uses its mode.
    const Register *outer = this;
    while (outer->m_isSub && outer->m_owner)
        outer = outer->m_owner;
    const int mode = outer->m_updateMode;
    if (mode == UpdateAlways || (mode == UpdateOnChange && differs))
        emitUpdateSet(m_name);
    emit changed();
}

bool Register::setValue(int a, int b, uint value)
{
    // Compared as unsigned, a negative bound becomes the larger one and turns negative again in
    // upper, where the check rejects it. This covers the -1 that referenceNumber() returns for a
    // number too large.
    const int upper = int(qMax(uint(a), uint(b)));
    const int lower = int(qMin(uint(a), uint(b)));
    if (upper < 0 || lower < 0 || upper >= size() || lower >= size()) {
        qCDebug(lcModel) << QStringLiteral("Register(%1).setValue(%2,%3):Error setValue out of range")
                                .arg(m_name).arg(a).arg(b);
        return false;
    }
    bool differs = false;
    for (int i = lower; i <= upper; ++i) {
        RegisterBit *bit = m_bits.at(i);
        // The value counts from the lower bound: setValue(7, 4, 5) asks for 1 in bits 4 and 6 and
        // 0 in bits 5 and 7. A range wider than 32 repeats the value, as bitOf() wraps.
        const bool requested = bitOf(value, i - lower);
        if (bit->value() != requested)
            differs = true;
        bit->setValue(requested);
    }
    if (m_updateMode == UpdateAlways || (m_updateMode == UpdateOnChange && differs))
        emitUpdateSet(m_name);
    emit changed();
    return true;
}

bool Register::setBit(int index, bool value)
{
    if (!isValidIndex(index)) {
        qCDebug(lcModel) << QStringLiteral("Register(%1).setBit(%2): - error bit").arg(m_name).arg(index);
        return false;
    }
    m_bits.at(index)->setValue(value);
    emit changed();
    return true;
}

void Register::fill(bool value, int end, int start)
{
    // end is exclusive, and -1 means the full width. The bits go through setBit(), so an index
    // outside the register is skipped and changed() comes once per bit written.
    if (end == -1)
        end = size();
    for (int i = start; i < end; ++i)
        setBit(i, value);
    emitUpdateSet(m_name);
}

namespace {
bool streamBit(const QByteArray &bytes, int j, bool msbFirst)
{
    const uchar byte = uchar(bytes.at(j / 8));
    return msbFirst ? (byte >> (7 - j % 8)) & 1u : (byte >> (j % 8)) & 1u;
}
} // namespace

bool Register::fromByteArray(const QByteArray &bytes, int count, int offset, int mode, bool msbFirst)
{
    if (count == -1)
        count = int(bytes.size()) * 8;
    if (m_bits.isEmpty())
        resize(count);
    if (qint64(bytes.size()) * 8 < count)
        return false;
    if (count < 1)
        return true;
    // Mode 1 writes the stream upwards from offset, other modes downwards from the top bit minus
    // offset. With 8 bits and offset 2, stream bit 0 goes to bit 2 or to bit 5. Targets outside
    // the register are dropped by setBit(), and the result is still true.
    for (int j = 0; j < count; ++j) {
        const bool value = streamBit(bytes, j, msbFirst);
        if (mode == 1)
            setBit(offset + j, value);
        else
            setBit(size() - 1 - j - offset, value);
    }
    return true;
}

void Register::setBinary(const QByteArray &text, bool straight)
{
    // When not straight, the text reads like a number with its last character in bit 0: "10" means
    // 1 for bit 1 and 0 for bit 0. Positions count from the text length, not the register width. A
    // character other than 0 or 1 leaves its bit alone but still takes up a position.
    const int length = int(text.size());
    for (int i = 0; i < length; ++i) {
        const char c = text.at(i);
        if (c != '0' && c != '1')
            continue;
        setBit(straight ? i : length - 1 - i, c == '1');
    }
    emit changed();
}

void Register::setBinaryAtOnce(const QByteArray &text, bool straight)
{
    {
        // The blocker swallows the changed() signals of the single bits and restores the former
        // state at the end of the block, so a listener gets just the one emitted below.
        const QSignalBlocker quiet(this);
        setBinary(text, straight);
    }
    emit changed();
}

bool Register::setBytes(const QByteArray &bytes, int count, int mode, bool msbFirst)
{
    if (count == -1)
        count = int(bytes.size()) * 8;
    if (m_bits.isEmpty())
        resize(count);
    if (qint64(bytes.size()) * 8 < count)
        return false;
    const int width = size();
    if (count < 1 || width < 1) {
        emit changed();
        return true;
    }
    int counter = 0;
    for (int j = 0; j < count && j < width; ++j) {
        const bool value = streamBit(bytes, j, msbFirst);
        // Mode 0 puts the first stream bit into the top register bit, mode 1 into bit 0. Mode 2
        // mirrors within groups of eight: stream bit 0 goes to bit 7, stream bit 9 to bit 14. If
        // the width is not a multiple of eight, targets past the end are dropped by setBit().
        switch (mode) {
        case 0: setBit(width - 1 - j, value); break;
        case 1: setBit(j, value); break;
        case 2: setBit(8 * (j / 8) + 7 - (j % 8), value); break;
        case 3: {
            // Each field is filled from its top bit down.
            RegisterBit *current = m_bits.at(j);
            // The countdown restarts when the current bit is the lowest of its field. One counter
            // serves all fields, so the bits of a field have to lie next to each other. For a
            // field at bits 8 to 11, stream bits 8 to 11 go to bits 11, 10, 9 and 8.
            Register *view = sub(current->fieldName());
            if (!view->m_bits.isEmpty() && view->m_bits.first() == current)
                counter = view->size() - 1;
            view->setBit(counter, value);
            --counter;
            break;
        }
        default: break;
        }
    }
    emit changed();
    return true;
}

bool Register::setHex(const QString &hex, int count, int mode, bool msbFirst)
{
    return setBytes(QByteArray::fromHex(hex.toLatin1()), count, mode, msbFirst);
}

bool Register::copyFrom(const Register &other)
{
    // Registers whose field names match bit for bit take over just the values, with changed() sent
    // per bit. Otherwise the target must be empty and receives full copies of the bits without a
    // signal; a filled target with other fields is left alone.
    if (!hasSameFields(&other)) {
        if (!m_bits.isEmpty())
            return false;
        resize(other.size());
        for (int i = 0; i < other.size(); ++i)
            *m_bits.at(i) = *other.m_bits.at(i);
        return true;
    }
    for (int i = 0; i < size(); ++i)
        setBit(i, other.m_bits.at(i)->value());
    return true;
}

bool Register::operator==(const Register &other) const
{
    if (size() != other.size())
        return false;
    for (int i = 0; i < size(); ++i)
        if (m_bits.at(i)->value() != other.m_bits.at(i)->value())
            return false;
    return true;
}

bool Register::operator==(uint number) const
{
    // An empty register equals any number, as there is no bit to differ. Bits of the number above
    // the width are ignored: a 4-bit register holding 5 equals 0x15. Above 32 bits, the register
    // has to repeat the number.
    for (int i = 0; i < size(); ++i)
        if (m_bits.at(i)->value() != bitOf(number, i))
            return false;
    return true;
}

Register &Register::operator=(uint number)
{
    bool differs = false;
    if (size() >= 1 && size() <= 32) {
        for (int i = 0; i < size(); ++i) {
            const bool requested = bitOf(number, i);
            if (m_bits.at(i)->value() != requested)
                differs = true;
            m_bits.at(i)->setValue(requested);
        }
    }
    if (m_updateMode == UpdateAlways || (m_updateMode == UpdateOnChange && differs))
        emitUpdateSet(m_name);
    emit changed();
    return *this;
}

Register &Register::operator=(const Register &other)
{
    // Signals are held back in the view as well, so the bitwise copy ends in a single changed().
    // That signal is sent even if copyFrom() refused the copy.
    const bool wasBlocked = blockAllSignals(true);
    copyFrom(other);
    blockAllSignals(wasBlocked);
    emit changed();
    return *this;
}

namespace {
enum BitOp { OpAnd, OpOr, OpXor };
bool combine(BitOp op, bool a, bool b)
{
    switch (op) {
    case OpAnd: return a && b;
    case OpOr: return a || b;
    case OpXor: return a != b;
    }
    return a;
}
} // namespace

// Generates the register form and the number form of one operator. The first needs equal widths;
// the second needs a width from MINWIDTH to MAXWIDTH, which is 32 alone for &= and ^= and 1 to 32
// for |=. If the width does not fit, no bit changes, yet both signals are sent, and the update
// signal ignores the update mode.
#define LUMATRIX_REGISTER_OP(OPERATOR, OP, MINWIDTH, MAXWIDTH)                    \
    Register &Register::operator OPERATOR(const Register &other)                 \
    {                                                                             \
        if (size() == other.size() && size() >= 1)                              \
            for (int i = 0; i < size(); ++i)                                      \
                m_bits.at(i)->setValue(                                           \
                    combine(OP, m_bits.at(i)->value(), other.m_bits.at(i)->value())); \
        emitUpdateSet(m_name);                                                    \
        emit changed();                                                           \
        return *this;                                                             \
    }                                                                             \
    Register &Register::operator OPERATOR(uint number)                           \
    {                                                                             \
        if (size() >= MINWIDTH && size() <= MAXWIDTH)                            \
            for (int i = 0; i < size(); ++i)                                      \
                m_bits.at(i)->setValue(combine(OP, m_bits.at(i)->value(), bitOf(number, i))); \
        emitUpdateSet(m_name);                                                    \
        emit changed();                                                           \
        return *this;                                                             \
    }

LUMATRIX_REGISTER_OP(&=, OpAnd, 32, 32)
LUMATRIX_REGISTER_OP(|=, OpOr, 1, 32)
LUMATRIX_REGISTER_OP(^=, OpXor, 32, 32)
#undef LUMATRIX_REGISTER_OP

Register Register::operator~() const
{
    Register copy(*this);
    for (RegisterBit *b : copy.m_bits)
        if (!b->isWriteProtected())
            b->toggle();
    return copy;
}

void Register::invert()
{
    for (RegisterBit *b : m_bits)
        if (!b->isWriteProtected())
            b->toggle();
    emitUpdateSet(m_name);
}

void Register::reverse()
{
    // Text with bit 0 first is written back with bit 0 last: bits 0 to 2 holding 1, 1, 0 become 0,
    // 1, 1. Taking the whole text first keeps bits from being overwritten before they are read.
    setBinary(toBinary(true), false);
    emit changed();
}

void Register::shiftLeft(int n, bool fillValue)
{
    const int width = size();
    for (int step = 0; step < n && width > 0; ++step) {
        // Works from the top down so that a bit reads its lower neighbour before that one is
        // overwritten; upwards, bit 0 would spread through the register. One step with a fill of 0
        // turns 0011b into 0110b. shiftRight() mirrors this and runs upwards.
        for (int i = width - 1; i > 0; --i)
            *m_bits.at(i) = uint(m_bits.at(i - 1)->value());
        *m_bits.at(0) = uint(fillValue);
    }
}

void Register::shiftRight(int n, bool fillValue)
{
    const int width = size();
    for (int step = 0; step < n && width > 0; ++step) {
        for (int i = 0; i < width - 1; ++i)
            *m_bits.at(i) = uint(m_bits.at(i + 1)->value());
        *m_bits.at(width - 1) = uint(fillValue);
    }
}

void Register::setBitsFromAttribute(const QString &key)
{
    for (RegisterBit *b : m_bits) {
        bool ok = false;
        const int number = b->attribute(key).toInt(&ok, 10);
        if (ok)
            b->setValue(number != 0);
    }
}

// ---------------------------------------------------------------------------
// Description grammars

bool Register::setDescription(const QString &text)
{
    // Blocking the signals silences the changed() of the items and also makes addFields() put off
    // the renumbering to the end. Nothing is cleared first, so the fields are added to those
    // already present.
    const bool wasBlocked = blockAllSignals(true);
    if (m_flags & KeepDescription)
        m_description = text;
    const bool ok = addFields(text, -1);
    blockAllSignals(wasBlocked);
    return ok;
}

bool Register::addFields(const QString &text, int position)
{
    // While nobody can hear changed() (a description being built), the
    // field numbers are worked out once at the end instead of per item: the
    // result is the same and a large map builds several times faster.
    const bool wasDeferred = m_deferRenumber;
    m_deferRenumber = signalsBlocked();
    bool ok = true;
    const QStringList items = text.split(u';', Qt::SkipEmptyParts);
    for (const QString &item : items) {
        if (!addField(item.trimmed(), position)) {
            ok = false;
            break;
        }
    }
    m_deferRenumber = wasDeferred;
    if (!m_deferRenumber)
        renumberFields();
    return ok;
}

bool Register::addField(const QString &item, int position)
{
    bool ok = false;
    if (!item.isEmpty()) {
        if (item.trimmed().startsWith(u'@'))
            ok = parseField(item, position);
        else
            ok = parseCompactField(item, position);
        if (!m_deferRenumber)
            renumberFields();
    }
    emit changed();
    if (!ok) {
        qCDebug(lcModel) << QStringLiteral("ERROR:%1").arg(item);
        return false;
    }
    return true;
}

// Both add nothing and return false when the field would take the register
// past MaxBits. The bounds come from FieldParser, which keeps them between 0
// and MaxBits except for "[]"; the checks do not rely on it.
bool Register::placeField(const QString &fieldName, const QString &text, int lower, int upper,
                          uint value, bool writeProtected, bool readOnly,
                          const RegisterBit::Attributes *attributes)
{
    if (lower < 0 || upper < lower || upper >= MaxBits)
        return false;
    // Overwrites bits in place and grows the register up to the upper bound if needed. Bounds 4 to
    // 7 with value 5 on an empty register create eight bits, put the value into 4 to 7 and leave 0
    // to 3 as created.
    resize(upper + 1);
    for (int i = lower; i <= upper; ++i) {
        RegisterBit *b = m_bits.at(i);
        b->setText(text);
        b->setFieldName(fieldName);
        b->setValue(bitOf(value, i - lower));
        if (attributes) {
            // An "@" field declares read-only and attributes, a compact one
            // write protection.
            b->setReadOnly(readOnly);
            b->setAttributes(*attributes);
        } else {
            b->setWriteProtected(writeProtected);
        }
    }
    return true;
}

bool Register::appendField(const QString &fieldName, const QString &text, int lower, int upper,
                           uint value, bool writeProtected, bool readOnly,
                           const RegisterBit::Attributes *attributes, int position)
{
    // "[5]" means five bits, "[8:0]" nine, no bracket and "[0]" one.
    const qint64 span = (lower == upper && upper > 0) ? qint64(upper) : qint64(upper) - lower + 1;
    if (span < 1 || span > MaxBits - size())
        return false;
    const int width = int(span);
    if (position < 0)
        m_bits.reserve(m_bits.size() + width);
    for (int i = 0; i < width; ++i) {
        auto *b = new RegisterBit;
        b->setText(text);
        b->setFieldName(fieldName);
        b->setValue(bitOf(value, i));
        b->setWriteProtected(writeProtected);
        b->setReadOnly(readOnly);
        if (attributes)
            b->setAttributes(*attributes);
        // Bits are inserted at rising positions, so the lowest bit of the field comes first and
        // the bits behind the insertion point move up.
        insertBit(b, position < 0 ? -1 : position + i);
    }
    return true;
}

bool Register::parseCompactField(const QString &item, int position)
{
    FieldParser parser;
    if (!parser.reset(item.toLatin1().constData()))
        return false;
    const QString fieldName = QString::fromLatin1(parser.name());
    const QString text = QString::fromLatin1(parser.text());
    // PositionalBits makes the bounds absolute bit numbers, and position has no effect. Without
    // the flag they just give the width, and the field goes to position or to the end.
    const bool placed = (m_flags & PositionalBits)
        ? placeField(fieldName, text, parser.lsb(), parser.msb(), parser.value(),
                     parser.isWriteProtected(), false, nullptr)
        : appendField(fieldName, text, parser.lsb(), parser.msb(), parser.value(),
                      parser.isWriteProtected(), false, nullptr, position);
    if (!placed) {
        qCWarning(lcModel) << "ERROR parsing field" << item.toLatin1().constData();
        return false;
    }
    if (!m_deferRenumber)
        renumberFields();
    return true;
}

bool Register::parseField(const QString &item, int position)
{
    const QStringList parts = item.trimmed().split(u'@', Qt::SkipEmptyParts);
    bool open = false;
    bool registerKey = false;
    QString fieldName;
    QString fieldText;
    int lower = 0;
    int upper = 0;
    uint value = 0;
    bool readOnly = false;
    RegisterBit::Attributes attributes;

    QString key;
    QString keyValue;
    // The keys are read in order, and the name key divides them: "descr", "readonly" and free
    // attributes go to the register before it and to the field after it. "value" is kept for the
    // field wherever it stands. An item without a field succeeds just when it has a "register"
    // key.
    for (const QString &part : parts) {
        FieldParser::splitKeyValue(part, &key, &keyValue);
        if (key == QLatin1String("name") || key == QLatin1String("field")
            || key == QLatin1String("bit")) {
            FieldParser parser;
            QString name;
            int lo = 0;
            int hi = 0;
            if (parser.parse(keyValue.toLatin1().constData())) {
                name = QString::fromLatin1(parser.name());
                lo = parser.lsb();
                hi = parser.msb();
            } else if (parser.isBoundOutOfRange()) {
                return false;   // never a field, not even a nameless one
            } else {
                // A name that cannot be parsed still gives a field of one bit, as both bounds stay
                // 0. The current size makes up its name, so with 8 bits present it is "_8".
                name = QStringLiteral("_%1").arg(size());
            }
            if (!(m_flags & AllowSameNames) && fieldNames().contains(name)) {
                qCWarning(lcModel) << "Field already exist or not SameName allowed";
                continue;
            }
            open = true;
            fieldName = name;
            lower = lo;
            upper = hi;
        } else if (key == QLatin1String("value")) {
            value = parseUInt(keyValue, nullptr);
        } else if (key == QLatin1String("descr")) {
            if (open)
                fieldText = keyValue;
            else
                setAttribute(key, keyValue);
        } else if (key == QLatin1String("register")) {
            if (!keyValue.isEmpty())
                setName(keyValue);
            registerKey = true;
        } else if (key == QLatin1String("readonly")) {
            const QString flag = keyValue.isEmpty() ? QStringLiteral("1") : keyValue;
            if (open) {
                RegisterBit::insertAttribute(attributes, key, flag);
                readOnly = flag.toInt(nullptr, 10) != 0;
            } else {
                m_readOnly = flag.toUInt(nullptr, 10) != 0;
            }
        } else if (open) {
            RegisterBit::insertAttribute(attributes, key, keyValue);
        } else {
            setAttribute(key, keyValue);
        }
    }
    if (!open)
        return registerKey;
    const bool placed = (m_flags & PositionalBits)
        ? placeField(fieldName, fieldText, lower, upper, value, false, readOnly, &attributes)
        : appendField(fieldName, fieldText, lower, upper, value, false, readOnly, &attributes,
                      position);
    if (!placed)
        qCWarning(lcModel) << "ERROR parsing field" << item.toLatin1().constData();
    return placed;
}

void Register::renumberFields()
{
    // A new number starts where the name changes. Unnamed bits at the start get -1, and a name
    // that returns after another field counts anew: the names "", a, a, b, a give -1, 0, 0, 1, 2.
    int counter = -1;
    // Points to the name seen in the previous turn, so fieldName() must return a reference to the
    // stored string; a temporary would be gone by the next comparison.
    const QString *previous = nullptr;
    for (RegisterBit *b : m_bits) {
        const QString &name = b->fieldName();
        bool differs;
        if (!previous)
            differs = !name.isEmpty();
        else if (name.constData() == previous->constData() && name.size() == previous->size())
            differs = false;   // bits of one field share their name's data
        else
            differs = name != *previous;
        if (differs)
            ++counter;
        b->setFieldIndex(counter);
        previous = &name;
    }
}

// ---------------------------------------------------------------------------
// Item references and fields

bool Register::setValue(const QString &ref, uint value)
{
    QString selector;
    int first = -1;
    int second = -1;
    bool bracketed = false;
    bool ok = false;
    switch (classifyReference(ref, &selector, &first, &second, &bracketed)) {
    case SelectorBit:
        if (isValidIndex(first))
            ok = setBit(first, value != 0);
        break;
    case SelectorRange:
        ok = setValue(first, second, value);
        break;
    case SelectorName:
        if (selector.isEmpty()) {
            setUInt(value, true);
            ok = true;
            break;
        }
        // A field wins over a virtual field, and that over the register's own name, which counts
        // only without brackets. The lookup refills the shared view, so a pointer kept from an
        // earlier sub() now shows this field.
        fillSubByField(selector);
        if (!m_sub->isEmpty()) {
            m_sub->setUInt(value, true);
            ok = true;
        } else if (m_virtuals.contains(selector)) {
            ok = setVirtualValue(selector, value);
        } else if (!bracketed && selector == m_name) {
            // The bare register name addresses the whole register.
            setUInt(value, true);
            ok = true;
        }
        break;
    case SelectorNotFound:
        break;
    }
    if (!ok)
        qCDebug(lcModel) << QStringLiteral("Register(%1).setValue(%2):Error setValue field not found")
                                .arg(m_name, ref);
    return ok;
}

uint Register::value(const QString &ref)
{
    QString selector;
    int first = -1;
    int second = -1;
    bool bracketed = false;
    // Follows the lookup order of setValue() and refills the view too, so it cannot be const. A
    // failed lookup returns 0 with just a log line; referenceWidth() tells it apart from a real 0
    // by returning -1.
    switch (classifyReference(ref, &selector, &first, &second, &bracketed)) {
    case SelectorBit:
        if (isValidIndex(first))
            return uint(bit(first));
        break;
    case SelectorRange:
        if (isValidIndex(first) && isValidIndex(second))
            return bitsValue(first, second);
        break;
    case SelectorName: {
        if (selector.isEmpty())
            return toUInt(true);
        fillSubByField(selector);
        if (!m_sub->isEmpty())
            return m_sub->toUInt(true);
        if (Virtual *item = m_virtuals.value(selector))
            return item->value();
        if (!bracketed && selector == m_name)
            return toUInt(true);
        break;
    }
    case SelectorNotFound:
        break;
    }
    qCDebug(lcModel) << QStringLiteral("Register(%1).value(%2):Error field not found").arg(m_name, ref);
    return 0;
}

int Register::referenceWidth(const QString &ref) const
{
    QString selector;
    int first = -1;
    int second = -1;
    bool bracketed = false;
    switch (classifyReference(ref, &selector, &first, &second, &bracketed)) {
    case SelectorBit:
        return isValidIndex(first) ? 1 : -1;
    case SelectorRange:
        return isValidIndex(first) && isValidIndex(second) ? qAbs(first - second) + 1 : -1;
    case SelectorName: {
        if (selector.isEmpty())
            return size();
        // Counts directly instead of refilling the view, so the method stays const and an earlier
        // selection stays intact. Virtual fields are reported below as 32 bits wide.
        const int bits = int(std::count_if(m_bits.cbegin(), m_bits.cend(), [&](const RegisterBit *b) {
            return b->fieldName() == selector;
        }));
        if (bits > 0)
            return bits;
        if (m_virtuals.contains(selector))
            return 32;
        if (!bracketed && selector == m_name)
            return size();
        return -1;
    }
    case SelectorNotFound:
        break;
    }
    return -1;
}

bool Register::describeField(QString *name, QString *text, const QByteArray &ref)
{
    FieldParser parser;
    if (!parser.reset(ref.constData()))
        return false;
    if (!parser.bracketHoldsName()) {
        const RegisterBit *b = bitAt(parser.lsb());
        if (!b)
            return false;
        if (name)
            *name = b->fieldName();
        if (text)
            *text = b->text();
        return true;
    }
    const QString field = QString::fromLatin1(parser.bracketText());
    const int index = indexOfField(field);
    if (index >= 0) {
        if (name)
            *name = field;
        if (text)
            *text = m_bits.at(index)->text();
        return true;
    }
    if (const Virtual *item = m_virtuals.value(field)) {
        if (name)
            *name = field;
        if (text)
            *text = item->text();
    }
    return false;
}

int Register::indexOfField(const QString &field) const
{
    for (int i = 0; i < size(); ++i)
        if (m_bits.at(i)->fieldName() == field)
            return i;
    return -1;
}

QStringList Register::fieldNames() const
{
    QStringList names;
    QSet<QString> seen;
    for (const RegisterBit *b : m_bits) {
        if (!seen.contains(b->fieldName())) {
            seen.insert(b->fieldName());
            names.append(b->fieldName());
        }
    }
    return names;
}

bool Register::hasSameFields(const Register *other) const
{
    // Empty registers do not match, not even each other, which sends copyFrom() into its cloning
    // branch for a new object. Just the names are compared, not values or attributes.
    if (!other || other->size() != size() || size() < 1)
        return false;
    for (int i = 0; i < size(); ++i)
        if (m_bits.at(i)->fieldName() != other->m_bits.at(i)->fieldName())
            return false;
    return true;
}

RegisterBit *Register::bit(const char *field) const
{
    return bit(QString::fromLatin1(field));
}

RegisterBit *Register::bit(const QString &field) const
{
    const int index = indexOfField(field);
    if (index < 0) {
        qCDebug(lcModel) << QStringLiteral("Register.bit(%1) -  not found").arg(field);
        return nullptr;
    }
    return m_bits.at(index);
}

void Register::removeField(const QString &field)
{
    for (int index = indexOfField(field); index >= 0; index = indexOfField(field))
        removeBit(m_bits.at(index));
}

bool Register::setBit(const QString &field, bool value)
{
    const int index = field.isEmpty() ? -1 : indexOfField(field);
    if (index < 0) {
        qCDebug(lcModel) << QStringLiteral("Register(%1).setBit(%2) - error").arg(m_name, field);
        return false;
    }
    return setBit(index, value);
}

bool Register::setFieldValues(const QString &text, char itemSeparator, char valueSeparator)
{
    const QStringList items = text.split(QLatin1Char(itemSeparator), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const QStringList parts = item.split(QLatin1Char(valueSeparator));
        if (parts.size() == 2)
            sub(parts.at(0))->setUInt(parts.at(1).toUInt(nullptr, 10), true);
    }
    return false;
}

uint Register::attributeToUInt(const QString &key, bool *ok) const
{
    return parseUInt(attribute(key), ok);
}

// ---------------------------------------------------------------------------
// The sub-register view

Register *Register::createSub()
{
    if (m_sub)
        return m_sub;
    // As a child object the view is deleted by QObject together with this register. The flag is
    // set before setName(), which picks the name prefix by it, and the blocking state is passed on
    // so that a view made while signals are blocked stays quiet too.
    m_sub = new Register(this);
    m_sub->m_isSub = true;
    m_sub->m_owner = this;
    m_sub->setName(m_name);
    connect(m_sub, &Register::changed, this, &Register::sub_changed, Qt::UniqueConnection);
    m_sub->blockSignals(signalsBlocked());
    return m_sub;
}

Register *Register::ensureSub()
{
    return m_sub ? m_sub : createSub();
}

void Register::fillSubByField(const QString &field)
{
    ensureSub();
    m_sub->m_bits.clear();
    // Bits of one field share their name's data: compare once per run.
    const QChar *previous = nullptr;
    qsizetype previousSize = -1;
    bool matches = false;
    for (RegisterBit *b : std::as_const(m_bits)) {
        const QString &name = b->fieldName();
        if (name.constData() != previous || name.size() != previousSize) {
            previous = name.constData();
            previousSize = name.size();
            matches = name == field;
        }
        if (matches)
            m_sub->m_bits.append(b);
    }
}

Register *Register::sub(const QString &selection)
{
    ensureSub();
    // The same object is returned on each call, never null; an unknown name leaves it empty. A
    // semicolon asks for several parts, which select() collects.
    if (!selection.contains(u';'))
        fillSubByField(selection);
    else
        select(selection.split(u';'));
    if (m_sub->isEmpty() && !m_virtuals.contains(selection))
        qCDebug(lcModel) << QStringLiteral("%3Register(%1).sub(\"%2\") - can't find field")
                                .arg(m_name, selection, m_isSub ? QStringLiteral("sub") : QString());
    return m_sub;
}

Register *Register::sub(int a, int b)
{
    ensureSub();
    m_sub->m_bits.clear();
    const int lower = qMin(a, b);
    // An upper bound past the end is cut off, but a lower one outside the register gives an empty
    // view: with 8 bits, sub(6, 20) selects bits 6 and 7 and sub(8, 20) nothing.
    int upper = qMax(a, b);
    if (upper >= size())
        upper = size() - 1;
    if (lower < 0 || lower >= size() || m_bits.isEmpty()) {
        qCWarning(lcModel) << QStringLiteral("Register(%1).sub(%2,%3) - can't find msb, lsb")
                                  .arg(m_name).arg(a).arg(b);
        return m_sub;
    }
    for (int i = lower; i <= upper; ++i)
        m_sub->m_bits.append(m_bits.at(i));
    return m_sub;
}

Register *Register::select(const QStringList &items)
{
    ensureSub();
    m_sub->m_bits.clear();
    for (const QString &item : items) {
        const qsizetype colon = item.indexOf(u':');
        // A single number is treated as a range of one. The parts follow the order of the list, so
        // "b;a" puts field b into the low bits, and overlapping items list a bit twice.
        const QStringView a = colon < 0 ? QStringView(item) : QStringView(item).left(colon);
        const QStringView b = colon < 0 ? QStringView(item) : QStringView(item).mid(colon + 1);
        if (allDigits(a) && allDigits(b)) {
            bool ok = false;
            const qulonglong x = a.toULongLong(&ok);
            // A number too large to convert becomes the highest one. As an upper bound it selects
            // up to the last bit, because the loop also stops at size(); as a lower bound it
            // selects nothing.
            const qulonglong xs = ok ? x : ~0ull;
            const qulonglong y = b.toULongLong(&ok);
            const qulonglong ys = ok ? y : ~0ull;
            const qulonglong lower = qMin(xs, ys);
            const qulonglong upper = qMax(xs, ys);
            for (qulonglong i = lower; i <= upper && i < qulonglong(size()); ++i)
                m_sub->m_bits.append(m_bits.at(int(i)));
        } else {
            for (RegisterBit *bit : std::as_const(m_bits))
                if (bit->fieldName() == item)
                    m_sub->m_bits.append(bit);
        }
    }
    return m_sub;
}

Register *Register::selectByAttribute(const QString &key, const QString &value)
{
    ensureSub();
    m_sub->m_bits.clear();
    for (RegisterBit *b : std::as_const(m_bits))
        if (b->attribute(key) == value)
            m_sub->m_bits.append(b);
    return m_sub;
}

Register *Register::selectByAttribute(const QString &key, const QStringList &values)
{
    ensureSub();
    m_sub->m_bits.clear();
    for (const QString &value : values)
        for (RegisterBit *b : std::as_const(m_bits))
            if (b->attribute(key) == value)
                m_sub->m_bits.append(b);
    return m_sub;
}

void Register::unselect()
{
    ensureSub();
    m_sub->m_bits.clear();
}

void Register::addToSub(RegisterBit *bit)
{
    if (m_sub)
        m_sub->m_bits.append(bit);
}

void Register::viewField(Register *target, int index)
{
    if (!target || target == this)
        return;
    // clear() runs before the flag is set: a target that owned bits deletes them here, while with
    // the flag already set it would just lose track of them. Afterwards it borrows bits of this
    // register and must not be read once they are deleted.
    target->clear();
    target->m_isSub = true;
    for (RegisterBit *b : std::as_const(m_bits))
        if (b->fieldIndex() == index)
            target->m_bits.append(b);
}

void Register::viewRange(Register *target, int lower, int upper)
{
    if (!target || target == this)
        return;
    target->clear();
    target->m_isSub = true;
    // A negative or too large upper bound means the last bit, and a negative lower one means 0, so
    // viewRange(target, 0, -1) shows the whole register.
    if (upper < 0 || upper >= size())
        upper = size() - 1;
    for (int i = qMax(lower, 0); i <= upper; ++i)
        target->m_bits.append(m_bits.at(i));
}

void Register::setOwner(QObject *receiver)
{
    // A receiver that is not a Register leaves m_owner null but is still connected. Signal and
    // slot are matched by their text at run time, so it needs a slot sub_changed().
    m_owner = qobject_cast<Register *>(receiver);
    if (receiver)
        connect(this, SIGNAL(changed()), receiver, SLOT(sub_changed()), Qt::UniqueConnection);
}

void Register::connectUpdates(QObject *receiver, const char *setSlot, const char *getSlot)
{
    connect(this, SIGNAL(signal_updateSet(QString)), receiver, setSlot, Qt::UniqueConnection);
    connect(this, SIGNAL(signal_updateGet(QString)), receiver, getSlot, Qt::UniqueConnection);
    ensureSub();
}

bool Register::blockAllSignals(bool block)
{
    const bool previous = blockSignals(block);
    if (m_sub)
        m_sub->blockAllSignals(block);
    return previous;
}

void Register::sub_changed()
{
    emit changed();
}

bool Register::addVirtual(const QString &name, const QString &text, Virtual *item)
{
    // On success the register owns the item and deletes it in clear() or when it is replaced;
    // after false it stays with the caller. An item must stand under one name alone, or clear()
    // would delete it twice.
    if (!item || name.isEmpty() || hasField(name))
        return false;
    item->m_owner = this;
    if (item->m_text.isEmpty())
        item->m_text = text;
    Virtual *previous = m_virtuals.value(name);
    if (previous && previous != item)
        delete previous;
    m_virtuals.insert(name, item);
    emit changed();
    return true;
}

bool Register::setVirtualValue(const QString &name, uint value)
{
    Virtual *item = m_virtuals.value(name);
    if (!item)
        return false;
    // The comparison needs the old m_value, so it comes before the store. The update signal thus
    // goes out before the new value is set, unlike in setUInt(), where the bits are written first.
    if (m_updateMode == UpdateAlways || (m_updateMode == UpdateOnChange && value != item->m_value))
        emitUpdateSet(m_name);
    item->setValue(value);
    item->m_value = value;
    emit changed();
    return true;
}

// ---------------------------------------------------------------------------
// Free conversion helpers

uint parseUInt(const QString &text, bool *ok)
{
    // Just a lowercase "0x" selects hexadecimal: "0x1F" is 31, while "1F" fails. Text that does
    // not convert gives 0, and ok, which may be null, tells the difference.
    if (text.startsWith(QLatin1String("0x")))
        return QStringView(text).mid(2).toUInt(ok, 16);
    return text.toUInt(ok, 10);
}

uint binaryToUInt(const QByteArray &text)
{
    uint result = 0;
    int position = 0;
    // Reads from the end, so the last digit is bit 0. Spaces and dots take no position, which
    // makes "1010.0001" 161; another character counts as a zero digit. Past 32 digits the
    // positions wrap and are ORed in.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const char c = text.at(i);
        if (c == ' ' || c == '.')
            continue;
        if (c == '1')
            result |= 1u << (position % 32);
        ++position;
    }
    return result;
}

QByteArray repeatBytes(const QByteArray &bytes, int n)
{
    QByteArray result;
    if (n < 1)
        return result;
    result.reserve(bytes.size() * n);
    for (char c : bytes)
        result.append(n, c);
    return result;
}

QByteArray stretchBits(const QByteArray &bytes, int n)
{
    if (n < 1)
        return QByteArray();
    QByteArray result(bytes.size() * n, '\0');
    qsizetype out = 0;
    for (char c : bytes) {
        for (int k = 7; k >= 0; --k) {
            const bool value = (uchar(c) >> k) & 1u;
            // out advances for zero bits as well, as they take up n places too. Bits are read and
            // written from the top of the byte: 0xA0 with n = 2 gives CC 00.
            for (int r = 0; r < n; ++r, ++out)
                if (value)
                    result[out / 8] = char(uchar(result.at(out / 8)) | (1u << (7 - out % 8)));
        }
    }
    return result;
}

QByteArray bytesToBinary(const QByteArray &bytes, int n, int mode)
{
    if (n < 1 || qint64(bytes.size()) * 8 < n)
        return QByteArray();
    QByteArray text(n, '0');
    for (int i = 0; i < n; ++i) {
        // Source bits are taken from the low end of a byte. 0x05 with n = 4 gives "1010" in mode
        // 1, where character i is bit i, and "0101" otherwise, which reads as a number.
        if ((uchar(bytes.at(i / 8)) >> (i % 8)) & 1u)
            text[mode == 1 ? i : n - 1 - i] = '1';
    }
    return text;
}

QByteArray binaryToBytes(const QByteArray &text, bool straight, bool msbFirst)
{
    const int width = int(text.size());
    QByteArray bytes((width + 7) / 8, '\0');
    for (int i = 0; i < width; ++i) {
        const int source = straight ? i : width - 1 - i;
        if (text.at(source) == '1') {
            const int position = msbFirst ? 7 - (i % 8) : i % 8;
            bytes[i / 8] = char(uchar(bytes.at(i / 8)) | (1u << position));
        }
    }
    return bytes;
}

// ---------------------------------------------------------------------------
// Text templates

namespace {

QString bitAttributeList(const RegisterBit *b)
{
    return b->attributeNames().join(u' ');
}

// At most six items; "..." follows once a sixth was written.
QString groupAttributeList(const RegisterBit *b)
{
    QString list;
    int counter = 0;
    for (const auto &attribute : b->attributes()) {
        if (attribute.second.isEmpty())
            list += QStringLiteral("%1 ").arg(attribute.first);
        else
            list += QStringLiteral("%1=%2 ").arg(attribute.first, attribute.second);
        if (counter >= 5) {
            list += QStringLiteral("...");
            break;
        }
        ++counter;
    }
    return list;
}

void replaceAttributes(QString &line, const RegisterBit::Attributes &attributes)
{
    // Runs after the fixed placeholders, so an attribute called "descr" cannot take the place of
    // the field text.
    for (const auto &attribute : attributes)
        line.replace(u'@' + attribute.first, attribute.second);
}

void replaceAttributes(QString &line, const QHash<QString, QString> &attributes)
{
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        line.replace(u'@' + it.key(), it.value());
}

} // namespace

QString Register::format(const QString &tmpl, bool byField, bool withVirtuals,
                         bool skipUnnamed) const
{
    QByteArray output;
    const int count = size();

    if (!byField) {
        for (int n = 0; n < count; ++n) {
            const RegisterBit *b = m_bits.at(n);
            const QString value = b->value() ? QStringLiteral("1") : QStringLiteral("0");
            // The longer @value_hex and @value_bin must be replaced before @value, which is their
            // beginning and would leave "_hex" behind. Inserted text is searched by the later
            // replacements too.
            QString line = tmpl;
            line.replace(QLatin1String("@name"), b->fieldName());
            line.replace(QLatin1String("@value_hex"), value);
            line.replace(QLatin1String("@value_bin"), value);
            line.replace(QLatin1String("@value"), value);
            line.replace(QLatin1String("@group"), QString::number(b->fieldIndex()));
            line.replace(QLatin1String("@bitn"), QString::number(n));
            line.replace(QLatin1String("@descr"), b->text());
            line.replace(QLatin1String("@extras"), bitAttributeList(b));
            line.replace(QLatin1String("@readonly"),
                         b->isReadOnly() ? QStringLiteral("1") : QStringLiteral("0"));
            replaceAttributes(line, b->attributes());
            replaceAttributes(line, m_attributes);
            output += line.toLatin1();
        }
        return QString::fromLatin1(output.constData());
    }

    QList<const RegisterBit *> group;
    QString groupName;
    int start = 0;
    int last = -1;
    bool unnamed = false;

    auto buildLine = [&]() {
        QString line = tmpl;
        if (!group.isEmpty()) {
            const RegisterBit *first = group.first();
            uint value = 0;
            // The first bit of the group is bit 0 of the value; a field longer than 32 bits shows
            // its lower 32.
            for (int k = 0; k < qMin(int(group.size()), 32); ++k)
                if (group.at(k)->value())
                    value |= 1u << k;
            if (group.size() >= 2) {
                line.replace(QLatin1String("@name"),
                             QStringLiteral("%1[%2]").arg(groupName).arg(group.size()));
                line.replace(QLatin1String("@purename"), groupName);
            } else {
                line.replace(QLatin1String("@purename"), groupName);
                line.replace(QLatin1String("@name"), groupName);
            }
            line.replace(QLatin1String("@value_hex"), QString::number(value, 16));
            line.replace(QLatin1String("@value_bin"), QString::number(value, 2));
            line.replace(QLatin1String("@value"), QString::number(value));
            line.replace(QLatin1String("@group"), QString::number(first->fieldIndex()));
            // arg() fills the lowest place number first, so start lands in %1: bits 4 to 7 print
            // as "7:4 " with a trailing space.
            line.replace(QLatin1String("@bitn"),
                         group.size() >= 2 ? QStringLiteral("%2:%1 ").arg(start).arg(last)
                                           : QStringLiteral("%1 ").arg(start));
            line.replace(QLatin1String("@descr"), first->text());
            if (line.contains(QLatin1String("@extras")))
                line.replace(QLatin1String("@extras"), groupAttributeList(first));
            line.replace(QLatin1String("@readonly"),
                         first->isReadOnly() ? QStringLiteral("1") : QStringLiteral("0"));
            replaceAttributes(line, first->attributes());
        }
        replaceAttributes(line, m_attributes);
        return line;
    };

    // Runs one turn past the end to write the last group. At i = 0 there is no group yet, so a
    // line built then is dropped. last trails i by one, so at a change of name it is the final bit
    // of the group that started at start.
    for (int i = 0; i <= count; ++i) {
        if (i == count || m_bits.at(i)->fieldName() != groupName) {
            const QString line = buildLine();
            if (i != 0) {
                if (!(skipUnnamed && unnamed))
                    output += line.toLatin1();
                group.clear();
                start = i;
            }
        }
        if (i < count) {
            const RegisterBit *b = m_bits.at(i);
            group.append(b);
            if (b->fieldName().isEmpty()) {
                // The underscore differs from the empty name of the next unnamed bit, so
                // neighbouring unnamed bits get a line each instead of merging.
                groupName = QStringLiteral("_");
                unnamed = true;
            } else {
                groupName = b->fieldName();
                unnamed = false;
            }
        }
        ++last;
    }

    if (withVirtuals) {
        for (auto it = m_virtuals.cbegin(); it != m_virtuals.cend(); ++it) {
            const uint value = it.value()->value();
            QString line = tmpl;
            line.replace(QLatin1String("@name"), it.key() + QStringLiteral("[]"));
            line.replace(QLatin1String("@purename"), it.key());
            line.replace(QLatin1String("@value_hex"), QString::number(value, 16));
            line.replace(QLatin1String("@value_bin"), QString::number(value, 2));
            line.replace(QLatin1String("@value"), QString::number(value));
            line.replace(QLatin1String("@group"), QStringLiteral("sub"));
            line.replace(QLatin1String("@bitn"), QStringLiteral("virtual"));
            line.replace(QLatin1String("@extras"), QStringLiteral("sub"));
            line.replace(QLatin1String("@descr"), it.value()->text());
            output += line.toLatin1();
        }
    }
    return QString::fromLatin1(output.constData());
}

// ---------------------------------------------------------------------------
// CRC

uint Register::crc(int width, uint seed, uint poly, bool pad, QString *trace) const
{
    // The divisor has width + 1 bits, with its leading one at bit number width, and has to fit
    // into poly; hence the limit of 31.
    if (width < 1 || width > 31)
        return 0;
    // The dividend from its lowest bit: the zero run, the register, the seed.
    // The division works on plain values, so write protection of the
    // register's bits cannot bend the result.
    QList<bool> w;
    // With pad, width zeros are placed below the register, so the remainder is that of the message
    // shifted up by width. Without it the register is divided as it stands.
    const int padding = pad ? width : 0;
    w.reserve(padding + size() + width);
    for (int k = 0; k < padding; ++k)
        w.append(false);
    for (const RegisterBit *b : m_bits)
        w.append(b->value());
    for (int k = 0; k < width; ++k)
        w.append(bitOf(seed, k));
    const int n = int(w.size());

    auto text = [](const QList<bool> &bits) {
        QString t(bits.size(), u'0');
        for (qsizetype k = 0; k < bits.size(); ++k)
            if (bits.at(k))
                t[bits.size() - 1 - k] = u'1';
        return t;
    };
    QList<bool> p(width + 1);
    for (int j = 0; j <= width; ++j)
        p[j] = bitOf(poly, j);
    const QString polyText = text(p);

    if (trace)
        *trace += text(w) + QStringLiteral(" | ") + polyText + u'\n';
    // Long division from the top: the divisor is lined up with its leading one on the current bit
    // and XORed, which clears that bit, so poly needs bit number width set. Register 1101b with
    // width 3, poly 1011b, seed 0 and pad divides 1101000b and leaves 001b in the low bits.
    for (int i = 0; i + width + 1 <= n; ++i) {
        if (!w.at(n - 1 - i))
            continue;
        for (int j = 0; j <= width; ++j) {
            const int k = n - 1 - width - i + j;
            w[k] = w.at(k) != p.at(j);
        }
        if (trace) {
            *trace += u'\n' + QString(i, u' ') + polyText;
            *trace += QStringLiteral("\n----------------");
            *trace += u'\n' + text(w);
        }
    }
    uint result = 0;
    for (int k = 0; k < width && k < n; ++k)
        if (w.at(k))
            result |= 1u << k;
    return result;
}
