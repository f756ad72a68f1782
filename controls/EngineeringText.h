#pragma once

#include <QChar>
#include <QString>

namespace CustomControls {

// The engineering prefixes "GMk munp" (index 3, the blank, is no prefix) and
// the two text forms built on them: the field form of RealEdit ("4.70k",
// also read as "4k7") and the short form of ComboBox ("1.5k", "1 ").
class EngineeringText
{
public:
    static constexpr int PrefixCount = 8;
    static constexpr int NoPrefix = 3;

    struct Reading {
        bool ok = false;
        double value = 0.0;
        int prefix = NoPrefix;  // prefix found in the text
    };

    // "GMk munp"[index]; index outside the table gives the blank.
    static QChar letter(int index);
    // 10^9 ... 10^-12; index outside the table gives 1.
    static double factor(int index);

    // First prefix whose factor is not above |v|; the blank for 0 and tiny values.
    static int prefixOfValue(double v);
    // Index of the prefix letter in a text, the blank when it holds none.
    static int prefixOfText(const QString &text);

    // v in its prefix with a fixed number of decimals: 4700 -> "4.70k".
    static QString formatField(double v, int decimals, int *prefix = nullptr);
    // Reads "4.7k", "4k7", "-5k", "10m", "1.5", "1e3". Anything else
    // (an empty text, a unit after the letter, two letters) is not a number.
    static Reading parseField(const QString &text);

    // v in its prefix with six significant digits, the letter always
    // appended (a blank for no prefix): 1500 -> "1.5k", 1 -> "1 ".
    static QString formatCombo(double v);
    // The same reading as the field form, blanks anywhere ignored.
    static Reading parseCombo(const QString &text);
};

} // namespace CustomControls
