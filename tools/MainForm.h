#pragma once

#include <QList>
#include <QPointer>
#include <QSet>

#include "applet/Applet.h"
#include "link/BoardScan.h"

class ChipLink;
class ClickableLabel;

namespace Ui {
class MainForm;
}

// The board page "SPI Lumatrix EVK Board". Its init makes the chip applets
// (ChipApplets holds the variant table and each family's factory), hands
// each the page's chip link and registers them after the page. On every resume after a connection it scans
// the board (kind from "DIO12", chip selects of every position, then each
// position's descriptor), binds each device found to the next free applet of
// its family by the applet's key, and redraws the board picture: the photo
// and one clickable daughter-board picture per bound applet.
//
// Channels outside 0 to 15 are never bound (a buck board at position 0 would
// need channel -1), nor a board beyond its family's applets (a third board
// of the KXL40516's packages); the reason goes to the log.
//
// The one-channel KXL40519 board binds a KXL40531 applet, which carries the
// board's name: its picture, caption and menu entry name the KXL40519.
class MainForm : public Applet
{
    Q_OBJECT

public:
    // No value of "DIO12" read yet.
    static constexpr quint32 UnknownBoard = 0xFFFFFFFFu;

    explicit MainForm(QWidget *parent = nullptr);
    ~MainForm() override;

    QVariant run(const QString &command, QVariant &argument) override;
    bool sync(int direction, const QString &name) override;
    void closeApplet() override;
    void refresh() override;
    bool init() override;

    void refreshBody();
    void scanDevices();
    void resetChannels();
    // Writes the channels into the applet of the device's key and that
    // instance, with the device's release and board name; false, with the
    // reason in the log, when no such applet exists or a channel is outside
    // 0 to 15.
    bool bindDevice(const BoardScan::Decision &device, quint8 instance, int eepromChannel);
    void setupBoard();

    // The link of the scan and of the chip applets; set before init.
    void setLink(ChipLink *link);
    ChipLink *link() const;

    QList<Applet *> chipApplets() const;
    quint32 boardKind() const { return kind; }
    QList<int> dummyBoostPositions() const { return dummyBoosts; }

signals:
    void clicked();

public slots:
    void clickedSlot();

private:
    bool mockupMode() const;
    void removePictures();
    void drawDevicePicture(int registryIndex, Applet *applet, const QList<QRect> &places, bool mockup);
    void drawDummyBoards(const QList<QRect> &places);
    void enableMockupMenus();
    void nameBoardMenus();
    void restoreMenuTexts();
    // Renames a menu entry, keeping the text it had for restoreMenuTexts.
    void renameEntry(QAction *act, const QString &text);
    // Shows a picture placed on the page, above the drawing.
    void showLabel(QWidget *label);
    // A board picture in the place of its position, captioned with the
    // position and the board; none when the position has no place or is
    // drawn already.
    ClickableLabel *drawBoard(int position, const QList<QRect> &places, const QString &styleSheet,
                              const QString &board);

    Ui::MainForm *form;
    QList<QPointer<Applet>> chips;
    quint32 kind = UnknownBoard;
    QList<int> dummyBoosts;
    QSet<int> drawnPositions;
    // Menu entries renamed for mock-up mode or for the board their applet is
    // bound to, with the text they had.
    QList<QPair<QPointer<QAction>, QString>> renamedEntries;
    QPointer<ChipLink> chipLink;
};
