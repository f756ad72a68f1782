#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "chips/common/InternalEepromMap.h"
#include "model/Register.h"

class Applet;
class InternalEepromCells;
class QWidget;

namespace CustomControls {
class RegisterBox;
}

// The "Int. EEPROM" page of a chip applet: one register per address of the
// chip's map (named SREGX0<ADR>, attributes "adr" and "wr_access"), entered
// into the applet's parameter table and shown in the applet's register box
// with Read/Write buttons per address and a toolbar; and the page's commands.
//
// Keep it as a member of the chip applet (not a QObject child): it owns its
// registers and takes them out of the applet's table when it goes.
// GUI thread only.
class InternalEepromPage : public QObject
{
    Q_OBJECT

public:
    explicit InternalEepromPage(Applet *applet);
    ~InternalEepromPage() override;

    // The cell transfers of the chip (not owned); without them the Read and
    // Write commands fail.
    void setCells(InternalEepromCells *cells) { m_cells = cells; }
    // The chip's SPI map that "LoadFromSPI" copies from (not owned).
    void setSpiMap(Register *spiMap) { m_spiMap = spiMap; }

    // Loads the map of the device code and release from "eeprom/" and builds
    // the page into the box (3 columns, grouped by "adr") with its toolbar in
    // the page widget. False, building nothing, when there is no map or the
    // file was refused: errorText() then holds the reason (empty when simply
    // no map exists), and the page widget shows one line saying why it is
    // empty.
    bool build(int deviceCode, int release, CustomControls::RegisterBox *box, QWidget *page);
    // The same into the box and page it was last shown in (none before the
    // window is built: the registers alone).
    bool build(int deviceCode, int release);
    // The same from a map in hand. Registers of an earlier build leave the
    // applet first.
    void build(const InternalEepromMap &map, CustomControls::RegisterBox *box, QWidget *page);
    // Shows what the last build made in a box and page made after it (a
    // window built on first use): the registers' rows and the toolbar, or
    // the line saying why the page is empty. Later builds go there too.
    void showIn(CustomControls::RegisterBox *box, QWidget *page);

    QList<Register *> registers() const { return m_registers; }
    // The chosen map file (also when it was refused), without its directory.
    QString fileName() const { return m_fileName; }
    QString errorText() const { return m_error; }
    QString readList() const { return m_readList; }
    QString writeList() const { return m_writeList; }

    // The page's line when no map file exists for the device and release:
    // the chip, its release and the folder looked in (absolute).
    static QString missingMapText(int deviceCode, int release);

    // "SREGX0" and the address in upper-case hexadecimal, at least two digits.
    static QString registerName(int address);
    // The page's commands and their help texts, for the applet's function table.
    static QMap<QString, QString> commandHelp();
    static bool isPageCommand(const QString &command);

    // Runs "IntEEPROM_Read" / "IntEEPROM_Write" (argument: addresses joined by
    // ";", any case), "CalcCustomerCRC" and "LoadFromSPI"; the result is the
    // real outcome (bool). An address that names no register of the page,
    // or a write of a cell outside the customer area, refuses the whole
    // command before anything is sent. A write asks once when a control
    // started it (automation is logged as taken as confirmed). Problems are
    // logged at level -1 and, for a command started from a control, shown in
    // a message box.
    QVariant run(const QString &command, const QVariant &argument);

signals:
    void signal_log(int level, QString text);

private:
    void dropRegisters();
    void showNotice(QWidget *page, const QString &text);
    bool transfer(const QString &command, const QString &argument, bool write);
    void refreshControls();
    bool report(const QString &text);

    QPointer<Applet> m_applet;
    InternalEepromCells *m_cells = nullptr;
    QPointer<Register> m_spiMap;
    QPointer<CustomControls::RegisterBox> m_box;
    QPointer<QWidget> m_page;
    QList<QPointer<QWidget>> m_toolbar;
    QPointer<QWidget> m_notice;
    QList<Register *> m_registers;
    QString m_fileName;
    QString m_error;
    // The line the page shows in place of its registers ("" when it has them).
    QString m_noticeText;
    QString m_readList;
    QString m_writeList;
};
