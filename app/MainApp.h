#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "app/AutomationTarget.h"
#include "applet/ReplaceQuestion.h"
#include "board/ControlBoard.h"

#include <functional>

class Applet;
class Bootloader;
class ChipLink;
class DialogProgressBar;
class LinkHost;
class LocalServer;
class Logs;
class MainWindow;
class PipeNamePrompt;

// The one application object, made on the first call of instance() and kept
// for the whole run. It brings the program up (init, start) and down
// (shutdown), owns the board link, the main window, the pipe server and the
// option table, ties the link to the applets (resume on connect, suspend on
// disconnect) and answers the automation requests of the pipe.
//
// Files: options.ini and "Lumatrix.state" live in fileDirectory(), the
// executable's directory unless the environment variable LUMATRIX_FILE_DIR
// or setFileDirectory() names another; workspaces (".bench") anywhere.
// Every file is written whole or not at all (QSaveFile).
//
// GUI thread only, except option(), which the board link calls from the
// thread of a transaction.
class MainApp : public QObject, public AutomationTarget
{
    Q_OBJECT

public:
    // Look-up modes of findApplet.
    enum FindMode { ByName = 0, ByShortcut = 1, First = 2 };

    static MainApp *instance();

    // --- start-up and shut-down -----------------------------------------
    // Options, splash, pipe server, main window, the chip families (the
    // "sepic_applet" switch, off by default, picks the class of the KXL40561
    // SEPIC boards' applets), tool applets, set-up of
    // every registered applet, then the pixel-bus tools when options.ini
    // switches them on ("pixelbus_tools", off by default), board link. The
    // pipe holds its requests until start() has finished. False: the program must end (the pipe is closed).
    bool init();
    // Applets into the main window, port box, main window shown;
    // then the pipe serves, the requests that waited first.
    void start();
    // Closes the link, writes options.ini, deletes the applets and the link.
    // Runs once; later calls do nothing.
    void shutdown();
    bool isShutDown() const { return m_shutDown; }

    // --- accessors ------------------------------------------------------
    // The board link; null until init() made it and after shut-down.
    ControlBoard *board() const { return m_board; }
    MainWindow *mainWindow() const { return m_mainWindow; }
    LocalServer *localServer() const { return m_localServer; }
    Bootloader *bootloader() const;
    // False while there is no link.
    bool isConnected() const;
    // The log applet, or null.
    Logs *logs() const;
    int appletCount() const;
    // Skips the message boxes of the link and the shell; nothing sets it.
    bool quietMode() const { return m_quietMode; }

    // Walks the applet registry from index 0 (skipping empty slots): by
    // object name (case-sensitive), by shortcut key code, or the first one.
    static Applet *findApplet(const QVariant &key, int mode);

    // A chip applet: one the board page made and keyed with its device.
    static bool isChipApplet(const Applet *applet);

    // --- options (options.ini) ------------------------------------------
    // The stored value; a name not in the table is entered with an empty
    // value (so it is written at shut-down) and defaultValue is returned.
    QVariant option(const QString &name, const QVariant &defaultValue = QVariant()) const;
    void setOption(const QString &name, const QVariant &value);
    bool hasOption(const QString &name) const;
    QStringList optionNames() const;
    void setDefaultOptions();
    // Reads the table's names from options.ini when the file exists.
    void loadOptions();
    // Writes every option into options.ini; other keys of the file stay.
    bool saveOptions();

    // --- files ----------------------------------------------------------
    QString fileDirectory() const;
    void setFileDirectory(const QString &directory);
    QString optionsFile() const;
    QString stateFile() const;

    // Window state ("Lumatrix.state"): main window geometry, then per applet
    // "name,x,y,width,height,visible".
    bool saveState();
    // "Restore last": refused with a box while not connected.
    void restoreState();
    // Reads the state file back; false when it cannot be read.
    bool restoreStateFile();

    // Workspaces (".bench"): asks which chip applets, then the file name.
    void saveWorkspace();
    // Object names of the chip applets bound to a board (ChipApplets::isBound,
    // as the resume counts them).
    QStringList workspaceCandidates() const;
    // Writes the text state of the named applets, in registry order, to the
    // file of workspaceFileName(fileName).
    bool writeWorkspace(const QString &fileName, const QStringList &names);
    // The file a workspace is saved to: the name with ".bench" added when it
    // does not end so, since the Config menu and the Load dialog list only
    // such files.
    static QString workspaceFileName(const QString &fileName);
    // The width a question box keeps beside its title's text for the title
    // bar's icon and buttons, so that the title shows whole.
    static constexpr int TitleBarButtonsRoom = ReplaceQuestion::TitleBarButtonsRoom;
    // Gives each window's block to the window of that name (restoreState).
    // An empty name asks for the file first. What no window takes is told
    // in the log, one "Error LOAD" row each with the reason: a file that
    // cannot be read or is empty, a block of a window this program does not
    // have, a block without a window name or without its "}", a name
    // without a block, a stray line or brace. Windows that took their block
    // while suspended are named: nothing went to the chip; those bound to
    // no board position are told apart, since no resume follows for them
    // unless a scan finds their chip.
    void loadWorkspace(const QString &fileName);

    // --- connection -----------------------------------------------------
    bool openPort(const QString &portName);
    void closeConnection();
    static void resumeAllApplets();
    // Hides and suspends the active applets (the log aside) while the link
    // is up; does nothing while it is down.
    void suspendApplets();
    // Looks for boards on the serial ports and fills the port box; the
    // program waits meanwhile.
    bool rescanPorts();
    // The same without waiting: the box is filled when the scan ends (a
    // port with nothing behind it takes a while to give up). Pipe requests
    // are served meanwhile; a connection waits for the scan, and until one
    // is made requests for the board answer as without a board.
    void scanPortsInBackground();
    void setLogComm(bool on);
    bool logComm() const;
    void closeAllApplets();
    void closeAllButActive();
    // The status line after a connection.
    static QString statusLine(const QString &type, int version, const QString &build,
                              bool compatible, bool simulation);

    // --- external programs ----------------------------------------------
    // "Updater Software": asks for the updater while option updater_path
    // names no file, then starts it detached.
    void startUpdater();
    // Starts the updater with "Lumatrix" and the current directory as its
    // arguments; stores the path on success.
    bool launchUpdater(const QString &path);
    // "Datasheet Open": asks for a PDF and opens it.
    void openDatasheet();
    bool openDatasheetFile(const QString &path);
    // "Update Firmware": the firmware-update window, made once. `closed`
    // (when given) is called once, when the user has closed the window: the
    // board link's connection waits for it after the update question's Yes.
    // While the window waits for the user, pipe requests are answered.
    // While a `closed` waits, the window says that the board waits for it.
    void updateFirmware(std::function<void()> closed = {});

    // Start-up asks its pipe questions through this (boxes by default).
    void setPipeNamePrompt(PipeNamePrompt *prompt) { m_pipePrompt = prompt; }

    // --- automation (the pipe) ------------------------------------------
    // A request that cannot be served writes an error line to the log; a get
    // of an item whose read-out is withheld answers no value and writes none.
public slots:
    bool set(const QString &name, QVariant &value) override;
    bool get(const QString &name, QVariant *result) override;
    bool run(const QString &name, QVariant &value, QVariant *result) override;
    // The link went down. What follows is decided by that drop, not by the
    // link's state when this runs: a drop that a newer connection has
    // overtaken (it reached us queued from the port thread) changes nothing;
    // the port thread's drop for a reconnection leaves the applets active;
    // any other drop suspends them.
    void slot_disconnected(int link, ControlBoard::DisconnectReason reason);
    void slot_connected();

signals:
    void signal_log(int level, QString text);

private:
    MainApp();

    bool setupApplets(int first, int *shortcut);
    // Waits for a scan started in the background; its list is shown when
    // the event loop runs next.
    void waitForPortScan();
    void suspendActiveApplets();
    void showAppletsWaiting();
    void splashStep(int progress, const QString &text = QString());
    void getGlobal(const QString &name, QVariant *result);
    void runCommand(const QString &name, QVariant &value, QVariant *result);
    // The applet an automation name addresses, when it may be used now;
    // null otherwise, and why (when given) says what stops the request.
    Applet *automationApplet(const QString &applet, QString *why = nullptr) const;

    ControlBoard *m_board = nullptr;
    QFuture<QStringList> m_portScan;
    // Counts the scans: a background scan's list is shown only while no
    // later scan has started.
    int m_portScans = 0;
    ChipLink *m_chipLink = nullptr;
    QPointer<Bootloader> m_bootloader;
    QList<std::function<void()>> m_firmwareWindowClosed;
    LocalServer *m_localServer = nullptr;
    MainWindow *m_mainWindow = nullptr;
    DialogProgressBar *m_splash = nullptr;
    LinkHost *m_linkHost = nullptr;
    PipeNamePrompt *m_pipePrompt = nullptr;
    mutable QMutex m_optionsLock;
    mutable QMap<QString, QVariant> m_options;
    QString m_fileDirectory;
    bool m_quietMode = false;
    bool m_shutDown = false;
};
