#pragma once

#include <QString>

namespace CustomControls {

// Whole numbers as LineEdit shows and reads them: base 16, 2 or 10, upper-case
// digits, a minus sign for negatives, no prefix or padding. Reading is strict
// (digits of the base only, optional sign) and 64-bit safe, so a 32-bit field
// with its top bit set reads "FFFFFFFF" as 4294967295.
class NumberText
{
public:
    struct Reading {
        bool ok = false;
        double value = 0.0;
        int base = 10;          // base the text was read in
        bool array = false;     // the text started with "#"
        QString rest;           // the text without its prefix
    };

    // Reads digits in a base: up to 2^64-1 without sign, down to -2^63 with one.
    static bool readDigits(const QString &digits, int base, double *out);
    // Reads a typed text in the current base; the prefixes "0x", "0b", "0d"
    // (case-sensitive) choose the base, "#" selects array mode (its rest is
    // text and counts as read, value 0).
    static Reading read(const QString &text, int base);
    // A value truncated toward zero, in the base; clamped to the 64-bit ranges.
    static QString format(double value, int base);
};

} // namespace CustomControls
