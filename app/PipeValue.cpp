/*
 * Translates between the pipe's one-letter text fields and QVariant, in both directions. The
 * request kind decides which forms are allowed: decode accepts "x" only for Run, and encode picks
 * "x" or "s" for a byte array by it. decode writes its output only after every check has passed,
 * so a caller can keep its old value when it gets false.
 */
#include "app/PipeValue.h"

#include <cmath>
#include <limits>

namespace {

bool isHexText(const QByteArray &text)
{
    // QByteArray::fromHex() skips characters that are not hex digits, so bad text must be caught
    // here. Empty text passes: a lone "x" is an empty byte array.
    if (text.size() % 2 != 0)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

bool isDecimalText(const QByteArray &text)
{
    // toLongLong() alone would also take blanks around the digits.
    qsizetype i = (!text.isEmpty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    // A sign alone, or no text, is no number.
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

} // namespace

bool PipeValue::decode(const QByteArray &field, Request request, QVariant *value)
{
    // A get carries no value, so any field is refused, even an empty one.
    if (request == Request::Get)
        return false;
    if (field.isEmpty()) {
        if (request != Request::Run)
            return false;
        *value = QVariant();
        return true;
    }

    const char letter = field.at(0);
    const QByteArray text = field.mid(1);
    switch (letter) {
    case 'i': {
        // 64-bit, so that a 32-bit frame with bit 31 set can be given.
        bool ok = false;
        const qlonglong number = text.toLongLong(&ok, 10);
        if (!ok || !isDecimalText(text))
            return false;
        // Numbers in int range become int, larger ones stay 64-bit: "i-5" gives an int,
        // "i4294967295" a qlonglong.
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
            *value = QVariant(int(number));
        else
            *value = QVariant(number);
        return true;
    }
    case 'f': {
        bool ok = false;
        const double number = text.toDouble(&ok);
        // NaN would slip through every range check further on.
        if (!ok || !std::isfinite(number) || text.trimmed() != text)
            return false;
        *value = QVariant(number);
        return true;
    }
    // Any bytes are accepted, none included: "s" alone is an empty text, unlike an empty field.
    case 's':
        *value = QVariant(text);
        return true;
    case 'x':
        if (request != Request::Run || !isHexText(text))
            return false;
        *value = QVariant(QByteArray::fromHex(text));
        return true;
    default:
        return false;
    }
}

bool PipeValue::encode(const QVariant &value, Request request, QByteArray *text)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        *text = value.toBool() ? QByteArrayLiteral("i1") : QByteArrayLiteral("i0");
        return true;
    case QMetaType::Int:
    case QMetaType::LongLong:
        *text = 'i' + QByteArray::number(value.toLongLong());
        return true;
    // Kept apart from the signed types, because toLongLong() cannot hold the upper half of the
    // 64-bit unsigned range.
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        *text = 'i' + QByteArray::number(value.toULongLong());
        return true;
    case QMetaType::Double:
        *text = 'f' + value.toString().toLatin1();
        return true;
    case QMetaType::QString:
        *text = 's' + value.toString().toLatin1();
        return true;
    case QMetaType::QByteArray:
        // Bytes 0A FF from a run become "x0aff".
        if (request == Request::Run)
            *text = 'x' + value.toByteArray().toHex();
        else
            *text = 's' + value.toByteArray();
        return true;
    default:
        return false;
    }
}
