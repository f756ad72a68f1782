// A KXL40531 board at position 1 in the running program on the simulated
// board: its EEPROM on channel 1 and its chip on SPI channel 0. The applet
// is bound as at any other position, and a workspace saved from the Config
// menu, its two dialogs answered as a user does ("All On", a name typed
// without its ending), offers the applet, holds its block under a name the
// Config menu lists and gives its figures back when loaded from that menu.
// The whole program, a real QLocalSocket client on the pipe.
#include "app/DialogCheckBoxes.h"
#include "app/MainApp.h"
#include "app/MainWindow.h"
#include "applet/Applet.h"
#include "tests/chips/BoardInstances.h"
#include "tests/support/SimL531Chip.h"
#include "tests/support/Watchdog.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Answers the dialogs of Save config while it lives: the applet list with
// "All On" and OK (the names it offered kept), each file dialog with the
// next name typed and Return (one shown after the names ran out is
// cancelled).
class SaveDialogsAnswer
{
public:
    // A message box is answered with `reply` and its text kept.
    explicit SaveDialogsAnswer(const QStringList &typed, QMessageBox::StandardButton reply = QMessageBox::NoButton)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, typed, reply] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            if (auto *list = qobject_cast<DialogCheckBoxes *>(modal)) {
                offered = list->texts();
                for (QAbstractButton *button : list->buttonBox()->buttons()) {
                    if (button->text() == QLatin1String("All On"))
                        button->click();
                }
                list->buttonBox()->button(QDialogButtonBox::Ok)->click();
            } else if (auto *files = qobject_cast<QFileDialog *>(modal)) {
                auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                if (!name)
                    return;
                if (fileDialogs++ >= typed.size()) {
                    files->reject();
                    return;
                }
                name->setText(typed.at(fileDialogs - 1));
                QTest::keyClick(name, Qt::Key_Return);
            } else if (auto *box = qobject_cast<QMessageBox *>(modal); box && reply != QMessageBox::NoButton) {
                boxes.append(box->text());
                // The title shows whole: the box leaves room for it beside
                // the title bar's buttons.
                QFont bold = box->font();
                bold.setBold(true);
                if (box->width() < QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + MainApp::TitleBarButtonsRoom)
                    cutTitles.append(box->windowTitle());
                if (QAbstractButton *button = box->button(box->standardButtons() & reply ? reply : QMessageBox::Ok))
                    button->click();
            } else {
                unexpected.append(modal->windowTitle());
                modal->close();
            }
        });
        timer.start(20);
    }

    QStringList offered;
    QStringList boxes;
    QStringList cutTitles;
    QStringList unexpected;
    int fileDialogs = 0;

private:
    QTimer timer;
};

} // namespace

class TestSpiL531Position1 : public QObject
{
    Q_OBJECT

    ProgramBench bench;
    std::shared_ptr<SimL531Chip> chip;

    QStringList workspaceFiles() const
    {
        return QDir(bench.workFolder()).entryList(QDir::Files, QDir::Name);
    }

    // Save config from the Config menu, the names typed in its file dialogs.
    // Answers a message box with `reply` and gives the texts of those it
    // answered; `fileDialogs` counts the file dialogs shown.
    QStringList saveFromTheMenu(const QStringList &typed, QMessageBox::StandardButton reply = QMessageBox::NoButton,
                                int *fileDialogs = nullptr)
    {
        SaveDialogsAnswer answer(typed, reply);
        [&] {
            QVERIFY(QMetaObject::invokeMethod(bench.app->mainWindow(), "slot_SaveConfig"));
            QCOMPARE(answer.unexpected, QStringList());
            QCOMPARE(answer.offered, QStringList{QStringLiteral("SpiBuck531_0")});
            QCOMPARE(answer.cutTitles, QStringList());
        }();
        if (fileDialogs)
            *fileDialogs = answer.fileDialogs;
        return answer.boxes;
    }
    QStringList saveFromTheMenu(const QString &typed, QMessageBox::StandardButton reply = QMessageBox::NoButton)
    {
        return saveFromTheMenu(QStringList{typed}, reply);
    }

private slots:
    void initTestCase()
    {
        chip = BoardInstances::place<SimL531Chip>(bench, 1, QStringLiteral("KXL40531"));
        QVERIFY(chip);
        BoardInstances::startQuiet(bench);
    }

    void cleanupTestCase() { bench.stop(); }

    // Bound to its board on SPI 0, resumed, and offered for a workspace.
    void boundOnChannelZero()
    {
        BoardInstances::checkChannels(QStringLiteral("SpiBuck531_0"), 0, 1);
        QVERIFY(MainApp::findApplet(QStringLiteral("SpiBuck531_0"), MainApp::ByName)->isActive());
        QCOMPARE(bench.app->workspaceCandidates(), QStringList{QStringLiteral("SpiBuck531_0")});
    }

    // The file a save writes ends in ".bench", whatever the name typed.
    void savedNameEndsInBench_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");
        QTest::newRow("no ending") << "bench1" << "bench1.bench";
        QTest::newRow("its ending") << "bench1.bench" << "bench1.bench";
        QTest::newRow("another ending") << "lab.v2" << "lab.v2.bench";
        QTest::newRow("its ending in capitals") << "UP.BENCH" << "UP.BENCH";
    }
    void savedNameEndsInBench()
    {
        QFETCH(QString, typed);
        QFETCH(QString, file);
        const Watchdog watchdog(60s, "a workspace saved from the menu");
        const QStringList before = workspaceFiles();
        QVERIFY(!before.contains(file));
        saveFromTheMenu(typed);
        QStringList written = workspaceFiles();
        for (const QString &name : before)
            written.removeOne(name);
        QCOMPARE(written, QStringList{file});
        QVERIFY(QFile::remove(QDir(bench.workFolder()).filePath(file)));
    }

    // A save asks once, with the program's own question and a title that
    // shows whole, before it replaces a file: the one named with its
    // ending ("lab.bench") as the one the ending is added to after the file
    // dialog ("lab.v2"). A No brings the file dialog back, for another name
    // or a cancel; and a workspace that cannot be written is told (here the
    // name is a folder's).
    void savingReplacesNothingUnasked_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<int>("reply");
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<int>("fileDialogs");
        QTest::addColumn<QString>("written"); // the file the save wrote, if any
        const QString labV2Bench = QStringLiteral("lab.v2.bench");
        const QString question = QStringLiteral("lab.v2.bench already exists.\nDo you want to replace it?");
        const QStringList labV2{QStringLiteral("lab.v2")};
        QTest::newRow("No, then cancel, keeps the file")
            << labV2Bench << false << labV2 << int(QMessageBox::No) << QByteArray("old\n") << QStringList{question}
            << 2 << QString();
        QTest::newRow("No, then another name")
            << labV2Bench << false << QStringList{QStringLiteral("lab.v2"), QStringLiteral("lab.v3")}
            << int(QMessageBox::No) << QByteArray("old\n") << QStringList{question} << 2 << "lab.v3.bench";
        QTest::newRow("Yes replaces it") << labV2Bench << false << labV2 << int(QMessageBox::Yes) << QByteArray()
                                         << QStringList{question} << 1 << "lab.v2.bench";
        QTest::newRow("a folder is not written")
            << labV2Bench << true << labV2 << int(QMessageBox::Yes) << QByteArray()
            << QStringList{question, QStringLiteral("The workspace could not be written to %1.")} << 1 << QString();
        const QString benchQuestion = QStringLiteral("lab.bench already exists.\nDo you want to replace it?");
        QTest::newRow("typed with its ending, No")
            << QStringLiteral("lab.bench") << false << QStringList{QStringLiteral("lab.bench")} << int(QMessageBox::No)
            << QByteArray("old\n") << QStringList{benchQuestion} << 2 << QString();
        QTest::newRow("typed with its ending, Yes")
            << QStringLiteral("lab.bench") << false << QStringList{QStringLiteral("lab.bench")} << int(QMessageBox::Yes)
            << QByteArray() << QStringList{benchQuestion} << 1 << "lab.bench";
    }
    void savingReplacesNothingUnasked()
    {
        QFETCH(QString, existing);
        QFETCH(bool, folder);
        QFETCH(QStringList, typed);
        QFETCH(int, reply);
        QFETCH(QByteArray, kept);
        QFETCH(QStringList, told);
        QFETCH(int, fileDialogs);
        QFETCH(QString, written);
        const Watchdog watchdog(60s, "a workspace saved over another");
        const QDir work(bench.workFolder());
        const QString path = work.filePath(existing);
        if (folder) {
            QVERIFY(work.mkdir(existing));
        } else {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old\n");
        }
        if (told.size() > 1)
            told.last() = told.last().arg(QDir::toNativeSeparators(path));
        const QStringList before = workspaceFiles();
        int shown = 0;
        QCOMPARE(saveFromTheMenu(typed, QMessageBox::StandardButton(reply), &shown), told);
        QCOMPARE(shown, fileDialogs);
        if (folder) {
            QVERIFY(QFileInfo(path).isDir());
            QVERIFY(work.rmdir(existing));
            return;
        }
        QStringList added = workspaceFiles();
        for (const QString &name : before)
            added.removeOne(name);
        QCOMPARE(added, written.isEmpty() || before.contains(written) ? QStringList() : QStringList{written});
        if (!written.isEmpty()) {
            QFile saved(work.filePath(written));
            QVERIFY(saved.open(QIODevice::ReadOnly));
            const QByteArray text = saved.readAll();
            QVERIFY2(text.startsWith("SpiBuck531_0\n{\n"), text.constData());
        }
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        if (!kept.isEmpty())
            QCOMPARE(old.readAll(), kept);
        old.close();
        QVERIFY(QFile::remove(path));
        if (written != existing && !written.isEmpty())
            QVERIFY(QFile::remove(work.filePath(written)));
    }

    // A workspace loaded while the board is disconnected (the applets
    // suspended) says so in the log, sends nothing, and the resume at the
    // next Connect tells that the loaded threshold waits for a Write: this
    // family's resume writes only its daisy-chain and enable registers.
    void workspaceLoadedWhileDisconnectedIsTold()
    {
        const Watchdog watchdog(60s, "a workspace loaded while disconnected");
        Applet *applet = MainApp::findApplet(QStringLiteral("SpiBuck531_0"), MainApp::ByName);
        QVERIFY(applet);
        const QString path = QDir(bench.workFolder()).filePath(QStringLiteral("away.bench"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("SpiBuck531_0\n{\nREG01L531:200\n}\n");
        file.close();
        const quint16 threshold = chip->registerValue(1);
        QVERIFY(threshold != 200);

        bench.app->closeConnection();
        QVERIFY(!applet->isActive());
        QSignalSpy programLog(bench.app, &MainApp::signal_log);
        QSignalSpy appletLog(applet, &Applet::signal_log);
        bench.app->loadWorkspace(path);
        QCOMPARE(programLog.size(), 1);
        QCOMPARE(programLog.at(0).at(1).toString(),
                 QStringLiteral("Workspace away.bench loaded into %1 while suspended: nothing went to the chip; "
                                "at Connect each window's resume tells what it keeps")
                     .arg(applet->windowTitle()));
        QCOMPARE(appletLog.size(), 0);

        QCOMPARE(pipeRequest("run\topen\ts" + bench.board.devicePath().toLatin1() + '\n'), QByteArray("i1"));
        QTRY_VERIFY(applet->isActive());
        QStringList told;
        for (const QList<QVariant> &line : std::as_const(appletLog))
            told << line.at(1).toString();
        // First the loaded threshold, given and never sent, which waits for
        // a Write whatever the chip holds after the link was down; then
        // what it wrote, its daisy-chain and enable registers, over words
        // not known: each in a row of its own, the first headed.
        const QString head = applet->windowTitle() + QStringLiteral(" resume: ");
        const qsizetype resumed = told.indexOf(QRegularExpression(QRegularExpression::escape(head) + QStringLiteral(".*")));
        QVERIFY2(resumed >= 0, qPrintable(told.join(u'\n')));
        QCOMPARE(told.mid(resumed, 2),
                 QStringList({ head + QStringLiteral("REG01L531 waits for a Write, not sent to the chip"),
                               QStringLiteral("it wrote to the chip REG00L531 0x3ff, REG04L531 0x%1")
                                   .arg(chip->registerValue(4), 0, 16) }));
        QCOMPARE(chip->registerValue(1), threshold);
        QVERIFY(QFile::remove(path));
    }

    // A figure set through the pipe is saved with the board's block and given
    // back by the Config menu's entry of the file.
    void workspaceGivesTheFiguresBack()
    {
        const Watchdog watchdog(60s, "a workspace saved and loaded");
        QCOMPARE(pipeRequest("set\tSpiBuck531_0.IPEAK1L531\tf500\n"), QByteArray("ok\n"));
        saveFromTheMenu(QStringLiteral("bench1"));
        QFile saved(QDir(bench.workFolder()).filePath(QStringLiteral("bench1.bench")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        QVERIFY2(text.startsWith("SpiBuck531_0\n{\n") && text.endsWith("\n}\n"), text.constData());
        QVERIFY2(text.contains("\nIPEAK1L531:500"), text.constData());

        QCOMPARE(pipeRequest("set\tSpiBuck531_0.IPEAK1L531\tf300\n"), QByteArray("ok\n"));
        QAction *entry = nullptr;
        for (QAction *action : bench.app->mainWindow()->workspaceEntries()) {
            if (action->text() == QLatin1String("bench1"))
                entry = action;
        }
        QVERIFY(entry);
        entry->trigger();
        QCOMPARE(pipeRequest("get\tSpiBuck531_0.IPEAK1L531\n"), QByteArray("f500"));
    }
};

QTEST_MAIN(TestSpiL531Position1)
#include "tst_spil531_position1.moc"
