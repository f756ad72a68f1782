#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Rows of the log that read whole in its dock at its default size: each row
// tells one thing on its own, and a long list of names ends in a count.
namespace LogRows {

// The room of a row, in characters: the log dock opens 80 average
// characters wide, and register names in capitals and digits run wider
// than the average (60 of them fill about nine tenths).
constexpr qsizetype Length = 60;

// Whether the text reads whole on one row of the dock.
bool fits(const QString &text);

// The most rows one list of names takes (rowsTelling).
constexpr qsizetype ListRows = 4;

// As many of the names as the room (in characters) takes, the rest as a count: "A, B, C"
// or "A, B and 36 more"; never fewer than one name.
QString namesIn(const QStringList &names, qsizetype room);

// A row that ends in the tail, its names cut to fit the row's length.
QString namesRow(const QString &head, const QStringList &names, const QString &tail);

// What one row says of some of a list's names: told(list, many) words the
// row around the list ("A, B" or "A, B and 3 more"); many is set where the
// list names more than one.
using Telling = std::function<QString(const QString &list, bool many)>;

// The rows that tell the names, the first after the head. A row is cut
// only where the next name would take it past Length, and never holds
// fewer than one name; every row is worded whole by told, so it reads on
// its own and says what its names are. A list that would take more than
// ListRows rows ends in a count in its last row.
QStringList rowsTelling(const QString &head, const QStringList &names, const Telling &told);

// The addresses as names of a list ("4", "9"), and how a row words some
// of them: lead, "address" or "addresses", the list, tail ("a Write of
// addresses 4, 9 sends them").
QStringList addressNames(const QList<quint32> &addresses);
Telling addressesTelling(const QString &lead, const QString &tail = {});

} // namespace LogRows
