// Ctrl+left press on the value controls: which snippets each drags, which
// need to be connected first, and that the press does not also act.
#include <QtTest>

#include <QMimeData>

#include "controls/ButtonBox.h"
#include "controls/ComboBox.h"
#include "controls/Dial.h"
#include "controls/LineEdit.h"
#include "controls/ProgressBar.h"
#include "controls/PushButton.h"
#include "controls/RealEdit.h"
#include "controls/ScriptDrag.h"
#include "controls/Slider.h"
#include "controls/SpinBox.h"
#include "controls/Switch.h"

using namespace CustomControls;

// Stands in for the applet base class: the drag finds it by class name.
class Applet : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    // Returning false lets the event go on to the widget, so counting does not keep it from
    // painting.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class Sink : public QObject
{
    Q_OBJECT
public:
    int count = 0;
public slots:
    void slot_ControlTriggered() { ++count; }
};

class TstControlDrag : public QObject
{
    Q_OBJECT

private:
    // Plain text of each drag started, in order; the runner set in init() fills it.
    QStringList m_texts;
    Applet *m_applet = nullptr;
    Sink *m_sink = nullptr;

    // The kind must be one of the names tested below: for any other, w stays null and is used
    // right after the chain. The control is connected last, so the setup of its items, text or
    // buttons cannot reach the sink.
    QWidget *make(const QString &kind, bool connected)
    {
        QWidget *w = nullptr;
        if (kind == QLatin1String("LineEdit"))
            w = new LineEdit(m_applet);
        else if (kind == QLatin1String("RealEdit"))
            w = new RealEdit(m_applet);
        else if (kind == QLatin1String("ComboBox")) {
            auto *c = new ComboBox(m_applet);
            c->addItems({"A", "B"});
            w = c;
        } else if (kind == QLatin1String("Dial"))
            w = new Dial(m_applet);
        else if (kind == QLatin1String("Slider"))
            w = new Slider(m_applet);
        else if (kind == QLatin1String("SpinBox"))
            w = new SpinBox(m_applet);
        else if (kind == QLatin1String("ProgressBar"))
            w = new ProgressBar(m_applet);
        else if (kind == QLatin1String("Switch")) {
            auto *s = new Switch(m_applet);
            s->setText(QStringLiteral("[/--]"));
            s->setup();
            w = s;
        } else if (kind == QLatin1String("ButtonBox")) {
            auto *b = new ButtonBox(m_applet);
            b->createButtons(0, ButtonBox::RadioButtons, {"a", "b"});
            w = b;
        }
        // Gives the part of the dragged text after the dot; the part before it is the applet's
        // object name.
        w->setAccessibleName(QStringLiteral("REG01L552[8:0]"));
        w->setGeometry(0, 0, 120, 40);
        w->show();
        // QWidget and UniversalControl are separate bases of the control, so only a dynamic_cast
        // leads from one to the other.
        if (connected)
            dynamic_cast<UniversalControl *>(w)->connectActivated(SLOT(slot_ControlTriggered()), m_sink);
        return w;
    }

private slots:
    void init()
    {
        m_texts.clear();
        // Replaces the real drag, which would wait for the mouse to be released and block the
        // test. The text is copied during the call, so nothing depends on how long the mime data
        // lives.
        ScriptDrag::setDragRunner([this](QWidget *, QMimeData *data) { m_texts << data->text(); });
        m_applet = new Applet;
        m_applet->setObjectName(QStringLiteral("SpiL552"));
        m_applet->resize(200, 100);
        m_sink = new Sink;
    }
    void cleanup()
    {
        // The runner is shared by all controls and captures this object, so it is taken out before
        // the applet and the sink go.
        ScriptDrag::setDragRunner({});
        delete m_applet;
        delete m_sink;
    }

    void ctrlPress_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("dragged");   // plain text, empty for no drag
        const QString getSet = QStringLiteral("SpiL552.REG01L552[8:0] #Lumatrix:get,set");
        QTest::newRow("line edit") << "LineEdit" << true << getSet;
        // A line edit can be dragged without a connection, whereas the real edit and the combo box
        // below need one and otherwise start no drag.
        QTest::newRow("line edit unbound") << "LineEdit" << false << getSet;
        QTest::newRow("real edit") << "RealEdit" << true << getSet;
        QTest::newRow("real edit unbound") << "RealEdit" << false << QString();
        QTest::newRow("combo box") << "ComboBox" << true << getSet;
        QTest::newRow("combo box unbound") << "ComboBox" << false << QString();
        QTest::newRow("dial") << "Dial" << false << getSet;
        QTest::newRow("slider") << "Slider" << false << getSet;
        QTest::newRow("spin box") << "SpinBox" << false << getSet;
        // A progress bar only shows its value, so it offers get without set.
        QTest::newRow("progress bar") << "ProgressBar" << false
                                      << QStringLiteral("SpiL552.REG01L552[8:0] #Lumatrix:get");
        QTest::newRow("switch") << "Switch" << false << getSet;
        QTest::newRow("button box") << "ButtonBox" << false << getSet;
    }

    void ctrlPress()
    {
        QFETCH(QString, kind);
        QFETCH(bool, connected);
        QFETCH(QString, dragged);
        QWidget *w = make(kind, connected);
        auto *control = dynamic_cast<UniversalControl *>(w);
        // Taken before the click, to tell afterwards whether the press also moved the dial, turned
        // the switch or the like.
        const double before = control->value();
        // The button box's own area, beside its buttons.
        const QPoint at = kind == QLatin1String("ButtonBox") ? QPoint(2, 2) : QPoint(10, 10);
        QTest::mouseClick(w, Qt::LeftButton, Qt::ControlModifier, at);
        // The whole list is compared, so a second drag from the same press would fail too.
        QCOMPARE(m_texts, dragged.isEmpty() ? QStringList() : QStringList{dragged});
        // Where no drag is expected the click may act in its usual way, so value and count are
        // left out.
        if (!dragged.isEmpty()) {
            QCOMPARE(control->value(), before);     // the press did not act as well
            QCOMPARE(m_sink->count, 0);
        }
    }

    // Ctrl must be the only modifier and the left button the one pressed; each click breaks one of
    // these conditions. The dial is connected, so a missing connection cannot be why nothing is
    // dragged.
    void otherModifiersDragNothing()
    {
        QWidget *w = make(QStringLiteral("Dial"), true);
        QTest::mouseClick(w, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(10, 10));
        QTest::mouseClick(w, Qt::RightButton, Qt::ControlModifier, QPoint(10, 10));
        QVERIFY(m_texts.isEmpty());
    }

    // The tint does not follow the drag rule in every case: an unbound line edit can be dragged,
    // as ctrlPress_data() expects, but is not tinted.
    void overlay_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("tinted");
        QTest::newRow("line edit") << "LineEdit" << true << true;
        QTest::newRow("line edit unbound") << "LineEdit" << false << false;
        QTest::newRow("real edit unbound") << "RealEdit" << false << false;
        QTest::newRow("real edit") << "RealEdit" << true << true;
        QTest::newRow("combo box unbound") << "ComboBox" << false << false;
        QTest::newRow("combo box") << "ComboBox" << true << true;
        QTest::newRow("dial unbound") << "Dial" << false << true;
        QTest::newRow("spin box unbound") << "SpinBox" << false << true;
        QTest::newRow("progress bar unbound") << "ProgressBar" << false << true;
        QTest::newRow("switch unbound") << "Switch" << false << true;
        QTest::newRow("button box unbound") << "ButtonBox" << false << true;
    }

    void overlay()
    {
        QFETCH(QString, kind);
        QFETCH(bool, connected);
        QFETCH(bool, tinted);
        QWidget *w = make(kind, connected);
        m_applet->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_applet));
        // Beside the spin box's own text field, which paints over its parent.
        const QPoint at = kind == QLatin1String("SpinBox") ? QPoint(w->width() - 4, 4) : QPoint(3, 3);
        // The tint appears on the control under the cursor, so the cursor is placed on the very
        // pixel that is compared.
        QCursor::setPos(w->mapToGlobal(at));
        // Starts from a released Ctrl, so the first picture is surely the plain one even if the
        // key state was left over from before.
        QTest::keyRelease(w, Qt::Key_Control, Qt::NoModifier);
        const QColor plain = w->grab().toImage().pixelColor(at);
        QTest::keyPress(w, Qt::Key_Control, Qt::ControlModifier);
        const QColor held = w->grab().toImage().pixelColor(at);
        // Released before the comparison, because a failing QCOMPARE returns at once and would
        // leave Ctrl held for the next row.
        QTest::keyRelease(w, Qt::Key_Control, Qt::NoModifier);
        QCOMPARE(held != plain, tinted);
    }

    // Moving over a control and leaving it repaint it at once, so the tint
    // follows the cursor and does not stay behind on the control just left.
    void hoverRepaints_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"LineEdit", "RealEdit", "ComboBox", "Dial", "Slider", "SpinBox",
                                 "ProgressBar", "Switch", "ButtonBox"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void hoverRepaints()
    {
        QFETCH(QString, kind);
        // Connected, so that the kinds which need a connection take part as well.
        QWidget *w = make(kind, true);
        m_applet->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_applet));
        PaintCounter counter;
        // Installed only once the window is exposed, so the first painting on showing is not
        // counted. The filter ends with the local counter, before cleanup() deletes the widget.
        w->installEventFilter(&counter);

        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        // No event loop runs between sending the move and this check, so the control has to
        // repaint within its handler; an update merely scheduled for later would leave the count
        // at 0.
        QVERIFY(counter.paints > 0);

        // Reset so that the paints of the move cannot stand in for those of the leave.
        counter.paints = 0;
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
        QVERIFY(counter.paints > 0);
    }

    // A move still reaches the Qt class: a button pressed and then left with
    // the button held comes up again.
    void pressedButtonLeftComesUp()
    {
        auto *button = new PushButton(m_applet);
        button->setGeometry(0, 0, 80, 30);
        m_applet->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_applet));
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QVERIFY(button->isDown());
        // Outside the button, which is 80 by 30, but still within the applet of 200 by 100.
        const QPointF away(150, 80);
        // A move is caused by no button, hence NoButton, but the left one is passed as held: Qt's
        // button follows the cursor with its pressed look only while it is.
        QMouseEvent move(QEvent::MouseMove, away, button->mapToGlobal(away), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &move);
        QVERIFY(!button->isDown());
        // Ends the press, so that no button stays down for the next test.
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, away.toPoint());
    }

    void lockedComboIgnoresPress()
    {
        // Connected and unlocked, this box would start a drag on the same click, as ctrlPress()
        // shows; the lock alone makes the difference.
        auto *c = static_cast<ComboBox *>(make(QStringLiteral("ComboBox"), true));
        c->setEditable(false);
        QTest::mouseClick(c, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
        QVERIFY(m_texts.isEmpty());
    }
};

QTEST_MAIN(TstControlDrag)
#include "tst_controldrag.moc"
