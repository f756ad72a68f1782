#include "pixelbus/CSVReader.h"

#include "applet/AppletLog.h"

#include <QFile>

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

quint8 byteValue(const QString &field)
{
    return quint8(field.trimmed().toUInt(nullptr, 10));
}

} // namespace

CSVReader::CSVReader(QObject *parent)
    : QObject(parent)
{
}

bool CSVReader::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcApplet) << file.errorString();
        return false;
    }
    fileName = path;

    // Reading goes on past the end of the file once when the last line is the
    // END line, so that line is never the last entry; an empty read that is
    // not at the end is a read error and ends the file as well.
    QList<QStringList> lines;
    for (;;) {
        const QByteArray bytes = file.readLine();
        lines.append(splitLine(bytes));
        if (bytes.isEmpty() || (file.atEnd() && !hasKeyword(lines.last(), QLatin1String("END"))))
            break;
    }

    if (const QString *value = headerValue(lines, DescriptionLine, QLatin1String("DESCRIPTION")))
        description = value->trimmed();
    if (const QString *value = headerValue(lines, DelayLine, QLatin1String("DELAY")))
        delay = byteValue(*value);
    if (const QString *value = headerValue(lines, DevicesLine, QLatin1String("DEVICES")))
        devices = byteValue(*value);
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
