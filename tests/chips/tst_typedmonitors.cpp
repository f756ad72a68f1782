// A code typed into a monitor's field, on every family with a register map:
// the KXL40561, its SEPIC board's applet, the KXL40568, the KXL40574 and the
// KXL40589. Each applet runs on the real board link over its simulated board,
// not resumed, so no monitor is known until the row gives or types one. The
// user types a text and applies it with Return:
// - a code within the field is stored, the monitor becomes known and every
//   read-out beside the field converts it; no pipe set or restored state
//   gives one, as the monitor is the chip's report;
// - text that is no number, an emptied field, a code beyond the field's
//   width and a negative code are refused: the field keeps its error style,
//   the model keeps its code and the monitor stays as it was (unknown: "-";
//   known: the read-outs keep converting the code the model holds).
#include "chips/common/Map32Applet.h"
#include "chips/l561/SpiL561.h"
#include "chips/l561/SpiL561sepic.h"
#include "chips/l568/SpiL568.h"
#include "chips/l574/SpiL574.h"
#include "chips/l589/SpiL589.h"
#include "controls/EditField.h"
#include "model/Register.h"
#include "tests/chips/ChipBench.h"
#include "tests/chips/MapFieldAddress.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimFrameChip.h"

#include <QLineEdit>
#include <QLoggingCategory>
#include <QStackedWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The board's position; its EEPROM answers there, its chip beside it.
constexpr int Position = 6;

// A map family: its board's key, its applet's name and the applet.
struct Family
{
    const char *board;
    const char *name;
    std::function<Map32Applet *()> make;
};

const Family families[] = {
    { "KXL40561", "SpiBoost561_0", [] { return new SpiL561; } },
    { "KXL40561 SEPIC", "SpiBoost561_SEPIC_0", [] { return new SpiL561sepic; } },
    { "KXL40568", "SpiBuck568_0", [] { return new SpiL568; } },
    { "KXL40574", "SpiBuck574_0", [] { return new SpiL574; } },
    { "KXL40589", "SpiBuckBoost589_0", [] { return new SpiL589; } },
};

const Family &family(const QString &board)
{
    for (const Family &f : families) {
        if (board == QLatin1String(f.board))
            return f;
    }
    qFatal("no family %s", qPrintable(board));
}

// Each read-out beside a monitor's field and what it shows.
using Readouts = QList<QPair<QString, QString>>;

// What a monitor's field shows beside it for a good code.
struct Monitor
{
    const char *board;
    const char *field;
    uint code;
    // What each read-out shows for the code.
    Readouts readouts;
};

// Two monitors of each family, chip-wide ones and those of a buck channel.
const QList<Monitor> &monitors()
{
    static const QList<Monitor> list = {
        { "KXL40561", "VBST", 293, { { "leVBST_V", "40.1 V" }, { "leVBSTV", "40.1" } } },
        { "KXL40561", "VTEMP", 273, { { "leVTEMP_degC", "25.0 deg.C" } } },
        { "KXL40561 SEPIC", "VBST", 256, { { "leVBST_V", "35.0 V" }, { "leVBSTV", "35.0" } } },
        { "KXL40561 SEPIC", "VDRV", 256, { { "leVDRV_V", "3.1 V" } } },
        { "KXL40568", "VLED1", 511, { { "leVLED1_V", "69.9 V" }, { "leBCK1VLED", "69.9 V" } } },
        { "KXL40568", "VINT", 256, { { "leVINT_V", "2.4 V" } } },
        { "KXL40574", "VIN2", 256, { { "leVIN2_V", "35.0 V" } } },
        { "KXL40574", "VLED3OFF", 256, { { "leVLED3OFF_V", "35.0 V" } } },
        { "KXL40589", "VBST", 293, { { "leVBST_V", "40.1 V" }, { "leVBSTV", "40.1" } } },
        { "KXL40589", "VLED2ON", 256, { { "leVLED2ON_V", "35.0 V" } } },
    };
    return list;
}

// What the user types: a code (the row's good one, the field's top + 6 or
// -5) or a text.
enum class Typed { Good, NoNumber, Empty, BeyondField, Negative };

} // namespace

Q_DECLARE_METATYPE(Typed)

class TestTypedMonitors : public QObject
{
    Q_OBJECT

    using Bench = ChipBench<Map32Applet, SimSpiDevice>;
    std::unique_ptr<Bench> bench;

    // The family's applet on its board, its window built, nothing read.
    Map32Applet *start(const QString &board)
    {
        const Family &chosen = family(board);
        const SimBoardFamily *row = SimBoardFamilies::find(board);
        if (!row)
            return nullptr;
        bench = std::make_unique<Bench>(Bench::Options { row->chipChannel(Position), Position }, row->makeChip());
        row->fill(*bench->eeprom);
        if (!bench->start(QLatin1String(chosen.name), [&chosen](ChipLink *) { return chosen.make(); }))
            return nullptr;
        bench->applet->ensureWindow();
        bench->applet->show();
        return bench->applet;
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    }

    void cleanup() { bench.reset(); }

    void typedCode_data()
    {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("field");
        QTest::addColumn<uint>("code");
        QTest::addColumn<Readouts>("readouts");
        QTest::addColumn<bool>("given"); // the good code given before typing
        QTest::addColumn<Typed>("typed");
        const QList<QPair<const char *, Typed>> refused = { { "no number", Typed::NoNumber },
                                                            { "emptied", Typed::Empty },
                                                            { "beyond the field", Typed::BeyondField },
                                                            { "negative", Typed::Negative } };
        for (const Monitor &m : monitors()) {
            const auto row = [&m](const char *what, bool given, Typed typed) {
                QTest::addRow("%s %s: %s%s", m.board, m.field, what, given ? ", known before" : "")
                    << QString::fromLatin1(m.board) << QString::fromLatin1(m.field) << m.code << m.readouts << given
                    << typed;
            };
            row("good code", false, Typed::Good);
            for (const auto &[what, typed] : refused)
                row(what, false, typed);
            row("no number", true, Typed::NoNumber);
            row("beyond the field", true, Typed::BeyondField);
        }
    }

    void typedCode()
    {
        QFETCH(QString, board);
        QFETCH(QString, field);
        QFETCH(uint, code);
        QFETCH(Readouts, readouts);
        QFETCH(bool, given);
        QFETCH(Typed, typed);

        Map32Applet *applet = start(board);
        QVERIFY(applet);
        QVERIFY(!applet->monitorKnown(field));
        auto *edit = applet->findChild<QLineEdit *>(QStringLiteral("le") + field);
        QVERIFY(edit);
        const QString ref = QLatin1Char('[') + field + QLatin1Char(']');
        const int width = applet->mapRegister().referenceWidth(ref);
        QVERIFY(width > 0 && width < 21);
        const QString item = applet->mapRegister().name() + ref;
        // A monitor is the chip's report: nothing from outside but the
        // user's typing gives it a code.
        QString why;
        QVERIFY(!applet->setFromOutside(item, code, &why));
        QVERIFY(why.contains(QLatin1String("what the chip reported")));
        QVERIFY(applet->restoreState(item.toLatin1() + ':' + QByteArray::number(code) + '\n'));
        QVERIFY(!applet->monitorKnown(field));
        QCOMPARE(applet->field(field), 0u);
        if (given) {
            // The applet's own code gives it, as a read of the chip does.
            applet->setField(field, code);
            applet->slot_updateAllControls();
            QVERIFY(applet->monitorKnown(field));
        }

        QString text;
        switch (typed) {
        case Typed::Good: text = QString::number(code); break;
        case Typed::NoNumber: text = QStringLiteral("abc"); break;
        case Typed::Empty: break;
        // Wrapped into the field's low bits this would be 5, a code the
        // monitor would take.
        case Typed::BeyondField: text = QString::number((1u << width) + 5); break;
        case Typed::Negative: text = QStringLiteral("-5"); break;
        }
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);

        const bool taken = typed == Typed::Good;
        QCOMPARE(applet->monitorKnown(field), taken || given);
        // Its get and its saved state follow.
        QCOMPARE(applet->withholdsItem(item), !(taken || given));
        QCOMPARE(applet->field(field), taken || given ? code : 0u);
        for (const auto &[target, shown] : std::as_const(readouts)) {
            auto *readout = applet->findChild<QLineEdit *>(target);
            QVERIFY2(readout, qPrintable(target));
            QCOMPARE(readout->text(), taken || given ? shown : QStringLiteral("-"));
        }
        // A refused text stays for the user to mend, in the error style.
        QCOMPARE(edit->styleSheet(),
                 taken ? QString() : QString::fromLatin1(CustomControls::EditField::ErrorStyle));
        QCOMPARE(edit->text(), text);
    }

    // In the window as the user works it (the field clicked into, its page
    // shown), a refused text stays refused whether Return applies it or Tab
    // leaves the field: the same text, in the error style, the model's code
    // and the monitor's read-outs as they were.
    void refusedTextOnEitherKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        for (const char *text : { "abc", "", "600" }) {
            QTest::addRow("\"%s\", Return", text) << QString::fromLatin1(text) << int(Qt::Key_Return);
            QTest::addRow("\"%s\", Tab", text) << QString::fromLatin1(text) << int(Qt::Key_Tab);
        }
    }
    void refusedTextOnEitherKey()
    {
        QFETCH(QString, text);
        QFETCH(int, key);
        Map32Applet *applet = start(QStringLiteral("KXL40589"));
        QVERIFY(applet);
        applet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(applet));
        auto *edit = applet->findChild<QLineEdit *>(QStringLiteral("leVBST"));
        QVERIFY(edit);
        for (QWidget *page = edit; page; page = page->parentWidget()) {
            if (auto *pages = qobject_cast<QStackedWidget *>(page->parentWidget()))
                pages->setCurrentWidget(page);
        }
        QVERIFY(QTest::qWaitFor([edit] { return edit->isVisible(); }, 1000));
        applet->setField(QStringLiteral("VBST"), 293);
        applet->slot_updateAllControls();
        QVERIFY(applet->monitorKnown(QStringLiteral("VBST")));

        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(edit->hasFocus());
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key(key));
        QCoreApplication::processEvents();

        QCOMPARE(edit->text(), text);
        QCOMPARE(edit->styleSheet(), QString::fromLatin1(CustomControls::EditField::ErrorStyle));
        QCOMPARE(applet->field(QStringLiteral("VBST")), 293u);
        QCOMPARE(applet->findChild<QLineEdit *>(QStringLiteral("leVBST_V"))->text(), QStringLiteral("40.1 V"));
    }

    // The code the model already holds (0, never read), typed and applied,
    // is given by the user: the monitor becomes known. The field's own text
    // applied without typing gives nothing.
    void typedHeldCode_data()
    {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("typed");
        for (const Monitor &m : monitors()) {
            for (const bool typed : { true, false }) {
                QTest::addRow("%s %s: %s", m.board, m.field, typed ? "typed" : "its own text")
                    << QString::fromLatin1(m.board) << QString::fromLatin1(m.field) << typed;
            }
        }
    }
    void typedHeldCode()
    {
        QFETCH(QString, board);
        QFETCH(QString, field);
        QFETCH(bool, typed);
        Map32Applet *applet = start(board);
        QVERIFY(applet);
        auto *edit = applet->findChild<QLineEdit *>(QStringLiteral("le") + field);
        QVERIFY(edit);
        QCOMPARE(applet->field(field), 0u);
        if (typed) {
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("0"));
        }
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(applet->monitorKnown(field), typed);
        QCOMPARE(applet->field(field), 0u);
    }

    // A plain Read keeps the word of a reply that does not check, but the
    // monitor becomes known only from a reply that checks: until then its
    // read-outs show "-".
    void readReplyUnchecked_data()
    {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("field");
        QTest::addColumn<Readouts>("readouts");
        for (const Monitor &m : monitors()) {
            QTest::addRow("%s %s", m.board, m.field)
                << QString::fromLatin1(m.board) << QString::fromLatin1(m.field) << m.readouts;
        }
    }
    void readReplyUnchecked()
    {
        QFETCH(QString, board);
        QFETCH(QString, field);
        QFETCH(Readouts, readouts);

        Map32Applet *applet = start(board);
        QVERIFY(applet);
        auto *chip = dynamic_cast<SimFrameChip *>(bench->chip.get());
        QVERIFY(chip);
        const int address = mapAddressOf(*applet, field);
        QVERIFY(address >= 0);
        const auto readoutsShowNumbers = [&] {
            for (const auto &[target, shown] : std::as_const(readouts)) {
                const QString text = applet->findChild<QLineEdit *>(target)->text();
                if (text == QLatin1String("-"))
                    return false;
            }
            return true;
        };
        chip->setCorruptEcrc(true);
        QVERIFY(applet->readMap({ quint32(address) }));
        chip->setCorruptEcrc(false);
        QCOMPARE(applet->mapValue(quint32(address)), chip->reg(address));
        QVERIFY(!applet->monitorKnown(field));
        QVERIFY(!readoutsShowNumbers());
        QVERIFY(applet->readMap({ quint32(address) }));
        QVERIFY(applet->monitorKnown(field));
        QVERIFY(readoutsShowNumbers());
    }
};

QTEST_MAIN(TestTypedMonitors)
#include "tst_typedmonitors.moc"
