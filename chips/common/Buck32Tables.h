#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

#include "chips/common/Buck32Page.h"
#include "chips/common/ChipApplet.h"
#include "chips/common/ChipTable.h"
#include "chips/common/Map32Applet.h"

// The tables the 32-bit map buck chips share, made from what sets one family
// apart: its chip name, the suffix of its item names, its channel count and
// the board outputs feeding its LEDCTRL inputs. Channel n is configured at
// map addresses 4n - 3 (current), 4n - 2 (frequency) and 4n - 1 (dimming),
// reports its LED and input voltage at 7n + 28 and is enabled by bit n - 1
// of address 13. Pure data, no widgets.
namespace Buck32Tables {

struct Family
{
    QString chip;          // "KXL40574": log lines
    QString suffix;        // "L574": item names ("SPI_MAPL574", "FREQ1L574")
    QList<quint8> outputs; // board output of channel n at index n - 1; one entry a channel
    QStringList readFlags; // the read reply's flags from bit 25 up to SPIERR
    // The average-current and range codes a switched-off channel gets on resume.
    uint resumeCurrentCode = 40;
    uint resumeRangeCode = 0;

    int channels() const { return int(outputs.size()); }
};

// The address that enables the channels.
constexpr quint32 EnableAddress = 13;
// The first address of the map's status block: from it up the chip alone
// writes the map (its status, flags, states, monitor codes, durations, DAC
// codes, the EEPROM data read and the revision).
constexpr quint32 FirstStatusAddress = 32;

// Whether the chip alone writes the map address: a read-only address of the
// map's status block.
constexpr bool isReadOnlyAddress(quint32 address) { return address >= FirstStatusAddress && address < 64; }
// Whether a field of the map at the address is one the chip alone fills and
// nobody gives: every field of a read-only address, whatever its width (a
// flag, a state, a count, a monitor code, a duration, the revision, the data
// read), its reserved ("NA...") fields as well: whatever they carry comes
// from the chip.
bool isReportField(quint32 address, const ChipTable::RowField &field);
// The report fields of a map, as items of the map register
// ("SPI_MAPL589[TW]"), from the row of each address (the register-row
// notation of ChipTable::rowFields).
QStringList reportFieldsOfMap(const QString &mapName, const std::function<QString(quint32 address)> &rowAt);

// "@" descriptions of the frame registers: the request, the reply to a
// write, the reply to a read (its flags from bit 25 up to SPIERR in bit 31)
// and the reply-check input.
QString requestDescription(const QString &suffix);
QString writeReplyDescription(const QString &suffix);
QString readReplyDescription(const QString &suffix, const QStringList &flags);
QString crcExtDescription(const QString &suffix);

// A map of 64 addresses of 21 data bits from one row per address (fields
// from data bit 0 upward, "NAME[high:0];NAME;"): every field with its
// address in "ADD", and "DATA" 0 for reserved ("NA...") fields, 1 otherwise.
// A field starts at startValue(field name), or at 0 without it.
QString mapDescription(const QString &name, const char *const rows[64],
                       const std::function<int(const QString &)> &startValue = {});

// The model: the request, the two replies, the map "SPI_MAP<suffix>" of
// the rows (its fields starting at startValue, as in mapDescription) and the
// reply-check input, then the variables.
ChipTable chipTable(const Family &family, const char *const rows[64],
                    const std::function<int(const QString &)> &startValue = {});

// The variables: frequency, duty, static level and PWM of each LEDCTRL
// input, the mode value and the mode switch's position, the average
// current and the LED voltage, each group channel by channel.
QStringList variableDescriptions(const Family &family);
// The board outputs feeding the LEDCTRL inputs; channel n's set-up item is
// "PWM<n-1>".
QList<ChipApplet::OutputChannel> outputChannels(const Family &family);
// What switched-off channels get on resume: the family's average-current
// and range codes, frequency code 20, dimming duty 255, enabled; the enables
// are written last when any channel is on.
Map32Applet::DefaultSetup defaultSetup(const Family &family);
// The LEDCTRL mode fields and the mode variables that follow them.
QList<QPair<QString, QString>> modeMirrors(const Family &family);
// The buck page's channels.
Buck32Page::Layout buckLayout(const Family &family);

// The booster the KXL40561 and the KXL40589 share (suffix: that of their
// item names, chip: their log lines).
// Its sync clock on board output 0: PWM only, left running after set-up.
ChipApplet::OutputChannel boosterSync(const QString &chip, const QString &suffix);
// What switched-off booster phases get on resume: each phase its limit,
// slope and divider (at map address 13 + n); with both phases off the
// clock source, its frequency, the gain, the set point and the soft start
// (addresses 17 and 18). No enable is written.
QList<Map32Applet::DefaultGroup> boosterDefaults(const QString &suffix);

} // namespace Buck32Tables
