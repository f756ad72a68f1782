// A bound control of every kind shows an item that holds no known value (a
// chip's report before a read) as not known, to the eye and to assistive
// tools, and the value once one is shown; the form's own description comes
// back, and a click of the user's never reaches the not-known state.
#include "controls/AccessibleToggle.h"
#include "controls/CheckBox.h"
#include "controls/ComboBox.h"
#include "controls/LineEdit.h"
#include "controls/NotKnown.h"
#include "controls/RealEdit.h"
#include "controls/SpinBox.h"
#include "tests/support/SeenApart.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

#include <memory>

using namespace CustomControls;

namespace {

// The control of the kind, shown in its own window.
std::unique_ptr<QWidget> make(const QString &kind)
{
    std::unique_ptr<QWidget> made;
    if (kind == "line edit") {
        made = std::make_unique<LineEdit>();
    } else if (kind == "real edit") {
        made = std::make_unique<RealEdit>();
    } else if (kind == "check box") {
        made = std::make_unique<CheckBox>();
    } else if (kind == "lamp") {
        auto box = std::make_unique<CheckBox>();
        box->setReadOut(true);
        made = std::move(box);
    } else if (kind == "combo box") {
        auto box = std::make_unique<ComboBox>();
        box->addItems({ "0. Stopped", "1. Running", "2. Settling" });
        made = std::move(box);
    } else if (kind == "combo box of values") {
        auto box = std::make_unique<ComboBox>();
        box->setItems({ { 0, "off" }, { 4, "four" } });
        made = std::move(box);
    } else {
        made = std::make_unique<SpinBox>();
    }
    made->resize(120, 24);
    made->show();
    return made;
}

UniversalControl *control(QWidget *widget)
{
    return dynamic_cast<UniversalControl *>(widget);
}

// What the eye sees of a value not known: "-", a partly ticked box, a box
// with no item; a kind with no look of its own shows the mark alone.
bool looksNotKnown(QWidget *widget)
{
    if (auto *box = qobject_cast<QCheckBox *>(widget))
        return box->checkState() == Qt::PartiallyChecked;
    if (auto *choice = qobject_cast<QComboBox *>(widget))
        return choice->currentIndex() < 0 && choice->placeholderText() == "-";
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit->text() == "-";
    return NotKnown::isMarked(*widget);
}

} // namespace

class TstNotKnown : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installAccessibleToggles(); }

    void everyKindShowsNotKnownUntilAValue_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("value");
        for (const char *kind : { "line edit", "real edit", "check box", "lamp", "combo box", "spin box" })
            QTest::newRow(kind) << kind << 0.0;
        // A word of 0 is a value, not the look of one not known.
        QTest::newRow("check box set") << "check box" << 1.0;
        QTest::newRow("combo box of values") << "combo box of values" << 4.0;
    }
    void everyKindShowsNotKnownUntilAValue()
    {
        QFETCH(QString, kind);
        QFETCH(double, value);
        const std::unique_ptr<QWidget> widget = make(kind);
        widget->setAccessibleDescription("Shows the chip's flag");
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget.get());
        QVERIFY(accessible);

        // As the applet shows it: the kind's look, and the mark.
        for (int twice = 0; twice < 2; ++twice) {
            control(widget.get())->showNotKnown();
            NotKnown::mark(*widget, true);
        }
        QVERIFY(looksNotKnown(widget.get()));
        QVERIFY(NotKnown::isMarked(*widget));
        QCOMPARE(accessible->text(QAccessible::Description), NotKnown::text() + ". Shows the chip's flag");
        if (qobject_cast<QCheckBox *>(widget.get())) {
            QVERIFY(accessible->state().checkStateMixed);
            QVERIFY(!accessible->state().checked);
            QCOMPARE(control(widget.get())->value(), 0.0);
        }

        control(widget.get())->setValue(value);
        QVERIFY(!NotKnown::isMarked(*widget));
        if (kind != "spin box")
            QVERIFY(!looksNotKnown(widget.get()));
        QCOMPARE(control(widget.get())->value(), value);
        QCOMPARE(accessible->text(QAccessible::Description), QString("Shows the chip's flag"));
        if (qobject_cast<QCheckBox *>(widget.get())) {
            QVERIFY(!accessible->state().checkStateMixed);
            QCOMPARE(bool(accessible->state().checked), value != 0);
        }
    }

    // A box the user clicks while its value is not known goes to ticked,
    // and from there to clear: never back to the not-known look.
    void aClickNeverReachesNotKnown()
    {
        const std::unique_ptr<QWidget> widget = make("check box");
        auto *box = static_cast<CheckBox *>(widget.get());
        box->showNotKnown();
        box->click();
        QCOMPARE(box->checkState(), Qt::Checked);
        box->setValue(1);
        for (const Qt::CheckState next : { Qt::Unchecked, Qt::Checked, Qt::Unchecked }) {
            box->click();
            QCOMPARE(box->checkState(), next);
        }
    }

    // A box not known is seen apart from one read as 0 or as 1 whatever
    // style sheet its page gives its boxes: one that styles the ticked and
    // clear box alone (as the register map pages do), one with a look of
    // its own for the partly ticked box, none; and a lamp likewise.
    void notKnownIsSeenWhateverTheStyleSheet_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("sheet");
        const QString mapPage = "QCheckBox::indicator{ border: 1px solid #5A5A5A; border-radius: 3px; }"
                                "QCheckBox::indicator::unchecked{ background: white; }"
                                "QCheckBox::indicator::checked{ background-color: white; image: url(:/board/images/checkbox_checked.png); }"
                                "QCheckBox::indicator::checked::disabled{ background-color: yellow; }";
        const QString partlyTicked = mapPage + "QCheckBox::indicator::indeterminate{ background: #fbfbfb; }";
        QTest::newRow("box, no style sheet") << "check box" << QString();
        QTest::newRow("box, ticked and clear styled") << "check box" << mapPage;
        QTest::newRow("box, partly ticked styled") << "check box" << partlyTicked;
        QTest::newRow("lamp, no style sheet") << "lamp" << QString();
        QTest::newRow("lamp, ticked and clear styled") << "lamp" << mapPage;
    }
    void notKnownIsSeenWhateverTheStyleSheet()
    {
        QFETCH(QString, kind);
        QFETCH(QString, sheet);
        QWidget page;
        page.setStyleSheet(sheet);
        const std::unique_ptr<QWidget> widget = make(kind);
        widget->setParent(&page);
        widget->show();
        auto *box = static_cast<CheckBox *>(widget.get());
        box->setText("BST_OV");
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        box->showNotKnown();
        const QImage notKnown = box->grab().toImage();
        for (const double value : { 0.0, 1.0 }) {
            box->setValue(value);
            const int differing = SeenApart::clearlyDifferingPixels(notKnown, box->grab().toImage());
            QVERIFY2(differing >= SeenApart::Pixels, qPrintable(QString("read as %1: %2 pixels differ").arg(value).arg(differing)));
        }
    }

    // A control made a read-out after assistive tools first asked for it
    // (as a bound one is, with the tool tip its binding gives it) offers no
    // action, reads as read-only and is described in plain words, whether
    // its value is known or not; a drop-down list still reads its choice.
    void aReadOutOffersNoActionAndReadsPlain_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : { "line edit", "real edit", "check box", "combo box" })
            QTest::newRow(kind) << kind;
    }
    void aReadOutOffersNoActionAndReadsPlain()
    {
        QFETCH(QString, kind);
        const std::unique_ptr<QWidget> widget = make(kind);
        UniversalControl *bound = control(widget.get());
        QVERIFY(QAccessible::queryAccessibleInterface(widget.get()));
        bound->setToolTip("Regulation state <font color=#0000ff><br>SPI_MAPL589[BST1_REGSTATUS]</font><br>");
        bound->showReadOut();

        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget.get());
        QVERIFY(accessible);
        const auto offered = [accessible] {
            QAccessibleActionInterface *actions = accessible->actionInterface();
            QStringList clicks;
            for (const QString &action : { QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction(),
                                           QAccessibleActionInterface::showMenuAction() }) {
                if (actions && actions->actionNames().contains(action))
                    clicks << action;
            }
            return clicks;
        };
        for (const bool known : { false, true }) {
            if (known) {
                bound->setValue(1);
            } else {
                bound->showNotKnown();
                NotKnown::mark(*widget, true);
            }
            QCOMPARE(offered(), QStringList());
            QVERIFY(accessible->state().readOnly);
            const QString description = accessible->text(QAccessible::Description);
            QVERIFY2(!Qt::mightBeRichText(description), qPrintable(description));
            QVERIFY(description.contains(readOutDescription()));
            QCOMPARE(description.startsWith(NotKnown::text()), !known);
        }
        if (kind == "combo box") {
            QCOMPARE(accessible->role(), QAccessible::ComboBox);
            QCOMPARE(accessible->text(QAccessible::Value), QString("1. Running"));
            // The bridge passes a list's name on, not its value: the name is
            // the choice, as with Qt's own list, and what the list is is read
            // in its description, after its own.
            QCOMPARE(accessible->text(QAccessible::Name), QString("1. Running"));
            widget->setAccessibleName("BST1_REGSTATUS, Status");
            QCOMPARE(accessible->text(QAccessible::Description), readOutDescription() + ". BST1_REGSTATUS, Status");
            bound->showNotKnown();
            NotKnown::mark(*widget, true);
            QCOMPARE(accessible->text(QAccessible::Value), QString("-"));
            QCOMPARE(accessible->text(QAccessible::Name), NotKnown::text());
            QVERIFY(accessible->text(QAccessible::Description).startsWith(NotKnown::text()));
            QVERIFY(accessible->text(QAccessible::Description).endsWith(". BST1_REGSTATUS, Status"));
            bound->setValue(2);
            QCOMPARE(accessible->text(QAccessible::Name), QString("2. Settling"));
        }
    }

    // Assistive tools read a control's tool tip as plain text, not its
    // markup; a description of the form's own stays, and a new tip gives
    // its own text.
    void aToolTipIsReadAsText_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : { "line edit", "real edit", "check box", "combo box", "spin box" })
            QTest::newRow(kind) << kind;
    }
    void aToolTipIsReadAsText()
    {
        QFETCH(QString, kind);
        const std::unique_ptr<QWidget> widget = make(kind);
        UniversalControl *bound = control(widget.get());
        const auto heard = [&widget] {
            return QAccessible::queryAccessibleInterface(widget.get())->text(QAccessible::Description);
        };
        bound->setToolTip("Thermal warning <font color=#0000ff><br>REG05L531[7:0]</font><br>");
        QCOMPARE(heard(), QStringLiteral("Thermal warning REG05L531[7:0]"));
        bound->setToolTip("Buck 1 TOFF <font color=#0000ff><br>REG03L531[9:5]</font><br>");
        QCOMPARE(heard(), QStringLiteral("Buck 1 TOFF REG03L531[9:5]"));
        NotKnown::mark(*widget, true);
        QCOMPARE(heard(), NotKnown::text() + QStringLiteral(". Buck 1 TOFF REG03L531[9:5]"));
        NotKnown::mark(*widget, false);
        widget->setAccessibleDescription(QStringLiteral("Off-time of buck 1"));
        bound->setToolTip("Other <font color=#0000ff><br>REG03L531[9:5]</font><br>");
        QCOMPARE(heard(), QStringLiteral("Off-time of buck 1"));
    }

    // A lamp not known is drawn unlike one read as 0 or as 1.
    void lampNotKnownLooksApart()
    {
        const std::unique_ptr<QWidget> widget = make("lamp");
        auto *lamp = static_cast<CheckBox *>(widget.get());
        lamp->setText("OPENLED");
        const auto drawn = [lamp] { return lamp->grab().toImage(); };
        lamp->setValue(0);
        const QImage clear = drawn();
        lamp->setValue(1);
        const QImage lit = drawn();
        lamp->showNotKnown();
        const QImage notKnown = drawn();
        QVERIFY(notKnown != clear);
        QVERIFY(notKnown != lit);
        QVERIFY(clear != lit);

        // Drawn in the page's own ink, as a lamp read is, not in the pale
        // ink of a lamp switched off: a lamp alone, without its label, has
        // at least as many pixels of that ink not known as read as 0, and
        // looks otherwise disabled.
        lamp->setText(QString());
        const QColor ink = lamp->palette().color(QPalette::Active, QPalette::WindowText);
        const auto inked = [&ink](const QImage &image) {
            int count = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    count += qAbs(c.red() - ink.red()) + qAbs(c.green() - ink.green()) + qAbs(c.blue() - ink.blue()) < 120;
                }
            }
            return count;
        };
        lamp->setValue(0);
        const int ringRead = inked(drawn());
        lamp->showNotKnown();
        const QImage alone = drawn();
        QVERIFY2(inked(alone) >= ringRead && ringRead > 0, qPrintable(QStringLiteral("%1 against %2").arg(inked(alone)).arg(ringRead)));
        lamp->setEnabled(false);
        QVERIFY(drawn() != alone);
    }
};

QTEST_MAIN(TstNotKnown)
#include "tst_notknown.moc"
