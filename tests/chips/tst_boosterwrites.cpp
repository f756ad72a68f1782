// A booster control's write that the chip refuses, on the three applets with
// the booster's controls: the KXL40561, its SEPIC board's applet and the
// KXL40589. Each applet runs on the real board link over a simulated board
// (the board's EEPROM image and its chip) and is resumed first, as the
// board page does, so it knows what the chip holds. After the refused
// write the model and the window show the chip's value again, the box says
// that the write failed, putting back sends nothing, and a copy save, a
// state save and a group write afterwards hold what the chip holds.
#include "chips/l561/SpiL561.h"
#include "chips/l561/SpiL561sepic.h"
#include "chips/l589/SpiL589.h"
#include "controls/MySwitch.h"
#include "tests/chips/ChipBench.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimMapChip.h"
#include "tests/support/Watchdog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDial>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QTest>

#include <functional>
#include <memory>

namespace {

constexpr int EepromChannel = 4;

// An applet of the three, on the board of its family.
struct Family
{
    QString board;
    QString name;
    std::function<Map32Applet *()> make;
    SimMapChip::Family chip;
};

const Family &family(const QString &board)
{
    static const QList<Family> families = {
        { QStringLiteral("KXL40561"), QStringLiteral("SpiBoost561_0"), [] { return new SpiL561; },
          SimMapChip::kxl40561() },
        { QStringLiteral("KXL40561 SEPIC"), QStringLiteral("SpiBoost561_SEPIC_0"),
          [] { return new SpiL561sepic; }, SimMapChip::kxl40561() },
        { QStringLiteral("KXL40589"), QStringLiteral("SpiBuckBoost589_0"), [] { return new SpiL589; },
          SimMapChip::kxl40574() },
    };
    for (const Family &f : families) {
        if (f.board == board)
            return f;
    }
    qFatal("no family %s", qPrintable(board));
}

// How the user works a control.
enum class Act { Click, Pick, Step, DialRelease, DialReturn };

// The booster's controls as the window shows them, and the buck channel 2
// enable where the form has it.
const char *const shownControls[] = { "cbBST1EN", "cbBST2EN", "cb_BSTSRC_1", "switch_BSTSRC", "frameBSTSRC",
                                      "cmBSTSOFTSTART", "cmBSTSRCFREQ", "dialVBOOST", "cbBUCK2EN" };

} // namespace

Q_DECLARE_METATYPE(Act)

class TestBoosterWrites : public QObject
{
    Q_OBJECT

    using Bench = ChipBench<Map32Applet, SimMapChip>;
    std::unique_ptr<Bench> bench;
    Map32Applet *applet = nullptr;

    template<typename T = QWidget>
    T *widget(const QString &name) const
    {
        return applet->findChild<T *>(name);
    }

    // What the window shows of the controls: each one's state and whether
    // it is enabled.
    QStringList shown() const
    {
        QStringList face;
        for (const char *name : shownControls) {
            const QWidget *w = widget(QLatin1String(name));
            if (!w)
                continue;
            QString state;
            if (const auto *box = qobject_cast<const QAbstractButton *>(w))
                state = box->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
            else if (const auto *combo = qobject_cast<const QComboBox *>(w))
                state = QString::number(combo->currentIndex());
            else if (const auto *dial = qobject_cast<const QDial *>(w))
                state = QString::number(dial->value());
            else if (const auto *sw = qobject_cast<const CustomControls::MySwitch *>(w))
                state = QString::number(sw->currentState());
            face << QStringLiteral("%1 %2%3").arg(QLatin1String(name), state,
                                                   w->isEnabled() ? QString() : QStringLiteral(" disabled"));
        }
        return face;
    }

    // The applet's text state without the frame registers, which show the
    // last exchange.
    QByteArrayList storedState() const
    {
        QByteArrayList lines;
        for (const QByteArray &line : applet->saveState().split('\n')) {
            if (!line.startsWith("SPI_IN_") && !line.startsWith("SPI_OUT_") && !line.startsWith("SPI_CRC_"))
                lines << line;
        }
        return lines;
    }

    bool runCommand(const QString &command, const QString &argument = {})
    {
        QVariant value(argument);
        return applet->run(command, value).toBool();
    }

    // The board EEPROM after the copy is saved.
    QByteArray savedCopy()
    {
        if (!runCommand(QStringLiteral("WriteEE")))
            return QByteArray("refused");
        return bench->eeprom->memory(0, 1024);
    }

    // The user's action on the control, with its new value.
    void act(Act how, const QString &name)
    {
        QWidget *control = widget(name);
        QVERIFY2(control, qPrintable(name));
        control->setFocus();
        QVERIFY(QTest::qWaitFor([control] { return control->hasFocus(); }, 1000));
        switch (how) {
        case Act::Click:
            qobject_cast<QAbstractButton *>(control)->click();
            break;
        case Act::Pick: {
            auto *combo = qobject_cast<QComboBox *>(control);
            combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
            break;
        }
        case Act::Step: {
            auto *sw = qobject_cast<CustomControls::MySwitch *>(control);
            sw->setCurrentState((sw->currentState() + 1) % 3);
            break;
        }
        case Act::DialRelease:
        case Act::DialReturn: {
            auto *dial = qobject_cast<QDial *>(control);
            dial->setValue(dial->value() == 60 ? 61 : 60);
            if (how == Act::DialRelease)
                emit dial->sliderReleased();
            else
                QTest::keyClick(dial, Qt::Key_Return);
            break;
        }
        }
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    }

    void cleanup()
    {
        bench.reset();
        applet = nullptr;
    }

    void refusedWriteLeavesTheChipsValue_data()
    {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("control");
        QTest::addColumn<Act>("how");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("address");
        QTest::addColumn<QStringList>("boxes");

        const QStringList box = { QStringLiteral("SPI write failed!") };
        for (const QString board : { "KXL40561", "KXL40561 SEPIC", "KXL40589" }) {
            const auto row = [&board](const char *what) -> QTestData & {
                return QTest::newRow(qPrintable(board + QStringLiteral(": ") + QLatin1String(what)));
            };
            row("phase enable") << board << "cbBST2EN" << Act::Click << "BST2_EN" << 18 << box;
            row("soft start") << board << "cmBSTSOFTSTART" << Act::Pick << "BST_SOFTSTART" << 18 << box;
            row("clock on") << board << "cb_BSTSRC_1" << Act::Click << "BST_SRC" << 17 << box;
            row("clock switch") << board << "switch_BSTSRC" << Act::Step << "BST_SRC" << 17 << box;
            row("clock frequency") << board << "cmBSTSRCFREQ" << Act::Pick << "BST_SRC_FREQ" << 17 << box;
            row("set-point Return") << board << "dialVBOOST" << Act::DialReturn << "BST_VSETPOINT" << 18 << box;
            if (board != QLatin1String("KXL40589"))
                row("set-point release") << board << "dialVBOOST" << Act::DialRelease << "BST_VSETPOINT" << 18 << box;
        }
        // The buck page's handlers put back the same way; they show no box.
        QTest::newRow("KXL40589: buck enable")
            << "KXL40589" << "cbBUCK2EN" << Act::Click << "BUCK2_EN" << 13 << QStringList();
    }

    void refusedWriteLeavesTheChipsValue()
    {
        QFETCH(QString, board);
        QFETCH(QString, control);
        QFETCH(Act, how);
        QFETCH(QString, field);
        QFETCH(int, address);
        QFETCH(QStringList, boxes);

        const Family &chosen = family(board);
        const SimBoardFamily *row = SimBoardFamilies::find(board);
        QVERIFY(row);
        auto chip = std::make_shared<SimMapChip>(chosen.chip);
        bench = std::make_unique<Bench>(Bench::Options { row->chipChannel(EepromChannel), EepromChannel, true },
                                        chip);
        row->fill(*bench->eeprom);
        QVERIFY(bench->start(chosen.name, [&chosen](ChipLink *) { return chosen.make(); }));
        applet = bench->applet;
        AppletLogRecorder log(applet);
        applet->resume();
        applet->ensureWindow();
        applet->show();
        applet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(applet));
        // The resume switched the booster's clock on.
        QCOMPARE(applet->field(QStringLiteral("BST_SRC")), 1u);

        const uint held = applet->field(field);
        const quint32 word = chip->reg(address);
        QCOMPARE(applet->mapValue(address), word);
        const QStringList face = shown();
        const QByteArrayList state = storedState();
        const QByteArray copy = savedCopy();

        chip->setRefuseWrites(true);
        chip->clearRequests();
        QStringList shownBoxes;
        {
            const Ticker answer([&shownBoxes] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    shownBoxes << box->text();
                    box->done(QMessageBox::Ok);
                }
            });
            const Watchdog watchdog(std::chrono::seconds(20), "the refused write");
            act(how, control);
        }
        // One frame went out, the refused write; putting back sent nothing.
        QCOMPARE(chip->requestsText(), QStringLiteral("W %1").arg(address));
        QCOMPARE(shownBoxes, boxes);
        QCOMPARE(log.count(QStringLiteral("SPI write failed!"), -1), 1);
        QCOMPARE(log.count(QStringLiteral("SPI read failed!"), -1), 0);
        // The model and the window as the chip is.
        QCOMPARE(applet->field(field), held);
        QCOMPARE(applet->mapValue(address), word);
        QCOMPARE(shown(), face);
        QCOMPARE(storedState(), state);

        // What is saved and written afterwards is the chip's value.
        chip->setRefuseWrites(false);
        QCOMPARE(savedCopy(), copy);
        QVERIFY(runCommand(QStringLiteral("Write"), QString::number(address)));
        QCOMPARE(chip->reg(address), word);
    }
};

QTEST_MAIN(TestBoosterWrites)
#include "tst_boosterwrites.moc"
