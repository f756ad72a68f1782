#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The ADC of a 16-bit chip family, as data: how a reading becomes a value,
// which measurement setting must be made before a reading means anything,
// and when a poll counts the readings as moved. Pure; RegisterAdc does the
// transfers over the applet's register access.
namespace WordAdc {

// value = (count - offset) * factor / divisor
struct Conversion
{
    double factor = 1;
    double offset = 0;
    double divisor = 1;
};
double convert(const Conversion &conversion, uint count);
// Fixed notation, one decimal (27.4, -62.7).
QString text(double value);

// A field of a register that must not be 0 before a measurement: when it
// reads 0 it is written with value (the register's other bits of keep
// kept).
struct Setting
{
    quint32 address = 0;
    uint mask = 0;
    uint value = 0;
    uint keep = 0x3FF;
};

// One ADC command: read the register, store the reply's storeMask bits into
// item, show the converted count ((reply >> countShift) & countMask) in the
// display edit and store it into the variable, whichever is given.
// With ranges, a second read of rangeAddress picks the conversion
// ((reply >> rangeShift) & rangeMask); without, the first conversion is used.
struct Reading
{
    quint32 address = 0;
    QString item; // "REG11L552[]"
    uint storeMask = 0x1FF;
    uint countMask = 0xFF;
    int countShift = 0;
    QString display;  // object name of the line edit ("": none)
    QString variable; // variable that takes the value ("": none)
    QList<Conversion> conversions;
    std::optional<Setting> prepare; // made first when given
    quint32 rangeAddress = 0;
    int rangeShift = 0;
    uint rangeMask = 3;
    // A reading whose count is 0 gives way to a read of the fallback
    // register: its reply is stored (storeMask bits) into fallbackItem and
    // item both, and shown.
    std::optional<quint32> fallbackAddress;
    QString fallbackItem; // "REG0EL537[]"
};

// Answers true when previous readings that mean "not measured yet" make
// any new reading count as moved.
using ZeroRule = std::function<bool(const QList<quint32> &previous)>;
// The usual rule: any previous reading of 0.
bool anyZero(const QList<quint32> &previous);

// Answers true when a reading that left its band counts as moved from this
// previous reading.
using FromRule = std::function<bool(quint32 previous)>;
// The usual rule: from any previous reading but 1.
bool notOne(quint32 previous);
// Only from a previous reading above 1: a reading leaving 0 or 1 is no move.
bool aboveOne(quint32 previous);

// The change check of a poll: false when every reading is unchanged; true
// when the zero rule says so; otherwise true when a reading moved out of its
// band (more than band above, or more than band below and above 1) from a
// previous reading the from rule accepts.
bool moved(const QList<quint32> &previous, const QList<quint32> &current, const QList<int> &bands,
           const ZeroRule &zeroRule = anyZero, const FromRule &fromRule = notOne);

// The periodic poll: the registers watched (their previous readings are the
// model's registers of the same addresses), their bands, the family's rules
// of what counts as moved, and the commands run when the readings moved.
struct Watch
{
    Setting setting;         // made before the reads when the model's field is 0
    QString settingRead;     // command that brings the setting's register into the model
    QList<quint32> addresses;
    uint countMask = 0xFF; // bits of a reply that are the reading
    // Where a reading sits in its register, per address (none: bit 0). When
    // given, the model's previous reading is taken out of its register the
    // same way (shift, then countMask).
    QList<int> countShifts;
    // False for a chip that measures without a setting: nothing is made.
    bool makesSetting = true;
    QList<int> bands;
    ZeroRule zeroRule = anyZero;
    FromRule fromRule = notOne;
    QStringList commands;
};

// The change check with the watch's bands and rules.
bool moved(const Watch &watch, const QList<quint32> &previous, const QList<quint32> &current);

} // namespace WordAdc
