/*
 * Builds the program's main window and hands nearly every user action to MainApp::instance(),
 * keeping little state of its own. The constructor runs setup() before createStatusWidgets(),
 * which starts the timer and places the datasheet button that setup() made. The look of a
 * connection, made or lost, goes through setConnected(), so the button, port box, Application menu
 * and connection LED change together. The rx and tx slots light their LEDs and a shared timer puts
 * them out. Applets enter through addApplet(), which gives each a menu entry and either a window
 * in the MDI area or a dock. An event filter on the whole application turns Ctrl and a digit into
 * opening an applet.
 */
#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include "app/MainApp.h"
#include "app/MdiArea.h"
#include "board/ControlBoard.h"
#include "applet/Applet.h"
#include "applet/AppletRegistry.h"
#include "applet/ChipApplets.h"
#include "controls/MySwitch.h"

Q_DECLARE_LOGGING_CATEGORY(lcApp)

using CustomControls::MySwitch;

namespace {

// Shared by the whole process: odd ticks look at the tx LED, even ones at rx.
int ledTicks = 0;

// Callers select a state by number, 0 for off and 1 for on, which matches the order in which the
// states are added here. Keep that order, and put new states at the end.
MySwitch *makeLed(QWidget *parent, bool withRed)
{
    auto *led = new MySwitch(parent);
    led->addState(QStringLiteral("off"), QStringLiteral(":/leds/img_led_gray"));
    led->addState(QStringLiteral("on"), QStringLiteral(":/leds/img_led_green"));
    if (withRed)
        led->addState(QStringLiteral("error"), QStringLiteral(":/leds/img_led_red"));
    led->setFixedSize(20, 20);
    led->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    led->setLocked(true);
    return led;
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setup();
    createStatusWidgets();
    // Installed on the application object, the filter sees the key presses of every window, so the
    // shortcuts also work while the focus is outside this one.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    // qApp is null once the application object is gone; there is no filter left to remove then.
    if (qApp)
        qApp->removeEventFilter(this);
    m_ledTimer->stop();
    // The timer and the context menu are made without a parent, so Qt does not delete them with
    // the window. The other widgets have this window as their ancestor and must not be deleted
    // here.
    delete m_ledTimer;
    delete m_contextMenu;
}

QString MainWindow::titleText(const QString &buildDate, const QString &buildTime)
{
    return QStringLiteral("Corvane Lumatrix EVK <<< %1 >>> %2")
        .arg(QStringLiteral("Lumatrix"), buildDate + QLatin1Char(',') + buildTime);
}

void MainWindow::setup()
{
    // Both macros give the moment this source file was compiled. A build that recompiles only
    // other files leaves the title as it was.
    setWindowTitle(titleText(QStringLiteral(__DATE__), QStringLiteral(__TIME__)));
    setWindowIcon(QIcon(QStringLiteral(":/icon/cvlogo.ico")));

    m_mdiArea = new MdiArea(this);
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    m_ledTimer = new QTimer;
    setStatusBar(new QStatusBar(this));
    setMenuBar(new QMenuBar(this));

    m_menuService = menuBar()->addMenu(tr("&Service"));
    m_menuApplication = menuBar()->addMenu(tr("&Application"));
    m_menuProject = menuBar()->addMenu(tr("&Project"));
    m_menuConfig = menuBar()->addMenu(tr("&Config"));
    // Stays off until setConnected() is called with a state other than 0.
    m_menuApplication->setEnabled(false);

    QAction *about = m_menuService->addAction(tr("About"));
    QAction *updater = m_menuService->addAction(tr("Updater Software"));
    QAction *firmware = m_menuService->addAction(tr("Update Firmware"));
    firmware->setEnabled(true);
    m_actionDatasheet = m_menuService->addAction(QIcon(QStringLiteral(":/buttons/word")),
                                                 tr("Datasheet Open"));
    QAction *loadProject = m_menuProject->addAction(QIcon(QStringLiteral(":/buttons/load_config")),
                                                    tr("&Load Project Data"));
    QAction *saveConfig = m_menuConfig->addAction(QIcon(QStringLiteral(":/buttons/export")),
                                                  tr("&Save config"));
    QAction *loadConfig = m_menuConfig->addAction(QIcon(QStringLiteral(":/buttons/import")),
                                                  tr("&Load config"));
    m_menuConfig->addSeparator();
    // This action goes into no menu of the menu bar; it is reached through the datasheet button
    // alone.
    m_actionFile = new QAction(tr("File"), this);

    m_contextMenu = new QMenu;
    QAction *closeAll = m_contextMenu->addAction(tr("Close All"));
    QAction *closeAllButActive = m_contextMenu->addAction(tr("Close All But Active"));

    m_datasheetButton = new QToolButton(this);
    m_datasheetButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The default action gives the button its text and icon and is what a click triggers. The
    // action added next is offered in the button's pop-up menu.
    m_datasheetButton->setDefaultAction(m_actionDatasheet);
    m_datasheetButton->addAction(m_actionFile);

    connect(about, &QAction::triggered, this, &MainWindow::slot_AboutApp);
    connect(updater, &QAction::triggered, this, &MainWindow::slot_UpdateBenchSoftware);
    connect(firmware, &QAction::triggered, this, &MainWindow::slot_UpdateFirmware);
    connect(m_actionDatasheet, &QAction::triggered, this, &MainWindow::slot_Spec);
    connect(loadProject, &QAction::triggered, this, &MainWindow::slot_LoadProjectData);
    connect(saveConfig, &QAction::triggered, this, &MainWindow::slot_SaveConfig);
    connect(loadConfig, &QAction::triggered, this, &MainWindow::slot_LoadConfig);
    connect(m_actionFile, &QAction::triggered, this, &MainWindow::slot_Path);
    connect(closeAll, &QAction::triggered, this, &MainWindow::slot_CloseAll);
    connect(closeAllButActive, &QAction::triggered, this, &MainWindow::slot_CloseAllButActive);
    connect(m_ledTimer, &QTimer::timeout, this, &MainWindow::slot_supress_led);

    // Comes after the separator was added, so that the workspace entries stand below it in the
    // Config menu.
    slot_UpdateConfigBenchList();
}

void MainWindow::createStatusWidgets()
{
    m_portBox = new QComboBox(this);
    m_portBox->setFixedSize(100, 20);
    // Any device path may be typed in, a pseudo-terminal as well.
    m_portBox->setEditable(true);
    m_connectButton = new QPushButton(tr("Connect"), this);
    // A checkable button has changed its state before clicked is sent, so the slot reads from
    // isChecked() what the user wants now.
    m_connectButton->setCheckable(true);
    m_connectButton->setFixedSize(100, 20);
    m_connectionLed = makeLed(this, false);
    m_rxLed = makeLed(this, true);
    m_txLed = makeLed(this, true);
    m_rescanButton = new QPushButton(QIcon(QStringLiteral(":/buttons/refresh")), QString(), this);
    m_rescanButton->setFixedSize(20, 20);
    m_statusLabel = new QLabel(this);
    m_statusLabel->setFixedWidth(300);
    m_logBox = new QCheckBox(tr("Log"), this);
    m_logBox->setChecked(false);
    m_restoreButton = new QPushButton(tr("Restore last"), this);

    // The interval is 100 ms, but slot_supress_led() looks at one LED per tick, so each of the two
    // is visited every 200 ms.
    m_ledTimer->start(100);
    // Touches the button, the port box, the rescan button and the connection LED, so it must
    // follow the creation of all four.
    setConnected(0);

    QStatusBar *bar = statusBar();
    bar->addWidget(m_connectButton, 0);
    bar->addWidget(m_portBox, 0);
    bar->addWidget(m_rescanButton, 0);
    bar->addWidget(m_statusLabel, 0);
    bar->addWidget(new QLabel(tr(" Connection "), this), 0);
    bar->addWidget(m_connectionLed, 0);
    bar->addWidget(new QLabel(tr(" rx "), this), 0);
    bar->addWidget(m_rxLed, 0);
    bar->addWidget(new QLabel(tr(" tx "), this), 0);
    bar->addWidget(m_txLed, 0);
    bar->addWidget(m_logBox, 0);
    bar->addWidget(m_datasheetButton, 0);
    bar->addWidget(m_restoreButton, 0);

    connect(m_restoreButton, &QPushButton::clicked, this, &MainWindow::slot_RestorePreviousWorkspace);
    connect(m_logBox, &QCheckBox::toggled, this, &MainWindow::slot_cbLogComm_toggled);
    // Uses clicked and not toggled: setConnected() calls setChecked(), which sends no clicked, so
    // updating the button does not start another connection attempt.
    connect(m_connectButton, &QPushButton::clicked, this, &MainWindow::slot_pbConnectBoard_click);
    connect(m_rescanButton, &QPushButton::clicked, this, &MainWindow::slot_Rescan);
}

// ---------------------------------------------------------------------------
// Applets

void MainWindow::addApplet(int menuIndex, Applet *applet, bool subWindow)
{
    QMenu *target = menu(menuIndex);
    // An index that menu() does not know gives null, and the applet then gets neither an entry nor
    // a window.
    if (!target || !applet)
        return;
    if (subWindow) {
        // Most windows are never opened in a session: each is made when it
        // is first shown.
        applet->deferSubWindow([area = QPointer<MdiArea>(m_mdiArea)](QMdiSubWindow *sub) {
            // The function is kept and runs at the first showing, so it holds a QPointer, which
            // turns null if the area has been deleted by then.
            if (!area)
                return;
            area->addSubWindow(sub, Qt::WindowFlags());
            area->placeWhenFirstShown(sub);
            sub->hide();
        });
    } else {
        // The dock is made at once, unlike the sub windows, because it has to be placed in the
        // main window's layout here.
        QWidget *box = applet->createContainer(Applet::DockWidget, this);
        if (auto *dock = qobject_cast<QDockWidget *>(box)) {
            addDockWidget(Qt::RightDockWidgetArea, dock);
            widenWhenFirstShown(dock);
        }
    }
    // An applet without an action gets no menu entry. For a sub window, whether the action is
    // enabled is left as it was.
    if (QAction *act = applet->action()) {
        // The entry shows the title as numbered at start-up.
        if (subWindow)
            act->setText(applet->windowTitle());
        else
            act->setEnabled(true); // the log is read with or without a board
        target->addAction(act);
    }
}

// The width is a third of the room, or what the content asks for if that is more. With a room of
// 1500, a content asking for 300 gets 500 and one asking for 600 gets 600. The upper limit is
// raised to the asked width because qBound needs its maximum to be no less than its minimum; a
// content asking for 900 gets 900.
int MainWindow::dockWidth(const QDockWidget *dock) const
{
    const QWidget *content = dock->widget();
    const int asked = content ? content->sizeHint().width() : dock->sizeHint().width();
    const QScreen *shownOn = screen();
    // Before the window is shown its width says nothing about the maximised size it will get from
    // showOnScreen(), so the screen's free width stands in for it.
    const int room = isVisible() || !shownOn ? width() : shownOn->availableGeometry().width();
    return qBound(asked, room / 3, qMax(asked, room / 2));
}

void MainWindow::widenWhenFirstShown(QDockWidget *dock)
{
    // The handle is shared with the lambda because connect() returns it only after the lambda was
    // made, and the lambda needs it to end its own connection.
    auto first = std::make_shared<QMetaObject::Connection>();
    *first = connect(dock, &QDockWidget::visibilityChanged, this, [this, dock, first](bool visible) {
        // Hiding and floating do not count as the first showing. The connection stays until the
        // dock is visible inside the main window, where resizeDocks() has an effect.
        if (!visible || dock->isFloating())
            return;
        // Cut before the resize, so the width is set once and later showings keep what the user
        // has chosen.
        disconnect(*first);
        resizeDocks({dock}, {dockWidth(dock)}, Qt::Horizontal);
    });
}

void MainWindow::showOnScreen()
{
    // The normal geometry is set before maximising, so a window taken out of the maximised state
    // still fills the screen's free area.
    if (const QScreen *screen = this->screen())
        setGeometry(screen->availableGeometry());
    showMaximized();
}

void MainWindow::addStatusWidget(QWidget *widget)
{
    statusBar()->addWidget(widget, 0);
}

QWidget *MainWindow::activeApplet() const
{
    // Only sub windows of the MDI area count. With a docked applet in use this still gives the
    // active sub window, or null when there is none.
    QMdiSubWindow *sub = m_mdiArea->activeSubWindow();
    return sub ? MdiArea::formOf(sub) : nullptr;
}

QMenu *MainWindow::menu(int index) const
{
    switch (index) {
    case MenuService:
        return m_menuService;
    case MenuApplication:
        return m_menuApplication;
    case MenuProject:
        return m_menuProject;
    // The Config menu has no case here, so applets cannot be added to it; addApplet() relies on
    // null for any other index.
    default:
        return nullptr;
    }
}

QMenu *MainWindow::getMenuApp()
{
    return m_menuApplication;
}

// Brings the menu in line with the chips found. A bound chip applet gets its entry shown; an
// unbound one loses it only if its action is disabled. Then the first applet with "EVK" in its
// title is opened. Unbound chip applets are skipped before that test, so they are never picked as
// the board page.
void MainWindow::checkActivWindow()
{
    qCDebug(lcApp).noquote() << "\n<------------------------------>\ncheckActivWindow";
    bool opened = false;
    for (int i = 0; i < appletRegistry.count(); ++i) {
        Applet *applet = appletRegistry.at(i);
        if (!applet)
            continue;
        QAction *act = applet->action();
        if (MainApp::isChipApplet(applet)) {
            if (!ChipApplets::isBound(applet)) {
                if (act && !act->isEnabled())
                    act->setVisible(false);
                continue;
            }
            if (act)
                act->setVisible(true);
        }
        // The board page is open after every connection. Its action is
        // checkable: triggering it while the page is open would close it.
        if (!opened && act && applet->windowTitle().contains(QLatin1String("EVK"))) {
            if (!act->isChecked())
                act->activate(QAction::Trigger);
            // Set even when the page was open already, so a second applet with a matching title is
            // left alone.
            opened = true;
        }
    }
}

// ---------------------------------------------------------------------------
// Status bar

QString MainWindow::currentPort() const
{
    return m_portBox->currentText();
}

bool MainWindow::isLogCommChecked() const
{
    return m_logBox->isChecked();
}

void MainWindow::setConnected(int state)
{
    const bool on = state != 0;
    m_connectButton->setText(on ? tr("Disconnect") : tr("Connect"));
    // After a failed openPort() the state is 0, and this releases the button that the click had
    // pressed.
    m_connectButton->setChecked(on);
    m_menuApplication->setEnabled(on);
    m_portBox->setEnabled(!on);
    // Connected through the pipe, the box names the port the link uses, not
    // the one it showed before.
    const MainApp *app = MainApp::instance();
    // The port is read from the link only when there is one and it names a port; otherwise the
    // text in the box stays.
    if (on && app && app->board() && !app->board()->currentPort().isEmpty())
        m_portBox->setEditText(app->board()->currentPort());
    m_rescanButton->setEnabled(!on);
    slot_Connection_LED(on);
}

void MainWindow::setStatusText(const QString &text)
{
    m_statusLabel->setText(text);
}

QString MainWindow::statusText() const
{
    return m_statusLabel->text();
}

void MainWindow::setPortList(const QStringList &ports)
{
    // A port typed in while the list was looked for stays the one to open.
    const QString typed = m_portBox->currentText();
    // clear() empties the edit field too, which is why the text was read before it.
    m_portBox->clear();
    // Adding to an empty box makes the first entry current. With COM3 and COM4 found and nothing
    // typed, the box shows COM3; had COM7 been typed, the next step puts COM7 back although the
    // list lacks it.
    m_portBox->addItems(ports);
    if (!typed.isEmpty())
        m_portBox->setEditText(typed);
}

void MainWindow::slot_ActivityRx_LED()
{
    // Repeated activity just sets the same state again. The timer puts the LED out at its next
    // visit, so it stays lit for up to about 200 ms after the last call.
    m_rxLed->setCurrentState(1);
}

void MainWindow::slot_ActivityTx_LED()
{
    m_txLed->setCurrentState(1);
}

void MainWindow::slot_Connection_LED(bool on)
{
    m_connectionLed->setCurrentState(on ? 1 : 0);
}

void MainWindow::slot_supress_led()
{
    ++ledTicks;
    // Tick 1 visits tx, tick 2 rx, tick 3 tx again. Any state other than off is reset, the red one
    // included.
    MySwitch *led = (ledTicks % 2) ? m_txLed : m_rxLed;
    if (led->currentState() != 0)
        led->setCurrentState(0);
}

void MainWindow::slot_pbConnectBoard_click()
{
    MainApp *app = MainApp::instance();
    if (m_connectButton->isChecked()) {
        // openPort() reports the outcome, and a false turns the button and the menu back to the
        // unconnected look.
        setConnected(app->openPort(currentPort()) ? 1 : 0);
    } else {
        app->closeConnection();
        setConnected(0);
    }
}

void MainWindow::slot_Rescan()
{
    // The scan holds up the GUI thread. Qt stacks override cursors, so this call needs exactly one
    // restore after the scan.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // This drops a typed port name as well, so setPortList() finds nothing to keep and the box
    // shows the first port of the new list.
    m_portBox->clear();
    MainApp::instance()->rescanPorts();
    QApplication::restoreOverrideCursor();
}

void MainWindow::slot_RestorePreviousWorkspace()
{
    MainApp::instance()->restoreState();
}

void MainWindow::slot_cbLogComm_toggled(bool on)
{
    // The switch is passed on even when there is no log applet; only showing or hiding its window
    // depends on finding one.
    MainApp::instance()->setLogComm(on);
    if (Applet *logs = MainApp::findApplet(QStringLiteral("Logs"), MainApp::ByName)) {
        if (on)
            logs->showWindow();
        else
            logs->hideWindow();
    }
}

// ---------------------------------------------------------------------------
// Menus

void MainWindow::slot_SaveConfig()
{
    MainApp::instance()->saveWorkspace();
    // Picks up the new file when it was saved into the current directory, the only one the list
    // covers.
    slot_UpdateConfigBenchList();
}

void MainWindow::slot_LoadConfig()
{
    // The empty name makes loadWorkspace() ask for the file.
    MainApp::instance()->loadWorkspace(QString());
}

void MainWindow::slot_LoadConfigName()
{
    // sender() is set only while a signal is being handled. Called directly, the slot has no entry
    // to read and does nothing.
    if (auto *entry = qobject_cast<QAction *>(sender()))
        MainApp::instance()->loadWorkspace(entry->text() + QStringLiteral(".bench"));
}

// Rebuilds the list from nothing. It deletes the old actions at once, so it must not be called
// from the triggered signal of one of these entries.
void MainWindow::slot_UpdateConfigBenchList()
{
    for (QAction *entry : std::as_const(m_workspaceEntries)) {
        m_menuConfig->removeAction(entry);
        delete entry;
    }
    m_workspaceEntries.clear();
    // A default QDir is the process's current directory, so the entries follow that directory and
    // not fileDirectory().
    const QStringList names = QDir().entryList({QStringLiteral("*.bench")});
    for (const QString &name : names) {
        // "demo.bench" is listed as "demo"; slot_LoadConfigName() adds the ending again and loads
        // the name relative to the current directory.
        QString text = name;
        text.remove(QStringLiteral(".bench"));
        auto *entry = new QAction(text, this);
        connect(entry, &QAction::triggered, this, &MainWindow::slot_LoadConfigName);
        m_workspaceEntries.append(entry);
        m_menuConfig->addAction(entry);
    }
}

void MainWindow::slot_LoadProjectData()
{
}

void MainWindow::slot_AboutApp()
{
    const QString date = QStringLiteral(__DATE__);
    const QString text =
        tr("<h2>%1</h2>"
           "<p>Built with Qt %2</p>"
           "<p>Build %3</p>"
           "<p>Copyright %4 Corvane Devices. All rights reserved.</p>"
           "<p>This program is distributed under the terms of the licence delivered with it; "
           "see the <a href=\"file:LICENSE\">licence text</a>.</p>"
           "<p>The source code is available from Corvane Devices on request; "
           "see <a href=\"file:README.md\">README</a>.</p>"
           "<p>The program is provided AS IS with NO WARRANTY OF ANY KIND, INCLUDING THE "
           "WARRANTY OF DESIGN, MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE.</p>")
            .arg(QStringLiteral("Lumatrix"), QString::fromLatin1(qVersion()),
                 date + QLatin1Char(' ') + QStringLiteral(__TIME__), date.mid(7));
    QMessageBox box(QMessageBox::NoIcon, tr("About"), text, QMessageBox::Ok);
    // Set explicitly so that the headings and links are rendered instead of being shown as tags.
    box.setTextFormat(Qt::RichText);
    box.exec();
}

void MainWindow::slot_UpdateBenchSoftware()
{
    MainApp::instance()->startUpdater();
}

void MainWindow::slot_UpdateFirmware()
{
    // No callback is given, since nothing waits for the window to close when it is opened from the
    // menu.
    MainApp::instance()->updateFirmware();
}

void MainWindow::slot_CloseAll()
{
    MainApp::instance()->closeAllApplets();
}

void MainWindow::slot_CloseAllButActive()
{
    MainApp::instance()->closeAllButActive();
}

void MainWindow::slot_Spec()
{
    MainApp::instance()->openDatasheet();
}

// "File" on the datasheet button asks for a datasheet as "Datasheet Open"
// does; the stored datasheet path is kept until another file is opened.
void MainWindow::slot_Path()
{
    MainApp::instance()->openDatasheet();
}

// ---------------------------------------------------------------------------
// Events

bool MainWindow::openAppletByKey(int key)
{
    MainApp *app = MainApp::instance();
    if (!app->isConnected()) {
        // In quiet mode the refusal is told by the return value alone.
        if (!app->quietMode())
            QMessageBox::information(nullptr, QString(), tr("Connect board before window open."),
                                     QMessageBox::Ok);
        return false;
    }
    Applet *applet = MainApp::findApplet(key, MainApp::ByShortcut);
    if (!applet)
        return false;
    applet->showWindow();
    // The container is asked for after showWindow(), because a deferred sub window is not made
    // before its first showing. A docked applet fails the cast and needs no activation in the MDI
    // area.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(applet->container()))
        m_mdiArea->setActiveSubWindow(sub);
    return true;
}

bool MainWindow::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Ctrl must be held, but other modifiers may be held with it. The range test covers the ten
    // digit keys.
    if (!(key->modifiers() & Qt::ControlModifier) || key->key() < Qt::Key_0 || key->key() > Qt::Key_9)
        return false;
    // A key press travels through its window and up the parents of the
    // focus widget, and each step passes this filter: the first sighting
    // queues the action, the rest of the same press find it queued.
    if (!m_keyQueued) {
        m_keyQueued = true;
        // The code is copied because the event no longer exists when the queued call runs.
        const int code = key->key();
        QMetaObject::invokeMethod(
            this,
            [this, code] {
                // Cleared before the applet is opened: that call can show a message box with its
                // own event loop, and a key pressed meanwhile must be able to queue again.
                m_keyQueued = false;
                openAppletByKey(code);
            },
            Qt::QueuedConnection);
    }
    // The press is not consumed, so the focus widget still receives it.
    return false;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The link is closed while the window and the application are still whole, before the event
    // loop is told to end.
    MainApp::instance()->closeConnection();
    event->accept();
    // Ends the event loop even if other top-level windows are still open.
    QCoreApplication::quit();
}

void MainWindow::contextMenuEvent(QContextMenuEvent *event)
{
    // Reached only when the widget under the pointer has not handled the event itself. exec()
    // returns once the menu has closed.
    m_contextMenu->exec(event->globalPos());
}
