// The matrix applet's "Animation" tab as far as step files go: loading and
// showing a step file, its device-address rows, the switch dialog for adding
// and editing steps, the script list and the ".script" files, on small files
// written by the test. The operator's answers come from scripted prompts.
#include "pixelbus/CSVReader.h"
#include "pixelbus/L507.h"
#include "tests/pixelbus/ScriptedPrompts.h"
#include "ui_L507.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Rows = QList<QStringList>;

namespace {

// A step file: the header lines, then the steps, then END.
QByteArray stepFile(const QByteArray &description, const QByteArray &delay, const QByteArray &devices,
                    const QByteArray &addresses, const QByteArrayList &steps, const QByteArray &eol = "\n")
{
    QByteArrayList lines { "Animation,,", "DESCRIPTION," + description, "DELAY," + delay, "DEVICES," + devices,
                           "ADDRESSES," + addresses, "Step,SW1,SW2" };
    lines += steps;
    lines += "END";
    return lines.join(eol) + eol;
}

// A step of one device: its number and twelve values from `first` upward.
QByteArray step(int number, int first)
{
    QByteArrayList cells { QByteArray::number(number) };
    for (int j = 0; j < 12; ++j)
        cells += QByteArray::number(first + j);
    return cells.join(',');
}

// A step of two devices: the values of step(number, 0) for each.
QByteArray twoDeviceStep(int number)
{
    return step(number, 0) + step(number, 0).mid(step(number, 0).indexOf(','));
}

QStringList numbers(int count, int value = 0)
{
    return QStringList(count, QString::number(value));
}

// Texts of the widgets in a dialog or a box, in creation order.
QStringList labelTexts(const QWidget &parent)
{
    QStringList texts;
    for (const QLabel *label : parent.findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

QList<int> spinValues(const QWidget &parent)
{
    QList<int> values;
    for (const QSpinBox *box : parent.findChildren<QSpinBox *>())
        values.append(box->value());
    return values;
}

} // namespace

class TstL507Steps : public QObject
{
    Q_OBJECT

    std::unique_ptr<L507> l507;
    ScriptedPrompts prompts;
    QTemporaryDir files;
    QStringList logLines;

    L507 &applet() { return *l507; }
    Ui::L507 &ui() { return *l507->ui; }

    QString write(const QString &path, const QByteArray &text)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write the fixture %s", qPrintable(path));
        return path;
    }
    QString fixture(const QString &name, const QByteArray &text) { return write(files.filePath(name), text); }

    // Loads a step file through "Load CSV".
    void load(const QString &path)
    {
        prompts.fileAnswers.push_back(path);
        ui().pbLoadCSV->click();
    }
    void loadText(const QByteArray &text) { load(fixture(QStringLiteral("shown.csv"), text)); }

    QStringList stepItems()
    {
        QStringList texts;
        for (int i = 0; i < ui().listWidget->count(); ++i)
            texts.append(ui().listWidget->item(i)->text());
        return texts;
    }

    QStringList deviceLabels() { return labelTexts(*ui().gbDevices); }
    QList<int> deviceAddresses() { return spinValues(*ui().gbDevices); }

    void doubleClickStep(const QString &text)
    {
        const QList<QListWidgetItem *> items = ui().listWidget->findItems(text, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        emit ui().listWidget->itemDoubleClicked(items.first());
    }

    QStringList tableColumn(int column)
    {
        QStringList texts;
        for (int row = 0; row < ui().tableWidget->rowCount(); ++row)
            texts.append(ui().tableWidget->item(row, column)->text());
        return texts;
    }

    QStringList askedKinds() { return prompts.kinds(); }

    void clearScriptList()
    {
        applet().scriptSteps.clear();
        ui().tableWidget->setRowCount(0);
    }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false"));
        QVERIFY(files.isValid());
        l507 = std::make_unique<L507>();
        QVERIFY(applet().setup());
        applet().setPrompts(&prompts);
        applet().refresh();
        connect(l507.get(), &Applet::signal_log, this, [this](int, const QString &text) { logLines.append(text); });
    }

    void cleanupTestCase() { l507.reset(); }

    void init()
    {
        prompts.asked.clear();
        prompts.fileAnswers.clear();
        prompts.directoryAnswers.clear();
        prompts.dialogAnswers.clear();
        logLines.clear();
    }

    // "ADD ROW" on an applet that has read no step file, and "Add step" on
    // its empty step file, do nothing.
    void nothingLoadedYet()
    {
        L507 fresh;
        fresh.setPrompts(&prompts);
        fresh.ui->pbAddToList->click();
        QCOMPARE(fresh.ui->tableWidget->rowCount(), 0);
        QVERIFY(fresh.scriptSteps.isEmpty());
        fresh.on_pbAddStep_clicked();
        QVERIFY(fresh.csvReader->rows.isEmpty());
        QVERIFY(prompts.asked.isEmpty());
    }

    // A file with CR LF line ends: the description trimmed, the boxes, one
    // address row per device and the step list; a file that cannot be read
    // and a cancelled dialog keep it, the file label naming the file the
    // steps still come from.
    void loadAndShow()
    {
        const QString path = fixture(QStringLiteral("wave.csv"),
                                     stepFile(" Wave ", "100", "2", "3,7",
                                              { step(1, 0) + ",0,0,0,0,0,0,0,0,0,0,0,0",
                                                step(2, 10) + ",0,0,0,0,0,0,0,0,0,0,0,0" },
                                              "\r\n"));
        load(path);
        QCOMPARE(prompts.summary(), QStringList { QStringLiteral("open: Open File") });
        QCOMPARE(ui().lbCSV->text(), path);
        QCOMPARE(applet().csvReader->fileName, path);
        QCOMPARE(ui().lbDescription->text(), QStringLiteral("Description: Wave"));
        QCOMPARE(ui().sbDelay->value(), 100);
        QCOMPARE(ui().sbDevices->value(), 2);
        QCOMPARE(deviceLabels(), (QStringList { QStringLiteral("Device 1"), QStringLiteral("Device 2") }));
        QCOMPARE(deviceAddresses(), (QList<int> { 3, 7 }));
        QCOMPARE(stepItems(), (QStringList { QStringLiteral("Step 1"), QStringLiteral("Step 2") }));
        QCOMPARE(ui().lbSteps->text(), QStringLiteral("Steps 2"));

        CSVReader *shown = applet().csvReader;
        const QString missing = files.filePath(QStringLiteral("missing.csv"));
        load(missing);
        QCOMPARE(applet().csvReader, shown);
        QCOMPARE(ui().lbCSV->text(), path);
        QCOMPARE(stepItems().size(), 2);
        load(QString());
        QCOMPARE(applet().csvReader, shown);
        QCOMPARE(ui().lbCSV->text(), path);
        QCOMPARE(applet().csvReader->devices, quint8(2));
        QVERIFY(logLines.isEmpty());
    }

    // What the boxes show is what the step file keeps: the delay box's 50 to
    // 255, the device box's 0 to 12; an address missing from the file keeps
    // its row's own number, one out of range or unreadable is clamped or 0.
    void shownValuesAreStored_data()
    {
        QTest::addColumn<QByteArray>("delay");
        QTest::addColumn<QByteArray>("devices");
        QTest::addColumn<QByteArray>("addresses");
        QTest::addColumn<int>("shownDelay");
        QTest::addColumn<QList<int>>("rows");

        QTest::newRow("delay 20") << QByteArray("20") << QByteArray("1") << QByteArray("4") << 50 << QList<int> { 4 };
        QTest::newRow("delay 255") << QByteArray("255") << QByteArray("1") << QByteArray("4") << 255
                                   << QList<int> { 4 };
        QTest::newRow("delay 300") << QByteArray("300") << QByteArray("1") << QByteArray("4") << 255
                                   << QList<int> { 4 };
        QTest::newRow("addresses with blanks") << QByteArray("100") << QByteArray("1") << QByteArray(" 9 ,x") << 100
                                               << QList<int> { 9 };
        QTest::newRow("no devices") << QByteArray("100") << QByteArray("0") << QByteArray("") << 100 << QList<int> {};
    }
    void shownValuesAreStored()
    {
        QFETCH(QByteArray, delay);
        QFETCH(QByteArray, devices);
        QFETCH(QByteArray, addresses);
        QFETCH(int, shownDelay);
        QFETCH(QList<int>, rows);

        // Rows of an earlier file must go; its delay leaves the box at 50, so
        // a file's 20 changes nothing the box would report.
        loadText(stepFile("Before", "50", "2", "1,2", { twoDeviceStep(1) }));
        QCOMPARE(deviceAddresses().size(), 2);

        loadText(stepFile("Shown", delay, devices, addresses, { step(1, 0) }));
        QCOMPARE(ui().sbDelay->value(), shownDelay);
        QCOMPARE(int(applet().csvReader->delay), shownDelay);
        QCOMPARE(ui().sbDevices->value(), rows.size());
        QCOMPARE(int(applet().csvReader->devices), rows.size());
        QCOMPARE(deviceAddresses(), rows);
        QStringList labels;
        for (int i = 1; i <= rows.size(); ++i)
            labels.append(QStringLiteral("Device %1").arg(i));
        QCOMPARE(deviceLabels(), labels);
    }

    // The delay box stores every new value as the file's delay.
    void delayBoxStoresTheDelay()
    {
        loadText(stepFile("Delay", "100", "1", "3", { step(1, 0) }));
        ui().sbDelay->setValue(180);
        QCOMPARE(applet().csvReader->delay, quint8(180));
    }

    // The device box adds or removes one row per change, the row of the new
    // count; the rows' box gets the layout on first use.
    void deviceCountRows()
    {
        loadText(stepFile("Rows", "100", "0", "", { step(1, 0) }));
        QVERIFY(deviceLabels().isEmpty());
        const QList<std::pair<int, QStringList>> steps {
            { 1, { QStringLiteral("Device 1") } },
            { 2, { QStringLiteral("Device 1"), QStringLiteral("Device 2") } },
            { 1, { QStringLiteral("Device 1") } },
            { 5, { QStringLiteral("Device 1"), QStringLiteral("Device 5") } },
        };
        for (const auto &[count, labels] : steps) {
            ui().sbDevices->setValue(count);
            QCOMPARE(deviceLabels(), labels);
            QCOMPARE(int(applet().csvReader->devices), count);
        }
        QCOMPARE(deviceAddresses(), (QList<int> { 1, 5 }));
        QCOMPARE(ui().gbDevices->layout(), applet().deviceLayout);
    }

    // Shown, the rows stand one below the other from the top of their box,
    // not spread over its height.
    void deviceRowsStackFromTheTop()
    {
        loadText(stepFile("Rows", "100", "2", "1,2", { step(2, 0) }));
        ui().tabWidget->setCurrentWidget(ui().animation);
        applet().show();
        QVERIFY(QTest::qWaitForWindowExposed(&applet()));
        const QList<QLabel *> labels = ui().gbDevices->findChildren<QLabel *>();
        QCOMPARE(labels.size(), 2);
        const int first = labels.at(0)->geometry().top();
        const int second = labels.at(1)->geometry().top();
        QVERIFY2(first < 50, qPrintable(QString::number(first)));
        QVERIFY2(second > first && second - first < 2 * labels.at(0)->sizeHint().height() + 20,
                 qPrintable(QStringLiteral("%1 then %2").arg(first).arg(second)));
        applet().hide();
    }

    // A finished edit of a row's address stores it as the file's address of
    // that device. (A file with fewer addresses than devices is refused when
    // it is loaded.)
    void addressEdit_data()
    {
        QTest::addColumn<QByteArray>("addresses");
        QTest::addColumn<QStringList>("stored");

        // The last address keeps the file's line end until it is edited.
        QTest::newRow("two addresses") << QByteArray("3,7")
                                       << QStringList { QStringLiteral("3"), QStringLiteral("17") };
    }
    void addressEdit()
    {
        QFETCH(QByteArray, addresses);
        QFETCH(QStringList, stored);

        loadText(stepFile("Addresses", "100", "2", addresses, { twoDeviceStep(1) }));
        QSpinBox *second = ui().gbDevices->findChildren<QSpinBox *>().at(1);
        second->setValue(17);
        emit second->editingFinished();
        QCOMPARE(applet().csvReader->addresses, stored);
    }

    void findParentLayout_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("layout");

        QTest::newRow("directly in the given layout") << "direct" << QString();
        QTest::newRow("in a child layout") << "inRow" << "row";
        QTest::newRow("two levels down") << "inColumn" << "column";
        QTest::newRow("in no layout") << "loose" << QString();
    }
    void findParentLayout()
    {
        QFETCH(QString, widget);
        QFETCH(QString, layout);

        QWidget top;
        auto *main = new QVBoxLayout(&top);
        auto *row = new QHBoxLayout;
        row->setObjectName(QStringLiteral("row"));
        auto *column = new QVBoxLayout;
        column->setObjectName(QStringLiteral("column"));
        main->addWidget(new QLabel(QStringLiteral("direct")));
        main->addLayout(row);
        row->addWidget(new QLabel(QStringLiteral("inRow")));
        row->addLayout(column);
        column->addWidget(new QLabel(QStringLiteral("inColumn")));
        auto *loose = new QLabel(QStringLiteral("loose"), &top);

        QWidget *target = loose;
        for (QLabel *label : top.findChildren<QLabel *>()) {
            if (label->text() == widget)
                target = label;
        }
        const QLayout *found = L507::findParentLayout(target, main);
        QCOMPARE(found ? found->objectName() : QString(), layout);
        QCOMPARE(L507::findParentLayout(target, nullptr), nullptr);
    }

    // The dialog of a step of two devices: SW1 to SW24 over their spin boxes
    // in two rows, the step's values clamped to 0 to 200, missing or
    // unreadable cells 0; Save and Cancel; no title, no parent. Saving
    // replaces the step with its number and 24 values; the dialog is gone
    // afterwards.
    void editStepTwoDevices()
    {
        loadText(stepFile("Two", "100", "2", "3,7", { twoDeviceStep(1), twoDeviceStep(2), twoDeviceStep(3) }));
        // A step edited in memory may hold values out of range and miss cells.
        applet().csvReader->setRow({ QStringLiteral("3"), QStringLiteral("250"), QStringLiteral("-5"),
                                     QStringLiteral(" 7 ") },
                                   2);
        prompts.asked.clear();
        QPointer<QDialog> shown;
        QStringList labels;
        QList<int> values;
        QStringList buttons;
        int rows = 0;
        prompts.dialogAnswers.push_back([&](QDialog &dialog) {
            shown = &dialog;
            labels = labelTexts(dialog);
            values = spinValues(dialog);
            for (const QAbstractButton *button : dialog.findChild<QDialogButtonBox *>()->buttons())
                buttons.append(button->text());
            rows = dialog.layout()->count();
            dialog.findChild<QSpinBox *>(QStringLiteral("SW24"))->setValue(99);
            return true;
        });
        doubleClickStep(QStringLiteral("Step 3"));

        QCOMPARE(prompts.summary(), QStringList { QStringLiteral("dialog: ") });
        QVERIFY(!prompts.asked.first().parented);
        QStringList expectedLabels;
        for (int k = 1; k <= 24; ++k)
            expectedLabels.append(QStringLiteral("SW%1").arg(k));
        QCOMPARE(labels, expectedLabels);
        QList<int> expectedValues(24, 0);
        expectedValues[0] = 200;
        expectedValues[2] = 7;
        QCOMPARE(values, expectedValues);
        buttons.sort();
        QCOMPARE(buttons, (QStringList { QStringLiteral("Cancel"), QStringLiteral("Save") }));
        QCOMPARE(rows, 3);  // two rows of switches and the buttons
        QVERIFY(shown.isNull());

        QStringList saved = QStringList { QStringLiteral("3"), QStringLiteral("200"), QStringLiteral("0"),
                                          QStringLiteral("7") }
                            + numbers(21);
        saved.last() = QStringLiteral("99");
        QCOMPARE(applet().csvReader->rows.at(2), saved);
        QCOMPARE(applet().csvReader->rows.size(), 3);
        QCOMPARE(stepItems(), (QStringList { QStringLiteral("Step 1"), QStringLiteral("Step 2"),
                                             QStringLiteral("Step 3") }));

        // A cell that is no number is never shown as 0: the step is not edited.
        applet().csvReader->setRow({ QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("abc") }, 2);
        prompts.asked.clear();
        doubleClickStep(QStringLiteral("Step 3"));
        QCOMPARE(prompts.kinds(), QStringList { QStringLiteral("warning") });
        QVERIFY2(prompts.asked.first().text.contains(QLatin1String("\"abc\"")), qPrintable(prompts.asked.first().text));
        QCOMPARE(applet().csvReader->rows.at(2),
                 (QStringList { QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("abc") }));
    }

    // "Load CSV" takes only a file that can go into the board's flash as it
    // stands: any other shows the box naming the file and why, and the
    // current step file stays.
    void loadRefusesWhatCannotBeFlashed_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("why");

        QTest::newRow("fewer addresses than devices")
            << stepFile("Bad", "100", "3", "5", { step(1, 0) }) << "3 devices but 1 addresses";
        QTest::newRow("address 40") << stepFile("Bad", "100", "1", "40", { step(1, 0) })
                                    << "address \"40\" of device 1 is not 0 to 31";
        QTest::newRow("step too short for two devices")
            << stepFile("Bad", "100", "2", "3,7", { step(1, 0) }) << "step 1 has 13 fields (25 needed)";
        QTest::newRow("switch value 250") << stepFile("Bad", "100", "1", "3", { "1,250,0,0,0,0,0,0,0,0,0,0,0" })
                                          << "step 1, switch 1: \"250\" is not 0 to 200";
        QTest::newRow("switch value not a number") << stepFile("Bad", "100", "1", "3", { "1,0,0,x,0,0,0,0,0,0,0,0,0" })
                                                   << "step 1, switch 3: \"x\" is not 0 to 200";
        QTest::newRow("delay not a number") << stepFile("Bad", "fast", "1", "3", { step(1, 0) })
                                            << "DELAY \"fast\" is not a whole number";
        QByteArrayList many;
        for (int i = 1; i <= 256; ++i)
            many.append(step(i, 0));
        QTest::newRow("256 steps") << stepFile("Bad", "100", "1", "3", many) << "more than 255 steps";
    }
    void loadRefusesWhatCannotBeFlashed()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, why);
        loadText(stepFile("Good", "100", "1", "3", { step(1, 0) }));
        CSVReader *good = applet().csvReader;
        const qsizetype readers = applet().findChildren<CSVReader *>().size();
        prompts.asked.clear();

        const QString path = fixture(QStringLiteral("bad.csv"), text);
        load(path);

        QCOMPARE(prompts.kinds(), (QStringList { QStringLiteral("open"), QStringLiteral("warning") }));
        QCOMPARE(prompts.asked.last().title, QStringLiteral("Load CSV"));
        QCOMPARE(prompts.asked.last().text, QStringLiteral("The step file %1 is not loaded: %2").arg(path, why));
        QVERIFY(prompts.asked.last().parented);
        QCOMPARE(applet().csvReader, good);
        QCOMPARE(ui().lbDescription->text(), QStringLiteral("Description: Good"));
        QCOMPARE(applet().findChildren<CSVReader *>().size(), readers);
    }

    // Cancel keeps the step; only a step the list names by its position
    // opens the dialog (the file's steps are numbered 1, 5, 0).
    void editStepChoice_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<Rows>("rows");

        // Steps read from the file keep the line end in their last cell.
        const auto fromFile = [](const char *line) { return QString::fromLatin1(line).split(QLatin1Char(',')); };
        const QStringList first = fromFile("1,0,0,0,0,0,0,0,0,0,0,0,0\n");
        const QStringList second = fromFile("5,5,5,5,5,5,5,5,5,5,5,5,5\n");
        const QStringList third = fromFile("0,9,9,9,9,9,9,9,9,9,9,9,9\n");
        const QStringList saved = QStringList { QStringLiteral("1") } + numbers(12, 4);
        QTest::newRow("position 1 saved") << "Step 1" << true << Rows { saved, second, third };
        QTest::newRow("position 1 cancelled") << "Step 1" << false << Rows { first, second, third };
        QTest::newRow("step 5 of three") << "Step 5" << true << Rows { first, second, third };
        QTest::newRow("step 0") << "Step 0" << true << Rows { first, second, third };
    }
    void editStepChoice()
    {
        QFETCH(QString, item);
        QFETCH(bool, accept);
        QFETCH(Rows, rows);

        QByteArrayList steps { "1,0,0,0,0,0,0,0,0,0,0,0,0", "5,5,5,5,5,5,5,5,5,5,5,5,5",
                               "0,9,9,9,9,9,9,9,9,9,9,9,9" };
        loadText(stepFile("Choice", "100", "1", "3", steps));
        prompts.asked.clear();
        prompts.dialogAnswers.push_back([accept](QDialog &dialog) {
            for (QSpinBox *box : dialog.findChildren<QSpinBox *>())
                box->setValue(4);
            return accept;
        });
        doubleClickStep(item);
        QCOMPARE(applet().csvReader->rows, rows);
        const bool opened = item == QLatin1String("Step 1");
        QCOMPARE(prompts.kinds(), opened ? QStringList { QStringLiteral("dialog") } : QStringList());
    }

    // A new step is numbered one above the last; cancelled, nothing; with no
    // steps, no dialog. The form keeps "Add step" off, so the slot is run
    // directly.
    void addStep()
    {
        loadText(stepFile("Add", "100", "1", "3", { step(5, 1), step(7, 1) }));
        prompts.dialogAnswers.push_back([](QDialog &dialog) {
            return dialog.findChildren<QSpinBox *>().size() == 12 && spinValues(dialog) == QList<int>(12, 0);
        });
        prompts.dialogAnswers.push_back([](QDialog &) { return false; });
        applet().on_pbAddStep_clicked();
        applet().on_pbAddStep_clicked();
        QCOMPARE(applet().csvReader->rows.size(), 3);
        QCOMPARE(applet().csvReader->rows.last(), QStringList { QStringLiteral("8") } + numbers(12));
        QCOMPARE(stepItems().last(), QStringLiteral("Step 8"));
        QCOMPARE(ui().lbSteps->text(), QStringLiteral("Steps 3"));

        loadText(stepFile("Empty", "100", "1", "3", {}));
        prompts.asked.clear();
        applet().on_pbAddStep_clicked();
        QVERIFY(prompts.asked.isEmpty());
        QVERIFY(applet().csvReader->rows.isEmpty());
    }

    // Rows are snapshots of the step file, centred; the same file may stand
    // twice; "Remove row" takes the current row only; a double-click makes
    // an entry current and shows it.
    void scriptList()
    {
        clearScriptList();
        const QString first = fixture(QStringLiteral("first.csv"), stepFile("First", "80", "1", "3", { step(1, 0) }));
        const QString second =
            fixture(QStringLiteral("second.csv"), stepFile("Second", "120", "1", "9", { step(1, 0), step(2, 0) }));
        load(first);
        CSVReader *firstReader = applet().csvReader;
        ui().pbAddToList->click();
        ui().pbAddToList->click();
        load(second);
        CSVReader *secondReader = applet().csvReader;
        ui().pbAddToList->click();
        QCOMPARE(applet().scriptSteps, (QList<CSVReader *> { firstReader, firstReader, secondReader }));
        QCOMPARE(tableColumn(0), (QStringList { QStringLiteral("First"), QStringLiteral("First"),
                                                QStringLiteral("Second") }));
        QCOMPARE(tableColumn(1), (QStringList { QStringLiteral("80"), QStringLiteral("80"), QStringLiteral("120") }));
        QCOMPARE(tableColumn(2), (QStringList { QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2") }));
        QCOMPARE(tableColumn(3), (QStringList { QStringLiteral("first.csv"), QStringLiteral("first.csv"),
                                                QStringLiteral("second.csv") }));
        QCOMPARE(ui().tableWidget->item(2, 3)->textAlignment() & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter));

        ui().tableWidget->setCurrentCell(-1, -1);
        ui().pbRemoveFromList->click();
        QCOMPARE(applet().scriptSteps.size(), 3);
        ui().tableWidget->setCurrentCell(1, 0);
        ui().pbRemoveFromList->click();
        QCOMPARE(applet().scriptSteps, (QList<CSVReader *> { firstReader, secondReader }));
        QCOMPARE(tableColumn(0), (QStringList { QStringLiteral("First"), QStringLiteral("Second") }));

        emit ui().tableWidget->cellDoubleClicked(0, 2);
        QCOMPARE(applet().csvReader, firstReader);
        QCOMPARE(ui().lbDescription->text(), QStringLiteral("Description: First"));
        QCOMPARE(ui().sbDelay->value(), 80);
        QCOMPARE(deviceAddresses(), QList<int> { 3 });
        QCOMPARE(stepItems(), QStringList { QStringLiteral("Step 1") });
        emit ui().tableWidget->cellDoubleClicked(2, 0);
        QCOMPARE(applet().csvReader, firstReader);
    }

    // The board counts a script's animations in one byte.
    void scriptListHoldsAtMost255()
    {
        clearScriptList();
        load(fixture(QStringLiteral("many.csv"), stepFile("Many", "80", "1", "3", { step(1, 0) })));
        for (int i = 0; i < 256; ++i)
            ui().pbAddToList->click();
        QCOMPARE(applet().scriptSteps.size(), 255);
        QCOMPARE(ui().tableWidget->rowCount(), 255);
        QCOMPARE(logLines.size(), 1);
        QVERIFY2(logLines.first().contains(QLatin1String("full")), qPrintable(logLines.first()));

        // A script of 256 names loads the first 255.
        const QString script = fixture(QStringLiteral("many.script"), QByteArray("many.csv\n").repeated(256));
        logLines.clear();
        prompts.fileAnswers.push_back(script);
        ui().pbLoadScript->click();
        QCOMPARE(applet().scriptSteps.size(), 255);
        QCOMPARE(ui().tableWidget->rowCount(), 255);
        QCOMPARE(logLines.size(), 1);
        clearScriptList();
    }

    // Saving writes one "fileN=name" line per row into the chosen folder,
    // under the trimmed name; loading it back restores the same files in the
    // same order and leaves the current step file and its box alone.
    void scriptRoundTrip()
    {
        clearScriptList();
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString a = write(folder.filePath(QStringLiteral("a.csv")),
                                stepFile("Alpha", "70", "1", "3", { step(1, 0), step(2, 0) }));
        const QString b =
            write(folder.filePath(QStringLiteral("b.csv")), stepFile("Beta", "90", "1", "3", { step(1, 0) }));
        for (const QString &path : { a, b, a }) {
            load(path);
            ui().pbAddToList->click();
        }
        ui().leScriptName->setText(QStringLiteral(" demo "));
        prompts.asked.clear();
        prompts.directoryAnswers.push_back(folder.path());
        ui().pbSaveScript->click();
        QCOMPARE(prompts.summary(), QStringList { QStringLiteral("directory: Open Directory") });
        QFile saved(folder.filePath(QStringLiteral("demo.script")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("file0=a.csv\nfile1=b.csv\nfile2=a.csv\n"));

        CSVReader *current = applet().csvReader;
        const QStringList steps = stepItems();
        clearScriptList();
        prompts.asked.clear();
        prompts.fileAnswers.push_back(saved.fileName());
        ui().pbLoadScript->click();
        QCOMPARE(prompts.summary(), QStringList { QStringLiteral("open: Script file") });
        QCOMPARE(tableColumn(0), (QStringList { QStringLiteral("Alpha"), QStringLiteral("Beta"),
                                                QStringLiteral("Alpha") }));
        QCOMPARE(tableColumn(1), (QStringList { QStringLiteral("70"), QStringLiteral("90"), QStringLiteral("70") }));
        QCOMPARE(tableColumn(2), (QStringList { QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2") }));
        QCOMPARE(tableColumn(3), (QStringList { QStringLiteral("a.csv"), QStringLiteral("b.csv"),
                                                QStringLiteral("a.csv") }));
        QCOMPARE(applet().scriptSteps.size(), 3);
        QCOMPARE(applet().scriptSteps.at(1)->rows.size(), 1);
        QCOMPARE(QFileInfo(applet().scriptSteps.at(2)->fileName).canonicalFilePath(), QFileInfo(a).canonicalFilePath());
        QCOMPARE(applet().csvReader, current);
        QCOMPARE(stepItems(), steps);
        QVERIFY(logLines.isEmpty());
    }

    // Names that would leave the folder are refused with a box; an empty
    // name and a cancelled folder dialog write nothing and show nothing; a
    // folder that cannot take the file shows the error.
    void scriptSaveRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");  // "" cancels, "missing" names a folder that is not there
        QTest::addColumn<QStringList>("asked");

        const QStringList refused { QStringLiteral("information") };
        const QStringList folderOnly { QStringLiteral("directory") };
        const QStringList folderAndBox { QStringLiteral("directory"), QStringLiteral("information") };
        QTest::newRow("slash") << "a/b" << "ok" << refused;
        QTest::newRow("backslash") << "a\\b" << "ok" << refused;
        QTest::newRow("dot dot") << ".." << "ok" << refused;
        QTest::newRow("dot dot inside") << "x..y" << "ok" << refused;
        QTest::newRow("empty") << "" << "ok" << QStringList();
        QTest::newRow("blanks") << "   " << "ok" << QStringList();
        QTest::newRow("cancelled folder") << "h35safe" << "" << folderOnly;
        QTest::newRow("missing folder") << "h35safe" << "missing" << folderAndBox;
    }
    void scriptSaveRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(QStringList, asked);

        QTemporaryDir target;
        QVERIFY(target.isValid());
        if (folder == QLatin1String("ok"))
            prompts.directoryAnswers.push_back(target.path());
        else if (folder == QLatin1String("missing"))
            prompts.directoryAnswers.push_back(target.filePath(QStringLiteral("missing")));
        ui().leScriptName->setText(name);
        ui().pbSaveScript->click();

        QCOMPARE(askedKinds(), asked);
        for (const ScriptedPrompts::Prompt &prompt : std::as_const(prompts.asked)) {
            if (prompt.kind == QLatin1String("information")) {
                QCOMPARE(prompt.title, QStringLiteral("error"));
                QVERIFY(!prompt.text.isEmpty());
            }
        }
        QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QVERIFY(!QFile::exists(QStringLiteral("/h35safe.script")));
        QVERIFY(!QFile::exists(QStringLiteral("h35safe.script")));
    }

    // A step file whose name would not read back from the script ("=" or a
    // line end in it) is refused before anything is asked or written.
    void scriptSaveRefusesUnreadableNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("equals sign") << "run=fast.csv";
        QTest::newRow("line end") << "run\nfast.csv";
    }
    void scriptSaveRefusesUnreadableNames()
    {
        QFETCH(QString, name);
        clearScriptList();
        load(fixture(name, stepFile("Odd", "80", "1", "3", { step(1, 0) })));
        ui().pbAddToList->click();
        QCOMPARE(tableColumn(3), QStringList { name });
        QTemporaryDir target;
        QVERIFY(target.isValid());
        prompts.asked.clear();
        prompts.directoryAnswers.push_back(target.path());
        ui().leScriptName->setText(QStringLiteral("demo"));
        ui().pbSaveScript->click();

        QCOMPARE(askedKinds(), QStringList { QStringLiteral("information") });
        QCOMPARE(prompts.asked.first().title, QStringLiteral("error"));
        QVERIFY2(prompts.asked.first().text.contains(name), qPrintable(prompts.asked.first().text));
        QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        prompts.directoryAnswers.clear();
        clearScriptList();
    }

    // A script's entries are read as "Load CSV" reads a file: the delay is
    // held to the box's range, and an entry that cannot be flashed shows the
    // box and ends the loading there.
    void scriptEntriesAreCheckedLikeLoadCsv()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        write(folder.filePath(QStringLiteral("slow.csv")), stepFile("Slow", "20", "13", "1,2,3,4,5,6,7,8,9,10,11,12,13", {}));
        write(folder.filePath(QStringLiteral("bad.csv")), stepFile("Bad", "100", "2", "3,7", { step(1, 0) }));
        write(folder.filePath(QStringLiteral("b.csv")), stepFile("B", "60", "1", "3", { step(1, 0) }));
        const QString script =
            write(folder.filePath(QStringLiteral("s.script")), "file0=slow.csv\nfile1=bad.csv\nfile2=b.csv\n");
        clearScriptList();
        prompts.asked.clear();
        prompts.fileAnswers.push_back(script);
        ui().pbLoadScript->click();

        QCOMPARE(tableColumn(3), QStringList { QStringLiteral("slow.csv") });
        QCOMPARE(tableColumn(1), QStringList { QStringLiteral("50") });
        QCOMPARE(int(applet().scriptSteps.first()->devices), 12);
        QCOMPARE(askedKinds(), (QStringList { QStringLiteral("open"), QStringLiteral("warning") }));
        QVERIFY(prompts.asked.last().text.contains(QLatin1String("bad.csv")));
        clearScriptList();
    }

    // Each name is a bare file name in the script's folder; others are
    // skipped with a log line, the rest load in order. A script that names
    // nothing changes nothing.
    void scriptLoad_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("loaded");
        QTest::addColumn<int>("skipped");

        const QString a = QStringLiteral("a.csv");
        const QString b = QStringLiteral("b.csv");
        const QStringList kept { QStringLiteral("kept.csv") };
        QTest::newRow("keys ignored, order kept")
            << QByteArray("file1=b.csv\nfile0=a.csv\n") << QStringList { b, a } << 0;
        QTest::newRow("bare name without =") << QByteArray("a.csv") << QStringList { a } << 0;
        QTest::newRow("text after the last =") << QByteArray("x=y=b.csv\n") << QStringList { b } << 0;
        QTest::newRow("CR LF") << QByteArray("file0=a.csv\r\nfile1=b.csv\r\n") << QStringList { a, b } << 0;
        QTest::newRow("parent folder") << QByteArray("file0=../x.csv\nfile1=a.csv\n") << QStringList { a } << 1;
        QTest::newRow("absolute path") << QByteArray("file0=@/x.csv\nfile1=b.csv\n") << QStringList { b } << 1;
        QTest::newRow("missing name") << QByteArray("file0=none.csv\nfile1=a.csv\n") << QStringList { a } << 1;
        QTest::newRow("link out of the folder") << QByteArray("file0=out.csv\n") << QStringList() << 1;
        QTest::newRow("dot names and an empty name") << QByteArray("file0=.\nfile1=..\nfile2=\n") << QStringList() << 3;
        QTest::newRow("a folder") << QByteArray("file0=sub\n") << QStringList() << 1;
        QTest::newRow("empty file") << QByteArray() << kept << 0;
        QTest::newRow("blank lines only") << QByteArray("\n\r\n") << kept << 0;
    }
    void scriptLoad()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, loaded);
        QFETCH(int, skipped);

        // The script's folder lies inside `outer`, which holds x.csv.
        QTemporaryDir outer;
        QVERIFY(outer.isValid());
        QDir(outer.path()).mkpath(QStringLiteral("scripts/sub"));
        const QString folder = outer.filePath(QStringLiteral("scripts"));
        const QString x = write(outer.filePath(QStringLiteral("x.csv")), stepFile("X", "60", "1", "3", { step(1, 0) }));
        write(folder + QStringLiteral("/a.csv"), stepFile("A", "60", "1", "3", { step(1, 0) }));
        write(folder + QStringLiteral("/b.csv"), stepFile("B", "60", "1", "3", { step(1, 0) }));
        QVERIFY(QFile::link(x, folder + QStringLiteral("/out.csv")));
        const QString script = write(folder + QStringLiteral("/s.script"), text.replace('@', outer.path().toUtf8()));

        clearScriptList();
        load(fixture(QStringLiteral("kept.csv"), stepFile("Kept", "60", "1", "3", { step(1, 0) })));
        ui().pbAddToList->click();
        CSVReader *current = applet().csvReader;
        prompts.asked.clear();
        prompts.fileAnswers.push_back(script);
        ui().pbLoadScript->click();

        QCOMPARE(tableColumn(3), loaded);
        QCOMPARE(applet().scriptSteps.size(), loaded.size());
        QCOMPARE(applet().csvReader, current);
        QCOMPARE(askedKinds(), QStringList { QStringLiteral("open") });
        QCOMPARE(logLines.size(), skipped);
        for (const QString &line : std::as_const(logLines))
            QVERIFY2(line.contains(QLatin1String("skipped")), qPrintable(line));
    }

    // A script that cannot be opened shows the error and changes nothing; a
    // cancelled dialog does nothing.
    void scriptNotOpened()
    {
        clearScriptList();
        load(fixture(QStringLiteral("kept.csv"), stepFile("Kept", "60", "1", "3", { step(1, 0) })));
        ui().pbAddToList->click();
        prompts.asked.clear();
        prompts.fileAnswers.push_back(files.filePath(QStringLiteral("missing.script")));
        ui().pbLoadScript->click();
        QCOMPARE(askedKinds(), (QStringList { QStringLiteral("open"), QStringLiteral("information") }));
        QCOMPARE(prompts.asked.last().title, QStringLiteral("error"));
        QVERIFY(!prompts.asked.last().text.isEmpty());
        QCOMPARE(applet().scriptSteps.size(), 1);

        prompts.asked.clear();
        ui().pbLoadScript->click();
        QCOMPARE(askedKinds(), QStringList { QStringLiteral("open") });
        QCOMPARE(applet().scriptSteps.size(), 1);
    }
};

QTEST_MAIN(TstL507Steps)
#include "tst_l507_steps.moc"
