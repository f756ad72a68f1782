// A chip applet's window built on first use: the applet works from its model
// before (channels, texts and looks kept for the form, the board's parts),
// the form is built once by whatever needs it first, and then shows what was
// kept, with its controls bound and its title as the applet was given it.
#include "applet/ChipApplets.h"
#include "chips/common/ChipApplet.h"
#include "controls/LineEdit.h"
#include "model/Register.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {

class WindowApplet : public ChipApplet
{
    Q_OBJECT

public:
    explicit WindowApplet(bool fixedSize = true)
    {
        setWindowTitle(QStringLiteral("Given title"));
        fixedWidth = fixedSize;
        fixedHeight = fixedSize;
        ChipTable table;
        table.registers.append({ QStringLiteral("REGA"), QStringLiteral("VALUE[7:0];") });
        makeModel(table);
    }

    bool init() override { return addRegister(register_(QStringLiteral("REGA")), 8); }

    int builds = 0;
    BoardParts shownParts;
    int partsShown = 0;
    BoardParts takenParts;
    int partsTaken = 0;

    using ChipApplet::presentBoardParts;

protected:
    void buildWindow() override
    {
        ++builds;
        setWindowTitle(QStringLiteral("Form title"));
        resize(300, 200);
        for (const char *name : { "leSPIChannel", "leEEPROMChannel" }) {
            auto *edit = new QLineEdit(QStringLiteral("0"), this);
            edit->setObjectName(QLatin1String(name));
        }
        auto *label = new QLabel(QStringLiteral("Release: ?"), this);
        label->setObjectName(QStringLiteral("lbRelease"));
        auto *shown = new QLineEdit(this);
        shown->setObjectName(QStringLiteral("leShown"));
        auto *bound = new CustomControls::LineEdit(this);
        bound->setObjectName(QStringLiteral("leREGA"));
        bound->setAccessibleName(QStringLiteral("REGA[7:0]"));
    }
    void takeBoardParts(const BoardParts &parts) override
    {
        takenParts = parts;
        ++partsTaken;
    }
    void showBoardParts(const BoardParts &parts) override
    {
        shownParts = parts;
        ++partsShown;
    }
    QList<Register *> eepromRegisters() const override { return {}; }
    int bytesPerRegister() const override { return 1; }
    int parameterBlockSize() const override { return 0; }
};

} // namespace

class TestChipWindow : public QObject
{
    Q_OBJECT

private slots:
    // Channels, texts and looks written before the form exists are the
    // applet's; the form shows them once built, and follows them after.
    void keptUntilBuiltThenShown()
    {
        WindowApplet applet;
        QVERIFY(applet.setup());
        QVERIFY(!applet.windowBuilt());
        QCOMPARE(applet.builds, 0);
        QVERIFY(applet.findChildren<QWidget *>().isEmpty());

        // Made by the board page but not bound: nothing may go out.
        ChipApplets::setKey(&applet, QStringLiteral("KXL40552"), 0);
        QVERIFY(!applet.isBound());
        QVERIFY(ChipApplets::setChannels(&applet, 5, 3));
        QCOMPARE(applet.spiChannel(), quint8(3));
        QCOMPARE(applet.eepromChannel(), quint8(5));
        QVERIFY(applet.channelValid());
        QCOMPARE(ChipApplets::channel(&applet, "leSPIChannel"), 3u);
        QVERIFY(ChipApplets::setFieldText(&applet, QStringLiteral("lbRelease"), QStringLiteral("Release: B")));
        applet.showText(QStringLiteral("leShown"), QStringLiteral("first"));
        applet.showText(QStringLiteral("leShown"), QStringLiteral("latest"));
        applet.setFormProperty(QStringLiteral("leShown"), "enabled", false);
        QVERIFY(applet.set(QStringLiteral("REGA[7:0]"), 0x2A));
        BoardParts parts;
        parts.inductors = { 22.0 };
        applet.presentBoardParts(parts);
        QCOMPARE(applet.partsShown, 0);
        QCOMPARE(applet.builds, 0);
        // The model has the parts at once.
        QCOMPARE(applet.partsTaken, 1);
        QCOMPARE(applet.takenParts.inductors, QList<double>({ 22.0 }));

        applet.showWindow();
        applet.ensureWindow();
        QCOMPARE(applet.builds, 1);
        QVERIFY(applet.windowBuilt());
        QCOMPARE(applet.windowTitle(), QStringLiteral("Given title"));
        QCOMPARE(applet.findChild<QLineEdit *>(QStringLiteral("leSPIChannel"))->text(), QStringLiteral("3"));
        QCOMPARE(applet.findChild<QLineEdit *>(QStringLiteral("leEEPROMChannel"))->text(), QStringLiteral("5"));
        QCOMPARE(applet.findChild<QLabel *>(QStringLiteral("lbRelease"))->text(), QStringLiteral("Release: B"));
        auto *shown = applet.findChild<QLineEdit *>(QStringLiteral("leShown"));
        QCOMPARE(shown->text(), QStringLiteral("latest"));
        QVERIFY(!shown->isEnabled());
        QCOMPARE(applet.partsShown, 1);
        QCOMPARE(applet.shownParts.inductors, QList<double>({ 22.0 }));
        QCOMPARE(applet.partsTaken, 1);
        // Bound as set-up binds a form: the control shows the model.
        auto *bound = applet.findChild<CustomControls::LineEdit *>(QStringLiteral("leREGA"));
        QCOMPARE(bound->value(), 42.0);
        QCOMPARE(applet.customControls().size(), 1);

        // From now on the edits are the channels.
        applet.findChild<QLineEdit *>(QStringLiteral("leSPIChannel"))->setText(QStringLiteral("7"));
        QCOMPARE(applet.spiChannel(), quint8(7));
        QVERIFY(ChipApplets::setChannels(&applet, 0, 0));
        QVERIFY(!applet.isBound());
        QCOMPARE(applet.findChild<QLineEdit *>(QStringLiteral("leSPIChannel"))->text(), QStringLiteral("0"));
    }

    // The sub-window made before the form takes the form's fixed size when
    // the form is built, unless it was given a geometry meanwhile.
    void windowTakesTheFormsSize()
    {
        for (const bool restored : { false, true }) {
            auto *applet = new WindowApplet;
            QVERIFY(applet->setup());
            QWidget *box = applet->createContainer(Applet::SubWindow, nullptr);
            if (restored)
                box->setGeometry(40, 50, 305, 230);
            applet->showWindow();
            QCOMPARE(applet->builds, 1);
            // Where a top-level box lands is the platform's choice; its size is ours.
            if (restored)
                QCOMPARE(box->geometry(), QRect(40, 50, 305, 230));
            else
                QCOMPARE(box->size(), QSize(310, 235));
            QCOMPARE(box->maximumSize(), QSize(310, 235));
            QCOMPARE(applet->minimumSize(), QSize(300, 200));
            delete box; // the applet with it
        }
    }

    // A sub-window made at the first show is put in its workspace before
    // the form is built: it stays where the workspace put it and takes the
    // form's size (a fixed one caps the window at its frame), whether the
    // form keeps a fixed size or not.
    void workspacePlacedWindowTakesTheFormsSize()
    {
        for (const auto &[fixedSize, size] : { std::pair { true, QSize(310, 235) }, std::pair { false, QSize(320, 240) } }) {
            QMdiArea area;
            area.resize(1000, 800);
            auto *applet = new WindowApplet(fixedSize);
            QVERIFY(applet->setup());
            applet->deferSubWindow([&area](QMdiSubWindow *sub) {
                area.addSubWindow(sub);
                sub->move(60, 30);
            });
            applet->showWindow();
            QCOMPARE(applet->builds, 1);
            QWidget *box = applet->container();
            QVERIFY(box && box->parentWidget());
            QCOMPARE(box->geometry(), QRect(QPoint(60, 30), size));
        }
    }

    // A channel text that is no channel leaves the channel unset, before the
    // form exists as after.
    void refusedChannelBeforeTheForm()
    {
        WindowApplet applet;
        QVERIFY(applet.setup());
        for (const QString &text : { QStringLiteral("16"), QStringLiteral("x"), QString() }) {
            ChipApplets::setFieldText(&applet, QStringLiteral("leSPIChannel"), text);
            QVERIFY2(!applet.channelValid(), qPrintable(text));
            QCOMPARE(applet.spiChannel(), quint8(0));
        }
        QCOMPARE(applet.builds, 0);
        applet.ensureWindow();
        QVERIFY(!applet.channelValid());
        QCOMPARE(applet.findChild<QLineEdit *>(QStringLiteral("leSPIChannel"))->text(), QString());
    }
};

QTEST_MAIN(TestChipWindow)
#include "tst_chipwindow.moc"
