// Number line edit: bases, prefixes, refusal of bad text, menu, wheel, keys.
#include <QtTest>

#include <QAction>
#include <QContextMenuEvent>
#include <QIntValidator>
#include <QMenu>

#include "controls/LineEdit.h"
#include "tests/controls/WidgetEvents.h"

using CustomControls::LineEdit;
using namespace WidgetEvents;

class TstLineEdit : public QObject
{
    Q_OBJECT

private:
    // A shown field bound like the applet binds it.
    struct Fixture {
        QWidget window;
        LineEdit *edit;
        QSignalSpy *activated;
        Fixture(const QString &formText = QString())
        {
            edit = new LineEdit(&window);
            edit->setObjectName(QStringLiteral("leREG01L552_8_0"));
            edit->setText(formText);
            window.resize(200, 60);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            edit->setup();
            activated = new QSignalSpy(edit, &LineEdit::signal_activated);
        }
        ~Fixture() { delete activated; }
        // A left click gives the field the keyboard (and arms the wheel).
        void clickIn() { QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5)); }
    };

    QAction *menuAction(LineEdit *edit, const QString &text)
    {
        for (QAction *a : edit->modeMenu()->actions()) {
            if (a->text() == text)
                return a;
        }
        return nullptr;
    }

private slots:
    void typedText_data();
    void typedText();
    void unchangedEmitsNothing();
    void refusedTextStaysRefused_data();
    void refusedTextStaysRefused();
    void setupReadsFormText_data();
    void setupReadsFormText();
    void noFigureMark_data();
    void noFigureMark();
    void showsValues_data();
    void showsValues();
    void valuesLeaveTheStyleAlone();
    void modeMenu();
    void menuKeepsUnreadableText();
    void arrayModeAppliesText();
    void setDataStopsAtZero();
    void focusOnlyFromClick();
    void wheelSteps();
    void keySteps();
    void readOnlyIgnoresWheel();
    void binding();
};

void TstLineEdit::typedText_data()
{
    QTest::addColumn<QString>("formText");     // sets the starting base
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("shown");        // after the applet shows the value back

    QTest::newRow("0x prefix") << "0" << "0x1F" << true << 31.0 << 16 << "1F";
    QTest::newRow("0b prefix") << "0" << "0b101" << true << 5.0 << 2 << "101";
    QTest::newRow("0d prefix") << "0x0" << "0d12" << true << 12.0 << 10 << "12";
    QTest::newRow("lower hex") << "0x0" << "ff" << true << 255.0 << 16 << "FF";
    QTest::newRow("32 bits top set") << "0x0" << "FFFFFFFF" << true << 4294967295.0 << 16 << "FFFFFFFF";
    QTest::newRow("negative") << "0" << "-7" << true << -7.0 << 10 << "-7";
    QTest::newRow("capital X") << "0" << "0X1F" << false << 0.0 << 10 << "0X1F";
    QTest::newRow("empty") << "0" << "" << false << 0.0 << 10 << "";
    QTest::newRow("hex digit in dec") << "0" << "1F" << false << 0.0 << 10 << "1F";
    QTest::newRow("2 in bin") << "0b0" << "12" << false << 0.0 << 2 << "12";
}

void TstLineEdit::typedText()
{
    QFETCH(QString, formText);
    QFETCH(QString, typed);
    QFETCH(bool, applied);
    QFETCH(double, value);
    QFETCH(int, base);
    QFETCH(QString, shown);

    Fixture f(formText);
    f.clickIn();
    QVERIFY(f.edit->hasFocus());
    typeOver(f.edit, typed);
    QVERIFY(f.edit->isEdited());
    QTest::keyClick(f.edit, Qt::Key_Return);

    QCOMPARE(f.activated->count(), applied ? 1 : 0);
    QCOMPARE(f.edit->base(), base);
    if (applied) {
        QCOMPARE(f.edit->value(), value);
        QCOMPARE(f.edit->styleSheet(), QString());
        QVERIFY(!f.edit->isEdited());
        f.edit->setValue(f.edit->value());     // the applet shows the item back
    } else {
        // Refused: red, still marked, and leaving the field applies nothing either.
        QCOMPARE(f.edit->styleSheet(), QString::fromLatin1(CustomControls::EditField::ErrorStyle));
        QVERIFY(f.edit->isEdited());
        f.edit->clearFocus();
        QCOMPARE(f.activated->count(), 0);
        QCOMPARE(f.edit->styleSheet(), QString::fromLatin1(CustomControls::EditField::ErrorStyle));
    }
    QCOMPARE(f.edit->text(), shown);
}

void TstLineEdit::unchangedEmitsNothing()
{
    Fixture f(QStringLiteral("0"));
    f.edit->setValue(12);
    f.clickIn();
    QTest::keyClick(f.edit, Qt::Key_Return);
    f.edit->clearFocus();
    QCOMPARE(f.activated->count(), 0);

    // A change is applied once; the second Return finds nothing to apply.
    f.clickIn();
    typeOver(f.edit, QStringLiteral("13"));
    QCOMPARE(f.edit->styleSheet(), QStringLiteral("color:blue;"));
    QTest::keyClick(f.edit, Qt::Key_Return);
    QTest::keyClick(f.edit, Qt::Key_Return);
    f.edit->clearFocus();
    QCOMPARE(f.activated->count(), 1);
}

// A text that gives no value is refused whether Return applies it or the
// focus leaves the field (Tab): it stays as typed, in the error style, and
// the model keeps its value. The field here is bound as an 8-bit field (the
// applet refuses 600), or as a slave address whose validator takes -1 to 31
// (an emptied field or a lone sign, which QLineEdit applies nothing for).
void TstLineEdit::refusedTextStaysRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("validated");
    QTest::addColumn<int>("key");
    const struct
    {
        const char *what;
        const char *typed;
        bool validated;
    } texts[] = { { "no number", "abc", false }, { "emptied", "", false }, { "out of range", "600", false },
                  { "emptied, validated", "", true }, { "lone sign, validated", "-", true },
                  { "out of range, validated", "60", true } };
    for (const auto &text : texts) {
        QTest::addRow("%s, Return", text.what) << text.typed << text.validated << int(Qt::Key_Return);
        QTest::addRow("%s, Tab", text.what) << text.typed << text.validated << int(Qt::Key_Tab);
    }
}

void TstLineEdit::refusedTextStaysRefused()
{
    QFETCH(QString, typed);
    QFETCH(bool, validated);
    QFETCH(int, key);
    Fixture f(QStringLiteral("5"));
    // Where Tab takes the focus.
    auto *next = new QLineEdit(&f.window);
    next->move(0, 30);
    next->show();
    if (validated)
        f.edit->setValidator(new QIntValidator(-1, 31, f.edit));
    // The model behind the field, as the applet keeps it: a value beyond the
    // field is refused, any other is stored and shown back.
    double model = 5;
    connect(f.edit, &LineEdit::signal_activated, f.edit, [&f, &model] {
        if (f.edit->value() > 255) {
            f.edit->showRefused();
            return;
        }
        model = f.edit->value();
        f.edit->setValue(model);
    });

    f.clickIn();
    typeOver(f.edit, typed);
    QCOMPARE(f.edit->text(), typed);
    QTest::keyClick(f.edit, Qt::Key(key));
    QCOMPARE(f.edit->hasFocus(), key == Qt::Key_Return);
    QCOMPARE(f.edit->styleSheet(), QString::fromLatin1(CustomControls::EditField::ErrorStyle));
    QCOMPARE(f.edit->text(), typed);
    QCOMPARE(model, 5.0);
}

void TstLineEdit::setupReadsFormText_data()
{
    QTest::addColumn<QString>("formText");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("base");
    QTest::addColumn<bool>("array");
    QTest::addColumn<bool>("red");
    QTest::newRow("hex") << "0x00" << "00" << 16 << false << false;
    QTest::newRow("bin") << "0b1" << "1" << 2 << false << false;
    QTest::newRow("dec") << "7" << "7" << 10 << false << false;
    QTest::newRow("array") << "#" << "" << 10 << true << false;
    QTest::newRow("empty") << "" << "" << 10 << false << true;
}

void TstLineEdit::setupReadsFormText()
{
    QFETCH(QString, formText);
    QFETCH(QString, text);
    QFETCH(int, base);
    QFETCH(bool, array);
    QFETCH(bool, red);
    Fixture f(formText);
    QCOMPARE(f.edit->text(), text);
    QCOMPARE(f.edit->base(), base);
    QCOMPARE(f.edit->isArrayMode(), array);
    QCOMPARE(f.edit->styleSheet() == QLatin1String(CustomControls::EditField::ErrorStyle), red);
    // The first value shown ends any error style.
    f.edit->setValue(3);
    QCOMPARE(f.edit->styleSheet(), QString());
    QCOMPARE(f.activated->count(), 0);
}

// The "-" the program shows (a read-out with no figure) is no edit and no
// refused entry, however it comes: red text with no frame, and nothing to
// apply on Return; the next value shown ends that style. Typed, "-" is an
// edit like any text (refusedTextStaysRefused).
void TstLineEdit::noFigureMark_data()
{
    QTest::addColumn<QString>("formText");
    QTest::addColumn<bool>("typing");     // an edit in progress when "-" comes
    QTest::newRow("form text") << "-" << false;
    QTest::newRow("set over a value") << "7" << false;
    QTest::newRow("set over an edit") << "7" << true;
}

void TstLineEdit::noFigureMark()
{
    QFETCH(QString, formText);
    QFETCH(bool, typing);
    Fixture f(formText);
    f.clickIn();
    if (typing)
        typeOver(f.edit, QStringLiteral("12"));
    f.edit->setText(QStringLiteral("-"));
    QCOMPARE(f.edit->styleSheet(), QString::fromLatin1(CustomControls::EditField::NoFigureStyle));
    QVERIFY(!f.edit->isEdited());
    QTest::keyClick(f.edit, Qt::Key_Return);
    f.edit->clearFocus();
    QCOMPARE(f.activated->count(), 0);
    QCOMPARE(f.edit->styleSheet(), QString::fromLatin1(CustomControls::EditField::NoFigureStyle));
    f.edit->setValue(3);
    QCOMPARE(f.edit->styleSheet(), QString());
}

void TstLineEdit::showsValues_data()
{
    QTest::addColumn<QString>("formText");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("hex") << "0x0" << 255.0 << "FF";
    QTest::newRow("bin") << "0b0" << 255.0 << "11111111";
    QTest::newRow("dec") << "0" << 255.0 << "255";
    QTest::newRow("truncated") << "0" << 3.9 << "3";
    QTest::newRow("negative truncated") << "0" << -3.9 << "-3";
    QTest::newRow("32 bits top set") << "0x0" << 4294967295.0 << "FFFFFFFF";
}

void TstLineEdit::showsValues()
{
    QFETCH(QString, formText);
    QFETCH(double, value);
    QFETCH(QString, text);
    Fixture f(formText);
    f.edit->setValue(value);
    QCOMPARE(f.edit->text(), text);
    QVERIFY(!f.edit->isEdited());
    QCOMPARE(f.edit->value(), std::trunc(value));
    QCOMPARE(f.activated->count(), 0);
}

// Values shown one after the other (a transfer's request and reply) only
// change the text: the field is not restyled for them. An edit in progress
// still ends with its style.
void TstLineEdit::valuesLeaveTheStyleAlone()
{
    Fixture f(QStringLiteral("0x0"));
    StyleChanges changes(f.edit);
    for (int v = 1; v <= 20; ++v) {
        f.edit->setValue(v * 0x111);
        QCOMPARE(f.edit->text(), QString::number(v * 0x111, 16).toUpper());
    }
    QCOMPARE(changes.count, 0);
    QVERIFY(!f.edit->isEdited());

    f.clickIn();
    typeOver(f.edit, QStringLiteral("7"));
    QCOMPARE(f.edit->styleSheet(), QStringLiteral("color:blue;"));
    f.edit->setValue(0x22);
    QCOMPARE(f.edit->text(), QStringLiteral("22"));
    QCOMPARE(f.edit->styleSheet(), QString());
    QVERIFY(!f.edit->isEdited());
    QCOMPARE(f.activated->count(), 0);
}

void TstLineEdit::modeMenu()
{
    Fixture f(QStringLiteral("0"));
    f.clickIn();
    typeOver(f.edit, QStringLiteral("0x1F"));
    QTest::keyClick(f.edit, Qt::Key_Return);
    f.edit->setValue(f.edit->value());
    QCOMPARE(f.edit->text(), QStringLiteral("1F"));

    // Opening the menu shows the base the typed prefix chose.
    QTimer::singleShot(0, f.edit->modeMenu(), &QMenu::close);
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), f.edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(f.edit, &request);
    QVERIFY(menuAction(f.edit, "HEX")->isChecked());
    QVERIFY(!menuAction(f.edit, "DEC")->isChecked());

    menuAction(f.edit, "DEC")->trigger();
    QCOMPARE(f.edit->base(), 10);
    QCOMPARE(f.edit->text(), QStringLiteral("31"));
    menuAction(f.edit, "BIN")->trigger();
    QCOMPARE(f.edit->text(), QStringLiteral("11111"));
    menuAction(f.edit, "HEX")->trigger();
    QCOMPARE(f.edit->text(), QStringLiteral("1F"));
    QCOMPARE(f.activated->count(), 1);      // only the typed edit

    // Array mode keeps the text; a later base choice only changes how text is read.
    menuAction(f.edit, "ARRAY")->trigger();
    QVERIFY(f.edit->isArrayMode());
    f.edit->setValue(99);
    QCOMPARE(f.edit->text(), QStringLiteral("1F"));
    menuAction(f.edit, "DEC")->trigger();
    QVERIFY(f.edit->isArrayMode());
}

void TstLineEdit::menuKeepsUnreadableText()
{
    Fixture f(QStringLiteral("0"));
    f.clickIn();
    typeOver(f.edit, QStringLiteral("zz"));
    menuAction(f.edit, "HEX")->trigger();
    QCOMPARE(f.edit->base(), 16);
    QCOMPARE(f.edit->text(), QStringLiteral("zz"));     // not turned into 0
}

void TstLineEdit::arrayModeAppliesText()
{
    Fixture f(QStringLiteral("#"));
    QVERIFY(f.edit->isArrayMode());
    f.edit->setData(QByteArray("name"));
    f.clickIn();
    typeOver(f.edit, QStringLiteral("hello world"));
    QTest::keyClick(f.edit, Qt::Key_Return);
    QCOMPARE(f.activated->count(), 1);
    QCOMPARE(f.edit->data(), QByteArray("hello world"));
    QCOMPARE(f.edit->styleSheet(), QString());
}

void TstLineEdit::setDataStopsAtZero()
{
    Fixture f(QStringLiteral("#"));
    f.edit->setData(QByteArray("abc\0def", 7));
    QCOMPARE(f.edit->text(), QStringLiteral("abc"));
    // A text item shown is marked, unlike a number shown.
    QVERIFY(f.edit->isEdited());
    QCOMPARE(f.edit->styleSheet(), QStringLiteral("color:blue;"));
}

void TstLineEdit::focusOnlyFromClick()
{
    Fixture f(QStringLiteral("0"));
    f.edit->setValue(5);
    f.edit->setFocus();
    QVERIFY(!f.edit->hasFocus());
    QVERIFY(!f.edit->isWheelArmed());
    wheel(f.edit, 120);
    QCOMPARE(f.edit->text(), QStringLiteral("5"));

    f.clickIn();
    QVERIFY(f.edit->hasFocus());
    QVERIFY(f.edit->isWheelArmed());
    wheel(f.edit, 120);
    QCOMPARE(f.edit->text(), QStringLiteral("6"));
}

void TstLineEdit::wheelSteps()
{
    Fixture f(QStringLiteral("0x0"));
    f.edit->setValue(0xFF);
    f.clickIn();
    wheel(f.edit, 60);
    QCOMPARE(f.edit->text(), QStringLiteral("FF"));
    wheel(f.edit, 60);
    QCOMPARE(f.edit->text(), QStringLiteral("100"));
    wheel(f.edit, -240);
    QCOMPARE(f.edit->text(), QStringLiteral("FE"));
    QVERIFY(f.edit->isEdited());
    QCOMPARE(f.activated->count(), 0);      // applied only by Return or leaving
    f.edit->clearFocus();
    QCOMPARE(f.activated->count(), 1);
    QCOMPARE(f.edit->value(), 254.0);

    // A text that is not a number is not stepped from 0.
    f.clickIn();
    typeOver(f.edit, QStringLiteral("xyz"));
    wheel(f.edit, 120);
    QCOMPARE(f.edit->text(), QStringLiteral("xyz"));
    QCOMPARE(f.edit->styleSheet(), QString::fromLatin1(CustomControls::EditField::ErrorStyle));
}

void TstLineEdit::keySteps()
{
    Fixture f(QStringLiteral("0b0"));
    f.edit->setValue(3);
    f.clickIn();
    QTest::keyClick(f.edit, Qt::Key_Up);
    QCOMPARE(f.edit->text(), QStringLiteral("100"));
    QTest::keyClick(f.edit, Qt::Key_Down);
    QTest::keyClick(f.edit, Qt::Key_Down);
    QCOMPARE(f.edit->text(), QStringLiteral("10"));
    QTest::keyClick(f.edit, Qt::Key_Return);
    QCOMPARE(f.activated->count(), 1);
    QCOMPARE(f.edit->value(), 2.0);
}

void TstLineEdit::readOnlyIgnoresWheel()
{
    Fixture f(QStringLiteral("0"));
    f.edit->setValue(5);
    f.edit->setEditable(false);
    QVERIFY(!f.edit->isEditable());
    f.clickIn();
    wheel(f.edit, 120);
    QTest::keyClick(f.edit, Qt::Key_Up);
    QCOMPARE(f.edit->text(), QStringLiteral("5"));
    f.edit->clearFocus();
    QCOMPARE(f.activated->count(), 0);
}

void TstLineEdit::binding()
{
    Fixture f;
    QCOMPARE(f.edit->controlType(), 4);
    QCOMPARE(f.edit->bindingName(1), QStringLiteral("REG01L552"));
    QCOMPARE(f.edit->bindingName(0), QStringLiteral("8:0"));
    QCOMPARE(f.edit->bindingName(2), QStringLiteral("REG01L552[8:0]"));
    QCOMPARE(f.edit->text(), QString());
    static_cast<CustomControls::UniversalControl *>(f.edit)->setText(QStringLiteral("ignored"));
    QCOMPARE(f.edit->QLineEdit::text(), QString());
}

QTEST_MAIN(TstLineEdit)
#include "tst_lineedit.moc"
