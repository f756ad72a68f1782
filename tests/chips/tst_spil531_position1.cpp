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
#include <QPushButton>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Answers the dialogs of Save config while it lives: the applet list with
// "All On" and OK (the names it offered kept), the file dialog with the
// name typed and Return.
class SaveDialogsAnswer
{
public:
    explicit SaveDialogsAnswer(const QString &typed)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, typed] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            if (auto *list = qobject_cast<DialogCheckBoxes *>(modal)) {
                offered.clear();
                for (QAbstractButton *button : list->buttons())
                    offered.append(button->text());
                for (QAbstractButton *button : list->buttonBox()->buttons()) {
                    if (button->text() == QLatin1String("All On"))
                        button->click();
                }
                list->buttonBox()->button(QDialogButtonBox::Ok)->click();
            } else if (auto *files = qobject_cast<QFileDialog *>(modal)) {
                auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                if (!name)
                    return;
                name->setText(typed);
                QTest::keyClick(name, Qt::Key_Return);
            } else {
                unexpected.append(modal->windowTitle());
                modal->close();
            }
        });
        timer.start(20);
    }

    QStringList offered;
    QStringList unexpected;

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

    // Save config from the Config menu, the name typed in its file dialog.
    void saveFromTheMenu(const QString &typed)
    {
        SaveDialogsAnswer answer(typed);
        QVERIFY(QMetaObject::invokeMethod(bench.app->mainWindow(), "slot_SaveConfig"));
        QCOMPARE(answer.unexpected, QStringList());
        QCOMPARE(answer.offered, QStringList{QStringLiteral("SpiBuck531_0")});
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
