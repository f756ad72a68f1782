#pragma once

#include <QList>
#include <QString>

// A scenario file: duty cycles for chosen switches, as two lines of fields
// separated by blanks or tabs, the switch numbers over the duty cycles:
//
//     3 1 2
//     100 2000 -5
//
// Column k sets switch (line 1, field k) to (line 2, field k). Every field is
// a decimal integer; a file with any other field is refused as a whole.
// Lines end in LF or CR LF.
namespace ScenarioFile {

struct Setting
{
    int switchNumber = 0;
    int dutyCycle = 0;

    bool operator==(const Setting &) const = default;
};

// The settings of text for a matrix of switchCount switches, in column
// order. Only columns that both lines hold count; a switch number outside 1
// to switchCount skips its column; duty cycles are limited to 0 to 1023.
// Empty (nothing to apply) for a file of fewer or more than two lines and
// for one with a line of more than switchCount fields. Empty, with the line
// and field in *refusal, for a field that is not a decimal integer.
QList<Setting> settings(const QString &text, int switchCount, QString *refusal = nullptr);

} // namespace ScenarioFile
