#pragma once

#include <QByteArray>
#include <QString>

#include <QPointer>

#include "applet/Applet.h"
#include "link/DeviceConfig.h"
#include "tools/EepromEditorFields.h"

namespace Ui {
class EEPROMConfig;
}

// The "External EEPROM Device configuration" tool: shows, edits and writes
// what a daughter board's SPI EEPROM holds about the board, the descriptor
// on the page "Config" and one device-parameter block per chip family on
// the other pages. Every command works on the EEPROM channel of its top
// row, through the chip link handed in (setLink).
//
// Commands (each answers its real outcome): "readEEPROM", "writeEEPROM",
// "readTabs", and "read"/"write" with "Buck", "Buck573", "BuckBoost",
// "Boost", "BuckBoost589", "Buck568", "Boost561". A write checks every value
// against its storage width first and refuses the whole block, with a
// message, when one does not fit or an address is out of bounds; nothing
// goes to the EEPROM then. A block that passes asks once before it is
// written when a button started it; a request of automation is logged as
// taken as confirmed. Messages are boxes only for a command started
// from a button of the window; otherwise they go to the log at level -1.
//
// The page "Config" never passes its own defaults off as board data: when
// the window opens while the board is connected, it reads the descriptor of
// its channel first. The descriptor's Write from the button asks before it
// writes (No is the default button), naming the channel, the device the board holds now and the device
// about to be written; from the pipe or a script the request itself is the
// confirmation. The line under the page says what the last read or write of
// the descriptor found.
//
// A Read that finds no valid descriptor (the page's Read, the top row's
// Read) clears the page "Config" (no choice in the boxes, empty numbers, "-"
// for the dates), so it never shows another channel's descriptor under the
// channel it read, says so on the line under the page, brings that page to
// the front and tells it where the Read was started (a box for a button, a
// level -1 log line otherwise). A block Read that fails is told the same
// way; its page keeps what it showed.
class ChipLink;

class EEPROMConfig : public Applet
{
    Q_OBJECT

public:
    explicit EEPROMConfig(QWidget *parent = nullptr);
    ~EEPROMConfig() override;

    QVariant run(const QString &command, QVariant &argument) override;
    bool sync(int direction, const QString &name) override;
    void closeApplet() override;
    void refresh() override;
    bool init() override;

    void setLink(ChipLink *link);

    // The descriptor as the page shows it (the 15 data bytes), or false and
    // the reason when a value has no byte.
    bool descriptorBytes(QByteArray *bytes, QString *error) const;
    // The read command of the page that shows the block of a board type and
    // device code; empty when no page does.
    static QString readCommandFor(int boardType, int deviceCode);
    // The last descriptor read by "readEEPROM" or "readTabs".
    const DeviceConfig &lastDescriptor() const { return deviceConfig; }

    Ui::EEPROMConfig *ui;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool readEEPROM();
    bool writeEEPROM();
    bool readTabs();
    bool readBlock(const EepromEditorFields::Page &page);
    bool writeBlock(const EepromEditorFields::Page &page);

    bool prologue(const QString &title);
    bool readDescriptor();
    void showDescriptor();
    void clearDescriptor();
    void noDescriptorRead();
    void tellReadFailure(const QString &text);
    // The field's name as the page shows it (its label), for messages.
    QString fieldName(const QString &objectName) const;
    QString editText(const QString &name) const;
    void setEditText(const QString &name, const QString &text);
    void refuse(const QString &text);
    void readOnceShown();
    bool confirmDescriptorWrite(const QByteArray &image);
    QString deviceName(int code) const;
    void setDescriptorState(const QString &text);

    DeviceConfig deviceConfig;
    uint channel = 0;  // from the top row, checked by prologue()
    int stateChannel = -1; // the channel the line under the page speaks of, -1 none
    QPointer<ChipLink> link;
    // Set on every resume: the next time the window opens, the page is read
    // from the board before the user sees it.
    bool readWhenShown = false;
};
