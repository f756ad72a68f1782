// The matrix applet's "Animation" page as the form builds it: the boxes'
// ranges and hints, a script table and a tutorial that the user can look at
// but not change, the two buttons that stay off, the fixed places of the
// page's containers, the NTC rows and the drawn button and arrow images.
#include "pixelbus/CSVReader.h"
#include "pixelbus/L507.h"
#include "tests/pixelbus/ScriptedPrompts.h"
#include "ui_L507.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// A step file of one device and one step.
QByteArray stepFile(const QByteArray &description, const QByteArray &delay)
{
    return "Animation,,\nDESCRIPTION," + description + "\nDELAY," + delay
        + "\nDEVICES,1\nADDRESSES,3\nStep,SW1,SW2\n1,0,0,0,0,0,0,0,0,0,0,0,0\nEND\n";
}

// The image a button's style sheet draws over the whole button.
QString borderImage(const QWidget &widget)
{
    static const QRegularExpression url(QStringLiteral("border-image\\s*:\\s*url\\(([^)]*)\\)"));
    return url.match(widget.styleSheet()).captured(1).trimmed();
}

// How much ink the rows from `top` to `bottom` of an image hold.
int ink(const QImage &image, int top, int bottom)
{
    int sum = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

// The editors an item view has open over its cells.
QList<QWidget *> openEditors(const QAbstractItemView &view)
{
    QList<QWidget *> editors;
    for (QWidget *child : view.viewport()->findChildren<QWidget *>())
        if (child->isVisible())
            editors.append(child);
    return editors;
}

const QString tutorial = QStringLiteral(
    "Tutorial:\n1) Load CSV file (A) in the top left corner or SCRIPT (B) in the right vertical part of the "
    "\"Anmation script list\".\n2) Set the number of loops, delay between each step and enable buck outputs.\n"
    "A) Flash the data by clicking on \"Flash MCU\" and click on \"START\".\nB) Click on \"Start\".\n\n"
    "The animation can be pauseed by clicking on \"PAUSE\" or resume the animation by clicking on \"CONTINUE\".\n\n"
    "Custom animation list:\nThe loaded CSV script can be added into the animation list by clicking on \"ADD ROW\". "
    "This makes set of animations which will be loaded into the MCU.\n\nSave and load custom script:\n"
    "The script can be saved and loaded back. Type a script name, click on \"SAVE SCRIPT\" and select thedirectory "
    "to store the script.\nTo load the script, click on \"LOAD SCRIPT\" and select the script.\n\n"
    "The script details are available after double-clicking on the script in the \"Animation script list\".");

} // namespace

class TstL507Animation : public QObject
{
    Q_OBJECT

    std::unique_ptr<L507> l507;
    ScriptedPrompts prompts;
    QTemporaryDir files;
    QTimer watchdog;

    Ui::L507 &ui() { return *l507->ui; }

    template <typename T>
    T *child(const QString &name)
    {
        T *widget = l507->findChild<T *>(name);
        if (!widget)
            qFatal("the form has no %s named %s", T::staticMetaObject.className(), qPrintable(name));
        return widget;
    }

    // Loads a step file written by the test through "Load CSV".
    void load(const QString &name, const QByteArray &text)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write the fixture %s", qPrintable(path));
        file.close();
        prompts.fileAnswers.push_back(path);
        ui().pbLoadCSV->click();
    }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false"));
        // Mouse and key events go through the event loop: never wait forever.
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [] { qFatal("the animation page test hangs"); });
        watchdog.start(60000);
        QVERIFY(files.isValid());
        l507 = std::make_unique<L507>();
        QVERIFY(l507->setup());
        l507->setPrompts(&prompts);
        l507->refresh();
        ui().tabWidget->setCurrentWidget(ui().animation);
        l507->show();
        QVERIFY(QTest::qWaitForWindowExposed(l507.get()));
    }

    void cleanupTestCase()
    {
        l507.reset();
        watchdog.stop();
    }

    // The number boxes: their ranges, what they start at and show, and
    // their hints.
    void numberBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("toolTip");

        QTest::newRow("delay") << QStringLiteral("sbDelay") << 50 << 255 << QStringLiteral(" ms") << QString();
        QTest::newRow("devices") << QStringLiteral("sbDevices") << 0 << 12 << QString() << QString();
        QTest::newRow("animation loops") << QStringLiteral("sbLoops") << 1 << 255 << QString()
                                         << QStringLiteral("255 means infinite");
        QTest::newRow("script loops") << QStringLiteral("sbScriptLoops") << 1 << 255 << QString()
                                      << QStringLiteral("255 means infinite");
    }
    void numberBoxes()
    {
        QFETCH(QString, box);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(QString, suffix);
        QFETCH(QString, toolTip);

        // Nothing has touched the boxes yet.
        auto *spin = child<QSpinBox>(box);
        QCOMPARE(spin->value(), minimum);
        QCOMPARE(spin->text(), QString::number(minimum) + suffix);
        QCOMPARE(spin->suffix(), suffix);
        QCOMPARE(spin->toolTip(), toolTip);
        QCOMPARE(spin->minimum(), minimum);
        QCOMPARE(spin->maximum(), maximum);
    }

    // The script table's cells take neither typing nor a double click as an
    // edit; the double click makes that row's animation the shown one.
    void scriptTableCellsAreNotEditable()
    {
        QTableWidget *table = ui().tableWidget;
        load(QStringLiteral("first.csv"), stepFile("First", "80"));
        ui().pbAddToList->click();
        load(QStringLiteral("second.csv"), stepFile("Second", "120"));
        ui().pbAddToList->click();
        QCOMPARE(table->rowCount(), 2);
        CSVReader *const first = l507->scriptSteps.at(0);
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);

        table->setFocus();
        table->setCurrentCell(0, 0);
        QTest::keyClick(table, Qt::Key_F2);
        QTest::keyClicks(table, QStringLiteral("Renamed"));
        QTest::keyClick(table, Qt::Key_Return);
        QVERIFY(openEditors(*table).isEmpty());
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("First"));

        QSignalSpy doubleClicks(table, &QTableWidget::cellDoubleClicked);
        const QRect cell = table->visualItemRect(table->item(0, 1));
        QVERIFY(table->viewport()->rect().contains(cell.center()));
        // A double click as the system delivers it: a click, then the
        // double-click press.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QCOMPARE(doubleClicks.size(), 1);
        QVERIFY(openEditors(*table).isEmpty());
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("80"));
        QCOMPARE(l507->csvReader, first);
        QCOMPARE(ui().lbDescription->text(), QStringLiteral("Description: First"));
        QCOMPARE(ui().sbDelay->value(), 80);
    }

    // The tutorial shows its text; keys and the mouse neither change it nor
    // select any of it, and it shows no cursor.
    void tutorialCanOnlyBeRead()
    {
        QPlainTextEdit *help = ui().plainTextEdit;
        QCOMPARE(help->toPlainText(), tutorial);
        QVERIFY(help->isReadOnly());
        QCOMPARE(help->textInteractionFlags(), Qt::NoTextInteraction);

        // Each way of selecting on its own, as a selection made by one
        // would be undone by the next.
        QWidget *area = help->viewport();
        help->setFocus();
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QTest::keyClick(help, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(!help->textCursor().hasSelection());
        QTest::keyClick(help, Qt::Key_End, Qt::ShiftModifier);
        QVERIFY(!help->textCursor().hasSelection());
        QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(30, 12));
        QVERIFY(!help->textCursor().hasSelection());
        QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseMove(area, QPoint(200, 120));
        QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(200, 120));
        QVERIFY(!help->textCursor().hasSelection());
        QTest::keyClicks(help, QStringLiteral("typed"));
        QTest::keyClick(help, Qt::Key_Delete);
        QTest::keyClick(help, Qt::Key_Backspace);
        QCOMPARE(help->toPlainText(), tutorial);
    }

    // "Add step" and "Save CSV" stay off: a click on them does nothing even
    // with a step file shown.
    void stepButtonsStayOff()
    {
        load(QStringLiteral("shown.csv"), stepFile("Shown", "90"));
        const qsizetype steps = l507->csvReader->rows.size();
        prompts.asked.clear();
        for (QPushButton *button : { ui().pbAddStep, ui().pbSaveCSV }) {
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QVERIFY(prompts.asked.isEmpty());
        QCOMPARE(l507->csvReader->rows.size(), steps);
        QVERIFY(ui().pbFlashMCU->isEnabled());
        QVERIFY(!ui().cbCheckData->isChecked());
    }

    // The page has no layout: its containers sit where the form puts them.
    void fixedPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place");

        QTest::newRow("single CSV script") << QStringLiteral("groupBox_6") << QStringLiteral("animation")
                                           << QRect(10, 40, 391, 631);
        QTest::newRow("device addresses") << QStringLiteral("gbDevices") << QStringLiteral("groupBox_6")
                                          << QRect(170, 80, 120, 521);
        QTest::newRow("script list") << QStringLiteral("groupBox_5") << QStringLiteral("animation")
                                     << QRect(410, 40, 481, 351);
        QTest::newRow("tutorial") << QStringLiteral("plainTextEdit") << QStringLiteral("animation")
                                  << QRect(900, 10, 341, 381);
        QTest::newRow("NTC temperature") << QStringLiteral("groupBox_7") << QStringLiteral("animation")
                                         << QRect(900, 390, 341, 281);
        QTest::newRow("NTC fields") << QStringLiteral("layoutWidget") << QStringLiteral("groupBox_7")
                                    << QRect(10, 20, 321, 251);
    }
    void fixedPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, place);

        QVERIFY(!ui().animation->layout());
        auto *widget = child<QWidget>(name);
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        QCOMPARE(widget->geometry(), place);
    }

    // Devices 1 to 6 down the left column of the NTC fields and 7 to 12 down
    // the right, each an editable field after its caption; "Read" on top.
    void ntcFields_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("side");

        const int captions[] = { 14, 15, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32 };
        for (int device = 1; device <= 12; ++device)
            QTest::addRow("device %d", device) << device << QStringLiteral("label_%1").arg(captions[device - 1])
                                               << (device - 1) % 6 + 1 << (device - 1) / 6;
    }
    void ntcFields()
    {
        QFETCH(int, device);
        QFETCH(QString, caption);
        QFETCH(int, row);
        QFETCH(int, side);

        QLayout *column = ui().verticalLayout_18;
        QCOMPARE(column->parentWidget(), child<QWidget>(QStringLiteral("layoutWidget")));
        QCOMPARE(column->contentsMargins(), QMargins());
        QCOMPARE(column->count(), 7);
        QCOMPARE(column->itemAt(0)->widget(), ui().pbReadNTCs);

        auto *splitter = qobject_cast<QSplitter *>(column->itemAt(row)->widget());
        QVERIFY(splitter);
        QCOMPARE(splitter->objectName(), row == 1 ? QStringLiteral("splitter") : QStringLiteral("splitter_%1").arg(row));
        QCOMPARE(splitter->orientation(), Qt::Horizontal);
        QCOMPARE(splitter->count(), 2);

        QWidget *container = splitter->widget(side);
        QLayout *pair = container->layout();
        QVERIFY(qobject_cast<QHBoxLayout *>(pair));
        QCOMPARE(pair->contentsMargins(), QMargins());
        QCOMPARE(pair->count(), 2);
        auto *label = qobject_cast<QLabel *>(pair->itemAt(0)->widget());
        QVERIFY(label);
        QCOMPARE(label->objectName(), caption);
        QCOMPARE(label->text(), QStringLiteral("Device #%1").arg(device));
        auto *field = qobject_cast<QLineEdit *>(pair->itemAt(1)->widget());
        QVERIFY(field);
        QCOMPARE(field->objectName(), QStringLiteral("leNTC_%1").arg(device));
        QVERIFY(!field->isReadOnly());
        QVERIFY(!field->validator());
    }

    // Each picture button shows its drawn symbol through its style sheet at
    // the button's own size, and has no text or tool tip of its own.
    void pictureButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("image");

        const QString folder = QStringLiteral(":/board/images/animation/");
        QTest::newRow("start animation") << QStringLiteral("pbStartAnimation") << folder + "play.png";
        QTest::newRow("start script") << QStringLiteral("pbStartScript") << folder + "play.png";
        QTest::newRow("pause") << QStringLiteral("pbStopAnimation") << folder + "pause.png";
        QTest::newRow("continue") << QStringLiteral("pbContinueAnimation") << folder + "next.png";
        QTest::newRow("add row") << QStringLiteral("pbAddToList") << folder + "add_row.png";
        QTest::newRow("remove row") << QStringLiteral("pbRemoveFromList") << folder + "delete_row.png";
        QTest::newRow("load script") << QStringLiteral("pbLoadScript") << folder + "add_file.png";
        QTest::newRow("save script") << QStringLiteral("pbSaveScript") << folder + "save.png";
    }
    void pictureButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, image);

        auto *push = child<QPushButton>(button);
        QCOMPARE(borderImage(*push), image);
        QVERIFY(QFile::exists(image));
        const QImage drawn(image);
        QVERIFY(!drawn.isNull());
        QCOMPARE(drawn.size(), push->size());
        QVERIFY(push->text().isEmpty());
        QVERIFY(push->toolTip().isEmpty());
        if (button == QLatin1String("pbAddToList"))
            QCOMPARE(push->iconSize(), QSize(32, 32));
    }

    // The symbols differ from one another: no two actions look alike.
    void symbolsDiffer()
    {
        QList<QImage> seen;
        for (const char *name : { "play", "pause", "next", "add_row", "delete_row", "add_file", "save" }) {
            const QImage image(QStringLiteral(":/board/images/animation/%1.png").arg(QLatin1String(name)));
            QVERIFY2(!image.isNull(), name);
            QVERIFY2(!seen.contains(image), name);
            seen.append(image);
        }
    }

    // The table's sort arrows: drawn, named by the table's style sheet, and
    // pointing the way their names say (wide end first for down).
    void sortArrows_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<bool>("down");
        QTest::newRow("down") << QStringLiteral(":/board/images/down_arrow.png") << true;
        QTest::newRow("up") << QStringLiteral(":/board/images/up_arrow.png") << false;
    }
    void sortArrows()
    {
        QFETCH(QString, image);
        QFETCH(bool, down);

        QVERIFY(ui().tableWidget->styleSheet().contains(QStringLiteral("url(%1)").arg(image)));
        const QImage arrow(image);
        QVERIFY(!arrow.isNull());
        const int half = arrow.height() / 2;
        const int top = ink(arrow, 0, half);
        const int bottom = ink(arrow, arrow.height() - half, arrow.height());
        QVERIFY2(down ? top > bottom : bottom > top, qPrintable(QStringLiteral("%1 %2").arg(top).arg(bottom)));
    }

    // Buttons and boxes of one kind share one style sheet; the captions
    // under the picture buttons use the caption font, the two small ones
    // in 8 points.
    void stylesAndCaptions()
    {
        const QList<QStringList> sameStyle {
            { "pbLoadCSV", "pbFlashMCU", "pbAddStep", "pbSaveCSV", "pbReadNTCs" },
            { "groupBox_5", "groupBox_6", "groupBox_7", "gbDevices" },
        };
        for (const QStringList &names : sameStyle) {
            const QString style = child<QWidget>(names.first())->styleSheet();
            QVERIFY(!style.isEmpty());
            for (const QString &name : names)
                QVERIFY2(child<QWidget>(name)->styleSheet() == style, qPrintable(name));
        }
        QVERIFY(ui().leScriptName->styleSheet().contains(QStringLiteral("border-radius: 10px")));
        QCOMPARE(ui().leScriptName->toolTip(), QStringLiteral("Script name"));
        QCOMPARE(ui().leScriptName->placeholderText(), QStringLiteral("Type a script name"));

        const QStringList large { "label_11", "label_16", "label_17", "label_18", "label_21", "label_22" };
        const int pageSize = ui().animation->font().pointSize();
        for (const QString &name : large + QStringList { "label_19", "label_20" }) {
            const QFont font = child<QLabel>(name)->font();
            QVERIFY2(font.family() == QStringLiteral("MS PGothic") && font.bold(), qPrintable(name));
            QCOMPARE(font.pointSize(), large.contains(name) ? pageSize : 8);
            QVERIFY(child<QLabel>(name)->alignment() & Qt::AlignHCenter);
        }
    }
};

QTEST_MAIN(TstL507Animation)
#include "tst_l507_animation.moc"
