#include "model/RegisterBit.h"

namespace {
// A new bit has an empty but not null field name and text.
const QString &emptyText()
{
    static const QString empty = QStringLiteral("");
    return empty;
}
} // namespace

RegisterBit::RegisterBit()
    : m_fieldName(emptyText())
    , m_text(emptyText())
{
}

bool RegisterBit::setValue(bool value)
{
    if (!m_writeProtected)
        m_value = value;
    return value;
}

RegisterBit &RegisterBit::operator=(uint number)
{
    m_value = number != 0;
    return *this;
}
