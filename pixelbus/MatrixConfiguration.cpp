/*
 * Reads a matrix configuration text into a layout and checks it. read works on a copy of the
 * starting layout: header lines set the shape, the lines after them fill the switch map row by
 * row, and what the file does not mention stays as it was. The finished copy is then checked for
 * shape, for the number of switches and for their numbering. The layout is handed back after the
 * last check; a failure returns a refusal and a message instead.
 */
#include "pixelbus/MatrixConfiguration.h"

#include <QRegularExpression>
#include <QStringList>

// Collects the switch numbers row by row, left to right, leaving out empty cells: a row 3, 0, 1
// adds 3 and 1. The limits keep the indexes inside the map even if the stored shape is larger.
QVector<int> MatrixLayout::switchOrder() const
{
    QVector<int> order;
    for (int r = 0; r < qMin(int(numberOfRows), MaxRows); ++r) {
        for (int c = 0; c < qMin(int(numberOfCols), MaxCols); ++c) {
            if (pixelMap[r][c] != 0)
                order.append(pixelMap[r][c]);
        }
    }
    return order;
}

// A row without switches still gets its entry, 0, so the index stays the row number and the counts
// add up to the size of switchOrder.
QVector<int> MatrixLayout::switchesPerRow() const
{
    QVector<int> counts;
    for (int r = 0; r < qMin(int(numberOfRows), MaxRows); ++r) {
        int count = 0;
        for (int c = 0; c < qMin(int(numberOfCols), MaxCols); ++c)
            count += pixelMap[r][c] != 0 ? 1 : 0;
        counts.append(count);
    }
    return counts;
}

namespace MatrixConfiguration {

namespace {

// The order must match the header array in read, which is indexed with the position found here.
const char *const Keys[] = { "NumberOfDevices", "PixelsPerDevice", "NumberOfRows", "NumberOfCols" };

// A whole decimal number, read whole; none for anything else.
std::optional<uint> wholeNumber(const QString &field)
{
    // toUInt alone would take a sign, as in "+5". The pattern lets digits through, and \z also
    // refuses a line end after them.
    static const QRegularExpression digits(QStringLiteral("\\A\\d+\\z"));
    if (!digits.match(field).hasMatch())
        return std::nullopt;
    bool ok = false;
    const uint value = field.toUInt(&ok, 10);
    // A number too large for uint, such as 4294967296, matches the pattern but fails here.
    return ok ? std::optional<uint>(value) : std::nullopt;
}

Result refuse(Refusal refusal, const QString &message)
{
    Result result;
    result.refusal = refusal;
    result.message = message;
    return result;
}

QString atLine(const QString &fileName, int line, const QString &what)
{
    return QStringLiteral("%1, line %2: %3").arg(fileName).arg(line).arg(what);
}

} // namespace

QString shapeMessage()
{
    return QStringLiteral("Please check the configuration.\n The Number of devices must be 1 or 2,\n"
                          " number of cols must be less than 25,\n number of rows must be less than 5.");
}

QString tooManySwitchesMessage()
{
    return QStringLiteral("Number of activ SW is bigger than possible pixels in total!");
}

Result read(const QString &text, const QString &fileName, const MatrixLayout &start)
{
    MatrixLayout layout = start;
    // Header values whole, so that one out of range fails the check below.
    uint header[4] = { start.numberOfDevices, start.pixelsPerDevice, start.numberOfRows,
                       start.numberOfCols };
    // The file line that wrote each cell; 0 for a cell kept from start.
    std::array<std::array<int, MatrixLayout::MaxCols>, MatrixLayout::MaxRows> cellLine {};

    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line end leaves an empty last piece. An empty line after the headers counts as a map
    // row, so it is removed first.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    int counted = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNumber = i + 1;
        // simplified turns tabs and a carriage return into plain spaces or nothing, so files with
        // Windows line ends read the same.
        const QStringList fields = lines.at(i).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        int key = -1;
        // The size test keeps map rows of other widths out of the key search. The value is taken
        // from the second field, so a line with the key there is refused as no number.
        if (fields.size() == 2) {
            for (int k = 0; k < 4 && key < 0; ++k) {
                if (fields.contains(QLatin1String(Keys[k])))
                    key = k;
            }
        }
        if (key >= 0) {
            const std::optional<uint> value = wholeNumber(fields.at(1));
            if (!value) {
                return refuse(Refusal::Content,
                              atLine(fileName, lineNumber,
                                     QStringLiteral("%1 is not a whole number").arg(QLatin1String(Keys[key]))));
            }
            header[key] = *value;
            // One counter serves two phases: it counts header lines up to 4 and map rows after
            // that, which is why the first row is counted - 4 = 0.
            ++counted;
            continue;
        }
        // Lines before the fourth header line, or with more fields than there are columns, are
        // passed over without using up a row.
        if (counted < 4 || uint(fields.size()) > header[3])
            continue;
        const int row = counted - 4;
        ++counted;
        if (row >= MatrixLayout::MaxRows)
            continue;
        // A line with fewer fields than columns still takes its row; the remaining cells keep
        // their numbers from start.
        for (int c = 0; c < qMin(int(fields.size()), MatrixLayout::MaxCols); ++c) {
            const std::optional<uint> value = wholeNumber(fields.at(c));
            if (!value) {
                return refuse(Refusal::Content,
                              atLine(fileName, lineNumber,
                                     QStringLiteral("the switch number \"%1\" is not a whole number")
                                         .arg(fields.at(c))));
            }
            if (*value > uint(MatrixLayout::MaxSwitches)) {
                return refuse(Refusal::Content,
                              atLine(fileName, lineNumber,
                                     QStringLiteral("switch %1 is above %2").arg(*value).arg(MatrixLayout::MaxSwitches)));
            }
            layout.pixelMap[row][c] = quint8(*value);
            cellLine[row][c] = lineNumber;
        }
    }

    // Without a header line the file is no configuration (an empty file, a
    // scenario file): nothing of it may replace the layout.
    if (counted == 0) {
        return refuse(Refusal::Content,
                      QStringLiteral("%1: no configuration in the file (no NumberOfDevices, PixelsPerDevice, "
                                     "NumberOfRows or NumberOfCols line)")
                          .arg(fileName));
    }
    const uint devices = header[0], pixels = header[1], rows = header[2], cols = header[3];
    // Tested on the full values before they are narrowed: 258 rows would become 2 as a quint8 and
    // pass.
    if (devices < 1 || devices > 2 || rows < 1 || rows > uint(MatrixLayout::MaxRows) || cols < 1
        || cols > uint(MatrixLayout::MaxCols))
        return refuse(Refusal::Shape, shapeMessage());
    layout.numberOfDevices = quint8(devices);
    layout.numberOfRows = quint8(rows);
    layout.numberOfCols = quint8(cols);
    if (pixels > 255u)
        return refuse(Refusal::Shape, shapeMessage());
    layout.pixelsPerDevice = quint8(pixels);

    // Needs the new row and column counts in layout, since switchOrder reads them. The product
    // below is at most 2 * 255 = 510.
    const QVector<int> order = layout.switchOrder();
    if (uint(order.size()) > devices * pixels)
        return refuse(Refusal::TooManySwitches, tooManySwitchesMessage());

    // Switches 1 to n, each once: a number above n or a repeat names the
    // cell's line (a cell the file did not write names its row and column).
    const int n = int(order.size());
    // One place more than n, so that a switch number is its own index and place 0 stays unused.
    QVector<bool> seen(n + 1, false);
    for (int r = 0; r < int(rows); ++r) {
        for (int c = 0; c < int(cols); ++c) {
            const int number = layout.pixelMap[r][c];
            if (number == 0)
                continue;
            QString problem;
            // This test must come before the lookup in seen, which ends at n. With the map 1, 2, 4
            // there are 3 switches, and 4 is refused. As n numbers from 1 to n without a repeat
            // use each one once, no separate search for gaps is needed.
            if (number > n)
                problem = QStringLiteral("switch %1 is above the %2 switches of the map").arg(number).arg(n);
            else if (seen[number])
                problem = QStringLiteral("switch %1 appears twice").arg(number);
            if (!problem.isEmpty()) {
                const QString where = cellLine[r][c] > 0
                    ? atLine(fileName, cellLine[r][c], problem)
                    : QStringLiteral("%1, row %2 column %3 (kept from before): %4")
                          .arg(fileName).arg(r + 1).arg(c + 1).arg(problem);
                return refuse(Refusal::Content, where);
            }
            seen[number] = true;
        }
    }

    Result result;
    result.layout = layout;
    return result;
}

} // namespace MatrixConfiguration
