#pragma once

#include <QLineEdit>
#include <QList>
#include <QString>
#include <QStringList>

// What a list of read-outs shows, for a comparison in one go: their texts,
// and the texts of as many read-outs without a figure.
inline QStringList readoutTexts(const QList<QLineEdit *> &fields)
{
    QStringList list;
    for (const QLineEdit *field : fields)
        list << field->text();
    return list;
}

inline QStringList dashes(qsizetype count)
{
    return QStringList(count, QStringLiteral("-"));
}
