// The clickable label: one clicked() per press of any button, nothing else.
#include "tools/ClickableLabel.h"

#include <QEnterEvent>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Counts the presses that reach it through its child.
class Parent : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        QWidget::mousePressEvent(event);
    }
};

} // namespace

class TstClickableLabel : public QObject
{
    Q_OBJECT

private slots:
    void pressOfAnyButtonClicksOnce_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }
    void pressOfAnyButtonClicksOnce()
    {
        QFETCH(Qt::MouseButton, button);
        Parent parent;
        auto *label = new ClickableLabel(&parent);
        label->setText(QStringLiteral("board"));
        label->resize(80, 30);
        QCOMPARE(label->parentWidget(), &parent);
        QVERIFY(!label->isWindow());
        QSignalSpy clicks(label, &ClickableLabel::clicked);

        QTest::mousePress(label, button);
        QCOMPARE(clicks.count(), 1);
        QTest::mouseRelease(label, button);
        QCOMPARE(clicks.count(), 1);
        // The press stays with the label.
        QCOMPARE(parent.presses, 0);
    }

    // A double click is a press and release, then the double-click event,
    // which the base handling turns into a second press.
    void doubleClickEmitsTwice()
    {
        ClickableLabel label;
        QSignalSpy clicks(&label, &ClickableLabel::clicked);
        QTest::mouseClick(&label, Qt::LeftButton);
        QTest::mouseDClick(&label, Qt::LeftButton);
        QCOMPARE(clicks.count(), 2);
    }

    void hoverEmitsNothing()
    {
        ClickableLabel label;
        label.setText(QStringLiteral("x"));
        QSignalSpy clicks(&label, &ClickableLabel::clicked);
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(&label, &enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&label, &leave);
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(label.text(), QStringLiteral("x"));
        QCOMPARE(label.cursor().shape(), Qt::ArrowCursor);
    }

    // Window flags are not taken over: it stays a plain child.
    void flagsAreNotPassedOn()
    {
        QWidget parent;
        ClickableLabel label(&parent, Qt::Window);
        QVERIFY(!label.isWindow());
        QCOMPARE(label.windowFlags() & Qt::Window, Qt::WindowFlags());
    }
};

QTEST_MAIN(TstClickableLabel)
#include "tst_clickablelabel.moc"
