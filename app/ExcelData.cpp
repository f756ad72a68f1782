/*
 * Walks the automation object tree from the application through its workbooks to one workbook, its
 * current sheet and single cells. open() has to succeed before the sheet calls work, and
 * addSheet() or selectSheet() has to set the current sheet before any cell can be reached. Objects
 * further down are held as plain pointers owned by their parents, so they are valid only while the
 * application object lives. Failures come back as false, null, -1 or a short list.
 */
#include "app/ExcelData.h"

#include <QFile>

#include <utility>

ExcelData::ExcelData(const QString& name)
    : ExcelData(name, AutomationObject::create(QStringLiteral("Excel.Application")))
{
}

ExcelData::ExcelData(const QString& fileName_, std::unique_ptr<AutomationObject> application_)
    : QObject(nullptr)
    , application(std::move(application_))
    , fileName(fileName_)
{
    // Without this Excel would stop for a confirmation box, for instance when a sheet is deleted.
    if (application)
        application->setProperty("DisplayAlerts", false);
}

// Releases the automation object without saving or closing the workbook.
ExcelData::~ExcelData() = default;

bool ExcelData::isAvailable() const
{
    return application && !application->isNull();
}

bool ExcelData::open(char mode)
{
    // A second open() is refused while a workbook is held; after a failed one workbook is still
    // null, so another try is possible.
    if (!application || workbook || fileName.isEmpty())
        return false;
    AutomationObject* workbooks = application->querySubObject("Workbooks");
    if (!workbooks)
        return false;
    // Because an existing file is tested for first, 'w' opens it with its contents and creates a
    // workbook only when the file is missing.
    if (mode == 'r' || QFile::exists(fileName)) {
        workbook = workbooks->querySubObject("Open(const QString&)", {fileName});
    } else if (mode == 'w') {
        AutomationObject* created = workbooks->querySubObject("Add()");
        if (!created)
            return false;
        // The new workbook gets its file name by being saved, then is closed and reopened from
        // that file, so both modes end with a workbook opened by name.
        created->dynamicCall("SaveAs(const QString &)", {fileName});
        created->dynamicCall("Close()");
        workbook = workbooks->querySubObject("Open(const QString&)", {fileName});
    } else {
        return false;
    }
    opened = workbook != nullptr;
    return opened;
}

bool ExcelData::addSheet(const QString& name)
{
    if (!opened)
        return false;
    AutomationObject* sheets = workbook->querySubObject("Worksheets");
    if (!sheets)
        return false;
    sheets->dynamicCall("Add()");
    worksheet = sheets->querySubObject("Item( int )", {1});
    if (!worksheet)
        return false;
    worksheet->setProperty("Name", name);
    return true;
}

bool ExcelData::selectSheet(const QString& name)
{
    if (!opened)
        return false;
    AutomationObject* sheet = workbook->querySubObject("Sheets (const QString&)", {name});
    if (!sheet)
        return false;
    sheet->dynamicCall("Activate");
    AutomationObject* active = workbook->querySubObject("ActiveSheet");
    if (!active)
        return false;
    // The current sheet changes only after each lookup has succeeded; a failed call leaves the
    // previous one in place.
    worksheet = active;
    return true;
}

bool ExcelData::deleteSheet(const QString& name)
{
    if (!opened)
        return false;
    AutomationObject* sheet = workbook->querySubObject("Sheets (const QString&)", {name});
    if (!sheet)
        return false;
    sheet->dynamicCall("Delete()");
    return true;
}

bool ExcelData::save()
{
    if (!workbook)
        return false;
    workbook->dynamicCall("Save()");
    return true;
}

// Common gate for the cell methods: null without an open workbook, without a current sheet, or for
// a row or column below 1. The returned object belongs to the worksheet, so callers must not
// delete it.
AutomationObject* ExcelData::cell(int row, int column)
{
    if (!opened || row < 1 || column < 1 || !worksheet)
        return nullptr;
    return worksheet->querySubObject("Cells( int, int)", {row, column});
}

// True means that the cell was reached and the value handed over; the result of the property write
// itself is not passed on.
bool ExcelData::setCellValue(int row, int column, const QVariant& value)
{
    AutomationObject* c = cell(row, column);
    if (!c)
        return false;
    c->setProperty("Value", value);
    return true;
}

// On failure *value keeps what it held before.
bool ExcelData::cellValue(int row, int column, QVariant* value)
{
    AutomationObject* c = cell(row, column);
    if (!c)
        return false;
    *value = c->property("Value");
    return true;
}

bool ExcelData::setCellColor(int row, int column, const QColor& background, const QColor& text)
{
    AutomationObject* c = cell(row, column);
    if (!c)
        return false;
    AutomationObject* interior = c->querySubObject("Interior");
    AutomationObject* font = c->querySubObject("Font");
    // Both parts are fetched before either is written, so a missing one does not leave the cell
    // half coloured.
    if (!interior || !font)
        return false;
    interior->setProperty("Color", packColor(background));
    font->setProperty("Color", packColor(text));
    return true;
}

bool ExcelData::cellColor(int row, int column, QColor* background, QColor* text)
{
    // Read from the current sheet, the one setCellColor() writes to, not from
    // whichever sheet happens to be active in the application.
    AutomationObject* c = cell(row, column);
    if (!c)
        return false;
    AutomationObject* interior = c->querySubObject("Interior");
    AutomationObject* font = c->querySubObject("Font");
    if (!interior || !font)
        return false;
    bool okBack = false;
    bool okText = false;
    const qlonglong back = interior->property("Color").toLongLong(&okBack);
    const qlonglong fore = font->property("Color").toLongLong(&okText);
    // A property that cannot be read gives an invalid variant, which fails the conversion; the
    // outputs are written only when both colours are good.
    if (!okBack || !okText)
        return false;
    *background = unpackColor(quint32(back));
    *text = unpackColor(quint32(fore));
    return true;
}

void ExcelData::setVisible(bool visible)
{
    if (application)
        application->setProperty("Visible", visible);
}

void ExcelData::close()
{
    save();
    if (workbook)
        workbook->dynamicCall("Close()");
    // Both pointers refer to objects in the application's tree, so they are cleared along with it.
    // With application null, a later open() returns false.
    worksheet = nullptr;
    workbook = nullptr;
    application.reset();
    opened = false;
}

// Gives -1, not 0, when no workbook is open or the count cannot be read.
int ExcelData::sheetCount()
{
    if (!workbook)
        return -1;
    AutomationObject* sheets = workbook->querySubObject("Sheets");
    if (!sheets)
        return -1;
    bool ok = false;
    const int count = sheets->dynamicCall("Count()").toInt(&ok);
    return ok ? count : -1;
}

QStringList ExcelData::sheetNames()
{
    QStringList names;
    const int count = sheetCount();
    // Sheets count from 1, and a count of -1 skips the loop. A sheet that cannot be fetched is
    // left out, so a position in the list need not match its sheet number.
    for (int i = 1; i <= count; ++i) {
        if (AutomationObject* sheet = workbook->querySubObject("Sheets(int )", {i}))
            names.append(sheet->property("Name").toString());
    }
    return names;
}

// Red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023. Alpha is dropped.
quint32 ExcelData::packColor(const QColor& color)
{
    return quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
}

QColor ExcelData::unpackColor(quint32 value)
{
    // 33023 splits back into 255, 128 and 0; bits above the lowest 24 are ignored.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
