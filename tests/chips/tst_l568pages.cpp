// The KXL40568 window in the running program, on a simulated KXL40568 board
// at position 5 (chip on channel 4) after the resume set the switched-off
// chip up: the Application page's handlers, its read-outs of a pipe read,
// and the register pages' buttons. Frames are read off the simulated chip.
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSpinBox>

#include "app/MainApp.h"
#include "chips/l568/SpiL568.h"
#include "controls/MySwitch.h"
#include "controls/UniversalControl.h"
#include "tests/support/ProgramBench.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimMapChip.h"
#include "tests/support/Watchdog.h"
#include "ui_SpiL568.h"

using namespace std::chrono_literals;
using CustomControls::UniversalControl;

namespace {

constexpr int Position = 5;
const QByteArray AppletName = "SpiBuck568_0";

QByteArray pipe(const QByteArray &verb, const QByteArray &rest)
{
    return pipeRequest(verb + '\t' + AppletName + '.' + rest + '\n');
}

// Runs a push button's command with its argument, as a click does, but as
// a pipe request to the applet.
QByteArray runBinding(UniversalControl *button)
{
    const QByteArray command = button->bindingName(UniversalControl::NamePart).toLatin1();
    const QByteArray argument = button->bindingName(UniversalControl::RangePart).toLatin1();
    return pipe("run", command + (argument.isEmpty() ? QByteArray() : "\ts" + argument));
}

} // namespace

class TestL568Pages : public QObject
{
    Q_OBJECT

    ProgramBench bench;
    std::shared_ptr<SimMapChip> chip;
    SpiL568 *applet = nullptr;

    // The request frames as sent ("9a000013").
    QStringList words() const
    {
        QStringList list;
        for (const auto &frame : chip->requests())
            list << QStringLiteral("%1").arg(SimFrameChip::request(frame.write, frame.address, frame.data), 8, 16, QLatin1Char('0'));
        return list;
    }
    template <class W = QWidget>
    W *widget(const char *name)
    {
        W *found = applet->findChild<W *>(QLatin1String(name));
        if (!found)
            qWarning("no widget %s", name);
        return found;
    }
    // Gives the widget, on the page in front, the focus.
    bool focus(QWidget *target)
    {
        target->setFocus(Qt::OtherFocusReason);
        return QTest::qWaitFor([target] { return target->hasFocus(); }, 1000);
    }
    bool focusElsewhere() { return focus(widget("leBCKL1")); }
    QList<UniversalControl *> buttons(QWidget *page)
    {
        QList<UniversalControl *> list;
        for (QPushButton *button : page->findChildren<QPushButton *>()) {
            if (auto *control = dynamic_cast<UniversalControl *>(button))
                list << control;
        }
        return list;
    }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        const SimBoardFamily *family = SimBoardFamilies::find(QStringLiteral("kxl40568"));
        QVERIFY(family);
        auto eeprom = std::make_shared<SimEeprom25xx>();
        family->fill(*eeprom);
        bench.attachChip(Position, eeprom);
        chip = std::make_shared<SimMapChip>(SimMapChip::kxl40574());
        bench.attachChip(family->chipChannel(Position), chip);
        Watchdog watchdog(60s, "the program's start on a KXL40568 board");
        const QString failure = bench.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        applet = qobject_cast<SpiL568 *>(MainApp::findApplet(QString::fromLatin1(AppletName), MainApp::ByName));
        QVERIFY(applet);
        QVERIFY(applet->isActive());
        applet->showWindow();
        QApplication::setActiveWindow(applet->window());
        QVERIFY(QTest::qWaitForWindowActive(applet->window()));
        QVERIFY(focusElsewhere());
    }
    void cleanupTestCase() { bench.stop(); }
    void init() { chip->clearRequests(); }

    // A pipe read of the LED-voltage address shows on the status page, on
    // the Application page and in the channel's variable.
    void pipeReadShowsTheLedVoltage()
    {
        chip->setReg(35, 0x19100);
        QCOMPARE(pipe("run", "Read\ts35"), QByteArray("i1"));
        QCOMPARE(applet->ui->leVLED1_V->text(), QStringLiteral("35.0 V"));
        QCOMPARE(applet->ui->leBCK1VLED->text(), QStringLiteral("35.0 V"));
        QCOMPARE(pipe("get", "VLED1L568"), QByteArray("f35"));
    }

    // A click always writes the enables as the model holds them.
    void enableClick()
    {
        QVERIFY(applet->ui->cbBUCK2EN->isChecked());
        QTest::mouseClick(applet->ui->cbBUCK2EN, Qt::LeftButton);
        QCOMPARE(words(), QStringList({ "9a000013" }));
    }

    // The frequency box writes for the user's pick only, focused or not
    // beforehand, and shows the frequency.
    void frequencyBox()
    {
        QComboBox *box = applet->ui->cmBCK1FREQ;
        box->setCurrentIndex(1);
        QCOMPARE(words(), QStringList());
        QVERIFY(focus(box));
        box->setCurrentIndex(20);
        QCOMPARE(words(), QStringList());
        // The user's pick in the list, as the box makes it.
        box->setCurrentIndex(1);
        emit box->activated(1);
        QCOMPARE(words(), QStringList({ "84000018" }));
        QCOMPARE(applet->ui->leFREQ1L568_2->text(), QStringLiteral("180"));
        // Code 0 switches the regulation off: no table frequency.
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(chip->requestsText(), QStringLiteral("W 2, W 2"));
        QCOMPARE(applet->ui->leFREQ1L568_2->text(), QStringLiteral("OFF"));
        box->setCurrentIndex(1);
        QVERIFY(focusElsewhere());
    }

    // The range box moves the current to the other scale before it writes.
    void rangeBox()
    {
        QCOMPARE(applet->ui->le_BUCK1CURRENT->text(), QStringLiteral("100.4 mA"));
        QVERIFY(focus(applet->ui->cmBCK1RANGE));
        QTest::keyClick(applet->ui->cmBCK1RANGE, Qt::Key_Down);
        QCOMPARE(applet->ui->le_BUCK1CURRENT->text(), QStringLiteral("251.0 mA"));
        QCOMPARE(applet->ui->leBUCK1_IAVG_I->text(), QStringLiteral("251.0 mA"));
        QCOMPARE(words(), QStringList({ "8200128c" }));
        QVERIFY(focusElsewhere());
    }

    // The switch writes the mode and turns the mode box; a pick in the box
    // sets the mode field in the model, which the switch follows, and
    // writes nothing.
    void modeSwitchAndBox()
    {
        CustomControls::MySwitch *modeSwitch = applet->ui->switch_BCK1MD;
        QVERIFY(focus(modeSwitch));
        QTest::keyClick(modeSwitch, Qt::Key_Space);
        QCOMPARE(modeSwitch->currentState(), 1);
        QCOMPARE(words(), QStringList({ "86003fdc" }));
        QCOMPARE(applet->ui->cmLEDCTRL1_MD->currentText(), QStringLiteral("1. Inverted LEDCTRL"));

        QVERIFY(focus(applet->ui->cmLEDCTRL1_MD));
        chip->clearRequests();
        QTest::keyClick(applet->ui->cmLEDCTRL1_MD, Qt::Key_Down);
        QCOMPARE(applet->ui->cmLEDCTRL1_MD->currentIndex(), 2);
        QCOMPARE(modeSwitch->currentState(), 2);
        QCOMPARE(words(), QStringList());
    }

    // Typing writes address 3 for each value that differs from the model;
    // Return writes the box's value once more, leaving nothing more.
    void dimmingDutyTyping()
    {
        QSpinBox *spin = applet->ui->sbBCK1DIMDUTY;
        QVERIFY(focus(spin));
        spin->selectAll();
        QTest::keyClicks(spin, QStringLiteral("120"));
        QList<uint> written;
        for (const auto &frame : chip->requests()) {
            QVERIFY(frame.write && frame.address == 3);
            written << ((frame.data >> 2) & 0xFF);
        }
        QCOMPARE(written, QList<uint>({ 1, 12, 120 }));
        QTest::keyClick(spin, Qt::Key_Return);
        QCOMPARE(chip->requests().size(), 4);
        QVERIFY(chip->requests().last().write && chip->requests().last().address == 3);
        QCOMPARE((chip->requests().last().data >> 2) & 0xFF, 120u);
        QVERIFY(focusElsewhere());
        QCOMPARE(chip->requests().size(), 4);
    }

    // Return on the focused dial writes its value; Return elsewhere nothing.
    void dialReturn()
    {
        QDial *dial = applet->ui->dialBCK2AVG;
        QVERIFY(focus(dial));
        dial->setValue(200);
        QCOMPARE(words(), QStringList());
        QTest::keyClick(dial, Qt::Key_Return);
        QCOMPARE(words(), QStringList({ "8a000c8f" }));

        QVERIFY(focusElsewhere());
        chip->clearRequests();
        QTest::keyClick(applet->ui->leBCKL1, Qt::Key_Return);
        QCOMPARE(words(), QStringList());
    }

    // "Read" beside the LED voltage reads the channel's monitor address only.
    void readLedVoltage()
    {
        chip->setReg(42, (100u << 10) | 256u);
        QTest::mouseClick(applet->ui->pbBCK2VLED, Qt::LeftButton);
        QCOMPARE(chip->requestsText(), QStringLiteral("R 42"));
        QCOMPARE(applet->ui->leBCK2VLED->text(), QStringLiteral("35.0 V"));
        QCOMPARE(applet->ui->leVIN2_V->text(), QStringLiteral("13.7 V"));
    }

    // --- register pages ------------------------------------------------------

    // Every button of the register pages sends exactly what its binding
    // names, in order: one address, or the page's list.
    void buttonsSendTheirAddresses()
    {
        int seen = 0;
        for (QWidget *page : { applet->ui->tab, applet->ui->tab_3, applet->ui->tab_4, applet->ui->tab_5 }) {
            for (UniversalControl *button : buttons(page)) {
                const QString command = button->bindingName(UniversalControl::NamePart);
                if (command != QLatin1String("Read") && command != QLatin1String("Write"))
                    continue;
                chip->clearRequests();
                QCOMPARE(runBinding(button), QByteArray("i1"));
                QStringList expected;
                for (const QString &address : button->bindingName(UniversalControl::RangePart).split(u';'))
                    expected << (command.at(0) + QLatin1Char(' ') + address);
                QCOMPARE(chip->requestsText(), expected.join(QStringLiteral(", ")));
                ++seen;
            }
        }
        QCOMPARE(seen, 54);
    }

    // An edit on a register page changes the model only; its group's Write
    // sends it.
    void editSendsNothingUntilWrite()
    {
        QLineEdit *edit = applet->ui->leBUCK2_TOFF;
        applet->ui->tabWindow->setCurrentWidget(applet->ui->tab);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("100"));
        QTest::keyClick(edit, Qt::Key_Return);
        applet->ui->cbBUCK1_BD_DIS1->click();
        QCOMPARE(chip->requestsText(), QString());
        QCOMPARE(pipe("get", "SPI_MAPL568[BUCK2_TOFF]"), QByteArray("i100"));
        QCOMPARE(pipe("get", "SPI_MAPL568[BUCK2_BD_DIS]"), QByteArray("i1"));
        QCOMPARE(runBinding(dynamic_cast<UniversalControl *>(applet->ui->pbWrite3)), QByteArray("i1"));
        QCOMPARE(runBinding(dynamic_cast<UniversalControl *>(applet->ui->pbWrite_31)), QByteArray("i1"));
        QCOMPARE(chip->requestsText(), QStringLiteral("W 5, W 31"));
        applet->ui->tabWindow->setCurrentWidget(applet->ui->tab_1);
    }
};

QTEST_MAIN(TestL568Pages)
#include "tst_l568pages.moc"
