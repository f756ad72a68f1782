#pragma once

#include <QString>
#include <QVector>

#include <array>
#include <optional>

// The layout of the LED matrix as a configuration file gives it: how many
// devices sit on the bus, how many switches each drives, and the switch
// number of every cell of up to 4 rows of 24 columns (0: no switch).
struct MatrixLayout
{
    static constexpr int MaxRows = 4;
    static constexpr int MaxCols = 24;
    // The duty-cycle register holds switches 1 to 35.
    static constexpr int MaxSwitches = 35;

    quint8 numberOfDevices = 0;
    quint8 pixelsPerDevice = 0;
    quint8 numberOfRows = 0;
    quint8 numberOfCols = 0;
    std::array<std::array<quint8, MaxCols>, MaxRows> pixelMap {};

    // The switch numbers of the cells within numberOfRows x numberOfCols,
    // row by row, empty cells skipped.
    QVector<int> switchOrder() const;
    // The number of switches of each row, numberOfRows entries.
    QVector<int> switchesPerRow() const;
};

// Reading a configuration file, all or nothing.
//
// Format: one line each "NumberOfDevices n", "PixelsPerDevice n",
// "NumberOfRows n", "NumberOfCols n" (blanks normalised, any order), then one
// map line per row with the switch number of each column. A two-field line
// holding a key is a header line; once four lines are counted, every other
// line with at most numberOfCols fields is the next map line (an empty line
// takes a row index and writes nothing); other lines are skipped. Cells the
// file does not write keep the values of the layout the reading starts from.
//
// Refused: a text without any header line (no configuration at all); a
// header or map value that is not a whole number; a device count
// outside 1-2, rows outside 1-4, columns outside 1-24; more switches than the
// devices have pixels; switches that are not 1 to n, each once, or more than
// 35. Map rows from index 4 on and fields past the 24th are dropped.
namespace MatrixConfiguration {

enum class Refusal {
    None,
    Shape,            // device, row or column count out of range
    TooManySwitches,  // more switches than devices x pixels
    Content,          // a value or a switch number that does not fit, with its line
};

struct Result
{
    std::optional<MatrixLayout> layout;
    Refusal refusal = Refusal::None;
    // For a refusal: the operator's text; Content names the file and line.
    QString message;
};

// The texts of the two shape refusals, as the operator sees them.
QString shapeMessage();
QString tooManySwitchesMessage();

// Reads text (the contents of fileName) over a copy of start.
Result read(const QString &text, const QString &fileName, const MatrixLayout &start);

} // namespace MatrixConfiguration
