#pragma once

#include "chips/common/ChoiceLists.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

// The choice tables of the 32-bit buck controllers (KXL40574 and kin) and
// the combo boxes they fill, for a form of one to three channels. An entry's
// position in its box is the field code, so the boxes carry no item data;
// an entry reads code, ". ", value and unit ("1. 180 kHz").
namespace BuckChoices {

// Switching frequencies in kHz of codes 1 to 63 (code 0: regulation off).
extern const std::vector<int> freqList;
extern const std::vector<int> dimShiftList;      // degrees, codes 0..3
extern const std::vector<float> freqRspList;     // ms, codes 0..3
extern const std::vector<int> freqRateList;      // steps, codes 0..3
extern const std::vector<QString> shortLedMaskList;
extern const std::vector<QString> ledctrlModeList; // codes 0..2
extern const std::vector<int> rcvrList;          // ms, codes 1..3
extern const std::vector<int> dimFadeList;       // us, codes 1..7
extern const std::vector<int> dimFreqList;       // Hz, codes 0..3
extern const std::vector<QString> regStatusList;
extern const std::vector<QString> wdgEnaList;
extern const std::vector<QString> wdgCfgList;
extern const std::vector<QString> irngList;      // codes 0, 1

// What a box lists: one kind per field family (fade in and fade out share
// their table but not their code-0 text).
enum class Kind {
    Freq, DimShift, FreqRsp, FreqRate, ShortLedMask, LedctrlMode, Rcvr, FadeIn, FadeOut, DimFreq,
    RegStatus, WdgEna, WdgCfg, Irng
};

using ChoiceBox = ChoiceLists::ChoiceBox<Kind>;

// The boxes of a form with this many channels, in filling order: per kind
// the channels' boxes, then the chip-wide ones (42 for three channels).
QList<ChoiceBox> boxes(int channels);

// The entries of a kind, code 0 first.
QStringList entries(Kind kind);

// Frequency in kHz of a frequency code; 0 for code 0 or a code out of range.
int frequencyOfCode(int code);

// Appends the entries to every box of the list found under form (by object
// name; missing boxes are skipped) without raising their change signals.
// Returns the names of the boxes filled.
// Boxes named in skip are left to their family.
QStringList fill(QWidget *form, int channels, const QStringList &skip = {});

} // namespace BuckChoices
