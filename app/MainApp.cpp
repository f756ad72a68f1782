#include "app/MainApp.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMutexLocker>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QUrl>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

#include "app/DialogCheckBoxes.h"
#include "applet/DialogProgressBar.h"
#include "app/GuiLinkHost.h"
#include "app/LocalServer.h"
#include "app/MainWindow.h"
#include "app/StartupPipePrompt.h"
#include "app/ToolApplets.h"
#include "applet/Applet.h"
#include "applet/AppletHelper.h"
#include "applet/UserFile.h"
#include "applet/AppletRegistry.h"
#include "applet/Logs.h"
#include "applet/IrreversibleQuestion.h"
#include "applet/ReplaceQuestion.h"
#include "board/Bootloader.h"
#include "board/ControlBoard.h"
#include "chips/ChipFamilies.h"
#include "link/ChipLink.h"
#include "applet/ChipApplets.h"

Q_LOGGING_CATEGORY(lcApp, "lumatrix.app")

namespace {

const QString programId = QStringLiteral("Lumatrix");

// Sets the wait cursor for the whole application while it lives.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// A decimal field of a state line; anything else counts as 0.
int decimalField(const QByteArray &field)
{
    bool ok = false;
    const int value = field.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

// An automation name: applet part and item part when it has exactly one ".".
bool splitName(const QString &name, QString *applet, QString *item)
{
    const QStringList parts = name.split(QLatin1Char('.'));
    if (parts.size() != 2)
        return false;
    *applet = parts.at(0);
    *item = parts.at(1);
    return true;
}

} // namespace

MainApp::MainApp()
    : QObject(nullptr)
    , m_fileDirectory(qEnvironmentVariable("LUMATRIX_FILE_DIR"))
{
}

MainApp *MainApp::instance()
{
    // Never destroyed during the run: applets and the link reach it to the end.
    static MainApp *app = new MainApp;
    return app;
}

// ---------------------------------------------------------------------------
// Start-up and shut-down

void MainApp::splashStep(int progress, const QString &text)
{
    if (!m_splash)
        return;
    if (!text.isNull())
        m_splash->setText(text);
    if (progress >= 0)
        m_splash->setProgress(progress, 100);
    // Paint the splash without user input half-way through start-up. Not
    // every event dispatcher honours the exclusion of socket notifiers (the
    // GLib one does not): the pipe may take connections here, and it holds
    // their requests until start() has finished.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents
                                    | QEventLoop::ExcludeSocketNotifiers);
}

bool MainApp::init()
{
    // Switches in the options decide which applets are made.
    setDefaultOptions();
    loadOptions();

    // The picture is a file of the working directory; without it the splash
    // shows without picture.
    m_splash = new DialogProgressBar(nullptr, QImage(QStringLiteral("CV_Logo.png")));
    m_splash->show();
    splashStep(0, tr("Initializing ..."));
    splashStep(10);

    m_localServer = new LocalServer(this, this);
    // The firmware window is modal but runs no loop of its own: while it
    // waits for the user, requests are answered (those that need the board
    // are refused while the link waits for the window).
    m_localServer->setModalWindowAtRest([this](const QWindow *window) {
        return m_bootloader && m_bootloader->windowHandle() == window && !m_bootloader->isWorking();
    });
    // Requests wait until start() has finished: they reach the board link
    // and the applets, which are made from here on.
    m_localServer->holdRequests();
    StartupPipePrompt boxes;
    if (!m_localServer->start(programId, m_pipePrompt ? m_pipePrompt : &boxes)) {
        delete m_splash;
        m_splash = nullptr;
        return false;
    }

    m_mainWindow = new MainWindow;
    AppletHelper::install<DialogCheckBoxes>();   // F1 opens an applet's help panel
    // The board link and the chip link over it exist before any applet, which
    // gets the chip link handed in.
    m_linkHost = new GuiLinkHost;
    m_board = new ControlBoard(m_linkHost);
    m_chipLink = new ChipLink(m_board);
    registerChipFamilies({ .sepicApplet = option(QStringLiteral("sepic_applet")).toBool() });
    createToolApplets(m_chipLink);
    splashStep(20);

    // The pixel-bus tools follow every other applet, the board page's chip
    // applets (registered during its set-up) included, and take the next
    // Ctrl numbers.
    int shortcut = 0;
    bool result = setupApplets(0, &shortcut);
    if (result && option(QStringLiteral("pixelbus_tools")).toBool()) {
        const int first = appletRegistry.count();
        createPixelBusTools(m_chipLink);
        result = setupApplets(first, &shortcut);
    }

    if (logsApplet) {
        // Both carry plain text (request names, pipe traffic).
        connect(this, &MainApp::signal_log, logsApplet.data(), &Logs::slot_addText);
        connect(m_localServer, &LocalServer::signal_log, logsApplet.data(), &Logs::slot_addText);
    }

    if (logsApplet)
        connect(m_board, &ControlBoard::signal_log, logsApplet.data(), &Logs::slot_addText);
    connect(m_board, &ControlBoard::signal_tx, m_mainWindow, &MainWindow::slot_ActivityTx_LED);
    connect(m_board, &ControlBoard::signal_rx, m_mainWindow, &MainWindow::slot_ActivityRx_LED);
    connect(m_board, &ControlBoard::signal_disconnected, this, &MainApp::slot_disconnected);
    connect(m_board, &ControlBoard::signal_connected, this, &MainApp::slot_connected);

    if (!result) {
        delete m_splash;
        m_splash = nullptr;
        // The program ends: clients that wait are let go.
        m_localServer->close();
    }
    return result;
}

// Sets up every registered applet from the index on, re-reading the count so
// that applets registered meanwhile (the board page's chip applets) are set
// up too; sub-window applets take their Ctrl numbers from *shortcut on.
bool MainApp::setupApplets(int first, int *shortcut)
{
    if (appletRegistry.count() == 0)
        return false;
    for (int i = first; i < appletRegistry.count(); ++i) {
        Applet *applet = appletRegistry.at(i);
        if (!applet)
            continue;
        splashStep(-1, applet->objectName());
        const bool ok = applet->setup();
        if (applet->windowMode() == Applet::SubWindow)
            applet->assignShortcut((*shortcut)++);
        if (!ok) {
            qCWarning(lcApp).noquote() << applet->objectName() << "failed to initialise";
            return false;
        }
        splashStep(m_splash ? m_splash->value() + i : -1);
    }
    return true;
}

void MainApp::start()
{
    splashStep(90, tr("Starting mainwindow"));
    for (int i = 0; i < appletRegistry.count(); ++i) {
        Applet *applet = appletRegistry.at(i);
        if (!applet)
            continue;
        splashStep(m_splash ? m_splash->value() + i : -1);
        if (applet == logsApplet.data())
            m_mainWindow->addApplet(MainWindow::MenuProject, applet, false);
        else
            m_mainWindow->addApplet(MainWindow::MenuApplication, applet, true);
    }

    splashStep(-1, tr("Initializing channel connection..."));
    scanPortsInBackground();

    if (m_splash) {
        m_splash->hide();
        delete m_splash;
        m_splash = nullptr;
    }
    m_mainWindow->showOnScreen();
    m_localServer->releaseRequests();
}

void MainApp::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    waitForPortScan();
    closeConnection();
    saveOptions();
    appletRegistry.deleteAll();
    // The chip link goes after the applets that use it, the board link last.
    delete m_chipLink;
    m_chipLink = nullptr;
    delete m_board;
    m_board = nullptr;
    // The firmware window keeps only a guarded pointer to the link.
}

// ---------------------------------------------------------------------------
// Accessors and look-up

// A link held for a firmware update (its question open, or the firmware
// window a Yes opened) is not announced yet: to the program it is not there.
bool MainApp::isConnected() const
{
    return m_board && m_board->isConnected() && !m_board->isHeldForUpdate();
}

Logs *MainApp::logs() const
{
    return logsApplet.data();
}

Bootloader *MainApp::bootloader() const
{
    return m_bootloader.data();
}

int MainApp::appletCount() const
{
    return appletRegistry.count();
}

Applet *MainApp::findApplet(const QVariant &key, int mode)
{
    for (int i = 0; i < appletRegistry.count(); ++i) {
        Applet *applet = appletRegistry.at(i);
        if (!applet)
            continue;
        switch (mode) {
        case ByName:
            if (applet->objectName() == key.toString())
                return applet;
            break;
        case ByShortcut: {
            bool ok = false;
            const uint code = key.toUInt(&ok);
            if (ok && applet->shortcut() != 0 && uint(applet->shortcut()) == code)
                return applet;
            break;
        }
        case First:
            return applet;
        default:
            return nullptr;
        }
    }
    return nullptr;
}

bool MainApp::isChipApplet(const Applet *applet)
{
    // The board page stores the device key on each chip applet it makes;
    // titles are free to change.
    return ChipApplets::isChipApplet(applet);
}

// ---------------------------------------------------------------------------
// Options

QVariant MainApp::option(const QString &name, const QVariant &defaultValue) const
{
    QMutexLocker lock(&m_optionsLock);
    const auto it = m_options.constFind(name);
    if (it != m_options.constEnd())
        return it.value();
    // Asked for once, the name is kept and written with the others.
    m_options.insert(name, QVariant());
    return defaultValue;
}

void MainApp::setOption(const QString &name, const QVariant &value)
{
    QMutexLocker lock(&m_optionsLock);
    m_options.insert(name, value);
}

bool MainApp::hasOption(const QString &name) const
{
    QMutexLocker lock(&m_optionsLock);
    return m_options.contains(name);
}

QStringList MainApp::optionNames() const
{
    QMutexLocker lock(&m_optionsLock);
    return m_options.keys();
}

void MainApp::setDefaultOptions()
{
    setOption(QStringLiteral("comm_timeout"), 50);
    // Nothing is started until the user names the updater.
    setOption(QStringLiteral("updater_path"), QString());
    setOption(QStringLiteral("spec_path"), QString());
    setOption(QStringLiteral("script_path"), QString());
    setOption(QStringLiteral("python_path"), QStringLiteral("python3"));
    setOption(QStringLiteral("ignore_version"), false);
    // Makes the pixel-bus tools at start-up.
    setOption(QStringLiteral("pixelbus_tools"), false);
    // Gives the KXL40561 SEPIC boards their own applet class.
    setOption(QStringLiteral("sepic_applet"), false);
}

void MainApp::loadOptions()
{
    const QString path = optionsFile();
    if (!QFileInfo::exists(path))
        return;
    QSettings file(path, QSettings::IniFormat);
    QMutexLocker lock(&m_optionsLock);
    for (auto it = m_options.begin(); it != m_options.end(); ++it)
        it.value() = file.value(it.key(), it.value());
}

bool MainApp::saveOptions()
{
    QSettings file(optionsFile(), QSettings::IniFormat);
    // Written through a temporary file and renamed: a crash never leaves
    // half a file.
    file.setAtomicSyncRequired(true);
    {
        QMutexLocker lock(&m_optionsLock);
        for (auto it = m_options.cbegin(); it != m_options.cend(); ++it)
            file.setValue(it.key(), it.value());
    }
    file.sync();
    if (file.status() != QSettings::NoError) {
        qCWarning(lcApp).noquote() << "cannot write" << optionsFile();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Files

QString MainApp::fileDirectory() const
{
    return m_fileDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : m_fileDirectory;
}

void MainApp::setFileDirectory(const QString &directory)
{
    m_fileDirectory = directory;
}

QString MainApp::optionsFile() const
{
    return fileDirectory() + QStringLiteral("/options.ini");
}

QString MainApp::stateFile() const
{
    return fileDirectory() + QLatin1Char('/') + programId + QStringLiteral(".state");
}

bool MainApp::saveState()
{
    QByteArray text;
    if (m_mainWindow)
        text += m_mainWindow->saveGeometry().toHex();
    text += '\n';
    for (int i = 0; i < appletRegistry.count(); ++i) {
        Applet *applet = appletRegistry.at(i);
        if (!applet)
            continue;
        const QRect place = applet->windowPlace();
        text += applet->objectName().toLatin1() + ',' + QByteArray::number(place.x()) + ','
                + QByteArray::number(place.y()) + ',' + QByteArray::number(place.width()) + ','
                + QByteArray::number(place.height()) + ',' + (applet->isVisible() ? '1' : '0')
                + '\n';
    }
    QSaveFile file(stateFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        qCWarning(lcApp).noquote() << "cannot write" << stateFile();
        return false;
    }
    return true;
}

void MainApp::restoreState()
{
    if (!isConnected()) {
        if (!m_quietMode)
            QMessageBox::warning(nullptr, tr("Warning"), tr("Board is not connected"),
                                 QMessageBox::Ok);
        return;
    }
    restoreStateFile();
}

bool MainApp::restoreStateFile()
{
    QString why;
    const std::optional<QByteArray> content = UserFile::read(stateFile(), &why);
    if (!content) {
        // No state saved yet is no fault; any other file in its place is.
        if (QFileInfo::exists(stateFile()))
            emit signal_log(-1, QStringLiteral("Error LOAD: state file %1: cannot be read (%2); nothing loaded")
                                    .arg(QFileInfo(stateFile()).fileName(), why));
        return false;
    }
    QList<QByteArray> lines = content->split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (m_mainWindow && !lines.isEmpty())
        m_mainWindow->restoreGeometry(QByteArray::fromHex(lines.first()));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).split(',');
        if (fields.size() != 6)
            continue;
        Applet *applet = findApplet(QString::fromLatin1(fields.at(0)), ByName);
        if (!applet)
            continue;
        const QRect place(decimalField(fields.at(1)), decimalField(fields.at(2)), decimalField(fields.at(3)),
                          decimalField(fields.at(4)));
        // A window not made yet is made now only when it has a place of its
        // own; otherwise it is made, and placed, when first shown.
        QWidget *box = applet->container();
        if (!box && !place.isEmpty() && place != applet->windowPlace())
            box = applet->ensureContainer();
        if (box)
            box->setGeometry(place);
        if (decimalField(fields.at(5)) != 0)
            applet->showWindow();
        else
            applet->hideWindow();
    }
    return true;
}

QStringList MainApp::workspaceCandidates() const
{
    QStringList names;
    for (int i = 0; i < appletRegistry.count(); ++i) {
        Applet *applet = appletRegistry.at(i);
        if (!applet || !isChipApplet(applet) || applet->objectName().isEmpty())
            continue;
        // Bound as the resume counts it: a board at position 1 has its chip
        // on SPI channel 0.
        if (ChipApplets::isBound(applet))
            names.append(applet->objectName());
    }
    return names;
}

void MainApp::saveWorkspace()
{
    DialogCheckBoxes dialog(DialogCheckBoxes::CheckBoxes);
    dialog.setWindowTitle(tr("Select windows save..."));
    dialog.setItems(workspaceCandidates());
    if (dialog.exec() != QDialog::Accepted)
        return;
    QStringList names;
    if (dialog.checkedItems(names) == 0)
        return;
    QString fileName;
    // A No (or Escape) at the question about a file gives the file dialog
    // back where the user was saving, with the name typed, so that the user
    // can change the name or cancel.
    QString folder;
    QString typed;
    for (;;) {
        QFileDialog files(nullptr, tr("Save workspace"), folder, tr("Files (*.bench)"));
        if (!typed.isEmpty())
            files.selectFile(typed);
        files.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an ending ("bench1") is the workspace's
        // "bench1.bench".
        files.setDefaultSuffix(QStringLiteral("bench"));
        // One question, ours, about the file the save writes (the ending
        // added to "lab.v2" names another file than the one typed).
        files.setOption(QFileDialog::DontConfirmOverwrite);
        if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty())
            return;
        const QFileInfo chosen(files.selectedFiles().constFirst());
        fileName = workspaceFileName(chosen.filePath());
        if (!QFileInfo::exists(fileName) || ReplaceQuestion::ask(nullptr, tr("Save workspace"), fileName))
            break;
        folder = chosen.absolutePath();
        typed = chosen.fileName();
    }
    if (!writeWorkspace(fileName, names))
        QMessageBox::warning(nullptr, tr("Save workspace"),
                             tr("The workspace could not be written to %1.").arg(QDir::toNativeSeparators(fileName)));
}

QString MainApp::workspaceFileName(const QString &fileName)
{
    const QString ending = QStringLiteral(".bench");
    return fileName.endsWith(ending, Qt::CaseInsensitive) ? fileName : fileName + ending;
}

bool MainApp::writeWorkspace(const QString &fileName, const QStringList &names)
{
    QByteArray text;
    for (int i = 0; i < appletRegistry.count(); ++i) {
        Applet *applet = appletRegistry.at(i);
        if (!applet || !names.contains(applet->objectName()))
            continue;
        text += applet->objectName().toLatin1() + "\n{\n" + applet->saveState() + "\n}\n";
    }
    QSaveFile file(workspaceFileName(fileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        qCWarning(lcApp).noquote() << "cannot write" << file.fileName();
        return false;
    }
    return true;
}

void MainApp::loadWorkspace(const QString &fileName)
{
    QString name = fileName;
    if (name.isEmpty())
        name = QFileDialog::getOpenFileName(nullptr, tr("Load workspace"), QString(),
                                            tr("Files (*.bench)"));
    if (name.isEmpty())
        return;
    const QString shownName = QFileInfo(name).fileName();
    const auto told = [this, &shownName](const QString &what) {
        emit signal_log(-1, QStringLiteral("Error LOAD: workspace %1: %2").arg(shownName, what));
    };
    QString why;
    const std::optional<QByteArray> content = UserFile::read(name, &why);
    if (!content) {
        told(QStringLiteral("cannot be read (%1); nothing loaded").arg(why));
        return;
    }
    const QByteArray &text = *content;
    if (text.trimmed().isEmpty()) {
        told(QStringLiteral("the file is empty; nothing loaded"));
        return;
    }

    // A window's block: its name, then "{" (on the name's line or on a line
    // of its own), its lines and "}" on a line of its own. Whole lines of any
    // length; a carriage return before the line feed is dropped, so files
    // edited elsewhere read the same, and names and braces are read without
    // the blanks around them. A block ends at its "}" alone: a block whose
    // "}" is missing ends where the next window's name and "{" begin, or at
    // the end of the file, its lines are taken and the missing "}" is told;
    // a "{" with no name before it inside a block is one of its bad lines.
    // What no window takes is told, with the reason.
    struct Line
    {
        int number = 0;     // numbered from 1
        QByteArray text;    // as written
        QByteArray bare;    // without the blanks around it
    };
    QList<Line> lines;
    {
        const QList<QByteArray> raw = text.split('\n');
        for (int number = 1; number <= raw.size(); ++number) {
            QByteArray line = raw.at(number - 1);
            if (line.endsWith('\r'))
                line.chop(1);
            const QByteArray bare = line.trimmed();
            if (!bare.isEmpty())
                lines.append({ number, line, bare });
        }
    }
    // A window name is a word of its own: no item line ("name:value"), no
    // brace.
    const auto isNameLike = [](const QByteArray &bare) {
        return !bare.contains(':') && !bare.contains('{') && !bare.contains('}');
    };
    // A line that opens a block: "{" alone (the name came on the line
    // before), or a name and "{" on one line.
    const auto opens = [&isNameLike](const QByteArray &bare, QByteArray *name) {
        name->clear();
        if (bare == "{")
            return true;
        if (!bare.endsWith('{'))
            return false;
        const QByteArray before = bare.chopped(1).trimmed();
        if (before.isEmpty() || !isNameLike(before))
            return false;
        *name = before;
        return true;
    };

    struct Named
    {
        QByteArray name;
        int line = 0;       // 0: no name waits for its block
    };
    Named named;
    Named block;            // the block being read, line of its "{"
    bool inBlock = false;
    QByteArray blockText;
    int lastBlockLine = 0;
    // The windows that took their block while suspended: nothing of it went
    // to the chip. Those with a board position resume at Connect; the chip
    // windows bound to none resume only once a scan finds their chip.
    QStringList suspended;
    QStringList unbound;
    const auto windowName = [](const QByteArray &line) { return QString::fromLatin1(line); };
    const auto nameWithoutBlock = [&] {
        if (named.line == 0)
            return;
        if (findApplet(windowName(named.name), ByName))
            told(QStringLiteral("line %1: \"%2\" is followed by no \"{\"; no block read for it")
                     .arg(named.line)
                     .arg(windowName(named.name)));
        else
            told(QStringLiteral("line %1: \"%2\" stands outside every block and names no window here; skipped")
                     .arg(named.line)
                     .arg(windowName(named.name)));
        named = {};
    };
    // The block read so far goes to its window. closedAt: the line of its
    // "}", 0 for a block whose "}" is missing.
    const auto finishBlock = [&](int closedAt) {
        inBlock = false;
        const int last = closedAt > 0 ? closedAt : lastBlockLine;
        Applet *current = block.name.isEmpty() ? nullptr : findApplet(windowName(block.name), ByName);
        if (block.name.isEmpty()) {
            told(QStringLiteral("the block of lines %1 to %2 has no window name before it; not loaded")
                     .arg(block.line)
                     .arg(last));
        } else if (!current) {
            told(QStringLiteral("no window \"%1\" in this program; its block (lines %2 to %3) not loaded")
                     .arg(windowName(block.name))
                     .arg(block.line)
                     .arg(last));
        } else {
            if (closedAt == 0)
                told(QStringLiteral("the block of %1 from line %2 has no closing \"}\"; its lines up to line %3 "
                                    "loaded")
                         .arg(windowName(block.name))
                         .arg(block.line)
                         .arg(last));
            current->restoreState(blockText);
            if (!current->isActive()) {
                QStringList &into = isChipApplet(current) && !ChipApplets::isBound(current) ? unbound : suspended;
                if (!into.contains(current->windowTitle()))
                    into.append(current->windowTitle());
            }
        }
        blockText.clear();
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line &line = lines.at(i);
        QByteArray opened;
        const bool opening = opens(line.bare, &opened);
        if (inBlock) {
            if (line.bare == "}") {
                finishBlock(line.number);
                continue;
            }
            // A "{" with no name before it opens no block: it is a bad line
            // of this one, whose lines go on.
            if (line.bare == "{") {
                told(QStringLiteral("line %1: a \"{\" inside the block %2, with no window name before it; skipped")
                         .arg(line.number)
                         .arg(block.name.isEmpty() ? QStringLiteral("from line %1").arg(block.line)
                                                   : QStringLiteral("of %1").arg(windowName(block.name))));
                continue;
            }
            // The next window's name and "{": this block's "}" is missing.
            // A word that names no window here opens no block, on its "{"
            // line or before a "{" alone: with its "{" it is one bad line
            // of this block, whose lines go on.
            const bool nextOpens = isNameLike(line.bare) && i + 1 < lines.size() && lines.at(i + 1).bare == "{";
            if (!opening && !nextOpens) {
                blockText += line.text + '\n';
                lastBlockLine = line.number;
                continue;
            }
            const QByteArray nextName = opening ? opened : line.bare;
            if (!nextName.isEmpty() && !findApplet(windowName(nextName), ByName)) {
                const QString inside = block.name.isEmpty() ? QStringLiteral("from line %1").arg(block.line)
                                                            : QStringLiteral("of %1").arg(windowName(block.name));
                // The word and the "{" after it are one bad line of the
                // block: one row tells both.
                if (opening)
                    told(QStringLiteral("line %1: \"%2\" inside the block %3 names no window here, so its \"{\" "
                                        "opens no block; skipped")
                             .arg(line.number)
                             .arg(windowName(nextName), inside));
                else
                    told(QStringLiteral("lines %1 and %2: \"%3\" inside the block %4 names no window here, so the "
                                        "\"{\" after it opens no block; both skipped")
                             .arg(line.number)
                             .arg(lines.at(i + 1).number)
                             .arg(windowName(nextName), inside));
                if (!opening)
                    ++i;
                continue;
            }
            finishBlock(0);
        }
        if (opening) {
            if (!opened.isEmpty()) {
                nameWithoutBlock();
                named = { opened, line.number };
            }
            block = std::exchange(named, Named());
            block.line = line.number;
            inBlock = true;
            lastBlockLine = line.number;
        } else if (line.bare == "}") {
            told(QStringLiteral("line %1: a \"}\" that closes no block; skipped").arg(line.number));
        } else if (named.line > 0 && findApplet(windowName(named.name), ByName)
                   && !findApplet(windowName(line.bare), ByName)) {
            // A line between a window's name and its "{" that names no window.
            told(QStringLiteral("line %1: \"%2\" between the window name %3 and its \"{\"; skipped")
                     .arg(line.number)
                     .arg(windowName(line.bare), windowName(named.name)));
        } else {
            nameWithoutBlock();
            named = { line.bare, line.number };
        }
    }
    if (inBlock)
        finishBlock(0);
    nameWithoutBlock();
    if (!suspended.isEmpty())
        emit signal_log(0, QStringLiteral("Workspace %1 loaded into %2 while suspended: nothing went to the chip; "
                                          "at Connect each window's resume tells what it keeps")
                               .arg(shownName, suspended.join(QStringLiteral(", "))));
    if (!unbound.isEmpty())
        emit signal_log(0, QStringLiteral("Workspace %1 loaded into %2, bound to no board position: nothing went to "
                                          "a chip; a window resumes only once the scan at a Connect finds its chip")
                               .arg(shownName, unbound.join(QStringLiteral(", "))));
}

// ---------------------------------------------------------------------------
// Connection

bool MainApp::openPort(const QString &portName)
{
    if (!m_board)
        return false;
    WaitCursor wait;
    return m_board->connectBoard(portName, false);
}

void MainApp::closeConnection()
{
    if (!m_board)
        return;
    WaitCursor wait;
    if (isConnected())
        saveState();
    suspendApplets();
    m_board->disconnectBoard(ControlBoard::ReasonByUser);
}

QString MainApp::statusLine(const QString &type, int version, const QString &build,
                            bool compatible, bool simulation)
{
    static const QString red = QStringLiteral("<span style=\"background-color:#FF0000;\">%1</span>");
    if (simulation)
        return red.arg(QStringLiteral("!!! SIMULATION !!!"));
    const QString line = QStringLiteral("FW %1: v%2 from %3")
                             .arg(type)
                             .arg(uint(version), 10, 16, QLatin1Char(' '))
                             .arg(build);
    return compatible ? line : red.arg(line);
}

void MainApp::slot_connected()
{
    if (!m_board || !m_mainWindow)
        return;
    m_mainWindow->setStatusText(statusLine(m_board->boardType(), m_board->firmwareVersion(),
                                           m_board->firmwareBuildText(),
                                           m_board->isFirmwareCompatible(),
                                           // The link's own mode, not the port box: "open"
                                           // through the pipe leaves the box as it was.
                                           m_board->linkMode() == ControlBoard::ModeMockup));
    m_mainWindow->setConnected(1);
    resumeAllApplets();
}

void MainApp::slot_disconnected(int link, ControlBoard::DisconnectReason reason)
{
    if (!m_board || m_board->linkNumber() != link)
        return;
    if (reason != ControlBoard::ReasonReconnect)
        suspendActiveApplets();
    else
        showAppletsWaiting();
    if (m_mainWindow) {
        // The firmware line belongs to the link that is gone.
        m_mainWindow->setStatusText(QString());
        m_mainWindow->setConnected(0);
    }
}

// While the link is being made again the applets stay active, so that they
// take up their work when it is back; until then their forms show that no
// board is behind them, as a suspended applet's does. Resuming enables them.
void MainApp::showAppletsWaiting()
{
    for (int i = 0; i < appletRegistry.count(); ++i) {
        Applet *applet = appletRegistry.at(i);
        if (applet && applet != logsApplet.data() && applet->isActive())
            applet->setEnabled(false);
    }
}

void MainApp::resumeAllApplets()
{
    qCDebug(lcApp) << "resumeAllApplets";
    for (int i = 0; i < appletRegistry.count(); ++i) {
        Applet *applet = appletRegistry.at(i);
        if (!applet)
            continue;
        // A chip applet with neither channel has no daughter board behind it.
        if (isChipApplet(applet) && !ChipApplets::isBound(applet))
            continue;
        applet->resume();
    }
    if (MainWindow *window = instance()->mainWindow())
        window->checkActivWindow();
}

void MainApp::suspendApplets()
{
    if (isConnected())
        suspendActiveApplets();
}

// Suspending an applet stops its workers and waits for them; the link's
// locks are never held here, so a worker that waits for the link ends.
void MainApp::suspendActiveApplets()
{
    for (int i = 0; i < appletRegistry.count(); ++i) {
        Applet *applet = appletRegistry.at(i);
        if (!applet || applet->objectName() == QLatin1String("Logs") || !applet->isActive())
            continue;
        applet->hideWindow();
        applet->suspend();
    }
}

bool MainApp::rescanPorts()
{
    ++m_portScans;
    QStringList found;
    if (m_board) {
        QStringList ports;
        m_board->availablePorts(&ports);
        m_board->detectBoards(ports, &found);
    }
    if (m_mainWindow)
        m_mainWindow->setPortList(found);
    return true;
}

void MainApp::scanPortsInBackground()
{
    if (!m_board)
        return;
    waitForPortScan();
    const int scan = ++m_portScans;
    QStringList ports;
    m_board->availablePorts(&ports);
    ControlBoard *board = m_board;
    m_portScan = QtConcurrent::run([board, ports] {
        QStringList found;
        board->detectBoards(ports, &found);
        return found;
    });
    m_portScan.then(this, [this, scan](const QStringList &found) {
        if (scan == m_portScans && m_mainWindow)
            m_mainWindow->setPortList(found);
    });
}

void MainApp::waitForPortScan()
{
    if (m_portScan.isValid())
        m_portScan.waitForFinished();
}

void MainApp::setLogComm(bool on)
{
    if (m_board)
        m_board->setLogComm(on);
    if (m_localServer)
        m_localServer->setLogComm(on);
}

bool MainApp::logComm() const
{
    return m_board && m_board->logComm();
}

void MainApp::closeAllApplets()
{
    for (int i = 0; i < appletRegistry.count(); ++i) {
        if (Applet *applet = appletRegistry.at(i))
            applet->hideWindow();
    }
}

void MainApp::closeAllButActive()
{
    QWidget *active = m_mainWindow ? m_mainWindow->activeApplet() : nullptr;
    for (int i = 0; i < appletRegistry.count(); ++i) {
        Applet *applet = appletRegistry.at(i);
        if (applet && applet != active)
            applet->hideWindow();
    }
}

// ---------------------------------------------------------------------------
// Automation

// The applet of an automation request, when the request may reach it: the
// board is connected and the applet is active. An inactive applet (a chip
// applet left suspended, bound to no position) is refused, so nothing goes
// out on a channel that belongs to another position.
Applet *MainApp::automationApplet(const QString &name, QString *why) const
{
    Applet *applet = findApplet(name, ByName);
    QString stop;
    if (!applet)
        stop = QStringLiteral("no window \"%1\" in this program").arg(name);
    else if (!isConnected())
        stop = QStringLiteral("not connected to a board");
    else if (!applet->isActive())
        stop = isChipApplet(applet) && !ChipApplets::isBound(applet)
                   ? QStringLiteral("the window is bound to no board position; nothing goes to a chip")
                   : QStringLiteral("the window is suspended");
    if (stop.isEmpty())
        return applet;
    if (why)
        *why = stop;
    return nullptr;
}

bool MainApp::set(const QString &name, QVariant &value)
{
    QString appletName;
    QString item;
    Applet *applet = nullptr;
    // A value the item cannot hold is refused like a request that cannot
    // reach its applet, each with its reason.
    QString why;
    // No global name takes a value: a set of one is refused, not ignored.
    if (splitName(name, &appletName, &item))
        applet = automationApplet(appletName, &why);
    else
        why = QStringLiteral("a set names a window's item as \"window.item\"");
    qCDebug(lcApp).noquote() << "applet" << (applet ? applet->objectName() : QStringLiteral("none"));
    qCDebug(lcApp).noquote() << "property" << ('"' + item + '"');
    qCDebug(lcApp) << "value" << value;
    if (applet) {
        const Applet::AutomationScope automation(applet);
        if (applet->setFromOutside(item, value, &why))
            return true;
        if (why.isEmpty())
            why = QStringLiteral("the item did not take the value");
    }
    emit signal_log(-1, QStringLiteral("Error SET:%1: %2").arg(name, why));
    return false;
}

bool MainApp::get(const QString &name, QVariant *result)
{
    QString appletName;
    QString item;
    if (!splitName(name, &appletName, &item)) {
        getGlobal(name, result);
        return true;
    }
    // A reference that names nothing of the item answers no value: a failure
    // is never reported as one. A refusal is told with its reason, as a
    // refused set's is.
    QString why;
    if (Applet *applet = automationApplet(appletName, &why)) {
        const Applet::AutomationScope automation(applet);
        *result = applet->get(item);
        if (!result->isNull())
            return true;
        // A withheld item answers no value either, as its read-out shows
        // "-"; the request itself was good, so it logs nothing.
        if (applet->withholdsItem(item))
            return false;
        why = applet->namesNothing(item);
    } else if (Applet *window = findApplet(appletName, ByName)) {
        // A name that names nothing is told so, whether or not the window
        // could be reached now.
        if (const QString nothing = window->namesNothing(item); !nothing.isEmpty())
            why = nothing;
    }
    emit signal_log(-1, QStringLiteral("Error GET %1: %2").arg(name, why));
    return false;
}

bool MainApp::run(const QString &name, QVariant &value, QVariant *result)
{
    QString appletName;
    QString item;
    if (!splitName(name, &appletName, &item)) {
        runCommand(name, value, result);
        return true;
    }
    QString why;
    if (Applet *applet = automationApplet(appletName, &why)) {
        const Applet::AutomationScope automation(applet);
        *result = applet->run(item, value);
        return true;
    }
    emit signal_log(-1, QStringLiteral("Error RUN:%1: %2").arg(name, why));
    return false;
}

void MainApp::getGlobal(const QString &name, QVariant *result)
{
    if (name.toLower() == QLatin1String("version"))
        *result = true;
}

void MainApp::runCommand(const QString &name, QVariant &value, QVariant *result)
{
    const QString command = name.toLower();
    if (command == QLatin1String("shutdown")) {
        shutdown();
        *result = true;
    } else if (command == QLatin1String("close")) {
        closeConnection();
        *result = true;
    } else if (command == QLatin1String("open")) {
        // The answer is the real outcome of connecting.
        *result = openPort(value.toString());
    }
}

// ---------------------------------------------------------------------------
// External programs

void MainApp::startUpdater()
{
    QString path = option(QStringLiteral("updater_path")).toString();
    while (!QFileInfo(path).isFile()) {
        bool ok = false;
        // Preset with the default path, which is empty on this platform.
        const QString entered = QInputDialog::getText(nullptr, QString(), tr("Enter updater path:"),
                                                      QLineEdit::Normal, QString(), &ok);
        if (!ok)
            break;
        path = entered;
    }
    if (!launchUpdater(path))
        QMessageBox::warning(nullptr, programId, tr("Error starting updater. \n Updater is not installed!"),
                             QMessageBox::Ok);
}

bool MainApp::launchUpdater(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    // An argument list, no shell: the path and the directory are passed as
    // they are, blanks included.
    const QStringList arguments = {programId, QDir::currentPath()};
    if (!QProcess::startDetached(path, arguments)) {
        qCWarning(lcApp).noquote() << "cannot start the updater" << path;
        return false;
    }
    setOption(QStringLiteral("updater_path"), path);
    return true;
}

void MainApp::openDatasheet()
{
    const QString path = QFileDialog::getOpenFileName(nullptr, tr("Datasheet path"),
                                                      QCoreApplication::applicationDirPath(),
                                                      tr("Files (*.pdf)"));
    openDatasheetFile(path);
}

bool MainApp::openDatasheetFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // The desktop's viewer for PDF files, without a shell.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    setOption(QStringLiteral("spec_path"), path);
    return true;
}

namespace {

// Calls back each time the watched window is closed (hidden, not minimised).
class ClosedWatch : public QObject
{
public:
    ClosedWatch(QWidget *window, std::function<void()> closed)
        : QObject(window)
        , m_closed(std::move(closed))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && static_cast<QWidget *>(watched)->isHidden())
            m_closed();
        return false;
    }

private:
    std::function<void()> m_closed;
};

} // namespace

void MainApp::updateFirmware(std::function<void()> closed)
{
    if (closed)
        m_firmwareWindowClosed.append(std::move(closed));
    if (!m_bootloader) {
        m_bootloader = new Bootloader;
        new ClosedWatch(m_bootloader, [this] {
            m_bootloader->setHoldsBoard(false);
            for (const std::function<void()> &report : std::exchange(m_firmwareWindowClosed, {}))
                report();
        });
        m_bootloader->setBoard(m_board);
        m_bootloader->setFlashQuestion([window = m_bootloader.data()](const QString &text) {
            return askBeforeIrreversibleWrite(window, QMessageBox::Warning, window->windowTitle(), text);
        });
        m_bootloader->setIgnoreVersion(option(QStringLiteral("ignore_version")).toBool(),
                                       [this](bool ignore) {
                                           setOption(QStringLiteral("ignore_version"), ignore);
                                       });
    }
    // The board waits for the window while anyone waits for its close; the
    // menu's opening of a window that holds the board keeps that hold.
    m_bootloader->setHoldsBoard(!m_firmwareWindowClosed.isEmpty());
    m_bootloader->show();
    m_bootloader->raise();
}
