#pragma once

#include "chips/common/ChoiceLists.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

// The choice tables of the booster of the 32-bit map chips (the KXL40561,
// the booster half of the KXL40589 and kin) and the combo boxes they fill,
// beside the buck tables of BuckChoices. Where the chips share a field they
// share its list; a box that only one chip has (the voltage-mode LEDCTRL
// boxes of the booster-buck, the feedback-fail mask of the booster alone)
// is filled where the family's form has it. As there, an entry's position in its box
// is the field code and an entry reads code, ". ", value and unit
// ("1. 75 mV/us"); the soft-start list starts with its "off" item.
namespace BoostChoices {

extern const std::vector<int> slopeList;           // mV/us, BSTn_SLP_CTRL codes 0..7
extern const std::vector<QString> sourceList;      // BST_SRC codes 0..3
extern const std::vector<int> minOffTimeList;      // ns, BST_MIN_TOFF codes 0..7
extern const std::vector<int> minOnTimeList;       // ns, BST_MIN_TON codes 0..3
extern const std::vector<int> otaGainList;         // uS, BST_OTA_GAIN codes 0..3
extern const std::vector<float> driveUvList;       // V, VDRV_UV_THR codes 0..7
extern const std::vector<float> sourceFreqList;    // kHz, BST_SRC_FREQ codes 0..31
extern const std::vector<float> overVoltageList;   // V, BST_OV_SD codes 0..7
extern const std::vector<int> softStartList;       // us, BST_SOFTSTART codes 1..7
extern const std::vector<float> compDivList;       // BSTn_COMP_DIV codes 0..7, no unit
extern const std::vector<QString> fbFailMaskList; // BST_FBFAIL_MASK codes 0..7
// The LEDCTRL modes of a buck channel that also has a voltage mode (code 2).
extern const std::vector<QString> ledctrlModeList; // codes 0..3

enum class Kind { Slope, Source, MinOffTime, MinOnTime, OtaGain, DriveUv, SourceFreq, OverVoltage, SoftStart, CompDiv,
                  FbFailMask, LedctrlMode };

using ChoiceBox = ChoiceLists::ChoiceBox<Kind>;

// The boxes of the booster and of the two buck channels' voltage-mode
// LEDCTRL modes, in filling order.
QList<ChoiceBox> boxes();

// The entries of a kind, code 0 first.
QStringList entries(Kind kind);

// The value behind a code, or NaN for a code without an entry (out of the
// table, or a soft-start code 0).
double slope(int code);
double sourceFrequency(int code);
double compDivider(int code);

// Appends the entries to every box of the list found under form (by object
// name; missing boxes are skipped) without raising their change signals.
// Returns the names of the boxes filled.
QStringList fill(QWidget *form);

} // namespace BoostChoices
