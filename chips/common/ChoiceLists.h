#pragma once

#include <QComboBox>
#include <QList>
#include <QSignalBlocker>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

// What the choice tables of the 32-bit map chips (BuckChoices, BoostChoices)
// share: the entry text, the way a table becomes entries and the filling of
// a form's combo boxes. An entry's position in its box is the field code and
// an entry reads code, ". ", value and unit ("1. 180 kHz").
namespace ChoiceLists {

// A combo box by object name and the kind of list it shows.
template <class Kind>
struct ChoiceBox
{
    QString objectName;
    Kind kind;
};

inline QString entry(int code, const QString &value)
{
    return QString::number(code) + QStringLiteral(". ") + value;
}

// Entries of a table whose value i stands for code firstCode + i, the value
// written by text(value).
template <class T, class Text>
void append(QStringList &out, const std::vector<T> &table, int firstCode, Text text)
{
    for (size_t i = 0; i < table.size(); ++i)
        out << entry(firstCode + int(i), text(table[i]));
}

// Value writers for append(): the text itself, a whole number with its unit,
// a number with fixed decimals and its unit.
inline QString plain(const QString &value)
{
    return value;
}

inline auto integer(const char *unit)
{
    return [unit](int value) { return QString::number(value) + QLatin1String(unit); };
}

inline auto decimals(int places, const char *unit)
{
    return [places, unit](float value) { return QString::number(double(value), 'f', places) + QLatin1String(unit); };
}

// Appends entriesOf(kind) to every box of the list found under form (by
// object name; missing boxes and those named in skip are passed over)
// without raising their change signals. Returns the names of the boxes filled.
template <class Kind, class Entries>
QStringList fill(QWidget *form, const QList<ChoiceBox<Kind>> &boxes, Entries entriesOf, const QStringList &skip = {})
{
    QStringList filled;
    if (!form)
        return filled;
    for (const ChoiceBox<Kind> &box : boxes) {
        if (skip.contains(box.objectName))
            continue;
        auto *combo = form->findChild<QComboBox *>(box.objectName);
        if (!combo)
            continue;
        // Filling is set-up, not an edit: no handler may see it.
        const QSignalBlocker quiet(combo);
        combo->addItems(entriesOf(box.kind));
        filled << box.objectName;
    }
    return filled;
}

} // namespace ChoiceLists
