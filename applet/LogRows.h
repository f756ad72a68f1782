#pragma once

#include <QString>
#include <QStringList>

// Rows of the log that read whole in its dock at its default size: a long
// list of names ends in a count.
namespace LogRows {

// The longest row a report gives, in characters: the log dock opens 80
// average characters wide, and register names in capitals and digits run
// wider than the average (60 of them fill about nine tenths).
constexpr qsizetype Length = 60;

// As many of the names as the room takes, the rest as a count: "A, B, C"
// or "A, B and 36 more"; never fewer than one name.
QString namesIn(const QStringList &names, qsizetype room);

// A row that ends in the tail, its names cut to fit the row's length.
QString namesRow(const QString &head, const QStringList &names, const QString &tail);

// The names over as many rows as they take, every one shown (short names:
// addresses), the first row after the head and the last ending in the
// tail; each row but the last ends in ",".
QStringList wholeRows(const QString &head, const QStringList &names, const QString &tail);

} // namespace LogRows
