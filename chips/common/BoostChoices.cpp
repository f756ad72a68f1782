/*
 * Keeps one table per register field and serves it in two ways: as combo box texts and as numbers.
 * fill() hands the name-to-kind list of boxes() and the function entries() to ChoiceLists::fill(),
 * while slope(), sourceFrequency() and compDivider() read the same tables through at(). A value's
 * position is its field code, so inserting or reordering entries changes what is written to the
 * chip as well as what is shown.
 */
#include "chips/common/BoostChoices.h"

#include <limits>

namespace BoostChoices {

// The steps are uneven, so a code converts only by lookup: code 3 is 220 mV/us.
const std::vector<int> slopeList = { 0, 75, 150, 220, 360, 500, 790, 1210 };
// BoosterPanel relies on this order: it writes the switch position plus 1, so position 0 becomes
// code 1, "Internal", and an unchecked box becomes code 0, "Off".
const std::vector<QString> sourceList = {
    QStringLiteral("Off"), QStringLiteral("Internal"), QStringLiteral("External"), QStringLiteral("Auto"),
};
const std::vector<int> minOffTimeList = { 50, 100, 150, 200, 300, 400, 600, 800 };
const std::vector<int> minOnTimeList = { 100, 150, 200, 300 };
const std::vector<int> otaGainList = { 0, 15, 30, 60 };
const std::vector<float> driveUvList = { 0.0f, 2.6f, 2.9f, 3.2f, 3.5f, 3.8f, 4.1f, 4.4f };
// The figures are rounded to two decimals, so sourceFrequency(9) gives about 333.33, not an exact
// third of 1000.
const std::vector<float> sourceFreqList = {
    125.0f,   140.35f,  160.0f,   175.82f,  200.0f,   222.22f,  250.0f,   275.86f,
    301.89f,  333.33f,  380.95f,  444.44f,  500.0f,   551.72f,  592.59f,  666.67f,
    727.27f,  800.0f,   888.89f,  1000.0f,  1066.67f, 1142.86f, 1230.77f, 1333.33f,
    1454.55f, 1600.0f,  1777.78f, 2000.0f,  2285.71f, 2666.67f, 3200.0f,  4000.0f,
};
const std::vector<float> overVoltageList = { 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 4.0f, 5.0f, 6.0f };
// Starts at code 1, unlike the other tables: code c is at index c - 1, so code 3 is 28 us. Passing
// a code straight to at() would be off by one.
const std::vector<int> softStartList = { 12, 20, 28, 36, 44, 52, 60 };
// Each entry is about 1.41 times the one before, rounded to one decimal.
const std::vector<float> compDivList = { 2.0f, 2.8f, 4.0f, 5.7f, 8.0f, 11.3f, 16.0f, 22.6f };
const std::vector<QString> fbFailMaskList = {
    QStringLiteral("Never Mask"),           QStringLiteral("4 BST SYNC periods"),
    QStringLiteral("16 BST SYNC periods"),  QStringLiteral("64 BST SYNC periods"),
    QStringLiteral("256 BST SYNC periods"), QStringLiteral("1024 BST SYNC periods"),
    QStringLiteral("4096 BST SYNC periods"), QStringLiteral("Always mask"),
};
const std::vector<QString> ledctrlModeList = {
    QStringLiteral("Standard LEDCTRL"), QStringLiteral("Inverted LEDCTRL"), QStringLiteral("Voltage mode"),
    QStringLiteral("LEDCTRL is ignored"),
};

namespace {

using ChoiceLists::append;
using ChoiceLists::decimals;
using ChoiceLists::integer;
using ChoiceLists::plain;

// The code is signed so that a negative one is caught before the cast to size_t. With eight
// entries, code 7 gives the last and code 8 gives NaN; callers must test with std::isnan(), as NaN
// compares unequal even to itself. Float entries keep their single-precision error: 2.8f comes
// back as about 2.79999995.
template <class T>
double at(const std::vector<T> &table, int code)
{
    if (code < 0 || code >= int(table.size()))
        return std::numeric_limits<double>::quiet_NaN();
    return double(table[size_t(code)]);
}

} // namespace

// There is no default case, so a kind without a case here yields an empty list. A new kind needs
// both a case here and a row in boxes().
QStringList entries(Kind kind)
{
    QStringList out;
    switch (kind) {
    case Kind::Slope:
        append(out, slopeList, 0, integer(" mV/us"));
        break;
    case Kind::Source:
        append(out, sourceList, 0, plain);
        break;
    case Kind::MinOffTime:
        append(out, minOffTimeList, 0, integer(" ns"));
        break;
    case Kind::MinOnTime:
        append(out, minOnTimeList, 0, integer(" ns"));
        break;
    case Kind::OtaGain:
        append(out, otaGainList, 0, integer(" uS"));
        break;
    case Kind::DriveUv:
        append(out, driveUvList, 0, decimals(1, " V"));
        break;
    case Kind::SourceFreq:
        append(out, sourceFreqList, 0, decimals(2, " kHz"));
        break;
    case Kind::OverVoltage:
        append(out, overVoltageList, 0, decimals(1, " V"));
        break;
    case Kind::SoftStart:
        // Written by hand because code 0 has no duration. The table then counts from 1, so its
        // first entry reads "1. 12 us".
        out << QStringLiteral("0. Soft-start OFF");
        append(out, softStartList, 1, integer(" us"));
        break;
    case Kind::CompDiv:
        append(out, compDivList, 0, decimals(1, ""));
        break;
    case Kind::FbFailMask:
        append(out, fbFailMaskList, 0, plain);
        break;
    case Kind::LedctrlMode:
        append(out, ledctrlModeList, 0, plain);
        break;
    }
    return out;
}

// The strings must equal the object names in the form. Some kinds are listed under two names, such
// as cmBST_SRC_FREQ and cmBSTSRCFREQ, so both boxes offer the same codes.
QList<ChoiceBox> boxes()
{
    return {
        { QStringLiteral("cmLEDCTRL1_MD"), Kind::LedctrlMode },
        { QStringLiteral("cmLEDCTRL2_MD"), Kind::LedctrlMode },
        { QStringLiteral("cmBST1_SLP_CTRL"), Kind::Slope },
        { QStringLiteral("cmBST2_SLP_CTRL"), Kind::Slope },
        { QStringLiteral("cmBST_SRC"), Kind::Source },
        { QStringLiteral("cmBST_MIN_TOFF"), Kind::MinOffTime },
        { QStringLiteral("cmBST_MIN_TON"), Kind::MinOnTime },
        { QStringLiteral("cmBST_OTA_GAIN"), Kind::OtaGain },
        { QStringLiteral("cmVDRV_UV_THR"), Kind::DriveUv },
        { QStringLiteral("cmBST_OV_SD"), Kind::OverVoltage },
        { QStringLiteral("cmBST_SRC_FREQ"), Kind::SourceFreq },
        { QStringLiteral("cmBSTSRCFREQ"), Kind::SourceFreq },
        { QStringLiteral("cmBST_SOFTSTART"), Kind::SoftStart },
        { QStringLiteral("cmBSTSOFTSTART"), Kind::SoftStart },
        { QStringLiteral("cmBST1_COMP_DIV"), Kind::CompDiv },
        { QStringLiteral("cmBST2_COMP_DIV"), Kind::CompDiv },
        { QStringLiteral("cmBST_FBFAIL_MASK"), Kind::FbFailMask },
    };
}

double slope(int code)
{
    return at(slopeList, code);
}

double sourceFrequency(int code)
{
    return at(sourceFreqList, code);
}

double compDivider(int code)
{
    return at(compDivList, code);
}

QStringList fill(QWidget *form)
{
    // entries goes along as a function, so ChoiceLists needs no knowledge of these kinds.
    return ChoiceLists::fill(form, boxes(), entries);
}

} // namespace BoostChoices
