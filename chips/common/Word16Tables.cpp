/*
 * Builds table entries, variable descriptions and names from a chip's suffix, so one set of
 * templates serves several chips. The functions hold no state and return fresh values, except
 * appendTopCopies and setZapTexts, which fill an object the caller passes in. Names made by
 * separate functions have to agree: ledOutputChannel refers to the variables that pwmVariables and
 * ledControlVariables describe, so a renaming must be made in both places.
 */
#include "chips/common/Word16Tables.h"

#include <cmath>
#include <QCoreApplication>

namespace Word16Tables {

namespace {

// Texts with "%1" where the chip's suffix goes.
QStringList suffixed(std::initializer_list<const char *> texts, const QString &suffix)
{
    // arg() replaces only the lowest-numbered marker, so "%2" and "%3" survive here for
    // buckCurrentVariables to fill.
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromLatin1(text).arg(suffix));
    return list;
}

} // namespace

QList<ChipTable::Entry> replyRegisters(const QString &suffix)
{
    QList<ChipTable::Entry> entries;
    for (const char *flag : { "SPIERR", "BUCKOC", "LED2", "LED1", "TSD", "TW" }) {
        const QString name = QLatin1String(flag) + suffix;
        entries.append({ name, name });
    }
    // Unlike the flags, the data entry's two texts differ: only the second carries the bit range.
    entries.append({ QStringLiteral("DATA") + suffix, QStringLiteral("DATA") + suffix + QStringLiteral("[15:0]") });
    return entries;
}

QString topCopyName(quint32 address, const QString &suffix)
{
    // Two hex digits padded with zero: address 11 with "L552" gives "REG0BTOPL552". The suffix is
    // joined after toUpper(), so its own case is kept.
    return QStringLiteral("REG%1TOP").arg(address, 2, 16, QLatin1Char('0')).toUpper() + suffix;
}

void appendTopCopies(ChipTable &table, const QString &suffix, const QList<quint32> &addresses)
{
    // The address serves as the row index, so the chip registers must already stand in the table,
    // and each address must be below its size. Appending at the end leaves those rows where they
    // are.
    for (const quint32 address : addresses)
        table.registers.append({ topCopyName(address, suffix), table.registers.at(address).description });
}

QStringList pwmVariables(const QString &suffix)
{
    return ChipTable::wholeNumbers(suffixed({ "@variable=CLKFreq1%1@value=1000@min=1 @max=60000",
                                              "@variable=CLKFreq2%1@value=1000@min=1 @max=60000",
                                              "@variable=DUTY1%1@value=50@min=0 @max=100",
                                              "@variable=DUTY2%1@value=50@min=0 @max=100" },
                                            suffix));
}

QStringList ledControlVariables(const QString &suffix)
{
    return ChipTable::wholeNumbers(
        suffixed({ "@variable=LEDCTRL1%1@value=0@min=0 @max=1", "@variable=LEDCTRL2%1@value=0@min=0 @max=1",
                   "@variable=PWM1%1@value=0@min=0 @max=1", "@variable=PWM2%1@value=0@min=0 @max=1" },
                 suffix));
}

QStringList buckCurrentVariables(const QString &suffix, double startPeak)
{
    // Up to ten significant digits, so a fractional peak stays fractional while the ripple is
    // rounded: 123.5 gives "123.5" and "124".
    const QString peak = QString::number(startPeak, 'g', 10);
    // The ripple at that peak, in the whole mA the page works ripples out in.
    const QString ripple = QString::number(std::round(startPeak), 'g', 10);
    QStringList texts = suffixed({ "@variable=IPEAK1%1@value=%2@min=0 @max=3800",
                                   "@variable=IPEAK2%1@value=%2@min=0 @max=3800",
                                   "@variable=IRIPPLE1%1@value=%3@min=0 @max=3800",
                                   "@variable=IRIPPLE2%1@value=%3@min=0 @max=3800",
                                   "@variable=IAVERAGE1%1@value=14@min=-1000 @max=3800",
                                   "@variable=IAVERAGE2%1@value=14@min=-1000 @max=3800" },
                                 suffix);
    for (QString &text : texts)
        text.replace(QLatin1String("%2"), peak).replace(QLatin1String("%3"), ripple);
    return texts;
}

QStringList commandNames(const RegisterTable &table, const QString &verb, const QList<quint32> &addresses)
{
    QStringList names;
    // Verb and name are joined without a space; order and duplicates are kept.
    for (const quint32 address : addresses)
        names.append(verb + table.nameOf(address));
    return names;
}

QList<quint32> addressRange(quint32 first, quint32 end)
{
    QList<quint32> addresses;
    // The end is excluded: 0 and 3 give 0, 1, 2. A first at or above end gives an empty list.
    for (quint32 a = first; a < end; ++a)
        addresses.append(a);
    return addresses;
}

ChipApplet::OutputChannel ledOutputChannel(const QString &suffix, int channel)
{
    const QString n = QString::number(channel);
    ChipApplet::OutputChannel row;
    row.levelVariable = QStringLiteral("LEDCTRL%1").arg(n) + suffix;
    row.pwmVariable = QStringLiteral("PWM%1").arg(n) + suffix;
    row.frequencyVariable = QStringLiteral("CLKFreq%1").arg(n) + suffix;
    row.dutyVariable = QStringLiteral("DUTY%1").arg(n) + suffix;
    // The indicator takes no suffix, unlike the variable names above.
    row.indicator = QStringLiteral("lblCLK%1").arg(n);
    return row;
}

void setZapTexts(WordOtp &otp, const char *context)
{
    const auto tr = [context](const char *text) { return QCoreApplication::translate(context, text); };
    otp.title = tr("OTP zapping");
    // The compares below refer to these passes by position, so reordering them means renumbering
    // the compares. The two flags are the low and the high bias.
    otp.passes = { { tr("Read L=0 H=0"), false, false }, { tr("Read L=1 H=0"), true, false },
                   { tr("Read L=0 H=1"), false, true } };
    otp.compares = { { 0, 1, tr("OTP data do not match with OTP_BIAS_L data.") },
                     { 0, 2, tr("OTP data do not match with OTP_BIAS_H data.") },
                     { 1, 2, tr("OTP_BIAS_L data do not match with OTP_BIAS_H data.") },
                     { 0, WordOtp::Written, tr("OTP data do not match with written data.") } };
    otp.lockSetText = tr("The OTP Lock bit has been already zapped!");
    otp.failSetText = tr("The OTP fail bit has been set!");
}

} // namespace Word16Tables
