#pragma once

#include <QLatin1String>
#include <QMap>
#include <QString>

#include <span>

// The named commands of a pixel-bus tool, kept as a table whose entries have
// a name and a help text (and whatever the tool needs to run them). Names
// match exactly and case-sensitively.
namespace CommandTable {

// Enters every entry's help text into a function table.
template <class Entry>
void enterHelp(QMap<QString, QString> &help, std::span<const Entry> table)
{
    for (const Entry &entry : table)
        help.insert(QLatin1String(entry.name), QLatin1String(entry.help));
}

// The entry of that name; null for a name the table lacks.
template <class Entry>
const Entry *find(std::span<const Entry> table, const QString &name)
{
    for (const Entry &entry : table) {
        if (name == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

} // namespace CommandTable
