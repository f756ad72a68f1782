#include "pixelbus/CSVReader.h"

#include "applet/AppletLog.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

// Header lines, counted from 0.
constexpr int DescriptionLine = 1;
constexpr int DelayLine = 2;
constexpr int DevicesLine = 3;
constexpr int AddressesLine = 4;
constexpr int FirstStepLine = 6;
// The last two lines read are never steps: the END line and the line after it.
constexpr int TrailingLines = 2;

// Latin-1 text of one line as read, its line end included; a zero byte ends it.
QStringList splitLine(const QByteArray &bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero)).split(QLatin1Char(','));
}

bool hasKeyword(const QStringList &line, QLatin1String keyword)
{
    return line.first().contains(keyword);
}

// The value field of a header line, or nullptr when the line is missing, its
// first field lacks the keyword or it has no field after that.
const QString *headerValue(const QList<QStringList> &lines, int index, QLatin1String keyword)
{
    if (index >= lines.size())
        return nullptr;
    const QStringList &line = lines.at(index);
    return line.size() >= 2 && hasKeyword(line, keyword) ? &line.at(1) : nullptr;
}

// A whole decimal number (white space around it ignored) held to first..last;
// none for anything else.
std::optional<int> boundedValue(const QString &field, int first, int last)
{
    static const QRegularExpression whole(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    const QString text = field.trimmed();
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok)
        return text.startsWith(QLatin1Char('-')) ? first : last;
    return int(std::clamp<qlonglong>(value, first, last));
}

} // namespace

CSVReader::CSVReader(QObject *parent)
    : QObject(parent)
{
}

bool CSVReader::readFile(const QString &path, QString *refusal)
{
    const auto refuse = [refusal](const QString &why) {
        if (refusal)
            *refusal = why;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcApplet) << file.errorString();
        return refuse(file.errorString());
    }
    const QString tooLarge = QStringLiteral("the file is larger than %1 bytes").arg(MaxFileSize);
    if (!file.isSequential() && file.size() > MaxFileSize)
        return refuse(tooLarge);

    // Reading goes on past the end of the file once when the last line is the
    // END line, so that line is never the last entry; an empty read that is
    // not at the end is a read error and ends the file as well. Past the
    // lines of MaxSteps steps the file is refused without reading further.
    constexpr qsizetype MostLines = FirstStepLine + MaxSteps + TrailingLines;
    QList<QStringList> lines;
    qint64 read = 0;
    for (;;) {
        const QByteArray bytes = file.readLine(MaxFileSize - read + 1);
        read += bytes.size();
        if (read > MaxFileSize)
            return refuse(tooLarge);
        lines.append(splitLine(bytes));
        if (lines.size() > MostLines)
            return refuse(QStringLiteral("more than %1 steps").arg(MaxSteps));
        if (bytes.isEmpty() || (file.atEnd() && !hasKeyword(lines.last(), QLatin1String("END"))))
            break;
    }

    std::optional<int> newDelay, newDevices;
    if (const QString *value = headerValue(lines, DelayLine, QLatin1String("DELAY"))) {
        newDelay = boundedValue(*value, MinDelay, MaxDelay);
        if (!newDelay)
            return refuse(QStringLiteral("DELAY \"%1\" is not a whole number").arg(value->trimmed()));
    }
    if (const QString *value = headerValue(lines, DevicesLine, QLatin1String("DEVICES"))) {
        newDevices = boundedValue(*value, 0, MaxDevices);
        if (!newDevices)
            return refuse(QStringLiteral("DEVICES \"%1\" is not a whole number").arg(value->trimmed()));
    }

    fileName = path;
    if (const QString *value = headerValue(lines, DescriptionLine, QLatin1String("DESCRIPTION")))
        description = value->trimmed();
    if (newDelay)
        delay = quint8(*newDelay);
    if (newDevices)
        devices = quint8(*newDevices);
    if (headerValue(lines, AddressesLine, QLatin1String("ADDRESSES")))
        addresses = lines.at(AddressesLine).mid(1);

    rows.clear();
    for (qsizetype i = FirstStepLine; i < lines.size() - TrailingLines; ++i)
        rows.append(lines.at(i));
    return true;
}

void CSVReader::setHeaderField(int index, const QString &text)
{
    if (index >= 0 && index < addresses.size())
        addresses[index] = text;
}

void CSVReader::appendRow(const QStringList &row)
{
    rows.append(row);
}

void CSVReader::setRow(const QStringList &row, int index)
{
    if (index >= 0 && index < rows.size())
        rows[index] = row;
}
