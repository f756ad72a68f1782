#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class Variable;

// Pairs of typed values, 'sOFF::i0;sON::i1': direction 0 maps a right-hand
// item to its left-hand partner, any other direction the reverse.
class TrTable
{
public:
    TrTable() = default;
    explicit TrTable(const QString &text);

    void parse(const QString &text);
    Variable translate(int direction, const Variable &item) const;
    // Side 0 the left-hand items, side 1 the right-hand ones, as bare texts.
    QStringList entries(int side) const;
    // The name after a leading "=": kept, resolved by nothing.
    QString ref() const { return m_ref; }

private:
    QHash<QString, QString> m_pairs;
    QString m_ref;
};
