#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The description texts of a chip's model, from which every applet instance
// builds its own registers and variables: each register by name with its
// "@" or field-list description, each variable by its "@variable=" text,
// in the order the applet binds them.
struct ChipTable
{
    struct Entry
    {
        QString name;
        QString description;
    };

    QList<Entry> registers;
    QStringList variables;
};
