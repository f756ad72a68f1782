/*
 * Keeps each parsed pair in one hash under both its sides, marked K for left and V for right, so
 * that translate() finds a partner in either direction with one lookup.
 */
#include "model/TrTable.h"

#include "model/Variable.h"

TrTable::TrTable(const QString &text)
{
    parse(text);
}

void TrTable::parse(const QString &text)
{
    if (text.startsWith(u'=')) {
        m_ref = text.mid(1);
        return;
    }
    m_pairs.clear();
    const QStringList pieces = text.split(u';');
    for (const QString &piece : pieces) {
        const QStringList parts = piece.split(QStringLiteral("::"));
        if (parts.size() != 2)
            continue;
        const Variable left = Variable::fromTypedText(parts.at(0));
        const Variable right = Variable::fromTypedText(parts.at(1));
        if (left.isUnset() || right.isUnset())
            continue;
        // Going through Variable gives one spelling per value, so 'i007' and 'i7' share a key;
        // 'sOFF::i0' is stored as KsOFF to Vi0 and Vi0 to KsOFF.
        const QString keyLeft = u'K' + Variable::toTypedText(left);
        const QString keyRight = u'V' + Variable::toTypedText(right);
        m_pairs.insert(keyLeft, keyRight);
        m_pairs.insert(keyRight, keyLeft);
    }
}

Variable TrTable::translate(int direction, const Variable &item) const
{
    const QString key = (direction == 0 ? u'V' : u'K') + Variable::toTypedText(item);
    Variable result;
    const auto it = m_pairs.constFind(key);
    if (it != m_pairs.cend())
        result = Variable::fromTypedText(it.value().mid(1));
    return result;
}

QStringList TrTable::entries(int side) const
{
    QStringList list;
    const QChar letter = side == 0 ? u'K' : u'V';
    for (auto it = m_pairs.cbegin(); it != m_pairs.cend(); ++it) {
        const QString &entry = it.key();
        // Two characters go, the side letter and the type letter: KsOFF is listed as OFF, in no
        // fixed order.
        if (!entry.isEmpty() && entry.at(0) == letter)
            list.append(entry.mid(2));
    }
    return list;
}
