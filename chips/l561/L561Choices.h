#pragma once

#include <QStringList>

#include <vector>

class QWidget;

// The KXL40561's booster choice tables and the combo boxes they fill. An
// entry's position in its box is the field code, so the boxes carry no item
// data; an entry reads code, ". ", value and unit ("1. 75 mV/us"). The
// watchdog boxes are the buck controllers' (BuckChoices).
namespace L561Choices {

extern const std::vector<int> slopeCtrlList;      // mV/us, codes 0..7
extern const std::vector<QString> sourceModeList; // BST_SRC, codes 0..3
extern const std::vector<int> minOffTimeList;     // ns, codes 0..7
extern const std::vector<int> minOnTimeList;      // ns, codes 0..3
extern const std::vector<int> otaGainList;        // uS, codes 0..3
extern const std::vector<float> vdrvUvList;       // V, codes 0..7
extern const std::vector<float> sourceFreqList;   // kHz, codes 0..31
extern const std::vector<float> ovShutdownList;   // V, codes 0..7
extern const std::vector<int> softStartList;      // us, codes 1..7 (0: off)
extern const std::vector<float> compDivList;      // codes 0..7
extern const std::vector<QString> fbFailMaskList; // codes 0..7

// The entries of a box by its object name, code 0 first; empty for a box
// these tables do not fill.
QStringList entries(const QString &objectName);

// The boxes these tables fill, in filling order.
QStringList boxNames();

// Appends the entries to every box of boxNames() and the watchdog boxes
// found under form (missing boxes are skipped) without raising their change
// signals. Returns the names of the boxes filled.
QStringList fill(QWidget *form);

} // namespace L561Choices
