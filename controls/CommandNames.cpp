#include "controls/CommandNames.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <utility>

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
    }
    // A pixel device's register bank ("Read_REG_3").
    static const QRegularExpression bank(QStringLiteral("_REG_(\\d+)$"));
    if (const QRegularExpressionMatch found = bank.match(command); found.hasMatch())
        return QStringLiteral("bank ") + found.captured(1);
    // A group of a chip's registers ("ReadCRALL").
    static const QList<std::pair<QLatin1String, const char *>> groups = {
        { QLatin1String("CRALL"), "control registers" },
        { QLatin1String("SRALL"), "status registers" },
        { QLatin1String("TCALL"), "trimming constants" },
    };
    for (const auto &[group, said] : groups) {
        if (command.endsWith(group))
            return QLatin1String(said);
    }
    // An ADC input ("adcVLED1"); "adcALL" reads them all, as its label says.
    if (command.startsWith(QLatin1String("adc")) && command.size() > 3
        && command.mid(3).compare(QLatin1String("all"), Qt::CaseInsensitive) != 0)
        return command.mid(3);
    // A clock setting of a channel or of the booster ("setCLKFreq2L552",
    // "setDUTY1", "setBSTFREQ", "setBoostCLKFreqL537").
    static const QRegularExpression setting(QStringLiteral("^set(BST|Boost)?[A-Za-z]*?(\\d?)(L\\d{3})?$"));
    if (const QRegularExpressionMatch found = setting.match(command); found.hasMatch()) {
        if (!found.captured(1).isEmpty())
            return QStringLiteral("booster");
        if (!found.captured(2).isEmpty())
            return QStringLiteral("channel ") + found.captured(2);
        return {};
    }
    // A chip register, with or without its family's suffix ("ReadREG0EL552").
    static const QRegularExpression chipRegister(QStringLiteral("(REG[0-9A-F]{2})(L\\d{3})?$"));
    if (const QRegularExpressionMatch found = chipRegister.match(command); found.hasMatch())
        return found.captured(1);
    return {};
}

namespace {

// What else the command names besides a one-word label, for a button whose
// label is its verb alone ("Read" of "readBuck573", "Write" of
// "Write_I2CEEPROM_Request"): the command without that word and without its
// family's suffix.
QString restOfCommand(const QString &label, const QString &command)
{
    static const QRegularExpression suffix(QStringLiteral("L\\d{3}$"));
    QStringList words;
    for (QString piece : command.split(u'_', Qt::SkipEmptyParts)) {
        if (piece.startsWith(label, Qt::CaseInsensitive) && piece.size() > label.size()
            && piece.at(label.size()).isUpper())
            piece = piece.mid(label.size());
        if (piece.compare(label, Qt::CaseInsensitive) != 0)
            words << piece.remove(suffix);
    }
    return words.join(u' ').trimmed();
}

} // namespace

QString commandButtonName(const QString &label, const QString &command, const QString &argument)
{
    QString target = commandTarget(command, argument);
    if (target.isEmpty() && !label.isEmpty() && !label.contains(u' '))
        target = restOfCommand(label, command);
    if (target.isEmpty() || label.contains(target, Qt::CaseInsensitive))
        return label;
    return label.isEmpty() ? target : label + u' ' + target;
}

} // namespace CustomControls
