/*
 * Splits a text into trimmed keys and values and serves typed look-ups on them. Each look-up goes
 * through select, which copies the found text into the inherited m_value for the Property readers
 * to work on. There is one current value per object, so a later look-up changes what a reference
 * from an earlier operator[] reads.
 */
#include "controls/PropertyMap.h"

PropertyMap::PropertyMap(const QString &text, const QString &itemSeparator,
                         const QString &keyValueSeparator)
    : m_itemSeparator(itemSeparator)
    , m_keyValueSeparator(keyValueSeparator)
{
    parse(text);
}

int PropertyMap::parse(const QString &text)
{
    m_items.clear();
    m_value = text;
    int count = 0;
    const QStringList pieces = text.split(m_itemSeparator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    for (const QString &piece : pieces) {
        const QStringList parts =
            piece.trimmed().split(m_keyValueSeparator, Qt::KeepEmptyParts, Qt::CaseSensitive);
        // An item needs exactly one key-value separator. With "=" as separator, "a=b=c" gives
        // three parts and is skipped, while "a=" gives two and is kept with an empty value.
        if (parts.size() != 2)
            continue;
        m_items.insert(parts.at(0).trimmed(), parts.at(1).trimmed());
        ++count;
    }
    return count;
}

bool PropertyMap::select(const QString &key)
{
    const auto it = m_items.constFind(key);
    if (it == m_items.constEnd())
        return false;
    m_value = it.value();
    return true;
}

Property &PropertyMap::operator[](const QString &key)
{
    select(key);
    return *this;
}

bool PropertyMap::get(const QString &key, bool *result)
{
    if (!select(key))
        return false;
    if (result)
        *result = toBool();
    return true;
}

bool PropertyMap::get(const QString &key, int *result)
{
    if (!select(key))
        return false;
    if (result)
        *result = toInt(10);
    return true;
}

bool PropertyMap::get(const QString &key, uint *result)
{
    if (!select(key))
        return false;
    if (result)
        *result = uint(toInt(10));
    return true;
}

bool PropertyMap::get(const QString &key, double *result)
{
    if (!select(key))
        return false;
    if (result)
        *result = toDouble();
    return true;
}

bool PropertyMap::get(const QString &key, QString *result)
{
    if (!select(key))
        return false;
    if (result)
        *result = text();
    return true;
}

bool PropertyMap::get(const QString &key, QByteArray *result)
{
    if (!select(key))
        return false;
    // toByteArray strips blanks from the current value only; the text in m_items keeps them.
    if (result)
        *result = toByteArray();
    return true;
}
