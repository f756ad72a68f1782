#include "controls/CommandNames.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace CustomControls {

namespace {

// The numbers of an argument list ("1;2;3"), or none where any item is no
// whole number.
QList<int> numbersOf(const QString &argument)
{
    QList<int> numbers;
    for (const QString &item : argument.split(u';', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = item.trimmed().toInt(&ok);
        if (!ok)
            return {};
        numbers.append(number);
    }
    return numbers;
}

// "1 to 3, 5 and 7": a run of three or more numbers as its ends.
QString spoken(const QList<int> &numbers)
{
    QStringList items;
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype end = i;
        while (end + 1 < numbers.size() && numbers.at(end + 1) == numbers.at(end) + 1)
            ++end;
        if (end - i >= 2) {
            items << QStringLiteral("%1 to %2").arg(numbers.at(i)).arg(numbers.at(end));
        } else {
            for (qsizetype k = i; k <= end; ++k)
                items << QString::number(numbers.at(k));
        }
        i = end + 1;
    }
    if (items.size() < 2)
        return items.join(QString());
    const QString last = items.takeLast();
    return items.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

QString commandTarget(const QString &command, const QString &argument)
{
    // A map family's transfer of the addresses it is given.
    static const QRegularExpression bareVerb(QStringLiteral("^[A-Za-z]+$"));
    if (bareVerb.match(command).hasMatch() && !command.contains(QLatin1String("REG"))) {
        const QList<int> addresses = numbersOf(argument);
        if (addresses.size() == 1)
            return QStringLiteral("address %1").arg(addresses.first());
        if (addresses.size() > 1)
            return QStringLiteral("addresses ") + spoken(addresses);
        return {};
    }
    // A pixel device's register bank ("Read_REG_3").
    static const QRegularExpression bank(QStringLiteral("_REG_(\\d+)$"));
    if (const QRegularExpressionMatch found = bank.match(command); found.hasMatch())
        return QStringLiteral("bank ") + found.captured(1);
    // A chip register, with or without its family's suffix ("ReadREG0EL552").
    static const QRegularExpression chipRegister(QStringLiteral("(REG[0-9A-F]{2})(L\\d{3})?$"));
    if (const QRegularExpressionMatch found = chipRegister.match(command); found.hasMatch())
        return found.captured(1);
    return {};
}

QString commandButtonName(const QString &label, const QString &command, const QString &argument)
{
    const QString target = commandTarget(command, argument);
    if (target.isEmpty() || label.contains(target, Qt::CaseInsensitive))
        return label;
    return label.isEmpty() ? target : label + u' ' + target;
}

} // namespace CustomControls
