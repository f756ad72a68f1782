/*
 * Tests the form checks on two forms built in code: an applet whose widgets bind to registers,
 * variables and functions, some of which exist and some not, and a plain form whose visible texts
 * have room to spare. Each form test builds its own form, changes at most one widget and compares
 * the returned strings with the entries expected. The program's font is installed once, before the
 * first form exists, because whether a text fits depends on the font that measures it.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include "applet/Applet.h"
#include "applet/ApplicationFont.h"
#include "controls/LineEdit.h"
#include "controls/PushButton.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "tests/support/FormCheck.h"

// A form with one good and one bad binding of each kind, and slots that do
// and do not find their signal.
class CheckedApplet : public Applet
{
    Q_OBJECT

public:
    CheckedApplet()
    {
        setObjectName(QStringLiteral("CheckedApplet"));
        auto *page = new QWidget(this);
        page->setObjectName(QStringLiteral("page"));
        // The three good forms of a register binding: a field by name, a bit range and the whole
        // register. The fourth names a field that rega lacks, so it alone of the page's widgets is
        // reported.
        bind(new CustomControls::LineEdit(page), "leLow", "REGA[LOW]");
        bind(new CustomControls::LineEdit(page), "leBits", "REGA[3:0]");
        bind(new CustomControls::LineEdit(page), "leWhole", "REGA");
        bind(new CustomControls::LineEdit(page), "leMissingField", "REGA[MISSING]");
        // With an empty binding the object name counts, less its "le": leFREQ finds the variable
        // FREQ, while leNOPE is reported as "leNOPE: NOPE".
        bind(new CustomControls::LineEdit(this), "leFREQ", "");
        bind(new CustomControls::LineEdit(this), "leNOPE", "");
        // Only the name before the bracket is looked up. DoThing is found through functionHelp
        // below; Missing is not, and is reported without its argument.
        bind(new CustomControls::PushButton(this), "pbRun", "DoThing(1)");
        bind(new CustomControls::PushButton(this), "pbGone", "Missing(2)");
        auto *plain = new QPushButton(this);
        plain->setObjectName(QStringLiteral("pbPlain"));
        functionHelp.insert(QStringLiteral("DoThing"), QStringLiteral("Does the thing"));
    }

    // A failed addRegister() ends the expression, so freq is then not added and init() returns
    // false. Both calls get the address of a member of this applet.
    bool init() override { return addRegister(&rega, 8) && addVariable(&freq); }
    QVariant run(const QString &, QVariant &) override { return true; }

    Register rega{QStringLiteral("LOW[4]#Low nibble;HIGH[4]#High nibble"), QStringLiteral("REGA")};
    Variable freq{1000.0, QStringLiteral("FREQ"), QStringLiteral("Clock frequency"), 1, 60000};
    // Raised by on_pbPlain_clicked(), so a test can tell a slot connected once from one connected
    // twice or not at all.
    int plainClicks = 0;

private slots:
    // Slot names have the form on_object_signal. The first two fit the plain button; the third
    // names an object that does not exist, the fourth a signal that QPushButton does not have.
    void on_pbPlain_clicked() { ++plainClicks; }
    void on_pbPlain_released() {}
    void on_pbMissing_clicked() {}
    void on_pbPlain_dialReleased() {}

private:
    static void bind(QWidget *widget, const char *objectName, const char *binding)
    {
        widget->setObjectName(QString::fromLatin1(objectName));
        widget->setAccessibleName(QString::fromLatin1(binding));
    }
};

// A form with one text of each kind, every one with room to spare; the
// second tab page is not the current one.
class RoomyForm : public QWidget
{
public:
    RoomyForm()
    {
        setObjectName(QStringLiteral("form"));
        resize(600, 400);
        tabs = new QTabWidget(this);
        tabs->setObjectName(QStringLiteral("tabs"));
        tabs->setGeometry(0, 0, 600, 400);
        // Both pages start without a parent; addTab() hands them to the tab widget, which deletes
        // them with the form.
        auto *first = new QWidget;
        auto *second = new QWidget;
        tabs->addTab(first, QStringLiteral("First page"));
        tabs->addTab(second, QStringLiteral("Second page"));
        // Rows start 30 pixels apart and are 28 high, so neighbours do not touch: the label ends
        // at 38 and the check box begins at 40.
        place(new QLabel(QStringLiteral("Frequency [Hz]"), first), "label", 10);
        place(new QCheckBox(QStringLiteral("LEDCTRL1"), first), "check", 40);
        place(new QRadioButton(QStringLiteral("SYNC REV"), first), "radio", 70);
        place(new QPushButton(QStringLiteral("Set Freq"), first), "button", 100);
        auto *combo = new QComboBox(first);
        combo->addItems({ QStringLiteral("1. SYNC"), QStringLiteral("3. SYNC REV") });
        place(combo, "combo", 130);
        place(new QGroupBox(QStringLiteral("Diagnostic"), first), "group", 160);
        // Lies at the same place as "label", but on the other page, so the two must not count as
        // overlapping.
        place(new QLabel(QStringLiteral("Manufactured date:"), second), "secondLabel", 10);
        auto *hidden = new QLabel(QStringLiteral("Shown only on request"), first);
        place(hidden, "hiddenLabel", 200);
        // Must follow place(), which sets a width of 250. At 20 pixels the text cannot fit, so the
        // label would be listed if hidden widgets were looked at.
        hidden->resize(20, 30);
        hidden->hide();
    }
    QTabWidget *tabs = nullptr;

private:
    static void place(QWidget *widget, const char *name, int y)
    {
        // The tests find the widgets by this name, and the checks' entries begin with it.
        widget->setObjectName(QString::fromLatin1(name));
        widget->setGeometry(10, y, 250, 28);
    }
};

class TestFormCheck : public QObject
{
    Q_OBJECT

    QString fontMissing;

private slots:
    void initTestCase()
    {
        // Installed first, so that fontMissing() describes the state the tests run in. A text that
        // is not empty is the reason programFont() gives for skipping.
        ApplicationFont::install();
        fontMissing = FormCheck::fontMissing();
    }

    // The program's font stands in for the families the forms and help
    // texts name and Linux lacks.
    void programFont()
    {
        if (!fontMissing.isEmpty())
            QSKIP(qPrintable(fontMissing));
        // QFontInfo tells the family really used; QFont alone would only repeat the one asked for.
        QCOMPARE(QFontInfo(QApplication::font()).family(), ApplicationFont::family());
        QCOMPARE(QApplication::font().pointSize(), ApplicationFont::pointSize());
        QCOMPARE(QFontInfo(QWidget().font()).family(), ApplicationFont::family());
        for (const QString &named : ApplicationFont::substitutedFamilies()) {
            // A family the machine has is used as it is, so no substitution can be expected for
            // it.
            if (QFontDatabase::hasFamily(named))
                continue;
            QCOMPARE(QFontInfo(QFont(named)).family(), ApplicationFont::family());
        }
    }

    void roomyFormHasNoClip()
    {
        RoomyForm form;
        QCOMPARE(FormCheck::clippedTexts(form), QStringList());
        // The check leaves the form as it found it.
        QVERIFY(!form.isVisible());
        QCOMPARE(form.tabs->currentIndex(), 0);
    }

    // One widget made too small is the one entry, whatever its kind and
    // page; a hidden widget is not looked at.
    void shrunkWidgetIsListed_data()
    {
        // Each size is too small for one text only. At 75 pixels the combo box still holds "1.
        // SYNC" but not "3. SYNC REV", and at 90 the tab bar loses only its second title.
        QTest::addColumn<QString>("object");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("entry");
        QTest::newRow("label") << "label" << QSize(40, 28) << "label: \"Frequency [Hz]\"";
        QTest::newRow("label too low") << "label" << QSize(250, 4) << "label: \"Frequency [Hz]\"";
        QTest::newRow("check box") << "check" << QSize(45, 28) << "check: \"LEDCTRL1\"";
        QTest::newRow("radio button") << "radio" << QSize(45, 28) << "radio: \"SYNC REV\"";
        QTest::newRow("push button") << "button" << QSize(30, 28) << "button: \"Set Freq\"";
        QTest::newRow("combo item") << "combo" << QSize(75, 28) << "combo item: \"3. SYNC REV\"";
        QTest::newRow("group-box title") << "group" << QSize(30, 28) << "group title: \"Diagnostic\"";
        QTest::newRow("tab title") << "tabs" << QSize(90, 400) << "tabs tab: \"Second page\"";
        QTest::newRow("label on the hidden page") << "secondLabel" << QSize(50, 28)
                                                  << "secondLabel: \"Manufactured date:\"";
    }
    void shrunkWidgetIsListed()
    {
        QFETCH(QString, object);
        QFETCH(QSize, size);
        QFETCH(QString, entry);
        RoomyForm form;
        // Made after the tabs are added, so it counts only later changes. It also catches a check
        // that turns to the second page and back, which the index alone would not show.
        QSignalSpy pageChanges(form.tabs, &QTabWidget::currentChanged);
        form.findChild<QWidget *>(object)->resize(size);
        const QStringList clipped = FormCheck::clippedTexts(form);
        // Comes before first(), which needs a list that is not empty; a failed comparison leaves
        // the test here.
        QCOMPARE(clipped.size(), 1);
        QVERIFY2(clipped.first().startsWith(entry + QStringLiteral(" needs ")), qPrintable(clipped.first()));
        QCOMPARE(pageChanges.count(), 0);
        QCOMPARE(form.tabs->currentIndex(), 0);
    }

    // A text moved onto another widget is listed with the widget it meets;
    // a field whose face is clear of every text, or a text on another page,
    // is not.
    void overlappingTextIsListed_data()
    {
        // An empty entry means that nothing may be listed.
        QTest::addColumn<QString>("object");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QString>("entry");
        QTest::newRow("label on a check box") << "label" << QPoint(10, 40)
                                              << "label \"Frequency [Hz]\" overlaps check \"LEDCTRL1\"";
        QTest::newRow("check box on a combo box") << "check" << QPoint(60, 130)
                                                  << "check \"LEDCTRL1\" overlaps combo";
        QTest::newRow("label on a button") << "label" << QPoint(40, 100)
                                           << "label \"Frequency [Hz]\" overlaps button \"Set Freq\"";
        QTest::newRow("far end of a label on a text") << "label" << QPoint(10, 70)
                                                      << "label \"Frequency [Hz]\" overlaps radio \"SYNC REV\"";
        // The widgets do overlap, from x 150 to 260, but the check box's text ends before 150, so
        // only the drawn text counts.
        QTest::newRow("text clear of the other's ink") << "label" << QPoint(150, 40) << "";
        QTest::newRow("onto the hidden page's place") << "secondLabel" << QPoint(10, 40) << "";
    }
    void overlappingTextIsListed()
    {
        QFETCH(QString, object);
        QFETCH(QPoint, to);
        QFETCH(QString, entry);
        RoomyForm form;
        form.findChild<QWidget *>(object)->move(to);
        const QStringList found = FormCheck::clippedTexts(form);
        // Compares the whole list, so a pair reported twice, once from each side, would fail.
        QCOMPARE(found, entry.isEmpty() ? QStringList() : QStringList { entry });
    }

    void reportsWhatTheAppletLacks()
    {
        CheckedApplet applet;
        QVERIFY(applet.setup());
        QStringList unresolved = FormCheck::unresolvedBindings(applet);
        // Sorted so that the test does not depend on the order in which the check meets the
        // widgets.
        unresolved.sort();
        QCOMPARE(unresolved, (QStringList{QStringLiteral("leMissingField: REGA[MISSING]"),
                                          QStringLiteral("leNOPE: NOPE"),
                                          QStringLiteral("pbGone: Missing")}));

        QStringList unmatched = FormCheck::unmatchedSlots(applet);
        unmatched.sort();
        QCOMPARE(unmatched, (QStringList{QStringLiteral("on_pbMissing_clicked()"),
                                         QStringLiteral("on_pbPlain_dialReleased()")}));
    }

    void limitsTheCheckToAPage()
    {
        CheckedApplet applet;
        QVERIFY(applet.setup());
        auto *page = applet.findChild<QWidget *>(QStringLiteral("page"));
        // leNOPE and pbGone are children of the applet itself, not of the page, so only the page's
        // one bad binding is left.
        QCOMPARE(FormCheck::unresolvedBindings(applet, page),
                 QStringList{QStringLiteral("leMissingField: REGA[MISSING]")});
    }

    void connectsEachSlotOnce()
    {
        CheckedApplet applet;
        QVERIFY(applet.setup());
        auto *plain = applet.findChild<QPushButton *>(QStringLiteral("pbPlain"));
        // click() emits its signals before it returns, so the count can be read at once: 2 would
        // mean a double connection, 0 none.
        plain->click();
        QCOMPARE(applet.plainClicks, 1);
    }
};

// Makes the QApplication that widgets need. The .moc file is included because the Q_OBJECT classes
// are declared in this source file.
QTEST_MAIN(TestFormCheck)
#include "tst_formcheck.moc"
