#include <QtTest>

#include <QAbstractItemView>
#include <QComboBox>
#include <QMap>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>

#include "applet/ApplicationFont.h"
#include "applet/Applet.h"
#include "tests/support/FormCheck.h"
#include "applet/AppletHelper.h"
#include "applet/AppletHelperDialogs.h"
#include "applet/ChipApplets.h"
#include "applet/Logs.h"
#include "controls/HtmlListBox.h"
#include "controls/LineEdit.h"
#include "controls/RealEdit.h"
#include "model/Register.h"
#include "model/Variable.h"

#include <functional>
#include <memory>
#include <vector>
#include <sys/stat.h>

using CustomControls::LineEdit;
using CustomControls::RealEdit;

namespace {

// A small applet whose commands and board transfers are recorded.
class HelpApplet : public Applet
{
    Q_OBJECT

public:
    explicit HelpApplet(const QString &name)
    {
        setObjectName(name);
        setWindowTitle(name + QStringLiteral(" Buck"));
        status.setReadOnly(true);
        addRegister(&ctrl, 16);
        addRegister(&cfg, 8);
        addRegister(&status, 4);
        addVariable(&gain);
    }

    QVariant run(const QString &command, QVariant &argument) override
    {
        functionHelp.insert(QStringLiteral("Read"), QStringLiteral("Reads <b>all</b> registers"));
        functionHelp.insert(QStringLiteral("Bytes"), QStringLiteral("Gives two bytes"));
        functionHelp.insert(QStringLiteral("abort"), QStringLiteral("Stops"));
        runCalls.append({command, argument});
        return result;
    }

    // Commands that write these registers, as a chip's register table
    // gives them ("Write" and the register's name).
    void addWriteCommands(const QStringList &registers)
    {
        for (const QString &name : registers)
            functionHelp.insert(QStringLiteral("Write") + name, QStringLiteral("Writes ") + name);
    }
    // Registers beyond the three, 8 bits each, in name order.
    QStringList addRegisters(int count)
    {
        QStringList names;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("REG%1L999").arg(i, 2, 10, QLatin1Char('0'));
            extra.push_back(std::make_unique<Register>(QStringLiteral("DATA[8]#Data"), name));
            addRegister(extra.back().get(), 8);
            names << name;
        }
        return names;
    }

    bool sync(int direction, const QString &name) override
    {
        // The value CTRL holds when the transfer happens.
        syncCalls.append({direction, name, ctrl.toUInt(true)});
        if (onSync && direction == 0)
            onSync(name);
        return true;
    }

    struct SyncCall
    {
        int direction;
        QString name;
        uint ctrlValue;
    };
    struct RunCall
    {
        QString command;
        QVariant argument;
    };

    Register ctrl{QStringLiteral("EN#Enable;MODE[3]#Mode select;DIV[12]#Divider"),
                  QStringLiteral("CTRL")};
    Register cfg{QStringLiteral("SEL[8]#Selection"), QStringLiteral("CFG")};
    Register status{QStringLiteral("FLAGS[4]#Flags"), QStringLiteral("STATUS")};
    Variable gain{2.5, QStringLiteral("GAIN"), QStringLiteral("Amplifier gain"), 0, 100};
    std::vector<std::unique_ptr<Register>> extra;
    QList<SyncCall> syncCalls;
    QList<RunCall> runCalls;
    // Run by every sync towards the board, with the item's name.
    std::function<void(const QString &)> onSync;
    QVariant result;
};

// Answers every dialog of the panel and records what was asked.
class FakeDialogs : public AppletHelperDialogs
{
public:
    std::optional<QStringList> chooseItems(const QString &title, const QStringList &names) override
    {
        asked << title;
        offered = names;
        if (cancelChoice)
            return std::nullopt;
        return ticked;
    }
    bool askReplace(const QString &title, const QString &path) override
    {
        asked << title + QStringLiteral(": replace ") + QFileInfo(path).fileName();
        return replace;
    }
    // Each save dialog records where it opens and the name it shows typed,
    // and answers the next of saveNames, then saveName.
    bool saveFileName(const QString &title, const QString &, QString *directory,
                      QString *name) override
    {
        asked << title;
        saveOpened << QStringList{*directory, *name};
        const QString answer = saveNames.isEmpty() ? saveName : saveNames.takeFirst();
        *directory = saveDirectory;
        *name = answer;
        return !answer.isNull();
    }
    QString openFileName(const QString &title, const QString &filter) override
    {
        asked << title;
        openFilter = filter;
        return openName;
    }
    void warning(const QString &, const QString &text) override { warnings << text; }

    QStringList ticked;
    bool cancelChoice = false;
    bool replace = true;
    QStringList offered;
    QString saveDirectory;
    QString saveName;
    QStringList saveNames;
    QList<QStringList> saveOpened;
    QString openName;
    QString openFilter;
    QStringList asked;
    QStringList warnings;
};

// A check-box dialog that accepts at once, for the chooser glue.
class AcceptingCheckDialog : public QDialog
{
public:
    void setItems(const QStringList &texts) { items = texts; }
    int checkedItems(QStringList &texts) const
    {
        texts = items.mid(1);
        return int(texts.size());
    }
    int exec() override
    {
        lastTitle = windowTitle();
        return Accepted;
    }
    QStringList items;
    static inline QString lastTitle;
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A line of the test applets' registers short of the register's width
// (bit 0 first) filled up with zeros: an Import takes only whole words.
QByteArray wholeWords(const QByteArray &content)
{
    static const QMap<QByteArray, int> widths = { { "CTRL", 16 }, { "CFG", 8 }, { "STATUS", 4 } };
    QList<QByteArray> lines = content.split('\n');
    for (QByteArray &line : lines) {
        const QList<QByteArray> parts = line.split(':');
        if (parts.size() == 3 && widths.contains(parts.at(0)) && parts.at(2).size() < widths.value(parts.at(0))
            && !parts.at(2).endsWith('\r'))
            line += QByteArray(widths.value(parts.at(0)) - parts.at(2).size(), '0');
    }
    return lines.join('\n');
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(wholeWords(content));
}

QStringList items(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

} // namespace

// An applet whose CTRL bits 1..0 hold an operation code, as a chip's OTP
// control field does: a register file holds and gives back none.
class OperationApplet : public HelpApplet
{
public:
    using HelpApplet::HelpApplet;
    void idleStoredOperations(const QString &name, Register &reg) const override
    {
        if (name == QLatin1String("CTRL"))
            reg.setValue(QStringLiteral("[1:0]"), 0);
    }
};

class TestAppletHelper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Panel and lists
    void f1OpensOnePanelPerApplet();
    void itemListAndHelp();
    void itemChoiceSurvivesRebuild();
    void commandListAndHelp();
    void updateAllRebuildsTheLists();
    void textsFit();
    void panelStaysWithItsWindow();

    // By hand
    void setWritesTheItem_data();
    void setWritesTheItem();
    void getReadsTheItem();
    void runShowsTypedResult_data();
    void runShowsTypedResult();

    // Register configuration files
    void exportImportRoundTrip();
    void exportWritesRegistersOnly();
    void exportNeedsNameAndChoice_data();
    void exportNeedsNameAndChoice();
    void exportNameGetsItsEnding_data();
    void exportNameGetsItsEnding();
    void exportWritesWhereTheDialogChose_data();
    void exportWritesWhereTheDialogChose();
    void exportRefusesPathNames_data();
    void exportRefusesPathNames();
    void exportTellsAFileItCannotWrite_data();
    void exportTellsAFileItCannotWrite();
    void exportReplacesWholeFile_data();
    void exportReplacesWholeFile();
    void saveDialogOpensWhereTheUserWasSaving();
    void importReadsWindowsLineEnds();
    void registerFileHoldsNoOperationCode();
    void importUnknownFileChangesNothing();
    void importTouchesOnlyItsApplet();
    void importIntoWindowNotConnectedSendsNothing();
    void importPushesEveryParameter();
    void importTellsWhatWentToTheChip_data();
    void importTellsWhatWentToTheChip();
    void configurationList();
    void choosingAFileAppliesIt();
    void rebuildDoesNotApplyAgain();
    void checkListChooser();

private:
    AppletHelper *openPanel(HelpApplet &applet);
    template <class T>
    T *child(AppletHelper *panel, const char *name)
    {
        T *widget = panel->findChild<T *>(QLatin1String(name));
        [&] { QVERIFY2(widget, name); }();
        return widget;
    }

    FakeDialogs *dialogs = nullptr;
    QTemporaryDir *dir = nullptr;
    QString startDir;
};

void TestAppletHelper::initTestCase()
{
    ApplicationFont::install();
    startDir = QDir::currentPath();
}

void TestAppletHelper::init()
{
    dialogs = new FakeDialogs;
    AppletHelper::install(std::unique_ptr<AppletHelperDialogs>(dialogs));
    dir = new QTemporaryDir;
    QVERIFY(dir->isValid());
    QVERIFY(QDir::setCurrent(dir->path()));
    dialogs->saveDirectory = dir->path();
}

void TestAppletHelper::cleanup()
{
    QDir::setCurrent(startDir);
    delete dir;
    dir = nullptr;
}

AppletHelper *TestAppletHelper::openPanel(HelpApplet &applet)
{
    QTest::keyClick(&applet, Qt::Key_F1);
    return qobject_cast<AppletHelper *>(applet.helpPanelWidget());
}

// ---------------------------------------------------------------------------

void TestAppletHelper::f1OpensOnePanelPerApplet()
{
    HelpApplet applet(QStringLiteral("SpiT1"));
    QTest::keyClick(&applet, Qt::Key_F1, Qt::ShiftModifier);
    QVERIFY(!applet.helpPanelWidget());

    AppletHelper *panel = openPanel(applet);
    QVERIFY(panel);
    QCOMPARE(panel->windowTitle(), QStringLiteral("HELP:SpiT1 Buck"));
    QVERIFY(panel->isVisible());
    QVERIFY(!panel->parentWidget());
    QCOMPARE(panel->applet(), &applet);

    panel->hide();
    QCOMPARE(openPanel(applet), panel);
    QVERIFY(panel->isVisible());
}

// Opened from an applet inside the program's window, the panel is a tool
// window of that window (it stays in front of it), opens beside the applet
// inside the screen, and its value box holds 12 characters.
void TestAppletHelper::panelStaysWithItsWindow()
{
    QWidget host;
    const QRect area = host.screen()->availableGeometry();
    host.setGeometry(area.left() + 10, area.top() + 10, 300, 200);
    auto *applet = new HelpApplet(QStringLiteral("SpiT1"));
    applet->setParent(&host);
    applet->setGeometry(0, 0, 200, 150);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    AppletHelper *panel = openPanel(*applet);
    QVERIFY(panel);
    QCOMPARE(panel->parentWidget(), &host);
    QVERIFY(panel->windowFlags().testFlag(Qt::Tool));
    const QRect appletArea(applet->mapToGlobal(QPoint(0, 0)), applet->size());
    QVERIFY(panel->isVisible());
    QVERIFY2(area.contains(panel->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(panel->x()).arg(panel->y()).arg(panel->width()).arg(panel->height())));
    // The test screen is narrow: the panel may not fit beside the applet,
    // but it never starts left of the applet's right edge when it does.
    if (appletArea.right() + 8 + panel->width() <= area.right())
        QVERIFY(panel->geometry().left() > appletArea.right());
    auto *value = child<LineEdit>(panel, "leValue");
    QVERIFY(value->width() >= value->fontMetrics().horizontalAdvance(QString(12, QLatin1Char('0'))));
    delete applet;
}

// Every text of the panel fits its widget in the program's font, but an item
// or command name longer than its box: at the 15 points the panel gives the
// boxes, no font fits a long register name (the KXL40574 has names of 33
// characters) into a panel 400 pixels wide. Both boxes are editable, so the
// rest of the name scrolls into view.
void TestAppletHelper::textsFit()
{
    if (const QString missing = FormCheck::fontMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    HelpApplet applet(QStringLiteral("SpiT1"));
    AppletHelper *panel = openPanel(applet);
    QVERIFY(panel);
    QCOMPARE(FormCheck::clippedTexts(*panel), QStringList());

    child<QComboBox>(panel, "cbItems")->addItem(QStringLiteral("SPI_MAPL574[BUCK1_FREQ_FAST_RCVR]"));
    const QStringList clipped = FormCheck::clippedTexts(*panel);
    QCOMPARE(clipped.size(), 1);
    QVERIFY2(clipped.first().startsWith(QStringLiteral("cbItems item: \"SPI_MAPL574[BUCK1_FREQ_FAST_RCVR]\"")),
             qPrintable(clipped.first()));
}

void TestAppletHelper::itemListAndHelp()
{
    HelpApplet applet(QStringLiteral("SpiT1"));
    applet.ctrl.setUInt(0x0035, true);    // EN 1, MODE 2, DIV 3
    AppletHelper *panel = openPanel(applet);
    QVERIFY(panel);

    // Parameter names in table order (by name), fields then the whole register.
    QCOMPARE(items(child<QComboBox>(panel, "cbItems")),
             (QStringList{"CFG[SEL]", "CFG[]", "CTRL[EN]", "CTRL[MODE]", "CTRL[DIV]", "CTRL[]",
                          "GAIN", "STATUS[FLAGS]", "STATUS[]"}));

    // The help text holds the page built last.
    panel->showItemHelp(QStringLiteral("nodes"));
    const QString help = panel->helpText();
    QVERIFY(help.contains(QLatin1String("<p><strong><em>REG &nbsp;</em>CTRL[15..0]</strong></p><ul>")));
    QVERIFY(help.contains(QLatin1String("<p><li><b>{0 }&nbsp; EN</b> = 1</li>Enable</p>")));
    QVERIFY(help.contains(QLatin1String("<p><li><b>{3:1 }&nbsp; MODE[3]</b> = 2</li>Mode select</p>")));
    QVERIFY(help.contains(QLatin1String("<p><li><b>{15:4 }&nbsp; DIV[12]</b> = 3</li>Divider</p></ul><br>")));
    QVERIFY(help.contains(
        QLatin1String("<p><strong><em>VARIABLE  &nbsp;</em>GAIN </strong><br>=2.5<br>Amplifier gain<p>")));
    QVERIFY(help.indexOf(QLatin1String("CFG[7..0]")) < help.indexOf(QLatin1String("CTRL[15..0]")));
    QVERIFY(child<QTextEdit>(panel, "teItemHelp")->toPlainText().contains(QLatin1String("Divider")));
}

void TestAppletHelper::itemChoiceSurvivesRebuild()
{
    HelpApplet applet(QStringLiteral("SpiT1"));
    AppletHelper *panel = openPanel(applet);
    auto *box = child<QComboBox>(panel, "cbItems");
    box->setCurrentIndex(box->findText(QStringLiteral("GAIN")));
    panel->showItemHelp(QStringLiteral("nodes"));
    QCOMPARE(box->currentText(), QStringLiteral("GAIN"));

    applet.removeParameter(QStringLiteral("GAIN"));
    panel->showItemHelp(QStringLiteral("nodes"));
    QCOMPARE(box->currentIndex(), 0);
}

void TestAppletHelper::commandListAndHelp()
{
    HelpApplet applet(QStringLiteral("SpiT1"));
    AppletHelper *panel = openPanel(applet);

    // The help asks the applet for its commands with an empty name.
    QCOMPARE(applet.runCalls.size(), 1);
    QCOMPARE(applet.runCalls.first().command, QString());
    QCOMPARE(applet.runCalls.first().argument, QVariant(0));

    // Upper case sorts before lower case.
    QCOMPARE(items(child<QComboBox>(panel, "cbFunctions")), (QStringList{"Bytes", "Read", "abort"}));
    const QString help = child<QTextEdit>(panel, "teFunctionHelp")->toHtml();
    QVERIFY(help.contains(QLatin1String("Reads")));
    QVERIFY(panel->helpText().contains(
        QLatin1String("<p><strong><em>FUNCTION</em> Read</strong></p><p>Reads <b>all</b> registers</p>")));

    // Only the item list is rebuilt for "nodes".
    panel->showItemHelp(QStringLiteral("nodes"));
    QCOMPARE(applet.runCalls.size(), 1);
}

void TestAppletHelper::updateAllRebuildsTheLists()
{
    HelpApplet applet(QStringLiteral("SpiT1"));
    AppletHelper *panel = openPanel(applet);
    Variable extra(1.0, QStringLiteral("EXTRA"), QStringLiteral("Added later"), 0, 10);
    applet.addVariable(&extra);
    panel->hide();

    child<QPushButton>(panel, "pbUpdateAll")->click();
    QVERIFY(items(child<QComboBox>(panel, "cbItems")).contains(QStringLiteral("EXTRA")));
    QCOMPARE(applet.runCalls.size(), 2);
    QVERIFY(panel->isVisible());
    QCOMPARE(applet.helpPanelWidget(), panel);
    applet.removeParameter(QStringLiteral("EXTRA"));
}

// ---------------------------------------------------------------------------

void TestAppletHelper::setWritesTheItem_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("written");
    QTest::addColumn<uint>("ctrl");
    QTest::addColumn<double>("gain");

    QTest::newRow("field") << "CTRL[MODE]" << "5" << true << 0x000Bu << 2.5;
    QTest::newRow("hex") << "CTRL[]" << "0x1F0" << true << 0x01F0u << 2.5;
    QTest::newRow("variable") << "GAIN" << "7" << true << 0x0001u << 7.0;
    QTest::newRow("not a number") << "CTRL[]" << "12z" << false << 0x0001u << 2.5;
    QTest::newRow("empty") << "GAIN" << "" << false << 0x0001u << 2.5;
    QTest::newRow("array text") << "GAIN" << "#abc" << false << 0x0001u << 2.5;
}

void TestAppletHelper::setWritesTheItem()
{
    QFETCH(QString, item);
    QFETCH(QString, text);
    QFETCH(bool, written);
    QFETCH(uint, ctrl);
    QFETCH(double, gain);

    HelpApplet applet(QStringLiteral("SpiT1"));
    applet.ctrl.setUInt(0x0001, true);
    AppletHelper *panel = openPanel(applet);
    auto *box = child<QComboBox>(panel, "cbItems");
    box->setCurrentIndex(box->findText(item));
    QCOMPARE(box->currentText(), item);
    child<LineEdit>(panel, "leValue")->setText(text);
    child<QPushButton>(panel, "pbSet")->click();

    QCOMPARE(applet.ctrl.toUInt(true), ctrl);
    QCOMPARE(applet.gain.value(), gain);
    QCOMPARE(applet.syncCalls.size(), written ? 1 : 0);
    if (written) {
        QCOMPARE(applet.syncCalls.first().direction, 0);
        QCOMPARE(applet.syncCalls.first().name, item.section(u'[', 0, 0));
        // The help shows the new value; the choice stays.
        QCOMPARE(box->currentText(), item);
        if (item == QLatin1String("GAIN"))
            QVERIFY(panel->helpText().contains(QLatin1String("=7<br>")));
    }
}

void TestAppletHelper::getReadsTheItem()
{
    HelpApplet applet(QStringLiteral("SpiT1"));
    applet.ctrl.setUInt(0x0035, true);
    AppletHelper *panel = openPanel(applet);
    auto *box = child<QComboBox>(panel, "cbItems");
    auto *edit = child<LineEdit>(panel, "leValue");

    box->setCurrentIndex(box->findText(QStringLiteral("CTRL[DIV]")));
    child<QPushButton>(panel, "pbGet")->click();
    QCOMPARE(edit->text(), QStringLiteral("3"));
    QCOMPARE(applet.syncCalls.size(), 1);
    QCOMPARE(applet.syncCalls.first().direction, 1);
    QCOMPARE(applet.syncCalls.first().name, QStringLiteral("CTRL"));

    // An item the applet does not know shows nothing, not 0.
    box->setEditText(QStringLiteral("NOPE[]"));
    child<QPushButton>(panel, "pbGet")->click();
    QCOMPARE(edit->text(), QString());
}

void TestAppletHelper::runShowsTypedResult_data()
{
    QTest::addColumn<QVariant>("result");
    QTest::addColumn<QString>("shown");    // "int", "real" or "text"
    QTest::addColumn<QString>("text");

    QTest::newRow("bytes") << QVariant(QByteArray("\x1a\x02", 2)) << "text" << "1a02";
    QTest::newRow("real") << QVariant(4700.0) << "real" << "";
    QTest::newRow("int") << QVariant(42) << "int" << "42";
    QTest::newRow("unsigned") << QVariant(7u) << "int" << "7";
    QTest::newRow("bool") << QVariant(true) << "int" << "1";
    QTest::newRow("string") << QVariant(QStringLiteral("done")) << "text" << "done";
    QTest::newRow("invalid") << QVariant() << "text" << "";
}

void TestAppletHelper::runShowsTypedResult()
{
    QFETCH(QVariant, result);
    QFETCH(QString, shown);
    QFETCH(QString, text);

    HelpApplet applet(QStringLiteral("SpiT1"));
    AppletHelper *panel = openPanel(applet);
    auto *intEdit = child<LineEdit>(panel, "leIntResult");
    auto *realEdit = child<RealEdit>(panel, "reRealResult");
    auto *textField = child<QLineEdit>(panel, "leTextResult");
    QVERIFY(intEdit->isHidden() && realEdit->isHidden() && !textField->isHidden());

    applet.result = result;
    auto *box = child<QComboBox>(panel, "cbFunctions");
    box->setCurrentIndex(box->findText(QStringLiteral("Read")));
    child<LineEdit>(panel, "leArgument")->setText(QStringLiteral("0x05 raw"));
    child<QPushButton>(panel, "pbRun")->click();

    QCOMPARE(applet.runCalls.last().command, QStringLiteral("Read"));
    QCOMPARE(applet.runCalls.last().argument, QVariant(QStringLiteral("0x05 raw")));
    QCOMPARE(!intEdit->isHidden(), shown == QLatin1String("int"));
    QCOMPARE(!realEdit->isHidden(), shown == QLatin1String("real"));
    QCOMPARE(!textField->isHidden(), shown == QLatin1String("text"));
    if (shown == QLatin1String("int"))
        QCOMPARE(intEdit->text(), text);
    else if (shown == QLatin1String("text"))
        QCOMPARE(textField->text(), text);
    else
        QCOMPARE(realEdit->value(), 4700.0);
}

// ---------------------------------------------------------------------------

void TestAppletHelper::exportImportRoundTrip()
{
    HelpApplet applet(QStringLiteral("SpiT1"));
    applet.ctrl.setUInt(0x0003, true);
    applet.cfg.setUInt(0x81, true);
    AppletHelper *panel = openPanel(applet);

    dialogs->ticked = QStringList{"CTRL", "CFG"};
    dialogs->saveName = QStringLiteral("cfg.101");
    child<QPushButton>(panel, "pbExport")->click();

    QCOMPARE(dialogs->asked, (QStringList{"REGISTER", "Save file"}));
    // The file holds registers only, and the list offers nothing else.
    QCOMPARE(dialogs->offered, (QStringList{"CFG", "CTRL", "STATUS"}));
    const QString path = dir->filePath(QStringLiteral("cfg.101.SpiT1"));
    QCOMPARE(readFile(path), QByteArray("CTRL::1100000000000000\nCFG::10000001\n"));

    applet.ctrl.setUInt(0xFFFF, true);
    applet.cfg.setUInt(0x00, true);
    dialogs->openName = path;
    child<QPushButton>(panel, "pbImport")->click();
    QCOMPARE(dialogs->asked.last(), QStringLiteral("Load file"));
    QCOMPARE(applet.ctrl.toUInt(true), 0x0003u);
    QCOMPARE(applet.cfg.toUInt(true), 0x81u);

    // The toolkit's open dialog, with the filter Import gives it, lists the
    // file Export wrote and takes its name typed in.
    QStringList shown;
    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        auto *view = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!view || !name || view->model()->rowCount(view->rootIndex()) == 0)
            return;
        typing.stop();
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            shown << view->model()->index(row, 0, view->rootIndex()).data().toString();
        name->setText(QStringLiteral("cfg.101.SpiT1"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    typing.start(20);
    // A dialog that shows nothing or stays open is closed after a while, so
    // that the test goes on.
    QTimer::singleShot(3000, &typing, [] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    const QString chosen = AppletHelperDialogs().openFileName(QStringLiteral("Load file"), dialogs->openFilter);
    QVERIFY2(shown.contains(QStringLiteral("cfg.101.SpiT1")), qPrintable(shown.join(u' ')));
    QCOMPARE(QFileInfo(chosen).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
}

void TestAppletHelper::exportWritesRegistersOnly()
{
    HelpApplet applet(QStringLiteral("SpiT1"));
    AppletHelper panel(&applet, QStringLiteral("HELP"));
    dialogs->ticked = QStringList{"GAIN", "STATUS"};
    dialogs->saveName = QStringLiteral("only.101");
    panel.exportFile();
    QCOMPARE(readFile(dir->filePath(QStringLiteral("only.101.SpiT1"))), QByteArray("STATUS::0000\n"));
}

void TestAppletHelper::exportNeedsNameAndChoice_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("warnings");

    const QStringList both{"REGISTER", "Save file"};
    QTest::newRow("register list cancelled") << true << QStringList{"CTRL"} << "cfg.101" << QStringList{"REGISTER"}
                                             << QStringList();
    QTest::newRow("nothing ticked") << false << QStringList() << "cfg.101" << QStringList{"REGISTER"}
                                    << QStringList{"No register was ticked: nothing was exported."};
    QTest::newRow("save dialog cancelled") << false << QStringList{"CTRL"} << QString() << both << QStringList();
    QTest::newRow("empty name") << false << QStringList{"CTRL"} << "" << both << QStringList();
}

// An export writes nothing without registers and a name; a list accepted
// with nothing ticked asks for no file name and says why nothing happens.
void TestAppletHelper::exportNeedsNameAndChoice()
{
    QFETCH(bool, cancelled);
    QFETCH(QStringList, ticked);
    QFETCH(QString, name);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, warnings);

    HelpApplet applet(QStringLiteral("SpiT1"));
    AppletHelper panel(&applet, QStringLiteral("HELP"));
    dialogs->cancelChoice = cancelled;
    dialogs->ticked = ticked;
    dialogs->saveName = name;
    panel.exportFile();
    QCOMPARE(dialogs->asked, asked);
    QCOMPARE(dialogs->warnings, warnings);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList());
}

void TestAppletHelper::exportNameGetsItsEnding_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");

    QTest::newRow("plain") << "cfg" << "cfg.101.SpiT1";
    QTest::newRow("with the ending") << "cfg.101" << "cfg.101.SpiT1";
    QTest::newRow("other ending") << "cfg.v2" << "cfg.v2.101.SpiT1";
}

// What Export writes comes back: the Configurations box lists it and
// Import's dialog offers it.
void TestAppletHelper::exportNameGetsItsEnding()
{
    QFETCH(QString, name);
    QFETCH(QString, file);

    HelpApplet applet(QStringLiteral("SpiT1"));
    applet.ctrl.setUInt(0x0005, true);
    AppletHelper *panel = openPanel(applet);
    dialogs->ticked = QStringList{"CTRL"};
    dialogs->saveName = name;
    child<QPushButton>(panel, "pbExport")->click();

    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{file});
    auto *box = child<QComboBox>(panel, "cbConfigurations");
    QCOMPARE(items(box), (QStringList{"", file}));
    applet.ctrl.setUInt(0, true);
    box->setCurrentIndex(1);
    QCOMPARE(applet.ctrl.toUInt(true), 0x0005u);

    child<QPushButton>(panel, "pbImport")->click();
    const QStringList patterns = dialogs->openFilter.section(u'(', 1).chopped(1).split(u' ');
    QVERIFY2(QDir::match(patterns, file), qPrintable(dialogs->openFilter));
}

void TestAppletHelper::exportWritesWhereTheDialogChose_data()
{
    QTest::addColumn<bool>("absolute");
    QTest::addColumn<QString>("typed");

    QTest::newRow("typed below the shown folder") << false << "sub/cfg";
    QTest::newRow("typed above the shown folder") << false << "../cfg";
    QTest::newRow("a folder elsewhere") << true << "cfg";
}

// The toolkit's save dialog: a name typed with a path is the user's choice
// of folder, and the file goes there, nowhere else.
void TestAppletHelper::exportWritesWhereTheDialogChose()
{
    QFETCH(bool, absolute);
    QFETCH(QString, typed);

    const QDir shown(dir->filePath(QStringLiteral("shown")));
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("shown/sub")));
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    if (absolute)
        typed = QDir(elsewhere.path()).filePath(typed);
    // The folder the typed path names (it exists; the file does not yet).
    const QString folder = QFileInfo(QFileInfo(shown.filePath(typed)).absolutePath()).canonicalFilePath();
    QVERIFY(!folder.isEmpty());

    // The real save dialog; the register chooser answered, a warning noted.
    class RealSaveDialog : public AppletHelperDialogs
    {
    public:
        std::optional<QStringList> chooseItems(const QString &, const QStringList &) override
        {
            return QStringList{"CFG"};
        }
        void warning(const QString &, const QString &text) override { warnings << text; }
        QStringList warnings;
    };
    auto *real = new RealSaveDialog;
    AppletHelper::install(std::unique_ptr<AppletHelperDialogs>(real));
    dialogs = nullptr;
    HelpApplet applet(QStringLiteral("SpiT1"));
    applet.cfg.setUInt(0x81, true);
    AppletHelper panel(&applet, QStringLiteral("HELP"));

    QTimer typing;
    QObject::connect(&typing, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *name = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name || !dialog->isVisible())
            return;
        typing.stop();
        dialog->setDirectory(shown);
        name->setText(typed);
        QTest::keyClick(name, Qt::Key_Return);
    });
    typing.start(20);
    QTimer::singleShot(3000, &typing, [] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    panel.exportFile();
    QCOMPARE(real->warnings, QStringList());

    QStringList written;
    for (const QString &root : {dir->path(), elsewhere.path()}) {
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            written << it.nextFileInfo().canonicalFilePath();
    }
    QCOMPARE(written, QStringList{QDir(folder).filePath(QStringLiteral("cfg.101.SpiT1"))});
    QCOMPARE(readFile(written.constFirst()), QByteArray("CFG::10000001\n"));
}

// A name that holds a path did not come from the save dialog's choice (the
// dialog hands over the chosen folder and a bare name): typed names never
// become paths, so it is refused and nothing is written anywhere.
void TestAppletHelper::exportRefusesPathNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("into a sub-directory") << "sub/cfg.101";
    QTest::newRow("parent directory") << "../cfg.101";
    QTest::newRow("backslash") << "sub\\cfg.101";
    QTest::newRow("dot dot") << "..";
}

void TestAppletHelper::exportRefusesPathNames()
{
    QFETCH(QString, name);

    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("sub")));
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("inner")));
    HelpApplet applet(QStringLiteral("SpiT1"));
    AppletHelper panel(&applet, QStringLiteral("HELP"));
    dialogs->ticked = QStringList{"CTRL"};
    dialogs->saveDirectory = dir->filePath(QStringLiteral("inner"));
    dialogs->saveName = name;
    panel.exportFile();

    QCOMPARE(dialogs->warnings.size(), 1);
    QVERIFY(dialogs->warnings.first().contains(name));
    QDirIterator it(dir->path(), QDir::Files, QDirIterator::Subdirectories);
    QVERIFY2(!it.hasNext(), qPrintable(it.hasNext() ? it.next() : QString()));
}

// A file that cannot be written (its folder is gone) is told where the
// export was started: a box from the panel's button, a level -1 log line
// from anywhere else; the Configurations list gains nothing.
void TestAppletHelper::exportTellsAFileItCannotWrite_data()
{
    QTest::addColumn<bool>("button");
    QTest::newRow("the panel's button") << true;
    QTest::newRow("not from a control") << false;
}

void TestAppletHelper::exportTellsAFileItCannotWrite()
{
    QFETCH(bool, button);
    HelpApplet applet(QStringLiteral("SpiT1"));
    AppletHelper *panel = openPanel(applet);
    QSignalSpy log(&applet, &Applet::signal_log);
    dialogs->ticked = QStringList{"CTRL"};
    dialogs->saveDirectory = dir->filePath(QStringLiteral("gone"));
    dialogs->saveName = QStringLiteral("cfg.101");
    if (button)
        child<QPushButton>(panel, "pbExport")->click();
    else
        panel->exportFile();

    const QString text = QStringLiteral("The register file could not be written to %1.")
                             .arg(QDir::toNativeSeparators(dir->filePath(QStringLiteral("gone/cfg.101.SpiT1"))));
    QCOMPARE(dialogs->warnings, button ? QStringList{text} : QStringList());
    QList<QList<QVariant>> logged;
    if (!button)
        logged << QList<QVariant>{-1, text};
    QCOMPARE(QList<QList<QVariant>>(log.begin(), log.end()), logged);
    QCOMPARE(items(child<QComboBox>(panel, "cbConfigurations")), QStringList{QString()});
}

void TestAppletHelper::exportReplacesWholeFile_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("second"); // the save dialog's answer after a No; null: cancelled
    QTest::addColumn<QStringList>("files");
    QTest::newRow("Yes") << true << QString() << QStringList{"cfg.101.SpiT1"};
    QTest::newRow("No, then Cancel") << false << QString() << QStringList{"cfg.101.SpiT1"};
    QTest::newRow("No, then another name") << false << QStringLiteral("cfg2")
                                           << QStringList{"cfg.101.SpiT1", "cfg2.101.SpiT1"};
}

// A file that exists is replaced only after one question about the file
// the export writes (the name typed gets its endings), and then whole. After
// No the save dialog opens again where the user was saving, with the name
// typed.
void TestAppletHelper::exportReplacesWholeFile()
{
    QFETCH(bool, replace);
    QFETCH(QString, second);
    QFETCH(QStringList, files);
    HelpApplet applet(QStringLiteral("SpiT1"));
    AppletHelper panel(&applet, QStringLiteral("HELP"));
    const QString path = dir->filePath(QStringLiteral("cfg.101.SpiT1"));
    const QByteArray old(4096, 'x');
    writeFile(path, old);

    dialogs->ticked = QStringList{"CFG"};
    dialogs->saveDirectory = dir->path();
    dialogs->saveNames = QStringList{QStringLiteral("cfg")};
    dialogs->saveName = second;
    dialogs->replace = replace;
    panel.exportFile();
    QStringList asked{"REGISTER", "Save file", "Save file: replace cfg.101.SpiT1"};
    QList<QStringList> opened{{QString(), QString()}};
    if (!replace) {
        asked << "Save file";
        opened << QStringList{dir->path(), QStringLiteral("cfg")};
    }
    QCOMPARE(dialogs->asked, asked);
    QCOMPARE(dialogs->saveOpened, opened);
    QCOMPARE(readFile(path), replace ? QByteArray("CFG::00000000\n") : old);
    if (!second.isNull())
        QCOMPARE(readFile(dir->filePath(QStringLiteral("cfg2.101.SpiT1"))), QByteArray("CFG::00000000\n"));
    // Written through a temporary file: nothing is left beside it.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), files);
}

// The toolkit's save dialog opens in the folder and with the name it is
// given, as it does again after a No at the replace question.
void TestAppletHelper::saveDialogOpensWhereTheUserWasSaving()
{
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    QString shownFolder;
    QString shownName;
    QTimer looking;
    QObject::connect(&looking, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *name = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name || !dialog->isVisible())
            return;
        looking.stop();
        shownFolder = dialog->directory().absolutePath();
        shownName = name->text();
        dialog->reject();
    });
    looking.start(20);
    QTimer::singleShot(3000, &looking, [] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    QString directory = elsewhere.path();
    QString name = QStringLiteral("cfg");
    QVERIFY(!AppletHelperDialogs().saveFileName(QStringLiteral("Save file"), QStringLiteral("Files (*.101)"),
                                                &directory, &name));
    QCOMPARE(QFileInfo(shownFolder).canonicalFilePath(), QFileInfo(elsewhere.path()).canonicalFilePath());
    QCOMPARE(shownName, QStringLiteral("cfg"));
}

void TestAppletHelper::registerFileHoldsNoOperationCode()
{
    OperationApplet applet(QStringLiteral("SpiT1"));
    AppletHelper panel(&applet, QStringLiteral("HELP"));
    applet.ctrl.setUInt(0x0103, true);
    dialogs->ticked = QStringList{"CTRL"};
    dialogs->saveName = QStringLiteral("op.101");
    panel.exportFile();
    QCOMPARE(readFile(dir->filePath(QStringLiteral("op.101.SpiT1"))), QByteArray("CTRL::0000000010000000\n"));
    QCOMPARE(applet.ctrl.toUInt(true), 0x0103u);

    writeFile(dir->filePath(QStringLiteral("code.101.SpiT1")), "CTRL::1110000000000000\n");
    applet.syncCalls.clear();
    QVERIFY(panel.importFile(dir->filePath(QStringLiteral("code.101.SpiT1"))));
    QCOMPARE(applet.ctrl.toUInt(true), 0x0004u);
    // Nothing went to the board with the code in it.
    for (const HelpApplet::SyncCall &call : applet.syncCalls)
        QCOMPARE(call.ctrlValue & 3, 0u);
}

void TestAppletHelper::importReadsWindowsLineEnds()
{
    HelpApplet applet(QStringLiteral("SpiT1"));
    AppletHelper panel(&applet, QStringLiteral("HELP"));
    writeFile(dir->filePath(QStringLiteral("win.101.SpiT1")),
              "CTRL::1010000000000001\r\nCFG::" + QByteArray(8, '1') + "\r\n\r\n");
    applet.ctrl.setUInt(0xFFF0, true);

    QVERIFY(panel.importFile(QStringLiteral("win.101.SpiT1")));
    QCOMPARE(applet.ctrl.toUInt(true), 0x8005u);
    QCOMPARE(applet.cfg.toUInt(true), 0xFFu);
}

void TestAppletHelper::importUnknownFileChangesNothing()
{
    HelpApplet applet(QStringLiteral("SpiT1"));
    AppletHelper panel(&applet, QStringLiteral("HELP"));
    applet.ctrl.setUInt(0x1234, true);

    QVERIFY(!panel.importFile(QString()));
    QVERIFY(!panel.importFile(QStringLiteral("missing.101.SpiT1")));
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("dir.101.SpiT1")));
    QVERIFY(!panel.importFile(QStringLiteral("dir.101.SpiT1")));
    // A named pipe is refused with its reason, without waiting for a
    // writer that never comes.
    QVERIFY(::mkfifo("pipe.101.SpiT1", 0600) == 0);
    QSignalSpy told(&applet, &Applet::signal_log);
    QVERIFY(!panel.importFile(QStringLiteral("pipe.101.SpiT1")));
    QVERIFY(QFile::remove(QStringLiteral("pipe.101.SpiT1")));
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().at(1).toString(),
             QStringLiteral("Error LOAD: Import of pipe.101.SpiT1: the file cannot be read (a named pipe, not a "
                            "regular file); nothing loaded"));
    QCOMPARE(applet.ctrl.toUInt(true), 0x1234u);
    QVERIFY(applet.syncCalls.isEmpty());
}

void TestAppletHelper::importTouchesOnlyItsApplet()
{
    HelpApplet first(QStringLiteral("SpiT1"));
    HelpApplet second(QStringLiteral("SpiT2"));
    first.gain.setValue(2.5);
    second.ctrl.setUInt(0x00F0, true);
    AppletHelper panel(&first, QStringLiteral("HELP"));
    writeFile(dir->filePath(QStringLiteral("mix.101.SpiT1")),
              "CTRL::1000000000000000\nGAIN::1111\nOTHER::1111\nCFG::1::1\n");

    QVERIFY(panel.importFile(QStringLiteral("mix.101.SpiT1")));
    QCOMPARE(first.ctrl.toUInt(true), 0x0001u);
    QCOMPARE(first.cfg.toUInt(true), 0x00u);
    QCOMPARE(first.gain.value(), 2.5);
    QCOMPARE(second.ctrl.toUInt(true), 0x00F0u);
    QVERIFY(second.syncCalls.isEmpty());
}

// A suspended window takes the file and sends nothing, and one row says
// so (a chip window bound to no board position likewise: tst_chipaccounts).
void TestAppletHelper::importIntoWindowNotConnectedSendsNothing()
{
    writeFile(dir->filePath(QStringLiteral("n.101.SpiT1")), "CTRL::1000000000000000\n");
    HelpApplet applet(QStringLiteral("SpiT1"));
    ChipApplets::setKey(&applet, QStringLiteral("KXL40999"), 0);
    AppletHelper panel(&applet, QStringLiteral("HELP"));
    QSignalSpy log(&applet, &Applet::signal_log);
    QVERIFY(panel.importFile(QStringLiteral("n.101.SpiT1")));
    QCOMPARE(applet.ctrl.toUInt(true), 1u);
    QVERIFY(applet.syncCalls.isEmpty());
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.at(0).at(1).toString(), QStringLiteral("Import of n.101.SpiT1: taken while suspended: nothing went to "
                                                        "the chip; at Connect the resume tells what it keeps"));
}

// After an Import a chip applet's log tells what reached the chip, as the
// applet's link layer told its writes: the registers written (each once,
// by its last write), those that went out with another value than the file
// gave or that the chip refused, the file's registers a Write writes that
// did not go out (STATUS has no Write: it never waits), and the board
// outputs set. Each row reads whole in the log dock. Items sync to the
// board as the table has them: "item>REG=value" a write the chip took,
// "item>REG!" one it refused, "item>@OUT" a board output set.
void TestAppletHelper::importTellsWhatWentToTheChip_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("extra");
    QTest::addColumn<QStringList>("sends");
    QTest::addColumn<bool>("chip");
    QTest::addColumn<QStringList>("logged");

    const QByteArray file = "CTRL::1\nCFG::1\nSTATUS::1\nOTHER::1\n";
    const QString head = QStringLiteral("Import of t.101.SpiT1: ");
    QTest::newRow("some sent by another item")
        << file << 0 << QStringList{"GAIN>CTRL=1", "CTRL>CTRL=1"} << true
        << QStringList{head + "CFG waits for a Write", "CTRL written to the chip"};
    QTest::newRow("none sent") << file << 0 << QStringList() << true
                               << QStringList{head + "CTRL, CFG wait for a Write", "nothing written to the chip"};
    QTest::newRow("all sent") << file << 0 << QStringList{"CFG>CFG=1", "CTRL>CTRL=1"} << true
                              << QStringList{head + "CTRL, CFG written to the chip"};
    QTest::newRow("beyond the file") << file << 0 << QStringList{"GAIN>register 0x1F=5"} << true
                                     << QStringList{head + "CTRL, CFG wait for a Write",
                                                    "register 0x1F written to the chip"};
    QTest::newRow("sent twice, the file's word last")
        << file << 0 << QStringList{"CTRL>CTRL=0", "GAIN>CTRL=1"} << true
        << QStringList{head + "CFG waits for a Write", "CTRL written to the chip"};
    QTest::newRow("sent twice, another word last")
        << file << 0 << QStringList{"CTRL>CTRL=1", "GAIN>CTRL=0"} << true
        << QStringList{head + "CFG waits for a Write", "no register written as the file holds it",
                       "CTRL is 0x0 on the chip, not the file's 0x1"};
    QTest::newRow("bits the register lacks do not count")
        << file << 0 << QStringList{"CTRL>CTRL=65537"} << true
        << QStringList{head + "CFG waits for a Write", "CTRL written to the chip"};
    // What the user must act on first: the head row carries it.
    QTest::newRow("refused") << file << 0 << QStringList{"CTRL>CTRL!"} << true
                             << QStringList{head + "CTRL refused by the chip", "CFG waits for a Write",
                                            "no register written as the file holds it"};
    QTest::newRow("refused, then taken") << file << 0 << QStringList{"CTRL>CTRL!", "GAIN>CTRL=1"} << true
                                         << QStringList{head + "CFG waits for a Write", "CTRL written to the chip"};
    QTest::newRow("taken, then refused") << file << 0 << QStringList{"CTRL>CTRL=1", "GAIN>CTRL!"} << true
                                         << QStringList{head + "CTRL refused by the chip", "CFG waits for a Write",
                                                        "no register written as the file holds it"};
    QTest::newRow("board outputs") << file << 0 << QStringList{"GAIN>@PWM1,@DIO7", "CTRL>@PWM1"} << true
                                   << QStringList{head + "CTRL, CFG wait for a Write", "nothing written to the chip",
                                                  "board outputs PWM1, DIO7 set"};
    QTest::newRow("nothing in the file for the applet")
        << QByteArray("OTHER::1\nREG01L552::1\n") << 0 << QStringList{"GAIN>CTRL=1", "CTRL>@PWM1"} << true
        << QStringList{head + "no register of this chip in it; nothing sent"};
    // The head takes room of the first row: its names are counted sooner.
    QTest::newRow("names beside the head as a count")
        << file + "REG00L999::1\nREG01L999::1\nREG02L999::1\n" << 40 << QStringList() << true
        << QStringList{head + "CTRL, CFG and 3 more wait for a Write", "nothing written to the chip"};
    QTest::newRow("a long list as a count") << QByteArray() << 40 << QStringList() << true
                                              << QStringList{head + "CTRL and 41 more wait for a Write",
                                                             "nothing written to the chip"};
    QTest::newRow("a long written list as a count") << QByteArray() << 40 << QStringList{"*"} << true
                                                    << QStringList{head + "CTRL and 41 more written to the chip"};
    QTest::newRow("no chip applet") << file << 0 << QStringList{"CTRL>CTRL=1"} << false << QStringList();
}

void TestAppletHelper::importTellsWhatWentToTheChip()
{
    QFETCH(QByteArray, file);
    QFETCH(int, extra);
    QFETCH(QStringList, sends);
    QFETCH(bool, chip);
    QFETCH(QStringList, logged);
    HelpApplet applet(QStringLiteral("SpiT1"));
    applet.resume();
    const QStringList more = applet.addRegisters(extra);
    applet.addWriteCommands(QStringList{"CTRL", "CFG"} + more);
    if (chip)
        ChipApplets::setKey(&applet, QStringLiteral("KXL40999"), 0);
    // A file of every register, each with bit 0 set ("*": each sent so).
    if (file.isEmpty()) {
        for (const QString &name : QStringList{"CTRL", "CFG"} + more)
            file += name.toLatin1() + "::1\n";
    }
    // Each line of a register of the applet a whole word of it.
    QList<QByteArray> fileLines = file.split('\n');
    for (QByteArray &line : fileLines) {
        const ParameterEntry *entry = applet.parameter(QString::fromLatin1(line.split(':').value(0)));
        if (entry && entry->reg && line.contains("::"))
            line += QByteArray(qMax(0, entry->reg->size() - int(line.size() - line.indexOf("::") - 2)), '0');
    }
    file = fileLines.join('\n');
    if (sends == QStringList{"*"}) {
        sends.clear();
        for (const QString &name : QStringList{"CTRL", "CFG"} + more)
            sends << QStringLiteral("GAIN>%1=1").arg(name);
    }
    // What an item's write sends, told as a family's link layer tells it.
    QMap<QString, QStringList> sent;
    for (const QString &entry : std::as_const(sends))
        sent[entry.section(u'>', 0, 0)] += entry.section(u'>', 1).split(u',');
    applet.onSync = [&applet, sent](const QString &name) {
        for (const QString &write : sent.value(name)) {
            if (write.startsWith(u'@'))
                emit applet.signal_outputSent(write.mid(1));
            else if (write.endsWith(u'!'))
                emit applet.signal_registerRefused(write.chopped(1));
            else
                emit applet.signal_registerSent(write.section(u'=', 0, 0), write.section(u'=', 1).toUInt());
        }
    };
    AppletHelper panel(&applet, QStringLiteral("HELP"));
    writeFile(dir->filePath(QStringLiteral("t.101.SpiT1")), file);
    QSignalSpy log(&applet, &Applet::signal_log);

    QVERIFY(panel.importFile(QStringLiteral("t.101.SpiT1")));
    QStringList lines;
    // The account's rows; the lines not taken and the registers passed
    // over are told apart (see tst_importlines).
    for (const QList<QVariant> &line : std::as_const(log)) {
        if (line.at(0).toInt() < 0 || line.at(1).toString().contains(QLatin1String(" passed over: ")))
            continue;
        QCOMPARE(line.at(0).toInt(), 0);
        lines << line.at(1).toString();
    }
    QCOMPARE(lines, logged);
    // A file that held nothing for the applet sends nothing.
    QCOMPARE(applet.syncCalls.isEmpty(), logged.value(0).endsWith(QLatin1String("nothing sent")));

    // Each row reads whole in the log dock as it opens.
    auto *logs = new Logs;
    const std::unique_ptr<QWidget> dock(logs->container() ? logs->container() : logs);
    dock->resize(logs->sizeHint());
    dock->show();
    QVERIFY(QTest::qWaitForWindowExposed(dock.get()));
    const int room = logs->list()->viewport()->width();
    for (const QString &row : std::as_const(lines)) {
        QTextDocument shown;
        shown.setHtml(Logs::rowText(0, row.toHtmlEscaped(), QDateTime::currentDateTime()));
        QVERIFY2(shown.idealWidth() <= room, qPrintable(QStringLiteral("%1 > %2: %3").arg(shown.idealWidth()).arg(room).arg(row)));
    }
}

void TestAppletHelper::importPushesEveryParameter()
{
    HelpApplet applet(QStringLiteral("SpiT1"));
    applet.resume();
    AppletHelper panel(&applet, QStringLiteral("HELP"));
    writeFile(dir->filePath(QStringLiteral("a.101.SpiT1")), "CTRL::0000000011\n");

    QVERIFY(panel.importFile(QStringLiteral("a.101.SpiT1")));
    QStringList written;
    for (const auto &call : applet.syncCalls) {
        QCOMPARE(call.direction, 0);
        // Registers are set before anything goes to the board.
        QCOMPARE(call.ctrlValue, 0x0300u);
        written << call.name;
    }
    // Every writable parameter, once; the read-only STATUS is not written.
    QCOMPARE(written, (QStringList{"CFG", "CTRL", "GAIN"}));
    QVERIFY(panel.helpText().contains(QLatin1String("DIV[12]</b> = 48<")));
}

void TestAppletHelper::configurationList()
{
    const QDir here(dir->path());
    for (const char *name : {"b.101.SpiT1", "A.101.SpiT1", "c.101.spit1", "cfg.SpiT1",
                             "d.101.SpiT2", "e.101.SpiT1.bak"})
        writeFile(here.filePath(QLatin1String(name)), "CTRL::1\n");
    HelpApplet applet(QStringLiteral("SpiT1"));
    AppletHelper panel(&applet, QStringLiteral("HELP"));

    auto *box = child<QComboBox>(&panel, "cbConfigurations");
    QCOMPARE(items(box), (QStringList{"", "A.101.SpiT1", "b.101.SpiT1", "c.101.spit1"}));
    QCOMPARE(box->currentIndex(), 0);
    QVERIFY(applet.syncCalls.isEmpty());

    // An export joins the list.
    dialogs->ticked = QStringList{"CTRL"};
    dialogs->saveName = QStringLiteral("new.101");
    child<QPushButton>(&panel, "pbExport")->click();
    QCOMPARE(items(box), (QStringList{"", "A.101.SpiT1", "b.101.SpiT1", "c.101.spit1", "new.101.SpiT1"}));
}

void TestAppletHelper::choosingAFileAppliesIt()
{
    writeFile(dir->filePath(QStringLiteral("x.101.SpiT1")), "CTRL::0101\n");
    HelpApplet applet(QStringLiteral("SpiT1"));
    applet.resume();
    AppletHelper panel(&applet, QStringLiteral("HELP"));
    auto *box = child<QComboBox>(&panel, "cbConfigurations");

    box->setCurrentIndex(1);
    QCOMPARE(applet.ctrl.toUInt(true), 0x000Au);
    QCOMPARE(applet.syncCalls.size(), 3);

    // The empty entry applies nothing.
    box->setCurrentIndex(0);
    QCOMPARE(applet.syncCalls.size(), 3);
}

void TestAppletHelper::rebuildDoesNotApplyAgain()
{
    writeFile(dir->filePath(QStringLiteral("x.101.SpiT1")), "CTRL::0101\n");
    HelpApplet applet(QStringLiteral("SpiT1"));
    AppletHelper *panel = openPanel(applet);
    auto *box = child<QComboBox>(panel, "cbConfigurations");
    box->setCurrentIndex(1);
    QCOMPARE(applet.ctrl.toUInt(true), 0x000Au);

    // The user changes the register after applying the file.
    applet.ctrl.setUInt(0x0F00, true);
    applet.syncCalls.clear();
    child<QPushButton>(panel, "pbUpdateAll")->click();
    dialogs->ticked = QStringList{"CFG"};
    dialogs->saveName = QStringLiteral("y.101");
    child<QPushButton>(panel, "pbExport")->click();

    QCOMPARE(box->currentText(), QStringLiteral("x.101.SpiT1"));
    QCOMPARE(items(box), (QStringList{"", "x.101.SpiT1", "y.101.SpiT1"}));
    QCOMPARE(applet.ctrl.toUInt(true), 0x0F00u);
    QVERIFY(applet.syncCalls.isEmpty());

    // Choosing another file still applies it.
    writeFile(dir->filePath(QStringLiteral("y.101.SpiT1")), "CTRL::1\n");
    box->setCurrentIndex(2);
    QCOMPARE(applet.ctrl.toUInt(true), 0x0001u);
}

void TestAppletHelper::checkListChooser()
{
    CheckListDialogs<AcceptingCheckDialog> chooser;
    QCOMPARE(chooser.chooseItems(QStringLiteral("REGISTER"), QStringList{"A", "B", "C"}),
             std::optional<QStringList>(QStringList{"B", "C"}));
    QCOMPARE(AcceptingCheckDialog::lastTitle, QStringLiteral("REGISTER"));
}

QTEST_MAIN(TestAppletHelper)
#include "tst_applet_helper.moc"
