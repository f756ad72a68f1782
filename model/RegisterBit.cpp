/*
 * Keeps the state of one bit: setValue() alone obeys write protection, assignment from a number
 * stores past it, and attributes sit in a short list searched from the front.
 */
#include "model/RegisterBit.h"

namespace {
// A new bit has an empty but not null field name and text.
const QString &emptyText()
{
    // One shared instance: each new bit copies it and shares its data instead of building its own
    // strings.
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

QString RegisterBit::attribute(const QString &key) const
{
    for (const auto &attribute : m_attributes)
        if (attribute.first == key)
            return attribute.second;
    return QString();
}

void RegisterBit::setAttribute(const QString &key, const QString &value)
{
    insertAttribute(m_attributes, key, value);
}

QStringList RegisterBit::attributeNames() const
{
    QStringList names;
    names.reserve(m_attributes.size());
    for (const auto &attribute : m_attributes)
        names << attribute.first;
    return names;
}

void RegisterBit::insertAttribute(Attributes &attributes, const QString &key, const QString &value)
{
    for (auto &attribute : attributes) {
        if (attribute.first == key) {
            // Replaced in place, since a second pair with this key would stay hidden behind the
            // first in attribute().
            attribute.second = value;
            return;
        }
    }
    attributes.append({key, value});
}
