#pragma once

#include "board/FirmwareImage.h"
#include "board/FlashWriter.h"

#include <QByteArray>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>

class ControlBoard;

namespace Ui {
class Bootloader;
}

// The firmware-update window: loads an Intel HEX file, writes it into the board's
// flash record by record, restarts the board, and keeps the "ignore incompatible
// firmware" option. The board link and the option store are handed in by the owner,
// so the window works with any link (the real board, a test double).
class Bootloader : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char* BuiltInImage = ":/project/firmware.hex";

    explicit Bootloader(QWidget* parent = nullptr);
    ~Bootloader() override;

    // `transaction` carries one line to the board and back; `restart` resets
    // the board and answers whether the restart order went out.
    void setLink(FlashWriter::Transaction transaction, std::function<bool()> restart);
    // The same over the board link (ControlBoard::updaterTransaction and
    // ControlBoard::reset): the updater's lines go also while the link is
    // held for an update, when nothing else reaches the board.
    void setBoard(ControlBoard* board);
    // Shows the current value of the option and stores every change the user makes.
    void setIgnoreVersion(bool ignore, std::function<void(bool)> store);
    // The question "Flash" asks before it writes the board's flash (the
    // owner's Yes/No box with No as its default); true to go on. The
    // window is the only road to the flash, and a Yes to the update offer
    // only opens it, so every Flash asks once. Without a question Flash
    // writes nothing.
    void setFlashQuestion(std::function<bool(const QString& text)> ask);
    // The question "Restart" asks before it restarts the board, which stops
    // whatever the board runs: true to go on. Restart is only ever started
    // from the window's button, so it always asks; by default a Yes/No box
    // with No as its default button and Escape as No. The window says what
    // happened: not restarted, restarted, or that the restart could not be
    // sent (also in a box).
    void setRestartQuestion(std::function<bool(const QString& text)> ask);

    // Whether the board link waits for this window (held after a Yes to the
    // update question, until the window closes). While it does, a line below
    // the progress bar says that the board waits for the update and that
    // closing the window uses the board as it is; the window grows by that
    // line. Opened from the menu, the window holds nothing and shows no line.
    void setHoldsBoard(bool holds);
    bool holdsBoard() const { return m_holdsBoard; }

    // Replaces the image with the file's contents; false when the file was refused.
    bool loadHex(const QString& fileName);
    int imageSize() const { return m_image.size(); }
    // True while Flash or Restart is under way. They let pending events
    // through (the progress bar, the messages) with their click still on the
    // stack; nothing from outside (a pipe request) may run then.
    bool isWorking() const { return m_working; }

protected:
    // While Flash or Restart runs the window does not close: its close may
    // hand the board to the rest of the program, between two records.
    void closeEvent(QCloseEvent* event) override;

private slots:
    void slot_pbLoadHex_clicked();
    void slot_pbFlash_clicked();
    void slot_pbDefault_clicked();
    void slot_pbRestart_clicked();
    void slot_cbVersionIgnore_clicked();

private:
    // The window's fixed size without the line of a held board.
    static constexpr QSize BaseSize { 518, 163 };

    void appendMessage(const QString& html);
    void setBusy(bool busy);
    static void warn(const QString& title, const QString& text);

    std::unique_ptr<Ui::Bootloader> ui;
    QByteArray closingRecord;
    FirmwareImage m_image;
    QByteArray hexText;
    FlashWriter::Transaction m_transaction;
    std::function<bool()> m_restart;
    std::function<void(bool)> m_storeIgnoreVersion;
    std::function<bool(const QString&)> m_askFlash;
    std::function<bool(const QString&)> m_askRestart;
    bool m_working = false;
    bool m_holdsBoard = false;
};
