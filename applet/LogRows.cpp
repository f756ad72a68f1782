/*
 * Fits lists of names into log rows by measuring the finished text. namesIn shortens one list from
 * its full length down, and namesRow gives it what head and tail leave of Length. rowsTelling
 * instead grows each row name by name and hands only its last permitted row to namesIn.
 */
#include "applet/LogRows.h"

namespace LogRows {

bool fits(const QString &text)
{
    return text.size() <= Length;
}

QString namesIn(const QStringList &names, qsizetype room)
{
    for (qsizetype shown = names.size(); shown > 1; --shown) {
        QString text = names.first(shown).join(QStringLiteral(", "));
        if (shown < names.size())
            text += QStringLiteral(" and %1 more").arg(names.size() - shown);
        if (text.size() <= room)
            return text;
    }
    if (names.size() <= 1)
        return names.value(0);
    // Returned without a check against room, which may even be negative: A, B, C in a room of 6
    // gives "A and 2 more", 12 characters.
    return QStringLiteral("%1 and %2 more").arg(names.first()).arg(names.size() - 1);
}

QString namesRow(const QString &head, const QStringList &names, const QString &tail)
{
    return head + namesIn(names, Length - head.size() - tail.size()) + tail;
}

QStringList rowsTelling(const QString &head, const QStringList &names, const Telling &told)
{
    QStringList rows;
    qsizetype next = 0;
    while (next < names.size()) {
        const QString lead = rows.isEmpty() ? head : QString();
        const QStringList rest = names.mid(next);
        if (rows.size() + 1 == ListRows) {
            // The last row the list takes: what does not fit is counted.
            const qsizetype room = Length - (lead + told(QString(), rest.size() > 1)).size();
            // The room was measured by wording an empty list with the same many flag, so both
            // calls of told must agree.
            rows.append(lead + told(namesIn(rest, room), rest.size() > 1));
            break;
        }
        qsizetype shown = 1;
        while (shown < rest.size() && fits(lead + told(rest.first(shown + 1).join(QStringLiteral(", ")), true)))
            ++shown;
        rows.append(lead + told(rest.first(shown).join(QStringLiteral(", ")), shown > 1));
        next += shown;
    }
    // With no names told never runs, and the head stands alone without its surrounding spaces.
    if (rows.isEmpty())
        rows.append(head.trimmed());
    return rows;
}

QStringList addressNames(const QList<quint32> &addresses)
{
    QStringList numbers;
    for (const quint32 address : addresses)
        numbers.append(QString::number(address));
    return numbers;
}

Telling addressesTelling(const QString &lead, const QString &tail)
{
    return [lead, tail](const QString &list, bool many) {
        return lead + (many ? QStringLiteral("addresses ") : QStringLiteral("address ")) + list + tail;
    };
}

} // namespace LogRows
