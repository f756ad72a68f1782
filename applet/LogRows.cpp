#include "applet/LogRows.h"

namespace LogRows {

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
    return QStringLiteral("%1 and %2 more").arg(names.first()).arg(names.size() - 1);
}

QString namesRow(const QString &head, const QStringList &names, const QString &tail)
{
    return head + namesIn(names, Length - head.size() - tail.size()) + tail;
}

QStringList wholeRows(const QString &head, const QStringList &names, const QString &tail)
{
    QStringList rows;
    QString row = head;
    bool named = false;
    for (const QString &name : names) {
        const QString next = named ? QStringLiteral(", ") + name : name;
        if (named && row.size() + next.size() + tail.size() > Length) {
            rows.append(row + u',');
            row = name;
            continue;
        }
        row += next;
        named = true;
    }
    rows.append(row + tail);
    return rows;
}

} // namespace LogRows
