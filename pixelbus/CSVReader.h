#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// One animation read from a CSV step file: description, step delay, device
// count, device addresses and the step rows.
//
// File: Latin-1 text (a zero byte ends its line), comma-separated, no quoting;
// empty fields count. Lines counted from 1: lines 1 and 6 are not read;
// lines 2 to 5 carry "DESCRIPTION", "DELAY", "DEVICES" and "ADDRESSES"
// (case-sensitive, anywhere in the first field) with the value(s) after it;
// the steps are the lines from line 7 up to the line before the "END" line
// (the END line may have a line end and one empty line after it). Without an
// END line the last two lines of the file are not steps. Each step is the
// complete field list of its line.
//
// A header line without its keyword or without a field after it, or a line
// missing from a file shorter than five lines, leaves its member as it was.
// The description is trimmed; the delay and device count are whole decimal
// numbers (white space around them ignored) held to the animation's ranges,
// MinDelay to MaxDelay and 0 to MaxDevices; the addresses are the fields as
// they stand. Line ends are not translated and stay part of the last field
// of a line.
//
// Refused, with nothing changed: a file that cannot be opened, one larger
// than MaxFileSize, one with more than MaxSteps steps (reading stops there),
// and a delay or device count that is not a whole number.
//
// GUI thread only.
class CSVReader : public QObject
{
    Q_OBJECT

public:
    explicit CSVReader(QObject *parent = nullptr);

    static constexpr int MinDelay = 50;
    static constexpr int MaxDelay = 255;
    static constexpr int MaxDevices = 12;
    // The animation's step count is one byte.
    static constexpr int MaxSteps = 255;
    // Far above any file of MaxSteps steps of MaxDevices devices.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    // Reads the file at path and sets fileName to it. Rows are replaced; the
    // header members only where the file has their keyword line. False, with
    // nothing changed and why in *refusal, for a refused file.
    bool readFile(const QString &path, QString *refusal = nullptr);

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
