#pragma once

#include <QList>
#include <QMainWindow>
#include <QStringList>

class Applet;
class MdiArea;
class QAction;
class QCheckBox;
class QComboBox;
class QDockWidget;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;

namespace CustomControls {
class MySwitch;
}

// The program's main window: the MDI area with the applet sub-windows, the
// log dock on the right, the menus "&Service", "&Application", "&Project" and
// "&Config", and the status bar with the connection controls and the
// connection, rx and tx LEDs. Ctrl+0 .. Ctrl+9 open the applet of that
// shortcut number anywhere in the program while a board is connected.
// Most commands are carried out by MainApp.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum Menu { MenuService = 0, MenuApplication = 1, MenuProject = 2 };

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Puts the applet into a hidden MDI sub-window (subWindow true) or a
    // dock on the right, and its menu action into the menu. A dock (the
    // log) first opens at dockWidth(): its rows wrap there, each read whole;
    // after that it keeps the width the user gives it.
    void addApplet(int menu, Applet *applet, bool subWindow);
    // A third of the window's width (of the screen's, before the window
    // shows), at least what the dock's widget asks for and at most half.
    int dockWidth(const QDockWidget *dock) const;
    void addStatusWidget(QWidget *widget);
    // Shows the window maximised on the screen it opens on; where the window
    // system does not maximise (no window manager), it still covers the
    // screen's available area. The state file's geometry comes back only
    // through "Restore last".
    void showOnScreen();
    // The widget of the active sub-window, or null.
    QWidget *activeApplet() const;
    QString currentPort() const;
    bool isLogCommChecked() const;
    // 1: connected look ("Disconnect", green LED, port box locked), 0: not.
    void setConnected(int state);
    void setStatusText(const QString &text);
    QString statusText() const;
    void setPortList(const QStringList &ports);
    // After a connection: hides the menu entries of chip applets bound to
    // no channel, shows the others, opens the board page.
    void checkActivWindow();

    // The window title: program identifier and build date and time.
    static QString titleText(const QString &buildDate, const QString &buildTime);

    MdiArea *mdiArea() const { return m_mdiArea; }
    QMenu *menu(int index) const;
    QMenu *configMenu() const { return m_menuConfig; }
    QList<QAction *> workspaceEntries() const { return m_workspaceEntries; }
    QComboBox *portBox() const { return m_portBox; }
    QPushButton *connectButton() const { return m_connectButton; }
    QPushButton *rescanButton() const { return m_rescanButton; }
    QPushButton *restoreButton() const { return m_restoreButton; }
    QCheckBox *logBox() const { return m_logBox; }
    QToolButton *datasheetButton() const { return m_datasheetButton; }
    CustomControls::MySwitch *connectionLed() const { return m_connectionLed; }
    CustomControls::MySwitch *rxLed() const { return m_rxLed; }
    CustomControls::MySwitch *txLed() const { return m_txLed; }

public slots:
    void slot_ActivityRx_LED();
    void slot_ActivityTx_LED();
    void slot_Connection_LED(bool on);
    void slot_SaveConfig();
    void slot_LoadConfig();
    void slot_LoadConfigName();
    void slot_supress_led();
    QMenu *getMenuApp();

private slots:
    void slot_RestorePreviousWorkspace();
    void slot_pbConnectBoard_click();
    void slot_Rescan();
    void slot_LoadProjectData();
    void slot_AboutApp();
    void slot_UpdateBenchSoftware();
    void slot_UpdateFirmware();
    void slot_CloseAll();
    void slot_CloseAllButActive();
    void slot_Spec();
    void slot_Path();
    void slot_cbLogComm_toggled(bool on);
    void slot_UpdateConfigBenchList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void setup();
    void widenWhenFirstShown(QDockWidget *dock);
    void createStatusWidgets();
    bool openAppletByKey(int key);

    QTimer *m_ledTimer = nullptr;
    QMenu *m_contextMenu = nullptr;
    MdiArea *m_mdiArea = nullptr;
    QMenu *m_menuProject = nullptr;
    QMenu *m_menuConfig = nullptr;
    QMenu *m_menuApplication = nullptr;
    QMenu *m_menuService = nullptr;
    QCheckBox *m_logBox = nullptr;
    QPushButton *m_connectButton = nullptr;
    QPushButton *m_rescanButton = nullptr;
    QPushButton *m_restoreButton = nullptr;
    QToolButton *m_datasheetButton = nullptr;
    QComboBox *m_portBox = nullptr;
    QLabel *m_statusLabel = nullptr;
    CustomControls::MySwitch *m_connectionLed = nullptr;
    CustomControls::MySwitch *m_rxLed = nullptr;
    CustomControls::MySwitch *m_txLed = nullptr;
    QList<QAction *> m_workspaceEntries;
    QAction *m_actionDatasheet = nullptr;
    QAction *m_actionFile = nullptr;
    bool m_keyQueued = false;
};
