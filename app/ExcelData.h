#pragma once

#include "app/AutomationObject.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <memory>

// Reads and writes one spreadsheet workbook by remote-controlling Excel
// ("Excel.Application"). Where there is no Excel (Linux), every operation fails.
// Call close() before destroying the object: the destructor neither saves nor closes.
class ExcelData : public QObject
{
    Q_OBJECT

public:
    explicit ExcelData(const QString& fileName);
    // With an application object of the caller's (another server, a test double).
    ExcelData(const QString& fileName, std::unique_ptr<AutomationObject> application);
    ~ExcelData() override;

    // False when no spreadsheet application answers.
    bool isAvailable() const;

    // 'r' opens the file; 'w' opens it, creating an empty workbook when it is missing.
    bool open(char mode);
    bool isOpen() const { return opened; }
    // A new sheet named `name`; it becomes the current sheet.
    bool addSheet(const QString& name);
    bool selectSheet(const QString& name);
    // The current sheet stays current even when it is the one deleted.
    bool deleteSheet(const QString& name);
    bool save();
    // Cells of the current sheet, counted from 1.
    bool setCellValue(int row, int column, const QVariant& value);
    bool cellValue(int row, int column, QVariant* value);
    bool setCellColor(int row, int column, const QColor& background, const QColor& text);
    bool cellColor(int row, int column, QColor* background, QColor* text);
    void setVisible(bool visible);
    // Saves, closes the workbook and lets the application go; nothing works afterwards.
    void close();
    int sheetCount();
    QStringList sheetNames();

    // Colours travel as red + 256 * green + 65536 * blue.
    static quint32 packColor(const QColor& color);
    static QColor unpackColor(quint32 value);

private:
    AutomationObject* cell(int row, int column);

    std::unique_ptr<AutomationObject> application;
    AutomationObject* workbook = nullptr;  // owned by the application object
    AutomationObject* worksheet = nullptr; // owned by the workbook
    QString fileName;
    bool opened = false;
};
