#pragma once

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QVariant>

#include "applet/Applet.h"

class QCheckBox;
class QFile;
class QGridLayout;
class QMenu;
class QPushButton;
class QToolButton;

namespace CustomControls {
class HtmlListBox;
}

// The log window (a dock widget): one coloured HTML row per line, optionally
// appended to the daily file "yyyyMMdd.log" in the current directory as
// "C(<level>)  ::: <text> \n". The window keeps the newest HeldLines rows;
// the file, when on, takes every line at once. The list takes the lines of
// one turn of the event loop together (one insertion, the oldest beyond
// the bound dropped in one removal) and moves to its newest row once per
// turn, not once per line.
//
// A row is its text and, for an error, the level and time after it
// ("C(<level>) hh:mm:ss", grey): what the row says comes first. A long row
// wraps in the list and is read whole, one row, by a screen reader.
//
// Log level: below 0 an error ("red", and the tone "1000:100;1200:200;2000:100" while the sound button is on;
// an error line that comes while the tones of an earlier one still sound
// adds none: while error lines keep coming, the tones sound back to back,
// once per their length (0.4 s), never once per line, and a burst shorter
// than the tones sounds them once);
// 0 "black"; 1 to 100 the list's default colour; 101 to 119 Qt's global
// colour number level - 100 as #rrggbb; above 119 dark red.
//
// Escaping: outside text (board lines, pipe requests and names, file lines)
// is escaped exactly once, here, where it becomes a row; the file always
// gets the text as it came.
// - slot_addText(level, text) takes plain text: the applets' and the
//   application's signal_log, the board link, the pipe server and the "log"
//   command all send through it, so their messages may carry outside text
//   as it is.
// - slot_addLog(level, text) shows `text` as HTML, for a caller that colours
//   or bolds its own message; text at the traffic levels 101 to 119, which
//   only ever carry outside text, is escaped whatever its sender.
class Logs : public Applet
{
    Q_OBJECT

public:
    static constexpr const char *ErrorTones = "1000:100;1200:200;2000:100";
    // The rows the window keeps, the newest.
    static constexpr int HeldLines = 10000;
    // The colour of an error row's level and time.
    static constexpr const char *StampColour = "#808080";

    // Builds the widgets and its dock widget (window mode 1) without a parent:
    // the main window takes the dock when it adds the applet. Where no main
    // window takes it, whoever made the applet deletes the dock
    // (container()), which takes the applet with it.
    explicit Logs(QWidget *parent = nullptr);
    ~Logs() override;

    // "log" (any letter case) with a non-null argument adds the argument's
    // text as a level-0 line.
    QVariant run(const QString &command, QVariant &argument) override;
    // Wide enough for a typical line, so the dock opens readable (the main
    // window opens its dock wider where the screen has room).
    QSize sizeHint() const override;
    virtual bool addStatusButtons(const QString &text);

    // The colour text of a level ("red", "black", "" or "#rrggbb").
    static QString levelColour(int level);
    // The row as shown: the coloured text, then an error's level, date and
    // time ("C(-1) [Tue Dec 3 14:17:16 2024]").
    static QString rowText(int level, const QString &html, const QDateTime &when);
    // The file line, Latin-1.
    static QByteArray fileLine(int level, const QString &text);
    // The daily file name of a date: "yyyyMMdd.log".
    static QString fileNameFor(const QDate &date);

    CustomControls::HtmlListBox *list() const { return logList; }
    QCheckBox *saveBox() const { return cbSaveLog; }
    QPushButton *sound() const;
    QToolButton *status() const;
    QString fileName() const { return logFileName; }

public slots:
    void slot_addLog(int type, QString text);
    void slot_addText(int type, QString text);
    void slot_ButtonClicked();

private slots:
    void slot_pbClear_clicked();
    void slot_cbSaveLog_toggled(bool checked);
    void slot_LogContextMenu(QPoint point);
    void slot_ActionCopy();
    void slot_ActionCopyAll();

private:
    static QString copiedText(const QString &row);
    void addRow(int type, const QString &html, const QString &plain);

    QGridLayout *gridLayout = nullptr;
    QPushButton *pbClear = nullptr;
    CustomControls::HtmlListBox *logList = nullptr;
    QCheckBox *cbSaveLog = nullptr;
    // No parent until a status bar takes them; deleted here if still ours.
    QPointer<QToolButton> statusButton;
    QPointer<QPushButton> soundButton;
    QFile *logFile = nullptr;
    // Since the error tones last began; invalid before the first.
    QElapsedTimer tonesBegan;
    QMenu *contextMenu = nullptr;
    QString logFileName;
};
