#pragma once

#include "applet/ChipApplets.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "applet/AppletHelperDialogs.h"

class Applet;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;
class QTabWidget;
class QTextEdit;

namespace CustomControls {
class LineEdit;
class RealEdit;
}

// The F1 help panel of one applet, a tool window of the applet's window: lists the applet's
// items (register fields, whole registers, variables) and commands with their
// help, reads, writes and runs one of them by hand, and saves chosen
// registers to a register configuration file (".101", see RegisterConfigFile)
// or loads one back into the applet and onto the board.
//
// The applet makes its panel on the first help request through the provider
// that install() sets, and keeps it for its life; "Update all" asks the
// applet (signal_update) to rebuild the lists and show the panel again.
class AppletHelper : public QWidget
{
    Q_OBJECT

public:
    AppletHelper(Applet *applet, const QString &title);
    ~AppletHelper() override;

    // Makes every applet's F1 open its help panel. The panel's dialogs come
    // from dialogs (the base: file dialogs, no register chooser).
    static void install(std::unique_ptr<AppletHelperDialogs> dialogs);
    // Start-up's call, with the application's check-box dialog as the
    // register chooser: AppletHelper::install<DialogCheckBoxes>().
    template <class CheckDialog>
    static void install()
    {
        install(std::make_unique<CheckListDialogs<CheckDialog>>());
    }
    static AppletHelperDialogs *dialogs();

    // Rebuilds the item list and help when what contains "nodes", the command
    // list and help when it contains "functions" (case-sensitive).
    void showItemHelp(const QString &what);
    // Lists the applet's ".101" files of the working directory, keeping the
    // current choice without applying it again.
    void fillConfigurations();
    // Loads a ".101" file (relative to the working directory or absolute)
    // into the applet's registers, then pushes every parameter to the board;
    // false when the file cannot be read (told in an "Error LOAD" row;
    // nothing changes then). Each line, its name and bits read without the
    // blanks around them, is taken whole or not at all
    // (Applet::loadRegisterLine): every line not taken gets one "Error LOAD"
    // row, and the registers the chip alone fills are passed over, told once
    // in one row. A file that holds none of the applet's registers, or none
    // that was taken, changes and sends nothing, and says so. A window that
    // is suspended, or a chip window bound to no board position, takes the
    // file and sends nothing: one row says so, and its resume tells later.
    // A chip applet's log then tells, in a few rows that each read whole in
    // the log dock (importReport), what the user must act on first (what
    // the chip refused or a write left not known, the file's registers whose
    // word on the chip is not known or that wait for a Write), then what
    // reached the chip: every register sent (those the chip held already
    // told apart), any that carry another value than the file gave, and the
    // board outputs set.
    bool importFile(const QString &fileName);
    // Asks for registers and a file, then writes it where chosen (".101"
    // added when missing). The file holds what the window shows: a register
    // shown as "-" (a report of the chip's not read yet) is left out, told
    // in one log line. A list accepted with nothing ticked asks for no
    // file and is told in a box (the panel's Export button starts it); a
    // file that exists is replaced only after a Yes to one question about
    // it. A file that cannot be written is told: in a box when a control
    // started the export (the applet is interactive, as the panel's Export
    // button makes it), else in a level -1 log line.
    void exportFile();
    // The register names the user ticked, from a list of the applet's
    // registers (what the file can hold); none when cancelled or when the
    // applet has no register.
    std::optional<QStringList> chooseRegisters();

    // Moves the panel beside the widget (the applet's window), inside the
    // screen.
    void placeBeside(const QWidget *anchor);

    Applet *applet() const;
    QString helpText() const { return m_helpText; }

signals:
    void signal_update();

private slots:
    void slot_pbUpdateAll_clicked();
    void slot_pbSet_clicked();
    void slot_pbGet_clicked();
    void slot_pbRun_clicked();
    void slot_exportRegistersTo101();
    void slot_importRegistersFrom101();
    void slot_ApplyFile();

private:
    struct ImportWrites;
    QStringList importReport(const QString &file, const QStringList &loaded, const ChipApplets::ChipChanges &changes,
                             const QStringList &outputs) const;
    void createWidgets();
    void fillItems();
    void fillFunctions();
    static QString styleBlock();

    QComboBox *cbConfigurations = nullptr;
    QGridLayout *panelLayout = nullptr;
    QTabWidget *tabWidget = nullptr;
    QWidget *itemsPage = nullptr;
    QGridLayout *itemsLayout = nullptr;
    QFrame *itemRow = nullptr;
    QHBoxLayout *itemRowLayout = nullptr;
    QComboBox *cbItems = nullptr;
    QLabel *lbEquals = nullptr;
    CustomControls::LineEdit *leValue = nullptr;
    QPushButton *pbSet = nullptr;
    QPushButton *pbGet = nullptr;
    QPushButton *pbUpdateAll = nullptr;
    QTextEdit *teItemHelp = nullptr;
    QWidget *functionsPage = nullptr;
    QGridLayout *functionsLayout = nullptr;
    QFrame *functionRow = nullptr;
    QHBoxLayout *functionRowLayout = nullptr;
    QComboBox *cbFunctions = nullptr;
    QLabel *lbOpen = nullptr;
    CustomControls::LineEdit *leArgument = nullptr;
    QLabel *lbClose = nullptr;
    CustomControls::LineEdit *leIntResult = nullptr;
    CustomControls::RealEdit *reRealResult = nullptr;
    QLineEdit *leTextResult = nullptr;
    QPushButton *pbRun = nullptr;
    QTextEdit *teFunctionHelp = nullptr;
    QString m_helpText;
    QPointer<Applet> m_applet;
};
