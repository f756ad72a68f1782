// The KXL40574 form's frame, control panel, Application page, Int. EEPROM
// page and frame-response group: what the applet framework and the applet's
// code find in it by name, binding and signal.
#include "applet/ApplicationFont.h"
#include "applet/AppletRegistry.h"
#include "chips/l574/SpiL574.h"
#include "controls/CheckBox.h"
#include "controls/Dial.h"
#include "controls/SpinBox.h"
#include "controls/Switch.h"
#include "controls/UniversalControl.h"
#include "tests/support/FormCheck.h"
#include "ui_SpiL574.h"

#include <QImage>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// A control bound by its object name: the form gives no binding, or a
// read-out named for screen readers keeps the one its object name gives.
bool byObjectName(const QWidget &widget)
{
    // The form's binding is read first because a widget without one is bound by its object name,
    // which settles the question without looking at any property.
    const QString given = CustomControls::UniversalControl::formBinding(widget);
    // When the form does give a binding, two things must hold: the "binding" property equals the
    // field name derived from the object name, and the accessible name differs from that property.
    // A widget whose accessible name is the binding text itself therefore counts as bound by the
    // form.
    return given.isEmpty()
        || (widget.property("binding").toString() == CustomControls::UniversalControl::objectNameToField(widget.objectName())
            && widget.accessibleName() != widget.property("binding").toString());
}

} // namespace

// Most tests here look at one applet, built once in initTestCase and shared until cleanupTestCase.
// Qt Test runs the slots in the order they are declared, so a test that changes the applet must
// leave it in a state the later ones expect. Tests about the bare form build their own Ui::SpiL574
// on a local widget instead.
class TestL574Form : public QObject
{
    Q_OBJECT

    SpiL574 *applet = nullptr;

    // These four containers mark off what this test covers in detail; a control under none of
    // them, such as one on a register page, is left out of the count in controlsBoundByObjectName.
    // The pointers come from the applet's form, so setup() must have run.
    QList<QWidget *> ownPages() const
    {
        return { applet->ui->gbControlPanel, applet->ui->tab_1, applet->ui->tab1, applet->ui->gbSpiFrameRes };
    }

private slots:
    void initTestCase()
    {
        // The filter is set before the applet is constructed, so that messages from its
        // construction and set-up are silenced too.
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        // The font goes in before any widget exists, because textsFit judges the texts in this
        // font.
        ApplicationFont::install();
        applet = new SpiL574;
        applet->setName(QStringLiteral("SpiBuck574_0"));
        // The applet is in the registry from here on, and cleanupTestCase releases it through
        // deleteAll(); the test must not delete it as well.
        appletRegistry.append(applet);
        // A failure here makes Qt Test skip all the test functions, so none of them needs to check
        // that the applet or its form exists.
        QVERIFY(applet->setup());
    }
    void cleanupTestCase() { appletRegistry.deleteAll(); }

    // --- what the framework finds ------------------------------------------

    // Every bound control of the form names an item of the applet, except
    // the read-outs whose derived names the applet has no item for.
    void bindingsResolve()
    {
        // Each entry reads "object name: binding", as unresolvedBindings reports it. The 21
        // entries are seven read-outs for each of three channels. An item added to the applet for
        // one of them makes this test fail until its entry is taken out.
        const QSet<QString> nothingBehind = {
            QStringLiteral("leBCKL1: BCKL1"), QStringLiteral("leBCKL2: BCKL2"), QStringLiteral("leBCKL3: BCKL3"),
            QStringLiteral("leIPEAK1L574: IPEAK1L574"), QStringLiteral("leIPEAK2L574: IPEAK2L574"),
            QStringLiteral("leIPEAK3L574: IPEAK3L574"), QStringLiteral("leIRIPPLE1L574: IRIPPLE1L574"),
            QStringLiteral("leIRIPPLE2L574: IRIPPLE2L574"), QStringLiteral("leIRIPPLE3L574: IRIPPLE3L574"),
            QStringLiteral("leConduction1: Conduction1"), QStringLiteral("leConduction2: Conduction2"),
            QStringLiteral("leConduction3: Conduction3"), QStringLiteral("leSwitching1: Switching1"),
            QStringLiteral("leSwitching2: Switching2"), QStringLiteral("leSwitching3: Switching3"),
            QStringLiteral("leTopLosses1: TopLosses1"), QStringLiteral("leTopLosses2: TopLosses2"),
            QStringLiteral("leTopLosses3: TopLosses3"), QStringLiteral("leBottomLosses1: BottomLosses1"),
            QStringLiteral("leBottomLosses2: BottomLosses2"), QStringLiteral("leBottomLosses3: BottomLosses3"),
        };
        // The comparison runs in both directions: a new unresolved binding fails it, and so does a
        // listed one that has come to resolve.
        const QStringList unresolved = FormCheck::unresolvedBindings(*applet);
        QCOMPARE(QSet<QString>(unresolved.begin(), unresolved.end()), nothingBehind);
        // A set swallows repeats, so the sizes are compared as well: an entry reported twice would
        // give an equal set but 22 entries against 21.
        QCOMPARE(unresolved.size(), nothingBehind.size());
    }

    // Every text of the window fits its widget in the program's font: the
    // control panel, the frame-response group and each page of the tabs.
    void textsFit()
    {
        // Widths measured in a substitute font would say nothing about the program's own, so
        // without the font the test is skipped rather than passed or failed.
        if (const QString missing = FormCheck::fontMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QCOMPARE(FormCheck::clippedTexts(*applet), QStringList());
    }

    // Each on_<object>_<signal> slot of the applet met its widget's signal.
    void slotsMatched()
    {
        QCOMPARE(FormCheck::unmatchedSlots(*applet), QStringList());
        // The handlers that act on the Application page are among them.
        for (const char *name : { "cbBUCK1EN", "cmBCK2RANGE", "cmBCK3FREQ", "pbBCK1VLED", "sbBCK2DIMDUTY" })
            QVERIFY2(applet->ui->tab_1->isAncestorOf(applet->findChild<QWidget *>(QLatin1String(name))), name);
    }

    // The custom controls of these pages bound by their object names: the 15
    // engineering-unit edits and 9 line edits of the Application page.
    void controlsBoundByObjectName()
    {
        QStringList names;
        // A UniversalControl is not itself used as a widget, so a dynamic_cast crosses over to the
        // QWidget side of the object. If that gave null, isAncestorOf would be false for each page
        // and the short-circuit below would keep the pointer from being dereferenced.
        for (CustomControls::UniversalControl *control : applet->customControls()) {
            auto *widget = dynamic_cast<QWidget *>(control);
            bool own = false;
            for (QWidget *page : ownPages())
                own = own || page->isAncestorOf(widget);
            if (own && byObjectName(*widget))
                names << widget->objectName();
        }
        // The 24 is the 15 and 9 named above, and bindingKinds expects the same 24 over the whole
        // form, so no register page may hold a control bound this way.
        QCOMPARE(names.size(), 24);
        // The names were gathered from four containers; this loop shows that they all lie on the
        // Application page and that the other three contribute none.
        for (const QString &name : std::as_const(names))
            QVERIFY2(applet->ui->tab_1->isAncestorOf(applet->findChild<QWidget *>(name)), qPrintable(name));
        // A plain line edit is never bound: the frequency read-out would
        // otherwise reach the LEDCTRL1 frequency variable.
        QVERIFY(!dynamic_cast<CustomControls::UniversalControl *>(applet->ui->leFREQ1L574_2));
    }

    void bindings_data()
    {
        // Each row gives a widget, the container directly around it and the text formBinding
        // returns. Between them the rows cover bare variables, a command with parentheses, map
        // fields and reply fields.
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("binding");
        QTest::newRow("LEDCTRL check box") << "cbLEDCTRL1L574" << "gbCH1" << "LEDCTRL1L574";
        QTest::newRow("PWM check box") << "cbPWM3L574" << "gbCH3" << "PWM3L574";
        QTest::newRow("frequency edit") << "leFREQ2L574" << "gbCH2" << "FREQ2L574";
        QTest::newRow("duty button") << "pbDUTY3L574" << "gbCH3" << "setDUTY3()";
        QTest::newRow("switch") << "switch_BCK2MD" << "frameLEDCTRL2" << "Var_BCK2MD_2L574";
        QTest::newRow("dial") << "dialBCK3AVG" << "layoutWidget_app3L" << "SPI_MAPL574[BUCK3_IAVG]";
        QTest::newRow("enable") << "cbBUCK2EN" << "layoutWidget_app2R" << "SPI_MAPL574[BUCK2_EN]";
        QTest::newRow("current range") << "cmBCK1RANGE" << "layoutWidget_app1R" << "SPI_MAPL574[BUCK1_IRNG]";
        QTest::newRow("regulation") << "cmBCK3FREQ" << "layoutWidget_app3R" << "SPI_MAPL574[BUCK3_FREQ]";
        QTest::newRow("dimming") << "sbBCK2DIMDUTY" << "layoutWidget_dim2" << "SPI_MAPL574[BUCK2_DIM_DUTY]";
        QTest::newRow("reply flag") << "cbBCK3ERR" << "gbSpiFrameRes" << "SPI_OUT_RD_TL574[BCK3ERR]";
        QTest::newRow("reply data") << "leDATA" << "gbSpiFrameRes" << "SPI_OUT_RD_TL574[READ_DATA]";
        // A plain label has no binding, so the empty text is the expected result. The number in
        // lbDIR_4 is not the channel: it sits in gbCH2, while the picture of gbCH1 is lbDIR_3.
        QTest::newRow("direction picture") << "lbDIR_4" << "gbCH2" << "";
    }
    void bindings()
    {
        QFETCH(QString, object);
        QFETCH(QString, parent);
        QFETCH(QString, binding);
        // All matches are fetched, not just the first, because findChild would hide a second
        // widget of the same name, and code that looks a widget up by name could then reach the
        // wrong one.
        const QList<QWidget *> found = applet->findChildren<QWidget *>(object);
        QCOMPARE(found.size(), 1);
        // parentWidget() is the immediate parent, so moving a widget into a nested container fails
        // the row even if it looks the same on screen.
        QCOMPARE(found.first()->parentWidget()->objectName(), parent);
        QCOMPARE(CustomControls::UniversalControl::formBinding(*found.first()), binding);
    }

    // --- frame ------------------------------------------------------------

    void tabs()
    {
        // Two of these names differ by an underscore only: tab_1 is the Application page, first in
        // the row, and tab1 is Int. EEPROM, last in the row. Mixing them up in ownPages or
        // elsewhere still compiles.
        const QStringList pages = { "tab_1", "tab", "tab_3", "tab_4", "tab_5", "tab1" };
        const QStringList texts = { "Application", "Control registers #1 - BUCK",
                                    "Control registers #2 - EEPROM/FSO", "Status registers #1",
                                    "Status registers #2", "Int. EEPROM" };
        QTabWidget *tabs = applet->ui->tabWindow;
        // The count is compared first, and a failed QCOMPARE leaves the function, so the at(i)
        // calls in the loop cannot run past the end of either list.
        QCOMPARE(tabs->count(), pages.size());
        for (int i = 0; i < tabs->count(); ++i) {
            QCOMPARE(tabs->widget(i)->objectName(), pages.at(i));
            QCOMPARE(tabs->tabText(i), texts.at(i));
        }
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(applet->ui->gbControlPanel->count(), 1);
        QCOMPARE(applet->ui->gbControlPanel->tabText(0), QStringLiteral("Control Panel"));
        QCOMPARE(applet->ui->gbControlPanel->widget(0)->objectName(), QStringLiteral("gbControlPanelPage1"));
    }

    void styleSheets()
    {
        // Only the beginning and end of the long sheets are compared, but those character by
        // character: tabs, blanks and line breaks count, so reformatting a sheet in the form
        // editor fails the test even if the look stays the same.
        QVERIFY(applet->styleSheet().startsWith(QStringLiteral(
            "QCheckBox::indicator{\n    border: 1px solid #5A5A5A;\n\tborder-radius: 3px;\n}\n\n")));
        QVERIFY(applet->styleSheet().endsWith(QStringLiteral(
            "\timage: url(:/board/images/checkbox_checked.png);\n}\n"
            "QCheckBox::indicator::checked::disabled{\n\tbackground-color: yellow;\n}")));
        QVERIFY(applet->ui->gbControlPanel->styleSheet().endsWith(QStringLiteral(
            "}\n\n\nQGroupBox#gbCH3,#gbCH2,#gbCH1{\n\tborder: 1px solid rgb(220, 220, 220);\n"
            "\tborder-radius:10px;\n    font-weight: bold;\n}")));
        // The last rule selects groups by object name. Style sheets ignore a selector that matches
        // nothing, so a renamed group would silently lose its grey frame; the lookup below turns
        // that into a failure.
        QCOMPARE(applet->ui->tabWindow->styleSheet(), QStringLiteral(
            "QGroupBox::title {    \n\tsubcontrol-origin: border;\n\tsubcontrol-position: top left;\n"
            "\tbackground-color: rgb(233, 125, 46);\n    border:2px solid rgb(233, 125, 46);\n"
            "    border-radius:5px;\n    color:#ffffff;\n}\n\nQGroupBox{\n"
            "    border: 2px solid rgb(233, 125, 46);\n\tborder-radius:10px;\n    font-weight: bold;\n}\n\n"
            "QGroupBox#groupBox_7,#groupBox_8,#groupBox_9{\n\tborder: 1px solid rgb(220, 220, 220);\n"
            "\tborder-radius:10px;\n    font-weight: bold;\n}"));
        // Grey-framed groups: the rules above name them.
        for (const char *name : { "gbCH1", "gbCH2", "gbCH3", "groupBox_7", "groupBox_8", "groupBox_9" })
            QVERIFY2(applet->findChild<QGroupBox *>(QLatin1String(name)), name);
        QCOMPARE(applet->ui->Background->styleSheet(),
                 QStringLiteral("background-image: url(:/board/images/buck_574.png);\nbackground-repeat: no-repeat;"));
        QCOMPARE(applet->ui->gb_inteprom->styleSheet(),
                 QStringLiteral("QGroupBox{\n\tpadding-top: 20px;\n\tpadding-bottom: 5px;\n}"));
        // Six reply flags in black; BCK3ERR takes the surrounding colour.
        for (QCheckBox *box : { applet->ui->cbSPIERR1, applet->ui->cbHWR1, applet->ui->cbTW1,
                                applet->ui->cbFSO1, applet->ui->cbBCK1ERR, applet->ui->cbBCK2ERR })
            QCOMPARE(box->styleSheet(), QStringLiteral("color: rgb(0, 0, 0);"));
        QVERIFY(applet->ui->cbBCK3ERR->styleSheet().isEmpty());
    }

    // The control panel keeps its 310 pixels; the right column takes the rest
    // (from the applet's least width up).
    void panelWidth_data()
    {
        // The extra pixels are added to the applet's least width, so the first row tests the
        // tightest fit, and the other two show that added width goes to the right column alone.
        QTest::addColumn<int>("extra");
        QTest::newRow("least width") << 0;
        QTest::newRow("wider") << 250;
        QTest::newRow("much wider") << 900;
    }
    void panelWidth()
    {
        QFETCH(int, extra);
        const int width = applet->minimumSizeHint().width() + extra;
        // Resizing a hidden widget puts off its resize event until it is shown, and layouts do
        // their work through events. The applet is therefore shown and the events processed before
        // any width is read.
        applet->show();
        applet->resize(width, 1242);
        QCoreApplication::processEvents();
        auto *top = static_cast<QBoxLayout *>(applet->layout());
        const QMargins m = top->contentsMargins();
        QCOMPARE(applet->ui->gbControlPanel->width(), 310);
        // What remains after the panel, both outer margins and the one gap between the columns
        // belongs to the tabs. Going from the first row to the second, with 250 more pixels, the
        // right side of this equation grows by exactly 250.
        QCOMPARE(applet->ui->tabWindow->width(), width - 310 - m.left() - m.right() - top->spacing());
        QCOMPARE(applet->ui->gbSpiFrameRes->width(), applet->ui->tabWindow->width());
        applet->hide();
    }

    void channelFields()
    {
        // Disabled and read-only are separate properties, and both are required, so enabling one
        // of these fields would still not let the user type in it.
        for (QLineEdit *edit : { applet->ui->leSPIChannel, applet->ui->leEEPROMChannel }) {
            QCOMPARE(edit->parentWidget(), applet->ui->gbSpiFrameRes);
            QVERIFY(!edit->isEnabled());
            QVERIFY(edit->isReadOnly());
        }
        QCOMPARE(applet->ui->leDATA->minimumWidth(), 255);
        // The read reply's data is what the chip answered: a read-out.
        QVERIFY(applet->ui->leDATA->isReadOnly());
    }

    // Written by name from outside, followed by the applet at once.
    void channelFieldsReachTheApplet()
    {
        // Two different numbers are used so that fields wired to each other's channel would be
        // noticed; with equal ones the mix-up would pass.
        applet->ui->leSPIChannel->setText(QStringLiteral("5"));
        applet->ui->leEEPROMChannel->setText(QStringLiteral("6"));
        QCOMPARE(int(applet->spiChannel()), 5);
        QCOMPARE(int(applet->eepromChannel()), 6);
        // The applet is shared with the tests that follow, so both channels go back to "0", the
        // text the bare form starts with in plainForm.
        applet->ui->leSPIChannel->setText(QStringLiteral("0"));
        applet->ui->leEEPROMChannel->setText(QStringLiteral("0"));
        QCOMPARE(int(applet->spiChannel()), 0);
    }

    // The register box lies below the group in the page's grid, not in it.
    void internalEepromPage()
    {
        // The cast gives null for any other kind of layout, and the check after it stops the test
        // before itemAtPosition is called on null. Positions are given as row, then column.
        auto *grid = qobject_cast<QGridLayout *>(applet->ui->tab1->layout());
        QVERIFY(grid);
        QCOMPARE(grid->itemAtPosition(0, 0)->widget(), applet->ui->gb_inteprom);
        QCOMPARE(grid->itemAtPosition(1, 0)->widget(), applet->ui->sc_regbox);
        // spacerItem() is non-null for a spacer only, so this cell to the right of the register
        // box must hold blank space and not a widget.
        QVERIFY(grid->itemAtPosition(1, 1)->spacerItem());
        QCOMPARE(grid->itemAtPosition(1, 1)->sizeHint(), QSize(350, 20));
        QCOMPARE(applet->ui->gb_inteprom->layout()->contentsMargins(), QMargins(10, 40, 10, 10));
        QVERIFY(applet->ui->sc_regbox->widgetResizable());
    }

    // --- control panel --------------------------------------------------------

    // The direction picture lies under everything; the check boxes on top.
    void outputGroupStacking()
    {
        // Qt keeps a widget's children in stacking order, the bottom one first, and raise() or
        // lower() moves them within that list. The order of the names is therefore the order of
        // painting. Children that are not widgets, such as a layout, have no place in it and are
        // filtered out.
        QStringList order;
        for (QObject *child : applet->ui->gbCH1->children()) {
            if (child->isWidgetType())
                order << child->objectName();
        }
        QCOMPARE(order, QStringList({ "lbDIR_3", "leDUTY1L574", "lbFreq0", "lbDuty0", "pbFREQ1L574",
                                      "leFREQ1L574", "pbDUTY1L574", "lbCLK1", "cbPWM1L574",
                                      "cbLEDCTRL1L574" }));
        // The picture starts 10 pixels left of its group's edge, and a child is clipped to its
        // parent, so that strip is not visible.
        QCOMPARE(applet->ui->lbDIR_3->geometry(), QRect(-10, 41, 301, 71));
        QCOMPARE(applet->ui->leFREQ3L574->maxLength(), 5);
        QCOMPARE(applet->ui->lbCLK2->styleSheet(), QStringLiteral("image: url(:/board/images/img_signal_low.png)"));
    }

    void infoLabels()
    {
        // The search returns every label below the group, so a label added to gpInfo, or the same
        // ones created in another order, fails the comparison.
        const QList<QLabel *> labels = applet->ui->gpInfo->findChildren<QLabel *>();
        QStringList names;
        for (QLabel *label : labels)
            names << label->objectName();
        QCOMPARE(names, QStringList({ "lbRelease", "lbBoard", "lbPhase", "lbDevice", "lbManufactured", "lbUpdate" }));
        // The trailing blank is part of the text.
        QCOMPARE(applet->ui->lbUpdate->text(), QStringLiteral("Last update: "));
        QVERIFY(!applet->ui->cbCRC->isChecked());
    }

    // --- Application page -----------------------------------------------------

    // The three-position switches point their lever at the label of the state.
    void modeSwitches()
    {
        // The switch is configured through its text, so the test compares both the text and what
        // the control made of it: mirrorX=0 has to come out as not mirrored in X, mirrorY=1 as
        // mirrored in Y.
        for (CustomControls::Switch *sw : { applet->ui->switch_BCK1MD, applet->ui->switch_BCK2MD,
                                            applet->ui->switch_BCK3MD }) {
            QCOMPARE(sw->text(), QStringLiteral("type=[/-3],mirrorX=0, mirrorY=1"));
            QCOMPARE(sw->states().size(), 3);
            QVERIFY(sw->mirroredY());
            QVERIFY(!sw->mirroredX());
            QCOMPARE(sw->focusPolicy(), Qt::StrongFocus);
            // Geometry is relative to the parent, which is why one rectangle fits all three
            // switches although they belong to different channels.
            QCOMPARE(sw->geometry(), QRect(0, 10, 31, 31));
        }
        QCOMPARE(applet->ui->frameLEDCTRL1->geometry(), QRect(0, 20, 121, 51));
        QCOMPARE(applet->ui->groupBox_9->geometry(), QRect(20, 400, 111, 81));
    }

    void placedByGeometry_data()
    {
        // The rectangles are in the coordinates of each widget's parent, so plotCH1's (10, 30)
        // counts from the container around it. The background has a negative y: its upper 60
        // pixels lie above the page and are cut off.
        QTest::addColumn<QString>("object");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("background") << "Background" << QRect(10, -60, 1311, 1141);
        QTest::newRow("coil 2") << "leBCKL2" << QRect(453, 310, 25, 20);
        QTest::newRow("channel group 3") << "gb_BUCK3" << QRect(990, 450, 325, 164);
        QTest::newRow("status group 2") << "gb_BUCK2_STATUS" << QRect(650, 680, 321, 331);
        QTest::newRow("plot 1") << "plotCH1" << QRect(10, 30, 301, 131);
        QTest::newRow("VLED row 3") << "layoutWidget_vled3" << QRect(669, 579, 235, 26);
        QTest::newRow("dimming row 3") << "layoutWidget_dim3" << QRect(743, 546, 146, 26);
    }
    // The page has no layout: a resize moves nothing.
    void placedByGeometry()
    {
        QFETCH(QString, object);
        QFETCH(QRect, geometry);
        QVERIFY(!applet->ui->tab_1->layout());
        applet->resize(1200, 900);
        QCOMPARE(applet->findChild<QWidget *>(object)->geometry(), geometry);
    }

    void readOuts()
    {
        QCOMPARE(applet->ui->leBCKL1->text(), QStringLiteral("100"));
        // The unit is spelled with the Greek letter mu, U+03BC. The micro sign U+00B5 looks the
        // same but compares unequal, hence the code point instead of a typed character.
        QCOMPARE(applet->ui->label_app7->text(), QString(QChar(0x03BC)) + u'H');
        QVERIFY(applet->ui->le_BUCK2CURRENT->isReadOnly());
        // No calculator fills the peak, ripple and loss read-outs, and the
        // frequency waits for a pick: "-", never a number the form carried.
        Ui::SpiL574 *ui = &*applet->ui;
        // A braced list needs a single element type, so the custom edits are cast to their base
        // QLineEdit; leFREQ2L574_2 already is a plain one and needs no cast.
        for (QLineEdit *edit : { static_cast<QLineEdit *>(ui->leIPEAK1L574), static_cast<QLineEdit *>(ui->leIRIPPLE2L574),
                                 static_cast<QLineEdit *>(ui->leConduction3), static_cast<QLineEdit *>(ui->leSwitching1),
                                 static_cast<QLineEdit *>(ui->leTopLosses2), static_cast<QLineEdit *>(ui->leBottomLosses3),
                                 ui->leFREQ2L574_2 }) {
            QCOMPARE(edit->text(), QStringLiteral("-"));
            QVERIFY(edit->isReadOnly());
        }
        for (QLineEdit *edit : { static_cast<QLineEdit *>(ui->leIPEAK1L574), static_cast<QLineEdit *>(ui->leConduction3),
                                 ui->leFREQ2L574_2 })
            QCOMPARE(edit->alignment(), Qt::AlignCenter);
        // 255 is the top of an eight-bit field, the width that the average current and the dimming
        // duty have in the chip's registers. A higher limit would let the user choose a value the
        // field cannot hold.
        QCOMPARE(applet->ui->dialBCK1AVG->maximum(), 255);
        QVERIFY(applet->ui->dialBCK1AVG->notchesVisible());
        QCOMPARE(applet->ui->sbBCK3DIMDUTY->maximum(), 255);
    }

    // Keyboard focus follows creation order: channel 1's grid before its
    // plot, channels 2 and 3 the other way round, and their edits in the
    // orders the pages were laid out with.
    void statusCreationOrder()
    {
        Ui::SpiL574 *ui = &*applet->ui;
        // The focus chain is a ring, so the walk ends at the first widget outside the group rather
        // than at null. It starts after the group itself and relies on the group's descendants
        // standing together in the chain; a foreign widget among them would cut the list short.
        const auto edits = [](QWidget *group) {
            QList<QWidget *> found;
            for (QWidget *w = group->nextInFocusChain(); group->isAncestorOf(w); w = w->nextInFocusChain()) {
                if (qobject_cast<QLineEdit *>(w) || qobject_cast<QCustomPlot *>(w))
                    found << w;
            }
            return found;
        };
        // mid(0, 5) limits the comparison to the plot and the four edits around it; the edits that
        // follow may change order without failing here.
        QCOMPARE(edits(ui->gb_BUCK1_STATUS).mid(0, 5),
                 QList<QWidget *>({ ui->leIAVERAGE1L574, ui->leIRIPPLE1L574, ui->leIPEAK1L574,
                                    ui->leFREQ1L574_2, ui->plotCH1 }));
        QCOMPARE(edits(ui->gb_BUCK3_STATUS).mid(0, 5),
                 QList<QWidget *>({ ui->plotCH3, ui->leIRIPPLE3L574, ui->leIPEAK3L574,
                                    ui->leIAVERAGE3L574, ui->leFREQ3L574_2 }));
        // For channel 2 only the number is checked: nine line edits and plots together.
        QCOMPARE(edits(ui->gb_BUCK2_STATUS).size(), 9);
    }

    // --- before set-up --------------------------------------------------------

    // A form on a plain widget: the name rule and the starting values.
    void plainForm()
    {
        QWidget unnamed;
        Ui::SpiL574 form;
        // setupUi gives the widget a name only if it has none. The second half of this test relies
        // on that: an applet instance named beforehand, such as SpiBuck574_1, must keep its name,
        // since instances are told apart by it.
        form.setupUi(&unnamed);
        QCOMPARE(unnamed.objectName(), QStringLiteral("SpiL574"));
        QCOMPARE(unnamed.windowTitle(), QStringLiteral("Form"));
        QCOMPARE(unnamed.size(), QSize(1661, 1242));
        QCOMPARE(form.sbBCK1DIMDUTY->value(), 255);
        QCOMPARE(form.leSPIChannel->text(), QStringLiteral("0"));
        QVERIFY(form.leFREQ1L574->isEnabled());
        // The form brings the frequency box empty; its 64 entries are filled in by the applet, so
        // a bare form must not be expected to offer choices.
        QCOMPARE(form.cmBCK1FREQ->count(), 0);

        QWidget named;
        named.setObjectName(QStringLiteral("SpiBuck574_1"));
        Ui::SpiL574 second;
        second.setupUi(&named);
        QCOMPARE(named.objectName(), QStringLiteral("SpiBuck574_1"));
    }

    // The whole form's inventory, register pages included: every object the
    // form creates, by class, as the layout was drawn up.
    void inventory_data()
    {
        // Classes are compared by their exact name, so a derived control counts under its own
        // class only: the 30 QLineEdit do not include the 77 CustomControls::LineEdit or the 15
        // CustomControls::RealEdit.
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("count");
        const QList<QPair<const char *, int>> rows = {
            { "QLabel", 201 }, { "CustomControls::CheckBox", 115 }, { "CustomControls::LineEdit", 77 },
            { "CustomControls::PushButton", 77 }, { "QGroupBox", 61 }, { "CustomControls::ComboBox", 42 },
            { "QWidget", 35 }, { "QLineEdit", 30 }, { "CustomControls::RealEdit", 15 }, { "QFrame", 8 },
            { "CustomControls::Switch", 3 }, { "CustomControls::Dial", 3 }, { "CustomControls::SpinBox", 3 },
            { "QCustomPlot", 3 }, { "QPushButton", 3 }, { "QTabWidget", 2 }, { "QCheckBox", 1 },
            { "CustomControls::RegisterBox", 1 }, { "QHBoxLayout", 101 }, { "QVBoxLayout", 92 },
            { "QFormLayout", 23 }, { "QGridLayout", 19 },
        };
        for (const auto &row : rows)
            QTest::newRow(row.first) << QString::fromLatin1(row.first) << row.second;
    }
    void inventory()
    {
        QFETCH(QString, className);
        QFETCH(int, count);
        // A fresh form on a plain widget is counted instead of the shared applet, so that nothing
        // the applet adds at run time enters the numbers. The plain widget itself is not counted,
        // because findChildren returns descendants only.
        QWidget form;
        Ui::SpiL574 ui;
        ui.setupUi(&form);
        int found = 0;
        // Objects of the toolkit's own (tab bars, viewports) bear "qt_" names.
        for (const QObject *object : form.findChildren<QObject *>()) {
            // Toolkit controls create helpers of their own, for instance the line edit inside each
            // spin box, named qt_spinbox_lineedit. Counted, those would push QLineEdit above its
            // 30.
            if (object->objectName().startsWith(QLatin1String("qt_")))
                continue;
            // The comparison adds 1 for a match and 0 otherwise.
            found += QString::fromLatin1(object->metaObject()->className()) == className;
        }
        QCOMPARE(found, count);
    }

    // Binding texts by kind over the whole form; 24 controls bind by their
    // object names.
    void bindingKinds()
    {
        QMap<QString, int> kinds;
        // The second pattern also accepts a lone number, so Read(12) matches both. The
        // single-address pattern therefore has to be tried first, or the "one address" kind would
        // end up empty.
        const QRegularExpression one(QStringLiteral("^(Read|Write)\\(\\d+\\)$"));
        const QRegularExpression list(QStringLiteral("^(Read|Write)\\([\\d;]+\\)$"));
        for (CustomControls::UniversalControl *control : applet->customControls()) {
            auto *widget = dynamic_cast<QWidget *>(control);
            const QString text = CustomControls::UniversalControl::formBinding(*widget);
            // The order of the branches decides the kind. Controls bound by object name come
            // first, as an empty text would otherwise fall through to the end. Buttons are asked
            // for only after the address patterns, so a "command" is a button whose text is
            // neither a field nor a Read or Write with addresses, such as setDUTY3().
            if (byObjectName(*widget))
                ++kinds["by object name"];
            else if (text.startsWith(QLatin1String("SPI_MAPL574[")))
                ++kinds["map field"];
            else if (text.startsWith(QLatin1String("SPI_OUT_RD_TL574[")))
                ++kinds["reply field"];
            else if (one.match(text).hasMatch())
                ++kinds["one address"];
            else if (list.match(text).hasMatch())
                ++kinds["address list"];
            else if (qobject_cast<QPushButton *>(widget))
                ++kinds["command"];
            else
                ++kinds["variable"];
        }
        // The numbers add up to 335, which is also the sum of the eight kinds of bound control in
        // the inventory table. The commands and address kinds, 8 + 63 + 6, equal its 77 push
        // buttons. Adding a control to the form thus means changing both tables.
        const QMap<QString, int> expected = { { "map field", 211 }, { "reply field", 8 }, { "variable", 15 },
                                              { "command", 8 }, { "one address", 63 }, { "address list", 6 },
                                              { "by object name", 24 } };
        QCOMPARE(kinds, expected);
    }

    // Every picture the form names is there; those drawn for this form have
    // the sizes it was laid out for (the shared ones belong to other forms).
    void pictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        // A default QSize() is invalid, which marks the rows whose picture is only checked for
        // being there.
        QTest::newRow("schematic") << ":/board/images/buck_574.png" << QSize(1485, 1311);
        QTest::newRow("logo") << ":/board/images/corvane_logo.png" << QSize(1804, 641);
        QTest::newRow("check mark") << ":/board/images/checkbox_checked.png" << QSize(11, 11);
        QTest::newRow("signal low") << ":/board/images/img_signal_low.png" << QSize();
        QTest::newRow("signal high") << ":/board/images/img_signal_high.png" << QSize();
        QTest::newRow("signal PWM") << ":/board/images/img_signal_pwm.png" << QSize();
        QTest::newRow("direction") << ":/board/images/dir_small.png" << QSize();
    }
    void pictures()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        // QImage reports a missing resource and one it cannot decode the same way, as a null
        // image, so the check below covers both.
        const QImage image(path);
        QVERIFY(!image.isNull());
        if (size.isValid())
            QCOMPARE(image.size(), size);
    }
};

// The macro supplies main() with the application object that widgets need before they can be
// created. The .moc include below it is required because a Q_OBJECT class defined in a .cpp file
// has its generated code compiled as part of that file.
QTEST_MAIN(TestL574Form)
#include "tst_l574form.moc"
