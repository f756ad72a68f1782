// Ctrl-drag of VBScript snippets: the snippet texts, the owning applet, what
// a Ctrl+left press does to the control itself, and the Ctrl overlay.
#include "controls/CheckBox.h"
#include "controls/PushButton.h"
#include "controls/RadioButton.h"
#include "controls/ScriptDrag.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using CustomControls::CheckBox;
using CustomControls::PushButton;
using CustomControls::RadioButton;
using CustomControls::ScriptDrag;

// Stands in for the applet base class: the drag finds it by class name.
class Applet : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

using Formats = QList<QPair<QString, QByteArray>>;

// Runs the controls with a runner in place of the real drag, so a Ctrl+left press leaves a record
// that can be checked. The first tests call buildSnippet() directly and fix the exact bytes; the
// others send mouse clicks to controls inside an applet and look at the recorded drags and at
// whether the control itself reacted. The last one checks the tint shown while Ctrl is held.
class TestScriptDrag : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void snippet_data();
    void snippet();
    void snippetKeepsPercentSigns();
    void mimeDataKeepsOrder();

    void ctrlPressDragsWithoutClicking_data();
    void ctrlPressDragsWithoutClicking();
    void commandButtonDragsRunSnippet();
    void otherModifiersClickNormally_data();
    void otherModifiersClickNormally();
    void readOnlyCheckBoxStillDrags();
    void noApplet_noDrag();
    void itemNamesTheOwningApplet();

    void overlay();

private:
    // What one call of the runner received. The plain text is kept apart from the script formats
    // so that each can be compared alone.
    struct Drag
    {
        QWidget *source = nullptr;
        Formats formats;
        QString text;
    };
    QList<Drag> m_drags;
};

void TestScriptDrag::init()
{
    // One test object serves all functions and data rows, so records of the row before have to be
    // cleared here.
    m_drags.clear();
    ScriptDrag::setDragRunner([this](QWidget *source, QMimeData *data) {
        Drag drag;
        drag.source = source;
        // Everything is copied during the call, so the checks do not depend on how long the data
        // object lives.
        for (const QString &format : data->formats()) {
            if (format != "text/plain")
                drag.formats.append({format, data->data(format)});
        }
        drag.text = data->text();
        m_drags.append(drag);
    });
}

void TestScriptDrag::cleanup()
{
    // The runner captures this object, so it is taken out after each test and can't be called once
    // the object is gone.
    ScriptDrag::setDragRunner({});
}

// The flags choose the middle part between the init and clean-up snippets: 2 gives get, 3 gives
// get and set, 4 gives run. The blank at the end of each snippet is part of the expected bytes.
void TestScriptDrag::snippet_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("flags");
    QTest::addColumn<Formats>("formats");
    QTest::addColumn<QString>("text");

    const QPair<QString, QByteArray> init{"VBScript Init Object",
                                          "Set @Lumatrix = GetObject(,\"Lumatrix.Rozud\") "};
    const QPair<QString, QByteArray> cleanUp{"VBScript Clean-up", "Set @Lumatrix = Nothing "};

    QTest::newRow("value control")
        << "SpiL552.REG01L552[8:0]" << "" << 3
        << Formats{init,
                   {"VBScript Get Data", "# = @Lumatrix.get(\"SpiL552.REG01L552[8:0]\" ) "},
                   {"VBScript Set Data", "call @Lumatrix.set(\"SpiL552.REG01L552[8:0]\", # ) "},
                   cleanUp}
        << "SpiL552.REG01L552[8:0] #Lumatrix:get,set";
    // A command has an argument and uses run. It goes under the same "Set Data" format as a write,
    // and there is no "Get Data".
    QTest::newRow("command button")
        << "SpiL552.Read" << "1;2;3;5;6;7;13;14;15;17;18" << 4
        << Formats{init,
                   {"VBScript Set Data",
                    "call @Lumatrix.run(\"SpiL552.Read\", \"1;2;3;5;6;7;13;14;15;17;18\" ) "},
                   cleanUp}
        << "SpiL552.Read #Lumatrix:run";
    QTest::newRow("progress bar")
        << "SpiL552.IPEAK1L552" << "" << 2
        << Formats{init, {"VBScript Get Data", "# = @Lumatrix.get(\"SpiL552.IPEAK1L552\" ) "},
                   cleanUp}
        << "SpiL552.IPEAK1L552 #Lumatrix:get";
}

void TestScriptDrag::snippet()
{
    QFETCH(QString, item);
    QFETCH(QString, argument);
    QFETCH(int, flags);
    const ScriptDrag::Snippet snippet = ScriptDrag::buildSnippet(item, argument, flags);
    // QTEST compares with the column of this name in the current data row.
    QTEST(snippet.formats, "formats");
    QTEST(snippet.plainText, "text");
}

// Item and argument hold text that looks like placeholders. Filling a template with one arg() call
// after the other would replace the "%1" inside the item, so the expected text keeps all of them
// as they are.
void TestScriptDrag::snippetKeepsPercentSigns()
{
    const ScriptDrag::Snippet snippet = ScriptDrag::buildSnippet("A.%1%s", "%2", 4);
    // Index 1 is the run snippet, since init always comes first.
    QCOMPARE(snippet.formats.at(1).second,
             QByteArray("call @Lumatrix.run(\"A.%1%s\", \"%2\" ) "));
}

void TestScriptDrag::mimeDataKeepsOrder()
{
    const ScriptDrag::Snippet snippet = ScriptDrag::buildSnippet("S.X", {}, 3);
    // toMimeData() hands over a new object, and the caller has to delete it.
    std::unique_ptr<QMimeData> data(snippet.toMimeData());
    const QStringList formats = data->formats();
    // Only the first four places are fixed. The plain text is looked for separately, without
    // regard to its place.
    QCOMPARE(formats.mid(0, 4), (QStringList{"VBScript Init Object", "VBScript Get Data",
                                              "VBScript Set Data", "VBScript Clean-up"}));
    QVERIFY(formats.contains("text/plain"));
    QCOMPARE(data->text(), QString("S.X #Lumatrix:get,set"));
}

void TestScriptDrag::ctrlPressDragsWithoutClicking_data()
{
    QTest::addColumn<bool>("radio");
    QTest::newRow("check box") << false;
    QTest::newRow("radio button") << true;
}

void TestScriptDrag::ctrlPressDragsWithoutClicking()
{
    QFETCH(bool, radio);
    Applet applet;
    applet.setObjectName("SpiL552");
    QAbstractButton *button = nullptr;
    if (radio)
        button = new RadioButton(&applet);
    else
        button = new CheckBox(&applet);
    // Gives the item name: "cb" is dropped, "_1" becomes "[1]" and the applet's name goes in
    // front, "SpiL552.REG04L552[1]".
    button->setObjectName("cbREG04L552_1");
    button->setGeometry(0, 0, 100, 20);
    QSignalSpy clicked(button, &QAbstractButton::clicked);

    // Sends a press and a release. The release must not complete a click either, or the button
    // would toggle after the drag.
    QTest::mouseClick(button, Qt::LeftButton, Qt::ControlModifier, QPoint(8, 10));
    QCOMPARE(m_drags.size(), 1);
    // The drag starts from the applet and not from the button that was pressed.
    QCOMPARE(m_drags.at(0).source, &applet);
    QCOMPARE(m_drags.at(0).text, QString("SpiL552.REG04L552[1] #Lumatrix:get,set"));
    QCOMPARE(m_drags.at(0).formats.size(), 4);
    // Nothing toggled and nothing clicked: no write reaches the chip.
    QVERIFY(!button->isChecked());
    QCOMPARE(clicked.count(), 0);
}

void TestScriptDrag::commandButtonDragsRunSnippet()
{
    Applet applet;
    applet.setObjectName("SpiL552");
    auto *button = new PushButton(&applet);
    button->setObjectName("pbRead");
    // The part in brackets becomes the argument of run, here "1;2;3".
    button->setAccessibleName("Read(1;2;3)");
    button->setGeometry(0, 0, 100, 30);
    QSignalSpy clicked(button, &QAbstractButton::clicked);

    QTest::mouseClick(button, Qt::LeftButton, Qt::ControlModifier, QPoint(20, 10));
    QCOMPARE(m_drags.size(), 1);
    QCOMPARE(m_drags.at(0).formats.at(1),
             (QPair<QString, QByteArray>{"VBScript Set Data",
                                         "call @Lumatrix.run(\"SpiL552.Read\", \"1;2;3\" ) "}));
    QCOMPARE(m_drags.at(0).text, QString("SpiL552.Read #Lumatrix:run"));
    // A click would run the command itself, so dragging its snippet must not count as one.
    QCOMPARE(clicked.count(), 0);
}

void TestScriptDrag::otherModifiersClickNormally_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("plain left") << int(Qt::LeftButton) << int(Qt::NoModifier) << true;
    // Ctrl has to be the only modifier. With Shift added, the press is an ordinary click and
    // toggles the box.
    QTest::newRow("ctrl+shift left") << int(Qt::LeftButton)
                                     << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
    // The right button neither drags nor toggles, even with Ctrl.
    QTest::newRow("ctrl right") << int(Qt::RightButton) << int(Qt::ControlModifier) << false;
}

void TestScriptDrag::otherModifiersClickNormally()
{
    QFETCH(int, button);
    QFETCH(int, modifiers);
    Applet applet;
    applet.setObjectName("SpiL552");
    auto *box = new CheckBox(&applet);
    box->setGeometry(0, 0, 100, 20);
    QTest::mouseClick(box, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers),
                      QPoint(8, 10));
    QCOMPARE(m_drags.size(), 0);
    QTEST(box->isChecked(), "toggles");
}

void TestScriptDrag::readOnlyCheckBoxStillDrags()
{
    Applet applet;
    applet.setObjectName("SpiL552");
    auto *box = new CheckBox(&applet);
    box->setObjectName("cbREG04L552_1");
    box->setGeometry(0, 0, 100, 20);
    // Read-only stops changes by the user, but a drag changes nothing in the control and stays
    // possible.
    box->setEditable(false);
    QTest::mouseClick(box, Qt::LeftButton, Qt::ControlModifier, QPoint(8, 10));
    QCOMPARE(m_drags.size(), 1);
    QVERIFY(!box->isChecked());
}

void TestScriptDrag::noApplet_noDrag()
{
    QWidget window;
    // The object name plays no part in the search. The parent is a plain QWidget, so no applet is
    // found.
    window.setObjectName("NotAnApplet");
    auto *box = new CheckBox(&window);
    box->setGeometry(0, 0, 100, 20);
    QVERIFY(!ScriptDrag::owningApplet(box));
    // The same press that starts a drag inside an applet; only the missing owner makes the
    // difference.
    QTest::mouseClick(box, Qt::LeftButton, Qt::ControlModifier, QPoint(8, 10));
    QCOMPARE(m_drags.size(), 0);
    // With nothing to drag the press is an ordinary click.
    QVERIFY(box->isChecked());
}

void TestScriptDrag::itemNamesTheOwningApplet()
{
    // Two applets; the control sits deep inside the second one.
    Applet first;
    first.setObjectName("SpiL574");
    Applet second;
    second.setObjectName("SpiL552");
    auto *tab = new QWidget(&second);
    auto *group = new QWidget(tab);
    auto *box = new CheckBox(group);
    box->setObjectName("cbREG06L552_3");
    box->setGeometry(0, 0, 100, 20);
    // The search goes up through group and tab until it meets an applet, so the depth of nesting
    // does not matter.
    QCOMPARE(ScriptDrag::owningApplet(box), &second);

    QTest::mouseClick(box, Qt::LeftButton, Qt::ControlModifier, QPoint(8, 10));
    QCOMPARE(m_drags.size(), 1);
    QCOMPARE(m_drags.at(0).source, &second);
    // The blank after the bracket makes sure that the item name ends there.
    QVERIFY(m_drags.at(0).text.startsWith("SpiL552.REG06L552[3] "));
}

void TestScriptDrag::overlay()
{
    Applet applet;
    applet.setObjectName("SpiL552");
    applet.resize(200, 100);
    auto *box = new CheckBox(&applet);
    box->setGeometry(10, 10, 100, 20);
    applet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&applet));

    // The box is 100 x 20, so (90, 10) lies inside near its right end, while (150, 60) below is
    // outside in both directions.
    const QPoint inside = box->mapToGlobal(QPoint(90, 10));
    const QPoint outside = box->mapToGlobal(QPoint(150, 60));
    // Renders the box into an image, so the check sees what is really painted and not only what
    // overlayVisible() reports.
    auto pixel = [box](QPoint at) { return box->grab().toImage().pixelColor(at); };
    // The modifier is passed with the key event, because that is what sets the application's
    // keyboard state in a test.
    auto holdCtrl = [box](bool held) {
        if (held)
            QTest::keyPress(box, Qt::Key_Control, Qt::ControlModifier);
        else
            QTest::keyRelease(box, Qt::Key_Control, Qt::NoModifier);
    };

    QCursor::setPos(inside);
    // Released first, so the plain colour is taken in a known state without Ctrl.
    holdCtrl(false);
    QVERIFY(!ScriptDrag::overlayVisible(box));
    const QColor plain = pixel(QPoint(90, 10));

    holdCtrl(true);
    // Makes sure that the simulated key has reached the state of the application before the
    // overlay is judged.
    QCOMPARE(QGuiApplication::keyboardModifiers(), Qt::ControlModifier);
    QVERIFY(ScriptDrag::overlayVisible(box));
    const QColor tinted = pixel(QPoint(90, 10));
    QVERIFY2(tinted != plain, qPrintable(tinted.name()));
    // Orange over the plain background: red stays high, blue drops.
    QVERIFY(tinted.red() >= tinted.blue() + 60);

    // Ctrl stays held and only the pointer moves away. The overlay needs both, and the old colour
    // has to come back exactly.
    QCursor::setPos(outside);
    QVERIFY(!ScriptDrag::overlayVisible(box));
    QCOMPARE(pixel(QPoint(90, 10)), plain);
}

QTEST_MAIN(TestScriptDrag)
#include "tst_scriptdrag.moc"
