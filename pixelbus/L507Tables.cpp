/*
 * Writes the description texts of a controller's registers and variables in code and builds one
 * shared object from each. bankField makes the text of a single field, and bankDescription and
 * dutyDescription join such texts into a whole table. Each accessor builds its object on the first
 * call and returns the same one afterwards, so a change made through one caller is seen by the
 * others.
 */
#include "pixelbus/L507Tables.h"

#include "model/Register.h"
#include "model/Variable.h"

#include <QStringList>

namespace L507Tables {

namespace {

// A field of a bank: its name and width in bits.
struct Field
{
    const char *name;
    int width;
};

// Width 10 in bank 1 gives "@field=ON1[10] @REG=1"; a single bit has no size, as in "@field=SW1
// @REG=0".
QString bankField(int bankNumber, const QString &name, int width)
{
    const QString size = width > 1 ? QStringLiteral("[%1]").arg(width) : QString();
    return QStringLiteral("@field=%1%2 @REG=%3").arg(name, size).arg(bankNumber);
}

// The description of a bank register table with the given name.
QString bankDescription(const QString &name)
{
    QStringList items { QStringLiteral("@register=") + name };
    // Twelve switch bits and the 12 bits of NA0 fill bank 0. Every bank must add up to 24 bits, or
    // the fields after it would move to other positions.
    for (int sw = 1; sw <= 12; ++sw)
        items << bankField(0, QStringLiteral("SW%1").arg(sw), 1);
    items << bankField(0, QStringLiteral("NA0"), 12);
    for (int n = 1; n <= 12; ++n) {
        // 4 + 10 + 10 bits: TR is at bits 0 to 3, OFF at 4 to 13 and ON at 14 to 23.
        items << bankField(n, QStringLiteral("TR%1").arg(n), 4)
              << bankField(n, QStringLiteral("OFF%1").arg(n), 10)
              << bankField(n, QStringLiteral("ON%1").arg(n), 10);
    }
    const auto add = [&items](int bankNumber, std::initializer_list<Field> fields) {
        for (const Field &field : fields)
            items << bankField(bankNumber, QLatin1String(field.name), field.width);
    };
    // The NA fields keep their place in the text because position follows from order: without the
    // 4 bits of NA1, TW_CODE would start at bit 4 instead of 8.
    add(13, { { "MAPENA", 1 }, { "CRC_CLR", 1 }, { "ADC_SEL", 2 }, { "NA1", 4 }, { "TW_CODE", 8 },
              { "NA2", 8 } });
    add(14, { { "CONF_SEL", 3 }, { "DIMFREQ", 5 }, { "NA3", 4 }, { "T1_CONF", 1 }, { "NA4", 11 } });
    for (int sw = 1; sw <= 12; ++sw)
        items << bankField(15, QStringLiteral("SW%1_ST").arg(sw), 2);
    // Twenty single bits and a 4-bit counter, 24 in all.
    add(16, { { "TW", 1 }, { "TSD", 1 }, { "GSWERR", 1 }, { "DIMWARN", 1 }, { "DIMERR", 1 },
              { "SYNC_FAIL", 1 }, { "HWR", 1 }, { "CAP_UV", 1 }, { "OTP_ZAP_UV", 1 },
              { "VBB_LOW", 1 }, { "GND_LOSS", 1 }, { "PWM_CNT_OVF", 1 }, { "MAPENA_ST", 1 },
              { "QVL_GLOBAL_COMM_ERR", 1 }, { "QVL_LOCAL_COMM_ERR", 1 }, { "QVL_FRAME_ERR", 1 },
              { "QVL_SYNC_ERR", 1 }, { "TIMEOUT", 1 }, { "OTP_CRC_FAIL_BANK2", 1 },
              { "OTP_CRC_FAIL_BANK0", 1 }, { "QVL_CRC_ERR_CNT", 4 } });
    add(17, { { "TEMP_RES", 8 }, { "VDD_RES", 8 }, { "ADCX_RES", 8 } });
    add(18, { { "VBB_RES", 8 }, { "VLED_RES", 8 }, { "TSD_CODE", 8 } });
    return items.join(QLatin1String("; "));
}

QString dutyDescription()
{
    QStringList items { QStringLiteral("@register=DCREG") };
    // arg(k) fills both places of %1, so k = 3 gives "@field=SW3[10] @REG=3 @value=0". Names start
    // at SW0 here, but at SW1 in the banks.
    for (int k = 0; k < SwitchFields; ++k)
        items << QStringLiteral("@field=SW%1[%2] @REG=%1 @value=0").arg(k).arg(DutyBits);
    return items.join(QLatin1Char(';'));
}

} // namespace

Register &bank()
{
    static Register table(bankDescription(QStringLiteral("BANK")), QString());
    return table;
}

Register &bankX()
{
    // A second object from the same description: writing to it leaves BANK as it is.
    static Register table(bankDescription(QStringLiteral("BANKX")), QString());
    return table;
}

Register &dutyCycles()
{
    static Register table(dutyDescription(), QString());
    return table;
}

// The type comes after the value, which would make it real again.
Variable &slaveAddress()
{
    static Variable table(QStringLiteral("@variable=SA@value=1@min=-1 @max=31 @type=integer"));
    return table;
}

Variable &allDuty()
{
    static Variable table(QStringLiteral("@variable=DCALL@value=0@min=0 @max=1023 @type=integer"));
    return table;
}

Variable &broadcast()
{
    static Variable table(QStringLiteral("@variable=BROADCAST@value=0@min=0 @max=1 @type=integer"));
    return table;
}

} // namespace L507Tables
