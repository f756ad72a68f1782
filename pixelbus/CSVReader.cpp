#include "pixelbus/CSVReader.h"

CSVReader::CSVReader(QObject *parent)
    : QObject(parent)
{
}

bool CSVReader::readFile(const QString & /*path*/)
{
    return false;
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
