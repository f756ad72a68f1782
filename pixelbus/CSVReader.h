#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// One animation read from a CSV step file: description, step delay, device
// count, device addresses and the step rows.
//
// File: Latin-1 text, comma-separated, no quoting. Line 1 and line 6 are not
// read; lines 2 to 5 carry "DESCRIPTION", "DELAY", "DEVICES" and
// "ADDRESSES" in their first field with the value(s) after it; the steps run
// from line 7 to the line before the "END" line. A header line without its
// keyword leaves its member as it was; numbers that do not parse read as 0
// and are kept in 8 bits. Line ends stay part of the last field of a line.
//
// GUI thread only.
class CSVReader : public QObject
{
    Q_OBJECT

public:
    explicit CSVReader(QObject *parent = nullptr);

    // Reads the file at path. False, with nothing changed, when it cannot be
    // opened; the content itself is never refused.
    bool readFile(const QString &path);

    // Replaces the address of the device at index; nothing outside the list.
    void setHeaderField(int index, const QString &text);
    void appendRow(const QStringList &row);
    // Replaces the row at index; nothing outside the list.
    void setRow(const QStringList &row, int index);

    QString description;
    quint8 delay = 0;
    quint8 devices = 0;
    QStringList addresses;
    QList<QStringList> rows;
    QString fileName;
};
