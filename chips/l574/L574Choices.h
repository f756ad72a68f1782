#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

// The KXL40574's choice tables and the combo boxes they fill. An entry's
// position in its box is the field code, so the boxes carry no item data;
// an entry reads code, ". ", value and unit ("1. 180 kHz").
namespace L574Choices {

// Switching frequencies in kHz of codes 1 to 63 (code 0: regulation off).
extern const std::vector<int> freqListL574;
extern const std::vector<int> dimShiftListL574;      // degrees, codes 0..3
extern const std::vector<float> freqRspListL574;     // ms, codes 0..3
extern const std::vector<int> freqRateListL574;      // steps, codes 0..3
extern const std::vector<QString> shortLedMaskListL574;
extern const std::vector<QString> ledctrlModeListL574; // codes 0..2
extern const std::vector<int> rcvrListL574;          // ms, codes 1..3
extern const std::vector<int> dimFadeListL574;       // us, codes 1..7
extern const std::vector<int> dimFreqListL574;       // Hz, codes 0..3
extern const std::vector<QString> regStatusListL574;
extern const std::vector<QString> wdgEnaListL574;
extern const std::vector<QString> wdgCfgListL574;
extern const std::vector<QString> irngListL574;      // codes 0, 1

// What a box lists: one kind per field family (fade in and fade out share
// their table but not their code-0 text).
enum class Kind {
    Freq, DimShift, FreqRsp, FreqRate, ShortLedMask, LedctrlMode, Rcvr, FadeIn, FadeOut, DimFreq,
    RegStatus, WdgEna, WdgCfg, Irng
};

struct ChoiceBox
{
    const char *objectName;
    Kind kind;
};

// The 42 boxes, in filling order.
const QList<ChoiceBox> &boxes();

// The entries of a kind, code 0 first.
QStringList entries(Kind kind);

// Frequency in kHz of a frequency code; 0 for code 0 or a code out of range.
int frequencyOfCode(int code);

// Appends the entries to every box of the list found under form (by object
// name; missing boxes are skipped) without raising their change signals.
// Returns the names of the boxes filled.
QStringList fill(QWidget *form);

} // namespace L574Choices
