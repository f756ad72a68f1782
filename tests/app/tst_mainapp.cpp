/*
 * Drives the program's single application object with no real board: applet look-up, options,
 * status and title texts, automation requests, the script link, the updater, the datasheet and the
 * firmware windows. The test functions share one MainApp instance, its options table and the
 * global applet registry, which initTestCase fills and cleanupTestCase empties. State therefore
 * carries over from one test to the next, and several tests hold only in the order in which they
 * are declared. Outside programs are played by small shell scripts in a temporary directory, and
 * modal questions are answered from inside their own event loops.
 */
#include <QtTest>

#include "app/GuiLinkHost.h"
#include "app/MainApp.h"
#include "app/MainWindow.h"
#include "app/MdiArea.h"
#include "applet/AppletRegistry.h"
#include "applet/Logs.h"
#include "board/Bootloader.h"
#include "board/ControlBoard.h"
#include "controls/HtmlListBox.h"
#include "tests/board/HexText.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/SimulatedBoard.h"

#include <QDesktopServices>
#include <QInputDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

// A bare applet for the registry look-ups.
class NamedApplet : public Applet
{
    Q_OBJECT
public:
    // Object name and window title are set alike, so a look-up or a log text finds the same word
    // whichever of the two it reads.
    explicit NamedApplet(const QString &name)
    {
        setObjectName(name);
        setWindowTitle(name);
    }
    QVariant run(const QString &, QVariant &) override { return {}; }
};

class TestMainApp : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order declared here, apart from initTestCase and
    // cleanupTestCase, which come first and last wherever they stand. A slot ending in _data fills
    // the rows for the test of the same name.
    void initTestCase();
    void cleanupTestCase();
    void oneInstance();
    void noBoardMeansNotConnected();
    void findApplet_data();
    void findApplet();
    void findSkipsDeletedApplets();
    // Must stay ahead of the tests that enter other options, since it compares the whole list of
    // option names and expects python_path to be absent at first.
    void options();
    void setupConnectsAppletLogToLogs();
    void unknownOptionIsEnteredEmpty();
    void optionsFile();
    void optionsFileCrLf();
    void statusLine_data();
    void statusLine();
    void windowTitle();
    void watermarkPlacement();
    void automationWithoutBoard_data();
    void automationWithoutBoard();
    void globalRequests();
    void scriptModeRunsTheInterpreterOption();
    void updaterStartsWithArgumentList();
    void updaterQuestions();
    void datasheetOpensThroughDesktop();
    void firmwareQuestionDefaultsToNo_data();
    // Must stay ahead of firmwareWindowMadeOnce: both expect that no firmware window exists yet,
    // and that test creates the one that then lasts.
    void firmwareQuestionDefaultsToNo();
    void firmwareWindowMadeOnce();
    void firmwareFlashAsksFirst_data();
    void firmwareFlashAsksFirst();
    void resources_data();
    void resources();

private:
    QString writeScript(const QString &name, const QByteArray &text, bool executable = false);

    QList<Applet *> made;
    // Lives as long as the test object, because options such as updater_path keep pointing at
    // scripts in it after the test that wrote them has ended.
    QTemporaryDir dir;
};

// Receives the URLs the desktop would open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by its name through the meta-object, so it must stay a slot that
    // takes one QUrl.
    void openUrl(const QUrl &url) { urls.append(url); }
};

void TestMainApp::initTestCase()
{
    // Registry as start-up fills it: the log applet, then sub-window applets
    // numbered from 0 in registry order.
    auto *logs = new Logs;
    logsApplet = logs;
    appletRegistry.append(logs);
    made.append(logs);
    const QStringList names = {QStringLiteral("EEPROMConfig"), QStringLiteral("SpiRaw"),
                               QStringLiteral("SpiRaw4B")};
    int number = 0;
    for (const QString &name : names) {
        auto *applet = new NamedApplet(name);
        appletRegistry.append(applet);
        // The three applets get 0, 1 and 2 in turn, so findApplet_data expects the digit 2 key to
        // find SpiRaw4B. The log applet gets no number.
        applet->assignShortcut(number++);
        made.append(applet);
    }
}

void TestMainApp::cleanupTestCase()
{
    // No main window took the log applet's dock here: it is ours to delete,
    // and it takes the applet with it.
    delete logsApplet->container();
    appletRegistry.deleteAll();
    // Nothing here sets the pointer to null: it is empty because it follows the applet's
    // destruction.
    QVERIFY(!logsApplet);
}

void TestMainApp::oneInstance()
{
    QVERIFY(MainApp::instance());
    QCOMPARE(MainApp::instance(), MainApp::instance());
    QVERIFY(!MainApp::instance()->quietMode());
    // The log applet and the three named ones. This runs before findSkipsDeletedApplets, which
    // appends one more entry to the registry.
    QCOMPARE(MainApp::instance()->appletCount(), 4);
    QCOMPARE(MainApp::instance()->logs(), logsApplet.data());
}

void TestMainApp::noBoardMeansNotConnected()
{
    QVERIFY(!MainApp::instance()->board());
    QVERIFY(!MainApp::instance()->isConnected());
}

// The mode decides how the key is read: 0 matches the object name exactly, 1 takes a Qt key code
// and matches the assigned number, 2 gives the first registered applet whatever the key, and
// another mode finds nothing. Qt::Key_2 has the value 50, so in mode 1 the code has to be turned
// into the digit 2 before it is compared.
void TestMainApp::findApplet_data()
{
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("found");

    QTest::newRow("by name") << QVariant(QStringLiteral("SpiRaw")) << 0 << "SpiRaw";
    QTest::newRow("name is case-sensitive") << QVariant(QStringLiteral("spiraw")) << 0 << "";
    QTest::newRow("unknown name") << QVariant(QStringLiteral("Nope")) << 0 << "";
    QTest::newRow("digit 0 key") << QVariant(int(Qt::Key_0)) << 1 << "EEPROMConfig";
    QTest::newRow("digit 2 key") << QVariant(int(Qt::Key_2)) << 1 << "SpiRaw4B";
    QTest::newRow("digit 7 key, no applet") << QVariant(int(Qt::Key_7)) << 1 << "";
    QTest::newRow("first") << QVariant() << 2 << "Logs";
    QTest::newRow("other mode") << QVariant(QStringLiteral("SpiRaw")) << 3 << "";
}

void TestMainApp::findApplet()
{
    QFETCH(QVariant, key);
    QFETCH(int, mode);
    QFETCH(QString, found);
    Applet *applet = MainApp::findApplet(key, mode);
    // A look-up that finds nothing becomes a null QString, which compares equal to the empty text
    // in the rows.
    QCOMPARE(applet ? applet->objectName() : QString(), found);
}

// Nothing here takes the applet out of the registry before it is deleted, so the look-up by name
// must answer null and not a dangling pointer, and the entries before it must still be found.
void TestMainApp::findSkipsDeletedApplets()
{
    auto *gone = new NamedApplet(QStringLiteral("Gone"));
    appletRegistry.append(gone);
    QCOMPARE(MainApp::findApplet(QStringLiteral("Gone"), 0), gone);
    delete gone;
    QVERIFY(!MainApp::findApplet(QStringLiteral("Gone"), 0));
    QCOMPARE(MainApp::findApplet(QVariant(), 2)->objectName(), QStringLiteral("Logs"));
}

void TestMainApp::options()
{
    MainApp *app = MainApp::instance();
    QVERIFY(!app->hasOption(QStringLiteral("python_path")));
    QCOMPARE(app->option(QStringLiteral("python_path"), QStringLiteral("python3")).toString(),
             QStringLiteral("python3"));
    app->setOption(QStringLiteral("python_path"), QStringLiteral("/usr/bin/python3"));
    app->setOption(QStringLiteral("ignore_version"), false);
    QCOMPARE(app->option(QStringLiteral("python_path")).toString(),
             QStringLiteral("/usr/bin/python3"));
    QCOMPARE(app->option(QStringLiteral("ignore_version")), QVariant(false));
    // The names come back sorted: python_path was entered first, yet ignore_version leads.
    QCOMPARE(app->optionNames(),
             QStringList({QStringLiteral("ignore_version"), QStringLiteral("python_path")}));
}

void TestMainApp::setupConnectsAppletLogToLogs()
{
    NamedApplet applet(QStringLiteral("Chip"));
    QVERIFY(applet.setup());
    Logs *logs = MainApp::instance()->logs();
    // The count before the call is also the index of the row that the call appends: with 5 rows
    // there, the new one is row 5 and the count becomes 6.
    const int before = logs->list()->count();
    applet.resume();
    QCOMPARE(logs->list()->count(), before + 1);
    QVERIFY(logs->list()->itemText(before).contains(QStringLiteral("Chip has been resumed")));
}

// Writes the text into the shared temporary directory and returns the full path, or an empty
// string when the file cannot be opened or takes fewer bytes than given. An existing file of the
// same name is overwritten.
QString TestMainApp::writeScript(const QString &name, const QByteArray &text, bool executable)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {};
    // Closed before it is run: buffered text would otherwise be missing, and Linux refuses to
    // execute a file that is still open for writing.
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

// Reading is enough to add a name: option() without a default returns an invalid QVariant and
// leaves an entry behind. A check that an option is absent must therefore come before the first
// read of it.
void TestMainApp::unknownOptionIsEnteredEmpty()
{
    MainApp *app = MainApp::instance();
    QCOMPARE(app->option(QStringLiteral("never_set")), QVariant());
    QVERIFY(app->hasOption(QStringLiteral("never_set")));
}

// Defaults, a file value read back as text, keys of the file that are no
// option kept, and nothing read from a missing file.
void TestMainApp::optionsFile()
{
    MainApp *app = MainApp::instance();
    QTemporaryDir files;
    app->setFileDirectory(files.path());
    QCOMPARE(app->optionsFile(), files.path() + QStringLiteral("/options.ini"));

    app->setDefaultOptions();
    app->loadOptions(); // no file: defaults stay
    QCOMPARE(app->option(QStringLiteral("python_path")).toString(), QStringLiteral("python3"));
    QCOMPARE(app->option(QStringLiteral("updater_path")).toString(), QString());
    QCOMPARE(app->option(QStringLiteral("comm_timeout")).toInt(), 50);
    QCOMPARE(app->option(QStringLiteral("ignore_version")).toBool(), false);
    // Loading must not create the file as a side effect.
    QVERIFY(!QFile::exists(app->optionsFile()));

    {
        // The inner block matters: QSettings writes its values out when it is destroyed, so the
        // file is complete before loadOptions() reads it.
        QSettings file(app->optionsFile(), QSettings::IniFormat);
        file.setValue(QStringLiteral("ignore_version"), true);
        file.setValue(QStringLiteral("foreign_key"), QStringLiteral("kept"));
    }
    app->loadOptions();
    QCOMPARE(app->option(QStringLiteral("ignore_version")).toString(), QStringLiteral("true"));
    // The value is now the text "true". QVariant turns text into false only when it is empty, "0"
    // or "false", so callers can keep using toBool().
    QVERIFY(app->option(QStringLiteral("ignore_version")).toBool());
    QVERIFY(!app->hasOption(QStringLiteral("foreign_key")));

    app->setOption(QStringLiteral("python_path"), QStringLiteral("/opt/py/bin/python3"));
    // Saving has to merge with what the file already holds: foreign_key never entered the options
    // table, yet it must still be in the file afterwards. Options left at their default, such as
    // comm_timeout, are written too.
    QVERIFY(app->saveOptions());
    QSettings written(app->optionsFile(), QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("python_path")).toString(), QStringLiteral("/opt/py/bin/python3"));
    QCOMPARE(written.value(QStringLiteral("foreign_key")).toString(), QStringLiteral("kept"));
    QCOMPARE(written.value(QStringLiteral("comm_timeout")).toInt(), 50);
    // Written whole through a temporary file: nothing else is left beside it.
    QCOMPARE(QDir(files.path()).entryList(QDir::Files), QStringList{QStringLiteral("options.ini")});
    // The options table outlives this test, so the defaults are put back for the ones that follow.
    app->setDefaultOptions();
}

void TestMainApp::optionsFileCrLf()
{
    MainApp *app = MainApp::instance();
    QTemporaryDir files;
    app->setFileDirectory(files.path());
    QFile file(app->optionsFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Written as raw bytes so that the line ends are CR LF on every platform.
    file.write("[General]\r\nscript_path=" + QByteArray(5000, 'a') + "\r\nignore_version=true\r\n");
    file.close();
    app->setDefaultOptions();
    app->loadOptions();
    // This is the check that notices a carriage return left on a value: script_path would then be
    // 5001 characters long. The next one would pass even so, because "true\r" also counts as true.
    QCOMPARE(app->option(QStringLiteral("script_path")).toString(), QString(5000, u'a'));
    QVERIFY(app->option(QStringLiteral("ignore_version")).toBool());
    app->setDefaultOptions();
}

// The version is shown in hexadecimal, padded with blanks to ten places after the "v": five blanks
// and 1044c, or two blanks and 8001044c.
void TestMainApp::statusLine_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("compatible");
    QTest::addColumn<bool>("simulation");
    QTest::addColumn<QString>("expected");

    QTest::newRow("compatible") << 0x1044c << true << false
                                << "FW GENERIC: v     1044c from 26.08.2024 10:00";
    QTest::newRow("not compatible, red")
        << 0x1044c << false << false
        << "<span style=\"background-color:#FF0000;\">FW GENERIC: v     1044c from 26.08.2024 10:00</span>";
    // The value does not fit a positive int and arrives as a negative one; it must still be shown
    // as its eight digits, without a minus sign.
    QTest::newRow("eight digits") << int(0x8001044c) << true << false
                                  << "FW GENERIC: v  8001044c from 26.08.2024 10:00";
    // Simulation takes precedence: the line is red and leaves out name, version and date, although
    // compatible is true.
    QTest::newRow("simulation") << 0 << true << true
                                << "<span style=\"background-color:#FF0000;\">!!! SIMULATION !!!</span>";
}

void TestMainApp::statusLine()
{
    QFETCH(int, version);
    QFETCH(bool, compatible);
    QFETCH(bool, simulation);
    QFETCH(QString, expected);
    QCOMPARE(MainApp::statusLine(QStringLiteral("GENERIC"), version, QStringLiteral("26.08.2024 10:00"),
                                 compatible, simulation),
             expected);
}

void TestMainApp::windowTitle()
{
    // The day is padded to two places, as the compiler's __DATE__ gives it, and the title keeps
    // both blanks.
    QCOMPARE(MainWindow::titleText(QStringLiteral("Dec  3 2024"), QStringLiteral("14:17:16")),
             QStringLiteral("Corvane Lumatrix EVK <<< Lumatrix >>> Dec  3 2024,14:17:16"));
}

void TestMainApp::watermarkPlacement()
{
    QCOMPARE(MdiArea::fontPixelSize(1200), 140);
    // For an area of 1200 by 700 the text starts a quarter of the way across and three fifths of
    // the way down.
    QCOMPARE(MdiArea::textOrigin(1200, 700), QPoint(300, 420));
}

// A name with exactly one dot is "window.item"; with none or with two it is global. The window is
// looked up before the connection is checked, so Nope.X reports the missing window even though no
// board is connected. A global name is refused for set, while get and run accept even an unknown
// one and log nothing.
void TestMainApp::automationWithoutBoard_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("logged");

    QTest::newRow("set while disconnected") << "set" << "SpiRaw.SPIChannel" << false
                                            << "Error SET:SpiRaw.SPIChannel: not connected to a board";
    QTest::newRow("get while disconnected") << "get" << "SpiRaw.SPIChannel" << false
                                            << "Error GET SpiRaw.SPIChannel: not connected to a board";
    QTest::newRow("run while disconnected") << "run" << "SpiRaw.Transfer" << false
                                            << "Error RUN:SpiRaw.Transfer: not connected to a board";
    QTest::newRow("unknown applet") << "get" << "Nope.X" << false
                                    << "Error GET Nope.X: no window \"Nope\" in this program";
    QTest::newRow("empty applet part") << "set" << ".X" << false << "Error SET:.X: no window \"\" in this program";
    // The name is logged unescaped, so whoever shows the text has to deal with markup in it.
    QTest::newRow("name as it came") << "set" << "<b>.X" << false
                                   << "Error SET:<b>.X: no window \"<b>\" in this program";
    QTest::newRow("no global name takes a set") << "set" << "nodot" << false
                                                << "Error SET:nodot: a set names a window's item as \"window.item\"";
    QTest::newRow("two dots are global") << "set" << "a.b.c" << false
                                        << "Error SET:a.b.c: a set names a window's item as \"window.item\"";
    QTest::newRow("global get") << "get" << "colour" << true << "";
    QTest::newRow("global run") << "run" << "jump" << true << "";
}

void TestMainApp::automationWithoutBoard()
{
    QFETCH(QString, verb);
    QFETCH(QString, name);
    QFETCH(bool, result);
    QFETCH(QString, logged);

    MainApp *app = MainApp::instance();
    // Made anew for each row, so the counts below start from zero.
    QSignalSpy log(app, &MainApp::signal_log);
    QVariant value(3);
    QVariant out;
    bool ok = false;
    if (verb == QLatin1String("set"))
        ok = app->set(name, value);
    else if (verb == QLatin1String("get"))
        ok = app->get(name, &out);
    else
        ok = app->run(name, value, &out);
    QCOMPARE(ok, result);
    // An empty text in the row means that no signal is sent at all, not that an empty message is
    // logged.
    if (logged.isEmpty()) {
        QCOMPARE(log.count(), 0);
    } else {
        QCOMPARE(log.count(), 1);
        QCOMPARE(log.at(0).at(0).toInt(), -1);
        QCOMPARE(log.at(0).at(1).toString(), logged);
    }
}

void TestMainApp::globalRequests()
{
    MainApp *app = MainApp::instance();
    QVariant result;
    QVERIFY(app->get(QStringLiteral("VERSION"), &result));
    QCOMPARE(result, QVariant(true));
    // An unknown global name still returns true; only the result, left invalid, shows that nothing
    // answered to it.
    QVariant other;
    QVERIFY(app->get(QStringLiteral("colour"), &other));
    QVERIFY(!other.isValid());

    // Without a link "open" answers that it did not connect.
    QVariant port(QStringLiteral("mockup"));
    QVariant opened;
    // Two answers in one call: the return value says that the request was taken, and the result
    // says whether a board is now connected.
    QVERIFY(app->run(QStringLiteral("Open"), port, &opened));
    QCOMPARE(opened, QVariant(false));
    QVariant nothing;
    QVariant closed;
    QVERIFY(app->run(QStringLiteral("CLOSE"), nothing, &closed));
    QCOMPARE(closed, QVariant(true));
    QVariant unknown;
    QVERIFY(app->run(QStringLiteral("jump"), nothing, &unknown));
    QVERIFY(!unknown.isValid());
}

// Script mode in the program: the link starts the interpreter the options
// table names, which the program's host hands on, with the script and the
// command as its arguments.
void TestMainApp::scriptModeRunsTheInterpreterOption()
{
    // Stands in for the question that asks the user for a script. A local class cannot carry
    // Q_OBJECT, and this one needs none, as it only overrides a virtual function.
    class ChosenScript : public GuiLinkHost
    {
    public:
        QString path;
        QString askScriptPath() override { return path; }
    };

    MainApp *app = MainApp::instance();
    // Echoes its second argument, the command, and its first, the script's path, so the reply
    // shows both what was passed and in which order.
    const QString interpreter =
        writeScript(QStringLiteral("interpreter.sh"), "#!/bin/sh\necho \"$2 from $1\"\n", true);
    app->setOption(QStringLiteral("python_path"), interpreter);
    // A failing QVERIFY returns from the function at once; the guard puts the interpreter back
    // even then.
    const auto restore = qScopeGuard([app] { app->setOption(QStringLiteral("python_path"), QStringLiteral("python3")); });
    ChosenScript host;
    host.path = writeScript(QStringLiteral("board.py"), "");
    // Declared after the host it points to, so that it is destroyed first.
    ControlBoard board(&host);
    QVERIFY(board.connectBoard(QStringLiteral("script")));
    QByteArray reply;
    QVERIFY(board.transaction("get A\n", &reply));
    // The reply is a single line without an end: the command's newline is not passed on to the
    // script, and the one that echo adds is cut off.
    QCOMPARE(reply, "get A from " + QFile::encodeName(host.path));

    // A start failure fails the transaction.
    app->setOption(QStringLiteral("python_path"), dir.filePath(QStringLiteral("no-such-python")));
    // The board is not connected again, so this also shows that the interpreter's path is read
    // afresh for each transaction. The successful one before it added nothing to the error count.
    QVERIFY(!board.transaction("get A\n", &reply));
    QCOMPARE(board.errorCount(), 1);
}

// The updater gets "Lumatrix" and the current directory as two arguments,
// blanks and all, and its path is stored only when it started.
void TestMainApp::updaterStartsWithArgumentList()
{
    MainApp *app = MainApp::instance();
    // Emptied first, so that the failed start below can be seen to store nothing.
    app->setOption(QStringLiteral("updater_path"), QString());
    const QString record = dir.filePath(QStringLiteral("updater.args"));
    // Writes one argument per line into a side file and then renames it. The record thus appears
    // complete in one step, and waiting for it to exist is enough.
    const QString updater = writeScript(
        QStringLiteral("updater.sh"),
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record.toLocal8Bit() + ".tmp\"\n"
        "mv \"" + record.toLocal8Bit() + ".tmp\" \"" + record.toLocal8Bit() + "\"\n",
        true);
    QVERIFY(!updater.isEmpty());

    QVERIFY(!app->launchUpdater(dir.filePath(QStringLiteral("missing-updater"))));
    QCOMPARE(app->option(QStringLiteral("updater_path")).toString(), QString());

    const QString cwd = QDir::currentPath();
    const QString blanks = dir.filePath(QStringLiteral("work dir"));
    QVERIFY(QDir().mkpath(blanks));
    QVERIFY(QDir::setCurrent(blanks));
    const bool started = app->launchUpdater(updater);
    // Set back before the result is checked, since a failing check returns at once and would leave
    // the later tests in the wrong directory.
    QDir::setCurrent(cwd);
    QVERIFY(started);
    QCOMPARE(app->option(QStringLiteral("updater_path")).toString(), updater);
    // The updater runs as a process of its own, so its record may appear some time after
    // launchUpdater() has returned.
    QTRY_VERIFY(QFile::exists(record));
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each argument ends in a newline, so a path split at its blank would give three lines instead
    // of two. The canonical path is compared because the temporary directory may be reached
    // through a symbolic link.
    QCOMPARE(QString::fromLocal8Bit(file.readAll()),
             QStringLiteral("Lumatrix\n") + QFileInfo(blanks).canonicalFilePath() + QLatin1Char('\n'));
}

// "Updater Software" while the option names no file: the path question,
// cancelled ends in the warning; answered with a file starts it.
void TestMainApp::updaterQuestions()
{
    MainApp *app = MainApp::instance();
    QStringList seen;
    QString answer;
    QTimer answerer;
    // startUpdater() does not return while a dialog is open, so the answers must come from a timer
    // that fires inside the dialog's event loop. Each tick handles whichever modal window is
    // active and notes its text, so seen also records their order.
    connect(&answerer, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *input = qobject_cast<QInputDialog *>(modal)) {
            seen.append(input->labelText());
            if (answer.isEmpty()) {
                input->reject();
            } else {
                input->setTextValue(answer);
                input->accept();
            }
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen.append(box->text());
            box->done(QMessageBox::Ok);
        }
    });
    answerer.start(20);

    // A path to a file that does not exist, so the question is asked. Cancelling leaves this value
    // in place, so the second call asks again.
    app->setOption(QStringLiteral("updater_path"), dir.filePath(QStringLiteral("gone")));
    app->startUpdater();
    QCOMPARE(seen, QStringList({"Enter updater path:", "Error starting updater. \n Updater is not installed!"}));
    QCOMPARE(app->option(QStringLiteral("updater_path")).toString(), dir.filePath(QStringLiteral("gone")));

    seen.clear();
    answer = writeScript(QStringLiteral("quiet-updater.sh"), "#!/bin/sh\nexit 0\n", true);
    app->startUpdater();
    QCOMPARE(seen, QStringList{QStringLiteral("Enter updater path:")});
    QCOMPARE(app->option(QStringLiteral("updater_path")).toString(), answer);
}

void TestMainApp::datasheetOpensThroughDesktop()
{
    MainApp *app = MainApp::instance();
    UrlRecorder recorder;
    // While the handler is set, file URLs come to the recorder and no viewer is started. It must
    // be removed before the recorder goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "openUrl");
    const QString pdf = writeScript(QStringLiteral("sheet with blank.pdf"), "%PDF-1.4\n");
    // A missing file is refused before the desktop is asked, hence the empty list of URLs.
    QVERIFY(!app->openDatasheetFile(dir.filePath(QStringLiteral("none.pdf"))));
    QVERIFY(recorder.urls.isEmpty());
    QVERIFY(app->openDatasheetFile(pdf));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(pdf)});
    QCOMPARE(app->option(QStringLiteral("spec_path")).toString(), pdf);
}

// A board with an older build asks whether to update its firmware. Return
// takes No, the question's default button, and Escape answers No too: the
// firmware window never opens and nothing is written to the board's flash.
void TestMainApp::firmwareQuestionDefaultsToNo_data()
{
    addAnswerNoKeyRows();
}

void TestMainApp::firmwareQuestionDefaultsToNo()
{
    QFETCH(int, key);
    MainApp *app = MainApp::instance();
    SimulatedBoard sim;
    QVERIFY(sim.start());
    sim.setIdentification("Corvane Devices,GENERIC,0x1044A,Mon Aug 26 10:00:00 2024");
    GuiLinkHost host;
    // optionsFileCrLf loads this option as true; the defaults it restores at its end make this
    // hold.
    QVERIFY(!host.option(QStringLiteral("ignore_version")).toBool());
    ControlBoard board(&host);
    {
        // Must exist before connectBoard(), because the question opens inside that call. Answering
        // No still leaves the board connected.
        const KeyAnswer answer { Qt::Key(key) };
        QVERIFY(board.connectBoard(sim.devicePath()));
        QCOMPARE(answer.boxes.size(), 1);
        QCOMPARE(answer.boxes.first().text, QStringLiteral("CVMCU FW version not compatible!"));
        QCOMPARE(answer.boxes.first().defaultButton, QMessageBox::No);
        QCOMPARE(answer.boxes.first().escapeButton, QMessageBox::No);
    }
    QVERIFY(!app->bootloader());
    // Looks through every line the simulated board received: a single flash write would show that
    // No was not respected.
    for (const QByteArray &line : sim.receivedLines())
        QVERIFY2(!line.startsWith("set flash="), line.constData());
}

void TestMainApp::firmwareWindowMadeOnce()
{
    MainApp *app = MainApp::instance();
    QVERIFY(!app->bootloader());
    app->updateFirmware();
    QWidget *first = static_cast<QWidget *>(app->bootloader());
    QVERIFY(first);
    QVERIFY(first->isVisible());
    // Hidden, not deleted: the second call has to bring back this same object.
    first->hide();
    app->updateFirmware();
    QCOMPARE(static_cast<QWidget *>(app->bootloader()), first);
    QVERIFY(first->isVisible());
    first->hide();
}

// The firmware window's Flash asks before it writes the board's flash
// (opened from the menu, no question came before): Return takes No, the
// default button, and Escape answers No too; nothing goes to the board.
void TestMainApp::firmwareFlashAsksFirst_data()
{
    addAnswerNoKeyRows();
}

void TestMainApp::firmwareFlashAsksFirst()
{
    QFETCH(int, key);
    MainApp *app = MainApp::instance();
    app->updateFirmware();
    Bootloader *window = app->bootloader();
    QVERIFY(window);
    QTemporaryDir hexDir;
    const QString file = hexDir.filePath(QStringLiteral("fw.hex"));
    {
        // The block closes the file, so that loadHex() finds all of it on disk.
        QFile hex(file);
        QVERIFY(hex.open(QIODevice::WriteOnly));
        // The 300 bytes of pattern are the size that the question must name below.
        hex.write(HexText::image(0, HexText::pattern(300)));
    }
    QVERIFY(window->loadHex(file));
    auto *messages = window->findChild<QPlainTextEdit *>(QStringLiteral("teMessages"));
    QVERIFY(messages);
    {
        const KeyAnswer answer { Qt::Key(key) };
        // The click does not return until the question is answered, so the object that presses the
        // key is made before it.
        fromEventLoop([window] { window->findChild<QPushButton *>(QStringLiteral("pbFlash"))->click(); });
        QCOMPARE(answer.boxes.size(), 1);
        QCOMPARE(answer.boxes.first().title, QStringLiteral("FIRMWARE Update"));
        QVERIFY2(answer.boxes.first().text.startsWith(QLatin1String("Write the loaded image (300 bytes) into the board's flash?")),
                 qPrintable(answer.boxes.first().text));
        QCOMPARE(answer.boxes.first().defaultButton, QMessageBox::No);
        QCOMPARE(answer.boxes.first().escapeButton, QMessageBox::No);
    }
    // The window and its messages are kept from one row to the next, so only the end of the text
    // is compared.
    QVERIFY(messages->toPlainText().endsWith(QLatin1String("Not written: the board keeps its firmware.")));
    QVERIFY(!messages->toPlainText().contains(QLatin1String("Flash...")));
    window->hide();
}

void TestMainApp::resources_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("icon") << ":/icon/cvlogo.ico";
    QTest::newRow("rescan") << ":/buttons/refresh";
    QTest::newRow("datasheet") << ":/buttons/word";
    QTest::newRow("project data") << ":/buttons/load_config";
    QTest::newRow("save config") << ":/buttons/export";
    QTest::newRow("load config") << ":/buttons/import";
    QTest::newRow("led") << ":/leds/img_led_green";
}

// The main window's images are compiled in and readable.
void TestMainApp::resources()
{
    // Checked again for each image row, as the test body runs once per row.
    QFile styleSheet(QStringLiteral(":/stylesheet/stylesheet"));
    QVERIFY(styleSheet.open(QIODevice::ReadOnly));
    QVERIFY(styleSheet.readAll().contains("QStatusBar"));
    QFETCH(QString, path);
    const QImage image(path);
    // The image is null both when the path is not compiled in and when Qt has no decoder for its
    // format, as for the .ico file.
    QVERIFY2(!image.isNull(), qPrintable(path));
    QVERIFY(image.width() >= 16);
}

// Makes the QApplication that the widgets here need. The .moc file is included because classes
// with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(TestMainApp)
#include "tst_mainapp.moc"
