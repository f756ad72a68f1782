#pragma once

#include <QString>
#include <QStringList>

// The "@" text of a chip register map as the 32-bit-frame chips write it:
// addresses of 21 data bits each, every field carrying @ADD (its address) and
// @DATA (0 for the "NA" fillers). Four or five fields per address, so 64
// addresses give 269 fields, about the size of the largest chip map.
inline QString registerMapText(const QString &name, int addresses)
{
    QStringList items{QStringLiteral("@register=%1").arg(name)};
    for (int a = 0; a < addresses; ++a) {
        const QList<int> widths = a % 5 == 0 ? QList<int>{8, 5, 1, 3, 4} : QList<int>{8, 5, 1, 7};
        for (int f = 0; f < widths.size(); ++f) {
            const bool filler = f == widths.size() - 1;
            const QString field = filler ? QStringLiteral("NA%1").arg(a)
                                         : QStringLiteral("F%1_%2").arg(a).arg(f);
            const int w = widths.at(f);
            items << QStringLiteral("@field=%1%2 @value=%3 @ADD=%4 @DATA=%5")
                         .arg(field, w > 1 ? QStringLiteral("[%1:0]").arg(w - 1) : QString())
                         .arg(filler ? 0 : (a + f) % (1 << qMin(w, 8)))
                         .arg(a)
                         .arg(filler ? 0 : 1);
        }
    }
    return items.join(u';') + u';';
}

// Fields of registerMapText() at one address, from its data bit 0 upward.
inline QStringList registerMapFields(int address)
{
    QStringList names;
    const int count = address % 5 == 0 ? 5 : 4;
    for (int f = 0; f < count - 1; ++f)
        names << QStringLiteral("F%1_%2").arg(address).arg(f);
    names << QStringLiteral("NA%1").arg(address);
    return names;
}
