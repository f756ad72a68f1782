/*
 * Holds the choice tables of the buck forms and turns them into numbered entry texts for their
 * combo boxes. fill takes the box names and kinds from boxes and hands them to ChoiceLists::fill
 * together with entries, which supplies the texts of a kind. Because an entry's position is its
 * field code, the order of a table and the first code given to append have to agree.
 * frequencyOfCode uses the frequency table directly, going from a code to kHz.
 */
#include "chips/common/BuckChoices.h"

#include <QPair>

namespace BuckChoices {

// Index i belongs to code i + 1, so 180 is code 1 and 2648, at index 62, is code 63. Adding or
// removing a value in the middle shifts the code of each one after it.
const std::vector<int> freqList = {
    180,  188,  196,  205,  214,  223,  233,  244,  254,  265,  277,  289,  302,  316,  331,  345,
    360,  376,  392,  410,  429,  447,  466,  487,  508,  530,  555,  578,  604,  632,  662,  691,
    719,  753,  784,  821,  857,  893,  932,  975,  1016, 1061, 1110, 1157, 1208, 1263, 1324, 1381,
    1438, 1506, 1567, 1641, 1714, 1786, 1864, 1949, 2032, 2122, 2220, 2313, 2415, 2526, 2648,
};
const std::vector<int> dimShiftList = { 0, 120, 180, 240 };
const std::vector<float> freqRspList = { 0.0f, 0.1f, 6.4f, 12.8f };
const std::vector<int> freqRateList = { 1, 2, 4, 8 };
// The order is that of the codes, not of the lengths: code 0 is five periods, code 1 a single one.
// Sorting the list would attach texts to the wrong codes.
const std::vector<QString> shortLedMaskList = {
    QStringLiteral("First 5 periods"), QStringLiteral("First period"), QStringLiteral("First 10 periods"),
    QStringLiteral("Detection disabled"),
};
const std::vector<QString> ledctrlModeList = {
    QStringLiteral("Standard LEDCTRL"), QStringLiteral("Inverted LEDCTRL"), QStringLiteral("LEDCTRL is ignored"),
};
// The two 65s are separate codes, 2 and 3, which differ in the number of attempts. Removing the
// duplicate would lose code 3.
const std::vector<int> rcvrList = { 8, 65, 65 };
// Each step doubles the one before, so code n stands for 256 x 2^(n - 1) us: code 7 gives 256 x 64
// = 16384.
const std::vector<int> dimFadeList = { 256, 512, 1024, 2048, 4096, 8192, 16384 };
const std::vector<int> dimFreqList = { 244, 488, 977, 1953 };
const std::vector<QString> regStatusList = {
    QStringLiteral("Disabled"), QStringLiteral("IRIP failure"), QStringLiteral("IRIP is at target"),
    QStringLiteral("IRIP is settling"),
};
const std::vector<QString> wdgEnaList = {
    QStringLiteral("WDT disabled"), QStringLiteral("WDT enabled after 1st frame"),
    QStringLiteral("WDT enabled after NORMAL"), QStringLiteral("WDT enabled after NORMAL with 258.048 ms timeout"),
};
// (2^k - 1) x 8.192 ms to 2^k x 8.192 ms for k = 2..5.
const std::vector<QString> wdgCfgList = {
    QStringLiteral("24.576 - 32.768 ms"), QStringLiteral("57.344 - 65.536 ms"),
    QStringLiteral("122.880 - 131.072 ms"), QStringLiteral("253.952 - 262.144 ms"),
};
const std::vector<QString> irngList = { QStringLiteral("0 mA - 640 mA"), QStringLiteral("0 mA - 1600 mA") };

namespace {

using ChoiceLists::append;
using ChoiceLists::entry;
using ChoiceLists::integer;
using ChoiceLists::plain;

} // namespace

// A kind whose code 0 means off writes that text first and numbers its table from 1; the other
// kinds number theirs from 0.
QStringList entries(Kind kind)
{
    QStringList out;
    switch (kind) {
    case Kind::Freq:
        out << QStringLiteral("0. Regulation OFF");
        append(out, freqList, 1, integer(" kHz"));
        break;
    case Kind::DimShift:
        append(out, dimShiftList, 0, [](int value) { return QString::number(value) + QChar(0x00B0); });
        break;
    case Kind::FreqRsp:
        append(out, freqRspList, 0, ChoiceLists::decimals(1, " ms"));
        break;
    case Kind::FreqRate:
        append(out, freqRateList, 0, integer(" step(s)"));
        break;
    case Kind::ShortLedMask:
        append(out, shortLedMaskList, 0, plain);
        break;
    case Kind::LedctrlMode:
        append(out, ledctrlModeList, 0, plain);
        break;
    case Kind::Rcvr:
        // Built by hand because the wording depends on the code: a formatter given just the value
        // could not tell the two 65s apart. Index 1 becomes code 2 with three attempts, index 2
        // becomes code 3.
        out << QStringLiteral("0. Auto-recovery OFF");
        // The last code retries without end.
        for (size_t i = 0; i < rcvrList.size(); ++i)
            out << entry(int(i) + 1, QString::number(rcvrList[i])
                                         + (i < 2 ? QStringLiteral(" ms between attempts, max 3 attempts")
                                                  : QStringLiteral(" ms between attempts, infinite attempts")));
        break;
    case Kind::FadeIn:
    case Kind::FadeOut:
        out << (kind == Kind::FadeIn ? QStringLiteral("0. Fade in OFF") : QStringLiteral("0. Fade out OFF"));
        append(out, dimFadeList, 1, integer(" us"));
        break;
    case Kind::DimFreq:
        append(out, dimFreqList, 0, integer(" Hz"));
        break;
    case Kind::RegStatus:
        append(out, regStatusList, 0, plain);
        break;
    case Kind::WdgEna:
        append(out, wdgEnaList, 0, plain);
        break;
    case Kind::WdgCfg:
        append(out, wdgCfgList, 0, plain);
        break;
    case Kind::Irng:
        append(out, irngList, 0, plain);
        break;
    }
    return out;
}

// Some kinds appear under two name spellings; both are listed, since names absent from the form
// are skipped. For three channels, 13 numbered patterns give 39 names and 3 chip-wide ones make
// 42.
QList<ChoiceBox> boxes(int channels)
{
    // "%1" stands for the channel number; a name without it is chip-wide.
    static const QList<QPair<const char *, Kind>> patterns = {
        { "cmBUCK%1_FREQ", Kind::Freq },
        { "cmBCK%1FREQ", Kind::Freq },
        { "cmBUCK%1_DIM_SHIFT", Kind::DimShift },
        { "cmBUCK%1_FREQ_RSP", Kind::FreqRsp },
        { "cmBUCK%1_FREQ_RATE", Kind::FreqRate },
        { "cmBUCK%1_SHORTLED_MASK", Kind::ShortLedMask },
        { "cmLEDCTRL%1_MD", Kind::LedctrlMode },
        { "cmBUCK%1_RCVR", Kind::Rcvr },
        { "cmBUCK%1_DIM_FADEIN", Kind::FadeIn },
        { "cmBUCK%1_DIM_FADEOUT", Kind::FadeOut },
        { "cmBUCK_DIM_FREQ", Kind::DimFreq },
        { "cmBUCK%1_REGSTATUS", Kind::RegStatus },
        { "cmFSO_WDG_ENA", Kind::WdgEna },
        { "cmFSO_WDG_CFG", Kind::WdgCfg },
        { "cmBCK%1RANGE", Kind::Irng },
        { "cmBUCK%1_IRNG", Kind::Irng },
    };
    QList<ChoiceBox> list;
    for (const auto &pattern : patterns) {
        const QString name = QLatin1String(pattern.first);
        // A chip-wide name goes in once. Sent through the channel loop it would be listed once per
        // channel, and its box would get its entries several times.
        if (!name.contains(QLatin1String("%1"))) {
            list.append({ name, pattern.second });
            continue;
        }
        for (int n = 1; n <= channels; ++n)
            list.append({ name.arg(n), pattern.second });
    }
    return list;
}

int frequencyOfCode(int code)
{
    // Tested before the subtraction below is used as an index: code 0 would turn into a huge
    // size_t. Code 63 is the last one accepted.
    if (code < 1 || code > int(freqList.size()))
        return 0;
    return freqList[size_t(code - 1)];
}

QStringList fill(QWidget *form, int channels, const QStringList &skip)
{
    return ChoiceLists::fill(form, boxes(channels), entries, skip);
}

} // namespace BuckChoices
