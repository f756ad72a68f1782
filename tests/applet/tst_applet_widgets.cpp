/*
 * Drives edits through real register-bound controls and checks what reaches the model, what the
 * other controls show and which sync calls follow. WidgetApplet owns two registers, two variables
 * and six widgets, and its syncs list records the sync calls so that a test can tell one write
 * from none or two. The tests build an applet of their own, so no state passes between them, and
 * call setup() before any edit. The simpler tests set text and emit the widget's signal by hand,
 * while the table-driven one shows the window and sends mouse and key events.
 */
#include <QtTest>

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

#include "applet/Applet.h"
#include "controls/CheckBox.h"
#include "controls/LineEdit.h"
#include "controls/RealEdit.h"
#include "controls/SpinBox.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "tests/controls/WidgetEvents.h"

// One edit end to end through the real register-bound widgets.
class WidgetApplet : public Applet
{
    Q_OBJECT

public:
    WidgetApplet()
    {
        setObjectName(QStringLiteral("WidgetApplet"));
        // The object name is the only thing here that ties a widget to its item: leDAC_8_0 edits
        // bits 8 to 0 of DAC, cbCTRL_0 bit 0 of CTRL. The names must therefore be in place before
        // setup() runs.
        edit = new CustomControls::LineEdit(this);
        edit->setObjectName(QStringLiteral("leCTRL_7_0"));
        bit0 = new CustomControls::CheckBox(this);
        bit0->setObjectName(QStringLiteral("cbCTRL_0"));
        real = new CustomControls::RealEdit(this);
        real->setObjectName(QStringLiteral("leFREQ"));
        // A 9-bit field, as a number field and as a spin box, and a text.
        level = new CustomControls::LineEdit(this);
        level->setObjectName(QStringLiteral("leDAC_8_0"));
        levelBox = new CustomControls::SpinBox(this);
        levelBox->setObjectName(QStringLiteral("sbDAC_8_0"));
        nameEdit = new CustomControls::LineEdit(this);
        nameEdit->setObjectName(QStringLiteral("leNAME"));
        auto *layout = new QVBoxLayout(this);
        // The casts give the braced list one element type; pointers to different widget classes
        // would not deduce.
        for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(bit0),
                           static_cast<QWidget *>(real), static_cast<QWidget *>(level),
                           static_cast<QWidget *>(levelBox), static_cast<QWidget *>(nameEdit)})
            layout->addWidget(w);
        // This variable is default-constructed, so it gets its name and type here, before init()
        // adds it.
        name.setName(QStringLiteral("NAME"));
        name.setType(Variable::String);
    }

    bool init() override
    {
        // The chain stops at the first item that cannot be added and init() then returns false.
        // The numbers passed equal the sums of the field widths: 1 + 7 = 8 and 9 + 7 = 16.
        return addRegister(&ctrl, 8) && addVariable(&freq) && addRegister(&dac, 16)
               && addVariable(&name);
    }
    QVariant run(const QString &, QVariant &) override { return {}; }
    bool sync(int direction, const QString &item) override
    {
        // Direction and item are joined into one string, so an edit of CTRL shows up as "0:CTRL"
        // and a single list comparison checks direction, item, order and count.
        syncs.append(QStringLiteral("%1:%2").arg(direction).arg(item));
        return true;
    }

    Register ctrl{QStringLiteral("EN[1];MODE[7]"), QStringLiteral("CTRL")};
    Variable freq{1000.0, QStringLiteral("FREQ"), QStringLiteral("Clock"), 1, 60000};
    // Fields are laid out from bit 0 upward: LEVEL takes bits 8 to 0 and SPARE bits 15 to 9.
    Register dac{QStringLiteral("LEVEL[9];SPARE[7]"), QStringLiteral("DAC")};
    Variable name;
    CustomControls::LineEdit *edit;
    CustomControls::CheckBox *bit0;
    CustomControls::RealEdit *real;
    CustomControls::LineEdit *level;
    CustomControls::SpinBox *levelBox;
    CustomControls::LineEdit *nameEdit;
    QStringList syncs;
};

class TestAppletWidgets : public QObject
{
    Q_OBJECT

private slots:
    void lineEditEditEndToEnd();
    void realEditEditEndToEnd();
    void textThatIsNotANumberWritesNothing();
    void clearedItemIsLookedUpAgainOnActivation();
    // Qt Test pairs this slot with the test of the same name without _data and runs that test once
    // for each row.
    void typedIntoNumberAndTextFields_data();
    void typedIntoNumberAndTextFields();
    void rangedControlIsClampedToItsField();
};

void TestAppletWidgets::lineEditEditEndToEnd()
{
    WidgetApplet applet;
    QVERIFY(applet.setup());
    // The empty qOverload picks the form of the signal that has no arguments.
    QSignalSpy changed(&applet, qOverload<>(&Applet::signal_RegisterChanged));

    applet.edit->setText(QStringLiteral("0x81"));
    // setText() alone does not emit returnPressed, so the signal is sent by hand to apply the
    // text.
    emit applet.edit->returnPressed();

    QCOMPARE(applet.ctrl.toUInt(), 0x81u);
    // 0x81 has bit 0 set, so the box bound to that bit must now be checked.
    QVERIFY(applet.bit0->isChecked());              // the other control follows
    QCOMPARE(applet.syncs, QStringList({QStringLiteral("0:CTRL")}));
    QCOMPARE(changed.count(), 1);

    // The check box writes its bit and the line edit follows.
    applet.syncs.clear();
    // The click unchecks the box and clears bit 0 only: 0x81 becomes 0x80, which is 128.
    applet.bit0->click();
    QCOMPARE(applet.ctrl.toUInt(), 0x80u);
    QCOMPARE(applet.edit->value(), 128.0);
    QCOMPARE(applet.syncs, QStringList({QStringLiteral("0:CTRL")}));
}

void TestAppletWidgets::realEditEditEndToEnd()
{
    WidgetApplet applet;
    QVERIFY(applet.setup());
    // The suffix k multiplies by 1000, so 2.5k is stored as 2500.
    applet.real->setText(QStringLiteral("2.5k"));
    emit applet.real->returnPressed();
    QCOMPARE(applet.freq.value(), 2500.0);
    QCOMPARE(applet.syncs, QStringList({QStringLiteral("0:FREQ")}));
}

void TestAppletWidgets::textThatIsNotANumberWritesNothing()
{
    WidgetApplet applet;
    QVERIFY(applet.setup());
    applet.ctrl.setUInt(0x12, true);
    // The text starts with valid digits, so a parser that stopped at the first bad character would
    // still find a number. Read as hex, that would be the 0x12 already stored, and only the empty
    // syncs list would reveal the write.
    applet.edit->setText(QStringLiteral("12zz"));
    emit applet.edit->returnPressed();
    applet.real->setText(QStringLiteral("fast"));
    emit applet.real->returnPressed();
    QCOMPARE(applet.ctrl.toUInt(), 0x12u);
    QCOMPARE(applet.freq.value(), 1000.0);
    QVERIFY(applet.syncs.isEmpty());
}

void TestAppletWidgets::clearedItemIsLookedUpAgainOnActivation()
{
    WidgetApplet applet;
    QVERIFY(applet.setup());
    applet.clearParameter(QStringLiteral("CTRL"));
    applet.connectControls();   // binds nothing twice
    applet.edit->setText(QStringLiteral("7"));
    emit applet.edit->returnPressed();
    QCOMPARE(applet.ctrl.toUInt(), 7u);
    // A second connection from connectControls() would show here as a second entry.
    QCOMPARE(applet.syncs, QStringList({QStringLiteral("0:CTRL")}));

    // Unlike clearing, removal cuts the control off from the register: the 9 is not written and 7
    // stays.
    applet.removeParameter(QStringLiteral("CTRL"));
    applet.edit->setText(QStringLiteral("9"));
    emit applet.edit->returnPressed();
    QCOMPARE(applet.ctrl.toUInt(), 7u);
}

// Real key presses in a line edit bound to a 9-bit field and in one bound to
// a text variable: what each text writes and what the field shows after.
// A number field refuses what its field cannot hold and "#"/ARRAY text,
// keeping the text red; only a text item takes text.
void TestAppletWidgets::typedIntoNumberAndTextFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("arrayMenu");    // "ARRAY" chosen from the menu first
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("written");
    QTest::addColumn<uint>("level");        // DAC[8:0] afterwards; it starts at 5
    QTest::addColumn<QByteArray>("text");   // NAME afterwards; it starts as "start"
    QTest::addColumn<QString>("shown");

    const QString number = QStringLiteral("leDAC_8_0");
    const QString text = QStringLiteral("leNAME");
    QTest::newRow("9 bits: decimal") << number << false << "300" << true << 300u << QByteArray("start") << "300";
    QTest::newRow("9 bits: decimal top") << number << false << "511" << true << 511u << QByteArray("start") << "511";
    // Keeping just the low nine bits of 1000 would store 488, so the unchanged 5 shows the value
    // was refused and not cut down.
    QTest::newRow("9 bits: decimal too wide") << number << false << "1000" << false << 5u << QByteArray("start")
                                              << "1000";
    // In nine bits -1 would wrap to 511, a valid level, so it has to be refused before any
    // masking.
    QTest::newRow("9 bits: negative") << number << false << "-1" << false << 5u << QByteArray("start") << "-1";
    QTest::newRow("9 bits: hex top") << number << false << "0x1FF" << true << 511u << QByteArray("start") << "1FF";
    QTest::newRow("9 bits: hex too wide") << number << false << "0x200" << false << 5u << QByteArray("start")
                                          << "200";
    QTest::newRow("9 bits: # text") << number << false << "#abc" << false << 5u << QByteArray("start") << "#abc";
    QTest::newRow("9 bits: ARRAY text") << number << true << "abc" << false << 5u << QByteArray("start") << "abc";
    QTest::newRow("text: decimal") << text << false << "123" << true << 5u << QByteArray("123") << "123";
    // The 0x prefix is not kept as part of the text; the variable and the field both end with 1F.
    QTest::newRow("text: hex") << text << false << "0x1F" << true << 5u << QByteArray("1F") << "1F";
    QTest::newRow("text: # text") << text << false << "#abc" << true << 5u << QByteArray("abc") << "abc";
    QTest::newRow("text: ARRAY text") << text << true << "hello world" << true << 5u << QByteArray("hello world")
                                      << "hello world";
}

void TestAppletWidgets::typedIntoNumberAndTextFields()
{
    QFETCH(QString, field);
    QFETCH(bool, arrayMenu);
    QFETCH(QString, typed);
    QFETCH(bool, written);
    QFETCH(uint, level);
    QFETCH(QByteArray, text);
    QFETCH(QString, shown);

    WidgetApplet applet;
    // Both start values are set before setup(), so the first refresh already shows them and a
    // refused row has a known value to keep.
    applet.dac.setValue(QStringLiteral("[LEVEL]"), 5);
    applet.name.setValue(QByteArray("start"));
    QVERIFY(applet.setup());
    applet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&applet));
    auto *edit = applet.findChild<CustomControls::LineEdit *>(field);
    QVERIFY(edit);
    const bool numberItem = edit == applet.level;
    if (arrayMenu) {
        QAction *array = nullptr;
        for (QAction *action : edit->modeMenu()->actions()) {
            if (action->text() == QLatin1String("ARRAY"))
                array = action;
        }
        QVERIFY(array);
        // A number field offers no text mode.
        QCOMPARE(array->isEnabled(), !numberItem);
        // Triggering a disabled action does nothing, so a number field stays out of array mode
        // even when the row asks for it.
        array->trigger();
    }
    QCOMPARE(edit->isArrayMode(), arrayMenu && !numberItem);

    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(edit->hasFocus());
    WidgetEvents::typeOver(edit, typed);
    // The Return key makes the line edit emit returnPressed itself, so nothing is emitted by hand
    // here.
    QTest::keyClick(edit, Qt::Key_Return);

    QCOMPARE(applet.dac.value(QStringLiteral("[8:0]")), level);
    QCOMPARE(applet.name.text(), text);
    const QString item = numberItem ? QStringLiteral("0:DAC") : QStringLiteral("0:NAME");
    QCOMPARE(applet.syncs, written ? QStringList{item} : QStringList());
    QCOMPARE(edit->text(), shown);
    QCOMPARE(edit->styleSheet(), written ? QString() : QString::fromLatin1(CustomControls::EditField::ErrorStyle));

    // Leaving the field applies nothing more, and a refused text stays red.
    edit->clearFocus();
    // A line edit also emits editingFinished when it loses focus, so a control that applied on
    // both signals would add a second sync here.
    QCOMPARE(applet.dac.value(QStringLiteral("[8:0]")), level);
    QCOMPARE(applet.syncs.size(), written ? 1 : 0);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(edit->styleSheet(), written ? QString() : QString::fromLatin1(CustomControls::EditField::ErrorStyle));
}

// A spin box has a range of its own: a value beyond its field is clamped to
// the field, never wrapped into its low bits.
void TestAppletWidgets::rangedControlIsClampedToItsField()
{
    WidgetApplet applet;
    QVERIFY(applet.setup());
    // If the box itself stopped at 511, the value would be limited before it reached the binding
    // and the test would prove nothing.
    QVERIFY(applet.levelBox->maximum() > 511);
    // 1000 is 512 + 488: masking would store 488 in LEVEL, and an unmasked write would spill bit 9
    // into SPARE. The checks below rule out both.
    applet.levelBox->QSpinBox::setValue(1000);
    emit applet.levelBox->editingFinished();
    QCOMPARE(applet.dac.value(QStringLiteral("[8:0]")), 511u);
    QCOMPARE(applet.dac.value(QStringLiteral("[SPARE]")), 0u);
    QCOMPARE(applet.levelBox->value(), 511.0);
    QCOMPARE(applet.level->text(), QStringLiteral("511"));
    QCOMPARE(applet.syncs, QStringList{QStringLiteral("0:DAC")});
}

// The moc output is included after this because the Q_OBJECT classes are declared in this source
// file, not in a header.
QTEST_MAIN(TestAppletWidgets)
#include "tst_applet_widgets.moc"
