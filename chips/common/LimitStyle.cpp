/*
 * Grades a field's text against a limit text and turns the grade into a style sheet, keeping no
 * state between calls.
 */
#include "chips/common/LimitStyle.h"

#include <QLineEdit>

LimitStyle::Level LimitStyle::level(double value, double limit)
{
    // Tested first because such a value also passes the next test; with limit 80, Near runs from
    // 60 to below 80.
    if (value >= limit)
        return AtLimit;
    if (value >= limit * 0.75)
        return Near;
    return Below;
}

LimitStyle::Level LimitStyle::levelOfTexts(const QString &value, const QString &limit)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        return Below;
    // With an empty limit text, 0 or more is thus AtLimit.
    return level(v, limit.toDouble());
}

QString LimitStyle::styleSheet(Level level)
{
    switch (level) {
    case AtLimit:
        return QStringLiteral("QLineEdit { background: red; selection-background-color: red; }");
    case Near:
        return QStringLiteral("QLineEdit { background: orange; selection-background-color: orange; }");
    case Below:
        break;
    }
    return QStringLiteral("QLineEdit { background: white; selection-background-color: white; }");
}

void LimitStyle::apply(QLineEdit *field, const QString &limit)
{
    const QString sheet = styleSheet(levelOfTexts(field->text(), limit));
    // Setting a style sheet makes Qt restyle the widget.
    if (field->styleSheet() != sheet)
        field->setStyleSheet(sheet);
}
