#pragma once

#include <QString>

class QLineEdit;

// Warning colour of a value against a user-set limit: red at or above the
// limit, orange from three quarters of it, white below. A value that is not
// a number (a dash in the field) stays white.
class LimitStyle
{
public:
    enum Level { Below, Near, AtLimit };

    static Level level(double value, double limit);
    static QString styleSheet(Level level);
    // From the fields' texts: a value text that is not a number (a dash)
    // is Below; a limit text that is not a number counts as 0.
    static Level levelOfTexts(const QString &value, const QString &limit);
    // Colours the field from its own text against the limit text (only
    // when the style changes).
    static void apply(QLineEdit *field, const QString &limit);
};
