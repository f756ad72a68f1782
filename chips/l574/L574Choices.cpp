/*
 * Builds the numbered texts of the form's combo boxes from one value table per kind of field and
 * puts them into the boxes. boxes() pairs each box name with a Kind, entries() turns the Kind into
 * its list, and fill() looks the boxes up under a form and adds the lists. The position in a list
 * is the field code, so the order of a table is part of its meaning: inserting, removing or
 * sorting values shifts the codes. Tables that start at code 1 get their code 0 text from
 * entries(). frequencyOfCode() reads the frequency table directly and answers a number.
 */
#include "chips/l574/L574Choices.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QWidget>

namespace L574Choices {

// The 63 values take codes 1 to 63; with code 0 in front the list has 64 entries, as many as a
// 6-bit field has codes, so one more value would have no code to stand for.
const std::vector<int> freqListL574 = {
    180,  188,  196,  205,  214,  223,  233,  244,  254,  265,  277,  289,  302,  316,  331,  345,
    360,  376,  392,  410,  429,  447,  466,  487,  508,  530,  555,  578,  604,  632,  662,  691,
    719,  753,  784,  821,  857,  893,  932,  975,  1016, 1061, 1110, 1157, 1208, 1263, 1324, 1381,
    1438, 1506, 1567, 1641, 1714, 1786, 1864, 1949, 2032, 2122, 2220, 2313, 2415, 2526, 2648,
};
const std::vector<int> dimShiftListL574 = { 0, 120, 180, 240 };
const std::vector<float> freqRspListL574 = { 0.0f, 0.1f, 6.4f, 12.8f };
const std::vector<int> freqRateListL574 = { 1, 2, 4, 8 };
// The periods do not rise with the code: code 0 is five periods, code 1 one and code 2 ten, so the
// texts must not be sorted.
const std::vector<QString> shortLedMaskListL574 = {
    QStringLiteral("First 5 periods"), QStringLiteral("First period"), QStringLiteral("First 10 periods"),
    QStringLiteral("Detection disabled"),
};
const std::vector<QString> ledctrlModeListL574 = {
    QStringLiteral("Standard LEDCTRL"), QStringLiteral("Inverted LEDCTRL"), QStringLiteral("LEDCTRL is ignored"),
};
// The second 65 is no duplicate to remove: codes 2 and 3 share the interval and differ in the
// number of attempts, which entries() adds by index.
const std::vector<int> rcvrListL574 = { 8, 65, 65 };
// Each value is twice the one before, 128 << code: code 1 gives 256 and code 7 gives 16384.
const std::vector<int> dimFadeListL574 = { 256, 512, 1024, 2048, 4096, 8192, 16384 };
const std::vector<int> dimFreqListL574 = { 244, 488, 977, 1953 };
const std::vector<QString> regStatusListL574 = {
    QStringLiteral("Disabled"), QStringLiteral("IRIP failure"), QStringLiteral("IRIP is at target"),
    QStringLiteral("IRIP is settling"),
};
const std::vector<QString> wdgEnaListL574 = {
    QStringLiteral("WDT disabled"), QStringLiteral("WDT enabled after 1st frame"),
    QStringLiteral("WDT enabled after NORMAL"), QStringLiteral("WDT enabled after NORMAL with 258.048 ms timeout"),
};
// (2^k - 1) x 8.192 ms to 2^k x 8.192 ms for k = 2..5.
const std::vector<QString> wdgCfgListL574 = {
    QStringLiteral("24.576 - 32.768 ms"), QStringLiteral("57.344 - 65.536 ms"),
    QStringLiteral("122.880 - 131.072 ms"), QStringLiteral("253.952 - 262.144 ms"),
};
const std::vector<QString> irngListL574 = { QStringLiteral("0 mA - 640 mA"), QStringLiteral("0 mA - 1600 mA") };

namespace {

QString entry(int code, const QString &value)
{
    return QString::number(code) + QStringLiteral(". ") + value;
}

// Entries of a table whose value i stands for code firstCode + i.
template <class T, class Text>
void append(QStringList &out, const std::vector<T> &table, int firstCode, Text text)
{
    // text gets the index i, not the code. For a table that starts at code 1 the two differ by
    // one: index 0 of freqListL574 becomes "1. 180 kHz".
    for (size_t i = 0; i < table.size(); ++i)
        out << entry(firstCode + int(i), text(int(i), table[i]));
}

QString number(int value)
{
    return QString::number(value);
}

} // namespace

// A kind added without a case here would give an empty list, and fill() would still report its
// boxes as filled.
QStringList entries(Kind kind)
{
    QStringList out;
    const auto plain = [](int, const QString &value) { return value; };
    // The returned lambda keeps only the pointer, so suffix must outlive it, as the string
    // literals passed below do.
    const auto unit = [](const char *suffix) {
        return [suffix](int, int value) { return number(value) + QLatin1String(suffix); };
    };
    switch (kind) {
    case Kind::Freq:
        out << QStringLiteral("0. Regulation OFF");
        append(out, freqListL574, 1, unit(" kHz"));
        break;
    case Kind::DimShift:
        // The degree sign is added as a QChar and not through unit(): in a UTF-8 literal it takes
        // two bytes, which QLatin1String would show as two characters.
        append(out, dimShiftListL574, 0, [](int, int value) { return number(value) + QChar(0x00B0); });
        break;
    case Kind::FreqRsp:
        // One fixed decimal keeps the float's rounding error out of the text: 6.4f is slightly
        // more than 6.4 as a double but still prints as "6.4 ms".
        append(out, freqRspListL574, 0,
               [](int, float value) { return QString::number(double(value), 'f', 1) + QStringLiteral(" ms"); });
        break;
    case Kind::FreqRate:
        append(out, freqRateListL574, 0, unit(" step(s)"));
        break;
    case Kind::ShortLedMask:
        append(out, shortLedMaskListL574, 0, plain);
        break;
    case Kind::LedctrlMode:
        append(out, ledctrlModeListL574, 0, plain);
        break;
    case Kind::Rcvr:
        out << QStringLiteral("0. Auto-recovery OFF");
        // Index 0 and 1 are codes 1 and 2, so code 3 is the one with infinite attempts.
        append(out, rcvrListL574, 1, [](int i, int value) {
            return number(value) + (i < 2 ? QStringLiteral(" ms between attempts, max 3 attempts")
                                          : QStringLiteral(" ms between attempts, infinite attempts"));
        });
        break;
    case Kind::FadeIn:
    case Kind::FadeOut:
        out << (kind == Kind::FadeIn ? QStringLiteral("0. Fade in OFF") : QStringLiteral("0. Fade out OFF"));
        append(out, dimFadeListL574, 1, unit(" us"));
        break;
    case Kind::DimFreq:
        append(out, dimFreqListL574, 0, unit(" Hz"));
        break;
    case Kind::RegStatus:
        append(out, regStatusListL574, 0, plain);
        break;
    case Kind::WdgEna:
        append(out, wdgEnaListL574, 0, plain);
        break;
    case Kind::WdgCfg:
        append(out, wdgCfgListL574, 0, plain);
        break;
    case Kind::Irng:
        append(out, irngListL574, 0, plain);
        break;
    }
    return out;
}

const QList<ChoiceBox> &boxes()
{
    // The names must match the form's object names letter for letter, since fill() passes over a
    // name it does not find and that box stays empty.
    static const QList<ChoiceBox> list = {
        { "cmBUCK1_FREQ", Kind::Freq },
        { "cmBUCK2_FREQ", Kind::Freq },
        { "cmBUCK3_FREQ", Kind::Freq },
        { "cmBCK1FREQ", Kind::Freq },
        { "cmBCK2FREQ", Kind::Freq },
        { "cmBCK3FREQ", Kind::Freq },
        { "cmBUCK1_DIM_SHIFT", Kind::DimShift },
        { "cmBUCK2_DIM_SHIFT", Kind::DimShift },
        { "cmBUCK3_DIM_SHIFT", Kind::DimShift },
        { "cmBUCK1_FREQ_RSP", Kind::FreqRsp },
        { "cmBUCK2_FREQ_RSP", Kind::FreqRsp },
        { "cmBUCK3_FREQ_RSP", Kind::FreqRsp },
        { "cmBUCK1_FREQ_RATE", Kind::FreqRate },
        { "cmBUCK2_FREQ_RATE", Kind::FreqRate },
        { "cmBUCK3_FREQ_RATE", Kind::FreqRate },
        { "cmBUCK1_SHORTLED_MASK", Kind::ShortLedMask },
        { "cmBUCK2_SHORTLED_MASK", Kind::ShortLedMask },
        { "cmBUCK3_SHORTLED_MASK", Kind::ShortLedMask },
        { "cmLEDCTRL1_MD", Kind::LedctrlMode },
        { "cmLEDCTRL2_MD", Kind::LedctrlMode },
        { "cmLEDCTRL3_MD", Kind::LedctrlMode },
        { "cmBUCK1_RCVR", Kind::Rcvr },
        { "cmBUCK2_RCVR", Kind::Rcvr },
        { "cmBUCK3_RCVR", Kind::Rcvr },
        { "cmBUCK1_DIM_FADEIN", Kind::FadeIn },
        { "cmBUCK2_DIM_FADEIN", Kind::FadeIn },
        { "cmBUCK3_DIM_FADEIN", Kind::FadeIn },
        { "cmBUCK1_DIM_FADEOUT", Kind::FadeOut },
        { "cmBUCK2_DIM_FADEOUT", Kind::FadeOut },
        { "cmBUCK3_DIM_FADEOUT", Kind::FadeOut },
        { "cmBUCK_DIM_FREQ", Kind::DimFreq },
        { "cmBUCK1_REGSTATUS", Kind::RegStatus },
        { "cmBUCK2_REGSTATUS", Kind::RegStatus },
        { "cmBUCK3_REGSTATUS", Kind::RegStatus },
        { "cmFSO_WDG_ENA", Kind::WdgEna },
        { "cmFSO_WDG_CFG", Kind::WdgCfg },
        { "cmBCK1RANGE", Kind::Irng },
        { "cmBCK2RANGE", Kind::Irng },
        { "cmBCK3RANGE", Kind::Irng },
        { "cmBUCK1_IRNG", Kind::Irng },
        { "cmBUCK2_IRNG", Kind::Irng },
        { "cmBUCK3_IRNG", Kind::Irng },
    };
    return list;
}

int frequencyOfCode(int code)
{
    // The range check comes before the subtraction and the cast, so code 0 or a negative code
    // cannot turn into a huge index. Code 1 answers 180, code 63 answers 2648 and code 64 answers
    // 0.
    if (code < 1 || code > int(freqListL574.size()))
        return 0;
    return freqListL574[size_t(code - 1)];
}

// Expects boxes that are still empty: addItems appends, so a second call on the same form would
// add the entries again, and position 4 of a four-entry box would then hold the text of code 0. A
// null form answers an empty list.
QStringList fill(QWidget *form)
{
    QStringList filled;
    if (!form)
        return filled;
    for (const ChoiceBox &box : boxes()) {
        // The search covers the whole tree below form and matches type as well as name, so a
        // widget of that name that is no QComboBox counts as missing too.
        auto *combo = form->findChild<QComboBox *>(QLatin1String(box.objectName));
        if (!combo)
            continue;
        // Filling is set-up, not an edit: no handler may see it.
        const QSignalBlocker quiet(combo);
        combo->addItems(entries(box.kind));
        filled << QLatin1String(box.objectName);
    }
    return filled;
}

} // namespace L574Choices
