/*
 * Turns fixed lists of register settings into the numbered texts of a form's combo boxes. The
 * lists are formatted once into a table of box names and entries, and the lookups and the fill all
 * read that table, so they agree on names and order. An entry's index is its field code, so
 * inserting, removing or reordering a list value shifts the code of each entry after it.
 */
#include "chips/l561/L561Choices.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QWidget>

#include "chips/common/BuckChoices.h"

namespace L561Choices {

const std::vector<int> slopeCtrlList = { 0, 75, 150, 220, 360, 500, 790, 1210 };
const std::vector<QString> sourceModeList = { QStringLiteral("Off"), QStringLiteral("Internal"),
                                              QStringLiteral("External"), QStringLiteral("Auto") };
const std::vector<int> minOffTimeList = { 50, 100, 150, 200, 300, 400, 600, 800 };
const std::vector<int> minOnTimeList = { 100, 150, 200, 300 };
const std::vector<int> otaGainList = { 0, 15, 30, 60 };
const std::vector<float> vdrvUvList = { 0.0f, 2.6f, 2.9f, 3.2f, 3.5f, 3.8f, 4.1f, 4.4f };
// Shown with two decimals: code 1 reads "1. 140.35 kHz", code 31 "31. 4000.00 kHz".
const std::vector<float> sourceFreqList = {
    125.0f,   140.35f,  160.0f,   175.82f,  200.0f,   222.22f,  250.0f,   275.86f,
    301.89f,  333.33f,  380.95f,  444.44f,  500.0f,   551.72f,  592.59f,  666.67f,
    727.27f,  800.0f,   888.89f,  1000.0f,  1066.67f, 1142.86f, 1230.77f, 1333.33f,
    1454.55f, 1600.0f,  1777.78f, 2000.0f,  2285.71f, 2666.67f, 3200.0f,  4000.0f,
};
const std::vector<float> ovShutdownList = { 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 4.0f, 5.0f, 6.0f };
// Unlike the other lists, this one starts at code 1: index k holds the time of code k + 1, and
// code 0 has no element here.
const std::vector<int> softStartList = { 12, 20, 28, 36, 44, 52, 60 };
const std::vector<float> compDivList = { 2.0f, 2.8f, 4.0f, 5.7f, 8.0f, 11.3f, 16.0f, 22.6f };
const std::vector<QString> fbFailMaskList = {
    QStringLiteral("Never Mask"),           QStringLiteral("4 BST SYNC periods"),
    QStringLiteral("16 BST SYNC periods"),  QStringLiteral("64 BST SYNC periods"),
    QStringLiteral("256 BST SYNC periods"), QStringLiteral("1024 BST SYNC periods"),
    QStringLiteral("4096 BST SYNC periods"), QStringLiteral("Always mask"),
};

namespace {

QString entry(int code, const QString &value)
{
    return QString::number(code) + QStringLiteral(". ") + value;
}

QStringList numbered(const std::vector<int> &values, const char *unit)
{
    QStringList out;
    for (size_t k = 0; k < values.size(); ++k)
        out << entry(int(k), QString::number(values[k]) + QLatin1String(unit));
    return out;
}

// Fixed notation keeps trailing zeros, so 2.0f with one decimal reads "2.0", and it hides the
// float's rounding error after widening to double.
QStringList numbered(const std::vector<float> &values, int decimals, const char *unit)
{
    QStringList out;
    for (size_t k = 0; k < values.size(); ++k)
        out << entry(int(k), QString::number(values[k], 'f', decimals) + QLatin1String(unit));
    return out;
}

QStringList numbered(const std::vector<QString> &texts)
{
    QStringList out;
    for (size_t k = 0; k < texts.size(); ++k)
        out << entry(int(k), texts[k]);
    return out;
}

// Puts the off entry in front and shifts the times up by one: index 0 (12) becomes "1. 12 us",
// index 6 (60) becomes "7. 60 us".
QStringList softStart()
{
    QStringList out { QStringLiteral("0. Soft-start OFF") };
    for (size_t k = 0; k < softStartList.size(); ++k)
        out << entry(int(k) + 1, QString::number(softStartList[k]) + QStringLiteral(" us"));
    return out;
}

// Box names and their entries, in filling order.
const QList<QPair<QString, QStringList>> &table()
{
    // Built on the first call and kept, so the returned reference stays valid. The lists above are
    // set up at program start; a call from another source file's static initializer could run
    // before that and keep empty entries for good.
    static const QList<QPair<QString, QStringList>> boxes = [] {
        const QStringList slope = numbered(slopeCtrlList, " mV/us");
        const QStringList frequency = numbered(sourceFreqList, 2, " kHz");
        const QStringList soft = softStart();
        const QStringList divider = numbered(compDivList, 1, "");
        return QList<QPair<QString, QStringList>> {
            { QStringLiteral("cmBST1_SLP_CTRL"), slope },
            { QStringLiteral("cmBST2_SLP_CTRL"), slope },
            { QStringLiteral("cmBST_SRC"), numbered(sourceModeList) },
            { QStringLiteral("cmBST_MIN_TOFF"), numbered(minOffTimeList, " ns") },
            { QStringLiteral("cmBST_MIN_TON"), numbered(minOnTimeList, " ns") },
            { QStringLiteral("cmBST_OTA_GAIN"), numbered(otaGainList, " uS") },
            { QStringLiteral("cmVDRV_UV_THR"), numbered(vdrvUvList, 1, " V") },
            { QStringLiteral("cmBST_OV_SD"), numbered(ovShutdownList, 1, " V") },
            { QStringLiteral("cmBST_SRC_FREQ"), frequency },
            { QStringLiteral("cmBSTSRCFREQ"), frequency },
            { QStringLiteral("cmBST_SOFTSTART"), soft },
            { QStringLiteral("cmBSTSOFTSTART"), soft },
            { QStringLiteral("cmBST1_COMP_DIV"), divider },
            { QStringLiteral("cmBST2_COMP_DIV"), divider },
            { QStringLiteral("cmBST_FBFAIL_MASK"), numbered(fbFailMaskList) },
        };
    }();
    return boxes;
}

} // namespace

// The name must match exactly, case included. The watchdog boxes are not in the table, so their
// names give an empty list too.
QStringList entries(const QString &objectName)
{
    for (const auto &box : table()) {
        if (box.first == objectName)
            return box.second;
    }
    return {};
}

QStringList boxNames()
{
    QStringList names;
    for (const auto &box : table())
        names << box.first;
    return names;
}

// Call it once per form: entries are appended, so a second call would put code 0 of an eight-entry
// box at index 8 again. A null form gives an empty list.
QStringList fill(QWidget *form)
{
    QStringList filled;
    if (!form)
        return filled;
    for (const auto &box : table()) {
        auto *combo = form->findChild<QComboBox *>(box.first);
        if (!combo)
            continue;
        // Filling is set-up, not an edit: no handler may see it.
        const QSignalBlocker quiet(combo);
        // Adding to an empty box makes its first entry current, which would raise a change signal
        // without the blocker.
        combo->addItems(box.second);
        filled << box.first;
    }
    // The watchdog boxes come last and are reported here, though boxNames() leaves them out.
    return filled + BuckChoices::fill(form, 0);
}

} // namespace L561Choices
