#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "applet/FieldVariables.h"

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
    // What the chip alone fills (ChipApplet::reportedByChip): a register by
    // its name, or a field of a register that holds settings as well,
    // "REG[FIELD]".
    QStringList reports {};

    // A variable that stands for a register field: an enable, a mode, a
    // clock source, or the position a switch of the window shows for one.
    // The field is its one source (see FieldVariables): the variable takes
    // the field's value after every change of the field, and a write of the
    // variable sets the field; the reading says how the variable reads the
    // field's code.
    using Reading = FieldVariables::Reading;
    using FieldVariable = FieldVariables::Pair;
    QList<FieldVariable> fieldVariables {};
    void standsFor(const QString &variable, const QString &field, Reading reading = Reading::Code)
    {
        fieldVariables.append({ variable, field, reading });
    }

    // The description of a variable that stands for a whole number: an
    // enable, a reset, a switch, a mode, a source, a choice, or a setting
    // its field edits as a whole number. A value with a fraction from
    // outside the program (the pipe, a script, a saved state) is refused,
    // as that field refuses one; the program's own figures stay real.
    static QString wholeNumber(const QString &description)
    {
        return description + QStringLiteral(" @type=integer");
    }
    static QStringList wholeNumbers(const QStringList &descriptions)
    {
        QStringList whole;
        for (const QString &description : descriptions)
            whole << wholeNumber(description);
        return whole;
    }

    // A register row lists its fields from bit 0 upward, each ended by ";":
    // "NAME[high:low]#description;" for a field of high - low + 1 bits,
    // "NAME#description;" for a single bit (the description may be left
    // out). The fields of a row in that order, with their widths.
    struct RowField
    {
        QString name;
        int width = 1;
    };
    static QList<RowField> rowFields(const QString &row)
    {
        QList<RowField> fields;
        for (const QString &part : row.split(u';', Qt::SkipEmptyParts)) {
            const QString head = part.section(u'#', 0, 0).trimmed();
            const qsizetype open = head.indexOf(u'[');
            RowField field;
            field.name = head.left(open);
            if (open >= 0) {
                const QStringList bits = head.mid(open + 1).chopped(1).split(u':');
                field.width = bits.value(0).toInt() - bits.value(1, bits.value(0)).toInt() + 1;
            }
            fields.append(field);
        }
        return fields;
    }
};
