// A control's write that fails, on the three applets with the booster's
// controls: the KXL40561, its SEPIC board's applet and the KXL40589 (with its
// buck page). Each applet runs on the real board link over a simulated board
// (the board's EEPROM image and its chip) and is resumed first, as the board
// page does, so it knows what the chip holds. One table runs every control
// write the user can start on these windows through five faults:
// - the chip's reply refuses the write: the model and the window show the
//   chip's value again, and nothing more is sent;
// - the chip takes the write but its reply is lost: the address is read
//   back, shows the word sent, and the write counts as taken (no box);
// - the chip refuses the write, but its reply loses SPIERR and fails its
//   check: the read back shows the chip's old word, so the write failed;
// - the chip refuses a write of an address whose word the applet no longer
//   knows (the raw frame wrote it): read back, as above;
// - the reply and the read back are both lost: the model stays as it was
//   before the user's edit, and the box says the chip's value is not known;
// - the reply is lost and the read back's reply fails its check: as above,
//   since its word may not be the chip's (a plain Read keeps such a word).
// An enable's write is also made with a bit of an unused field of its
// address set in the model, which the chip does not keep: a read back that
// differs only there is a write taken, one that differs in the field written
// is not.
// Every failure's box carries the window's title and names the field and
// the register;
// a copy save, a state save and a group write afterwards hold the model,
// and reading the address from the chip changes nothing the window shows.
#include "chips/l561/SpiL561.h"
#include "chips/l561/SpiL561sepic.h"
#include "chips/l568/SpiL568.h"
#include "chips/l574/SpiL574.h"
#include "chips/l589/SpiL589.h"
#include "controls/MySwitch.h"
#include "model/Register.h"
#include "model/RegisterBit.h"
#include "tests/chips/ChipBench.h"
#include "tests/chips/MapFieldAddress.h"
#include "tests/support/BoxDriving.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimMapChip.h"
#include "tests/support/Watchdog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QDial>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QSpinBox>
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
        { QStringLiteral("KXL40574"), QStringLiteral("SpiBuck574_0"), [] { return new SpiL574; },
          SimMapChip::kxl40574() },
        { QStringLiteral("KXL40568"), QStringLiteral("SpiBuck568_0"), [] { return new SpiL568; },
          SimMapChip::kxl40574() },
    };
    for (const Family &f : families) {
        if (f.board == board)
            return f;
    }
    qFatal("no family %s", qPrintable(board));
}

// How the user works a control.
enum class Act { Click, Pick, Step, Spin, DialRelease, DialReturn };

// What goes wrong with the write.
enum class Fault { Refused, ReplyLost, GarbledRefusal, UnknownRefused, ReadFails, ReadBackUnchecked, RepliesUnchecked,
                   ReplyUnchecked };

const char *const mapBoards[] = { "KXL40561", "KXL40561 SEPIC", "KXL40589", "KXL40574", "KXL40568" };

QString hexWord(quint32 word)
{
    return QStringLiteral("0x") + QString::number(word, 16);
}

// The booster's controls as the window shows them, and the buck channel 2
// enable where the form has it.
const char *const shownControls[] = { "cbBST1EN",     "cbBST2EN",      "cb_BSTSRC_1",   "switch_BSTSRC",
                                      "frameBSTSRC",  "cmBSTSOFTSTART", "cmBSTSRCFREQ", "dialVBOOST",
                                      "cbBUCK2EN",    "cmBCK1FREQ",    "sbBCK1RANGE",   "sbBCK1DIMDUTY",
                                      "switch_BCK1MD", "cb_BCK1MD_1",  "frameLEDCTRL1", "dialBCK1AVG" };

// The map address that holds a field (its bits' attribute "ADD").
} // namespace

Q_DECLARE_METATYPE(Act)
Q_DECLARE_METATYPE(Fault)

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
            else if (const auto *spin = qobject_cast<const QSpinBox *>(w))
                state = QString::number(spin->value());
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

    // The family's applet on a bench of its own, its board's image in the
    // EEPROM; the chip it talks to (none when it did not start).
    std::shared_ptr<SimMapChip> startOn(const QString &board)
    {
        const Family &chosen = family(board);
        const SimBoardFamily *row = SimBoardFamilies::find(chosen.board);
        if (!row)
            return nullptr;
        auto chip = std::make_shared<SimMapChip>(chosen.chip);
        bench = std::make_unique<Bench>(Bench::Options { row->chipChannel(EepromChannel), EepromChannel, true },
                                        chip);
        row->fill(*bench->eeprom);
        if (!bench->start(chosen.name, [&chosen](ChipLink *) { return chosen.make(); }))
            return nullptr;
        applet = bench->applet;
        return chip;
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

    // The first field of the address that is neither unused ("NA...") nor
    // the chip's report; empty for none.
    QString namedFieldAt(int address) const
    {
        Register &map = applet->mapRegister();
        const QStringList reports = applet->figureFields().deviceFilledFields(map.name());
        for (int i = 0; i < map.size(); ++i) {
            const RegisterBit *bit = map.bitAt(i);
            if (bit->attribute(QStringLiteral("ADD")).toInt() == address && !bit->fieldName().startsWith(QLatin1String("NA"))
                && !reports.contains(bit->fieldName()))
                return bit->fieldName();
        }
        return {};
    }

    // The first field of the address whose name marks it unused ("NA...").
    QString unusedFieldAt(int address) const
    {
        Register &map = applet->mapRegister();
        for (int i = 0; i < map.size(); ++i) {
            const RegisterBit *bit = map.bitAt(i);
            if (bit->attribute(QStringLiteral("ADD")).toInt() == address && bit->fieldName().startsWith(QLatin1String("NA")))
                return bit->fieldName();
        }
        return {};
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
            const int index = (combo->currentIndex() + 1) % combo->count();
            combo->setCurrentIndex(index);
            emit combo->activated(index);
            break;
        }
        case Act::Step:
            QTest::keyClick(control, Qt::Key_Space);
            break;
        case Act::Spin: {
            auto *spin = qobject_cast<QSpinBox *>(control);
            QTest::keyClick(spin, spin->value() == spin->maximum() ? Qt::Key_Down : Qt::Key_Up);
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

    void failedWriteLeavesTheChipsValue_data()
    {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("control");
        QTest::addColumn<Act>("how");
        QTest::addColumn<QString>("field");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("unkept");   // a bit the chip does not keep is set in the model

        struct Handler
        {
            const char *what;
            const char *control;
            Act how;
            const char *field;
        };
        const QList<Handler> booster = {
            { "phase enable", "cbBST2EN", Act::Click, "BST2_EN" },
            { "soft start", "cmBSTSOFTSTART", Act::Pick, "BST_SOFTSTART" },
            { "clock on", "cb_BSTSRC_1", Act::Click, "BST_SRC" },
            { "clock switch", "switch_BSTSRC", Act::Step, "BST_SRC" },
            { "clock frequency", "cmBSTSRCFREQ", Act::Pick, "BST_SRC_FREQ" },
            { "set-point Return", "dialVBOOST", Act::DialReturn, "BST_VSETPOINT" },
        };
        const Handler release = { "set-point release", "dialVBOOST", Act::DialRelease, "BST_VSETPOINT" };
        const QList<Handler> buck = {
            { "buck enable", "cbBUCK2EN", Act::Click, "BUCK2_EN" },
            { "buck frequency", "cmBCK1FREQ", Act::Pick, "BUCK1_FREQ" },
            { "buck range", "sbBCK1RANGE", Act::Spin, "BUCK1_IRNG" },
            { "dimming duty", "sbBCK1DIMDUTY", Act::Spin, "BUCK1_DIM_DUTY" },
            { "mode switch", "switch_BCK1MD", Act::Step, "LEDCTRL1_MD" },
            { "voltage mode", "cb_BCK1MD_1", Act::Click, "LEDCTRL1_MD" },
            { "current Return", "dialBCK1AVG", Act::DialReturn, "BUCK1_IAVG" },
        };
        const QList<QPair<const char *, Fault>> faults = { { "refused", Fault::Refused },
                                                           { "reply lost", Fault::ReplyLost },
                                                           { "refused, reply fails its check",
                                                             Fault::GarbledRefusal },
                                                           { "unknown word, refused", Fault::UnknownRefused },
                                                           { "read back fails", Fault::ReadFails },
                                                           { "read-back reply fails its check",
                                                             Fault::ReadBackUnchecked },
                                                           { "write and read-back replies fail their check",
                                                             Fault::RepliesUnchecked } };
        for (const QString board : { "KXL40561", "KXL40561 SEPIC", "KXL40589" }) {
            QList<Handler> handlers = booster;
            if (board == QLatin1String("KXL40589"))
                handlers << buck;
            else
                handlers << release;
            for (const auto &[faultName, fault] : faults) {
                for (const Handler &handler : std::as_const(handlers)) {
                    QTest::addRow("%s: %s, %s", qPrintable(board), handler.what, faultName)
                        << board << handler.control << handler.how << handler.field << fault << false;
                }
            }
            QList<Handler> enables = { booster.first() };
            if (board == QLatin1String("KXL40589"))
                enables << buck.first();
            for (const Fault fault : { Fault::ReplyLost, Fault::GarbledRefusal }) {
                for (const Handler &handler : std::as_const(enables)) {
                    QTest::addRow("%s: %s, %s, a bit not kept", qPrintable(board), handler.what,
                                  fault == Fault::ReplyLost ? "reply lost" : "refused, reply fails its check")
                        << board << handler.control << handler.how << handler.field << fault << true;
                }
            }
        }
    }

    void failedWriteLeavesTheChipsValue()
    {
        QFETCH(QString, board);
        QFETCH(QString, control);
        QFETCH(Act, how);
        QFETCH(QString, field);
        QFETCH(Fault, fault);
        QFETCH(bool, unkept);

        const std::shared_ptr<SimMapChip> chip = startOn(board);
        QVERIFY(chip);
        AppletLogRecorder log(applet);
        applet->resume();
        applet->ensureWindow();
        applet->show();
        applet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(applet));
        // The resume switched the booster's clock on.
        QCOMPARE(applet->field(QStringLiteral("BST_SRC")), 1u);

        const int address = mapAddressOf(*applet, field);
        QVERIFY(address > 0);
        const quint32 word = chip->reg(address);
        QCOMPARE(applet->mapValue(address), word);
        const QStringList face = shown();
        const QByteArrayList state = storedState();
        const QByteArray copy = savedCopy();

        if (unkept) {
            // The lowest bit of the address's first unused field, set in the
            // model only: the chip holds it as 0 and keeps it so.
            const QString unused = unusedFieldAt(address);
            QVERIFY2(!unused.isEmpty(), qPrintable(QStringLiteral("no unused field at %1").arg(address)));
            applet->setField(unused, 1);
            const quint32 bit = applet->mapValue(address) ^ word;
            QVERIFY(bit != 0);
            chip->setUnkeptBits(bit);
        }
        if (fault == Fault::UnknownRefused) {
            // The raw frame writes the chip's own word: the chip is as it
            // was, and what it holds is known from the raw frame's reply.
            Register &in = applet->requestRegister();
            in.setValue(QStringLiteral("[CMD]"), 1);
            in.setValue(QStringLiteral("[WRITE_ADDR]"), uint(address));
            in.setValue(QStringLiteral("[WRITE_DATA]"), word);
            const QString raw = board == QLatin1String("KXL40589") ? QStringLiteral("Send_SPI_Transfere")
                                                                   : QStringLiteral("Send_SPI_Transfer");
            QVERIFY(runCommand(raw));
            QCOMPARE(chip->reg(address), word);
        }
        chip->setRefuseWrites(fault == Fault::Refused || fault == Fault::UnknownRefused
                              || fault == Fault::GarbledRefusal);
        chip->setGarbledWriteReplies(fault == Fault::GarbledRefusal);
        // The chip cannot be asked: the read back is lost, or its reply
        // does not check.
        // A write whose reply does not check went, but what the chip did
        // with it is not known: it is read back as well.
        const bool notKnown = fault == Fault::ReadFails || fault == Fault::ReadBackUnchecked
                              || fault == Fault::RepliesUnchecked;
        chip->setLostReplies(fault == Fault::ReplyLost || fault == Fault::ReadFails || fault == Fault::ReadBackUnchecked,
                             fault == Fault::ReadFails);
        chip->setCorruptEcrc(fault == Fault::ReadBackUnchecked || fault == Fault::RepliesUnchecked);
        chip->clearRequests();
        QStringList shownBoxes;
        QStringList titles;
        {
            const Ticker answer([&shownBoxes, &titles] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    shownBoxes << box->text();
                    titles << box->windowTitle();
                    box->done(QMessageBox::Ok);
                }
            });
            const Watchdog watchdog(std::chrono::seconds(20), "the failed write");
            act(how, control);
        }
        chip->setRefuseWrites(false);
        chip->setGarbledWriteReplies(false);
        chip->setLostReplies(false, false);
        chip->setCorruptEcrc(false);
        chip->setUnkeptBits(0);

        // The model holds what the chip holds; when the chip could not be
        // asked, the word sent, told as not known.
        if (fault == Fault::ReplyLost || fault == Fault::ReadBackUnchecked || fault == Fault::RepliesUnchecked)
            QVERIFY2(chip->reg(address) != word, "the chip took the write");
        QVERIFY(!chip->requests().isEmpty() && chip->requests().first().write);
        const quint32 sentWord = chip->requests().first().data;
        if (fault == Fault::ReplyLost) {
            QCOMPARE(applet->mapValue(address), chip->reg(address));
        } else if (notKnown) {
            QCOMPARE(applet->mapValue(address), sentWord);
            QVERIFY(!applet->chipRecord().held(address));
        } else {
            QCOMPARE(applet->mapValue(address), word);
        }
        // The write, and the read back where the outcome was not known.
        const QString written = QStringLiteral("W %1").arg(address);
        // A raw frame's write the chip took is known too: the refusal then
        // puts that word back without a read.
        const bool wordKnown = fault == Fault::Refused || fault == Fault::UnknownRefused;
        QCOMPARE(chip->requestsText(), wordKnown ? written : written + QStringLiteral(", R %1").arg(address));
        QString text = QStringLiteral("SPI write failed! (%1, register 0x%2)")
                           .arg(field, QString::number(address, 16).toUpper().rightJustified(2, u'0'));
        if (notKnown)
            text += QStringLiteral("; the chip's value is not known: read it");
        // A refusal names the word sent and the chip's.
        if (fault == Fault::Refused || fault == Fault::UnknownRefused)
            text += QStringLiteral("; the chip refused %1 and holds %2").arg(hexWord(sentWord), hexWord(word));
        // A write the read back shows taken is no failure.
        const bool failed = fault != Fault::ReplyLost;
        QCOMPARE(shownBoxes, failed ? QStringList { text } : QStringList());
        QCOMPARE(titles, failed ? QStringList { applet->windowTitle() } : QStringList());
        QVERIFY(!applet->windowTitle().isEmpty());
        QCOMPARE(log.count(text, -1), failed ? 1 : 0);
        QCOMPARE(log.count(QStringLiteral("SPI read failed!"), -1), 0);
        // A refusal whose reply did not check is found by the read-back: the
        // chip kept another word than the one sent, which one row names.
        const QString notTaken = QStringLiteral("%1: register 0x%2: not taken: ")
                                     .arg(applet->objectName(), QString::number(address, 16).toUpper().rightJustified(2, u'0'));
        const auto notTakenRows = std::count_if(log.lines.cbegin(), log.lines.cend(), [&notTaken, word](const auto &line) {
            return line.first == -1 && line.second.startsWith(notTaken)
                && line.second.endsWith(QStringLiteral(" sent, the chip holds 0x") + QString::number(word, 16));
        });
        QCOMPARE(notTakenRows, fault == Fault::GarbledRefusal ? 1 : 0);
        if (fault != Fault::ReplyLost && !notKnown) {
            // The window, the state and the copy as before the edit.
            QCOMPARE(shown(), face);
            QCOMPARE(storedState(), state);
            QCOMPARE(savedCopy(), copy);
        }

        // What the window shows, what is saved and what a group write sends
        // afterwards is the model's; reading the chip changes none of it
        // unless the chip's value was not known.
        const QStringList faceAfter = shown();
        const QByteArrayList stateAfter = storedState();
        const QByteArray copyAfter = savedCopy();
        const quint32 modelWord = applet->mapValue(address);
        if (fault == Fault::ReadBackUnchecked) {
            // A plain Read keeps the word of a reply that does not check,
            // and says so.
            chip->setCorruptEcrc(true);
            QVERIFY(runCommand(QStringLiteral("Read"), QString::number(address)));
            chip->setCorruptEcrc(false);
            QCOMPARE(log.count(QStringLiteral("CRC failed, Read data invalid!"), -1), 2);
            QCOMPARE(applet->mapValue(address), chip->reg(address));
            QVERIFY(runCommand(QStringLiteral("Write"), QString::number(address)));
            QCOMPARE(chip->reg(address), applet->mapValue(address));
            return;
        }
        if (!notKnown) {
            QVERIFY(runCommand(QStringLiteral("Read"), QString::number(address)));
            QCOMPARE(shown(), faceAfter);
            QCOMPARE(storedState(), stateAfter);
            QCOMPARE(savedCopy(), copyAfter);
        }
        QVERIFY(runCommand(QStringLiteral("Write"), QString::number(address)));
        QCOMPARE(chip->reg(address), modelWord);
    }

    // A plain Write of map addresses whose reply is lost is read back: the
    // chip's word stands in the model. Where the chip holds the word sent
    // the Write went and the list goes on; where the read fails too the
    // Write fails and says the chip's value is not known.
    void plainWriteWithLostReplyIsReadBack_data()
    {
        QTest::addColumn<bool>("readsLost");
        QTest::newRow("read-back answers") << false;
        QTest::newRow("read-back lost") << true;
    }

    void plainWriteWithLostReplyIsReadBack()
    {
        QFETCH(bool, readsLost);
        const std::shared_ptr<SimMapChip> chip = startOn(QStringLiteral("KXL40589"));
        QVERIFY(chip);
        AppletLogRecorder log(applet);
        applet->resume();
        // Two set-up words, changed in the model.
        const QString fields[] = { QStringLiteral("BST_SOFTSTART"), QStringLiteral("BUCK1_FREQ") };
        QList<quint32> addresses;
        for (const QString &name : fields) {
            const int address = mapAddressOf(*applet, name);
            QVERIFY(address >= 0);
            addresses << quint32(address);
            applet->setField(name, applet->field(name) ^ 1);
        }
        QVERIFY(addresses.at(0) != addresses.at(1));
        const quint32 first = addresses.at(0);
        const quint32 wanted = applet->mapValue(first);
        const quint32 secondWanted = applet->mapValue(addresses.at(1));
        QVERIFY(chip->reg(first) != wanted);
        chip->setLostReplies(true, readsLost);
        chip->clearRequests();
        const bool ok = runCommand(QStringLiteral("Write"), QStringLiteral("%1;%2").arg(first).arg(addresses.at(1)));
        chip->setLostReplies(false, false);

        // The first write reached the chip; its reply was lost, so it was
        // read back.
        QCOMPARE(chip->reg(first), wanted);
        const QString text = QStringLiteral("SPI write failed! (register 0x%1); the chip's value is not known: read it")
                                 .arg(QString::number(first, 16).toUpper().rightJustified(2, u'0'));
        const QString firstPair = QStringLiteral("W %1, R %1").arg(first);
        const QString wentRow = QStringLiteral("%1: register 0x%2: the reply was lost; the chip holds the word sent, %3")
                                    .arg(applet->objectName(),
                                         QString::number(first, 16).toUpper().rightJustified(2, u'0'), hexWord(wanted));
        if (readsLost) {
            QVERIFY(!ok);
            QCOMPARE(chip->requestsText(), firstPair);
            QVERIFY(!applet->chipRecord().held(first));
            QCOMPARE(log.count(text, -1), 1);
            // The word sent stays, not known; the address after it went
            // nowhere, and a row names it.
            QCOMPARE(applet->mapValue(first), wanted);
            QCOMPARE(log.count(wentRow, 0), 0);
            QCOMPARE(log.count(QStringLiteral("SPIMemoryWrite: the list stopped at address %1; address %2 not sent")
                                   .arg(first)
                                   .arg(addresses.at(1)),
                               -1),
                     1);
        } else {
            QCOMPARE(log.count(wentRow, 0), 1);
            QVERIFY(ok);
            QCOMPARE(chip->requestsText(), firstPair + QStringLiteral(", W %1, R %1").arg(addresses.at(1)));
            QCOMPARE(applet->mapValue(first), wanted);
            QCOMPARE(applet->chipRecord().held(first), std::optional<quint32>(wanted));
            QCOMPARE(chip->reg(addresses.at(1)), secondWanted);
            QCOMPARE(log.count(text, -1), 0);
        }
    }

    // A plain Write of two map addresses on every map family, the first
    // meeting a fault: a refusal puts the chip's confirmed word back and its
    // row names both words; a reply lost or not checking is read back once,
    // and the chip holding the word sent means the Write went (true, a row
    // says so, the list goes on); a read-back that fails keeps the word sent
    // as not known; another word is not taken. A stopped list names the
    // address it never sent.
    void plainWriteOutcomes_data()
    {
        QTest::addColumn<QString>("board");
        QTest::addColumn<Fault>("fault");
        const QList<QPair<const char *, Fault>> faults = { { "refused", Fault::Refused },
                                                           { "reply lost", Fault::ReplyLost },
                                                           { "reply does not check", Fault::ReplyUnchecked },
                                                           { "read-back fails", Fault::ReadFails },
                                                           { "not taken", Fault::GarbledRefusal } };
        for (const char *board : mapBoards)
            for (const auto &[name, fault] : faults)
                QTest::addRow("%s, %s", board, name) << QString::fromLatin1(board) << fault;
    }

    void plainWriteOutcomes()
    {
        QFETCH(QString, board);
        QFETCH(Fault, fault);
        const std::shared_ptr<SimMapChip> chip = startOn(board);
        QVERIFY(chip);
        AppletLogRecorder log(applet);
        applet->resume();
        // The first two setting addresses, each with its first named field
        // flipped in the model.
        QList<quint32> addresses;
        for (quint32 address = 0; address < 27 && addresses.size() < 2; ++address) {
            const QString name = namedFieldAt(int(address));
            if (name.isEmpty())
                continue;
            addresses << address;
        }
        QCOMPARE(addresses.size(), 2);
        const quint32 first = addresses.at(0);
        const quint32 second = addresses.at(1);
        QVERIFY(runCommand(QStringLiteral("Read"), QStringLiteral("%1;%2").arg(first).arg(second)));
        const quint32 held = chip->reg(int(first));
        const quint32 secondHeld = chip->reg(int(second));
        for (const quint32 address : addresses) {
            const QString name = namedFieldAt(int(address));
            applet->setField(name, applet->field(name) ^ 1);
        }
        const quint32 sent = applet->mapValue(first);
        const quint32 secondSent = applet->mapValue(second);
        QVERIFY(sent != held && secondSent != secondHeld);

        chip->setRefuseWrites(fault == Fault::Refused || fault == Fault::GarbledRefusal);
        chip->setGarbledWriteReplies(fault == Fault::ReplyUnchecked || fault == Fault::GarbledRefusal);
        chip->setLostReplies(fault == Fault::ReplyLost || fault == Fault::ReadFails, fault == Fault::ReadFails);
        chip->clearRequests();
        const bool ok = runCommand(QStringLiteral("Write"), QStringLiteral("%1;%2").arg(first).arg(second));
        chip->setRefuseWrites(false);
        chip->setGarbledWriteReplies(false);
        chip->setLostReplies(false, false);

        const QString reg = QString::number(first, 16).toUpper().rightJustified(2, u'0');
        const QString stopped = QStringLiteral("SPIMemoryWrite: the list stopped at address %1; address %2 not sent")
                                    .arg(first)
                                    .arg(second);
        const bool went = fault == Fault::ReplyLost || fault == Fault::ReplyUnchecked;
        QCOMPARE(ok, went);
        QCOMPARE(log.count(stopped, -1), went ? 0 : 1);
        QCOMPARE(chip->reg(int(second)), went ? secondSent : secondHeld);
        switch (fault) {
        case Fault::Refused:
            QCOMPARE(chip->requestsText(), QStringLiteral("W %1").arg(first));
            QCOMPARE(chip->reg(int(first)), held);
            QCOMPARE(applet->mapValue(first), held);
            QCOMPARE(log.count(QStringLiteral("SPI write failed! (register 0x%1); the chip refused %2 and holds %3")
                                   .arg(reg, hexWord(sent), hexWord(held)),
                               -1),
                     1);
            break;
        case Fault::ReplyLost:
        case Fault::ReplyUnchecked:
            QCOMPARE(chip->reg(int(first)), sent);
            QCOMPARE(applet->mapValue(first), sent);
            QCOMPARE(applet->chipRecord().held(first), std::optional<quint32>(sent));
            QCOMPARE(log.count(QStringLiteral("%1: register 0x%2: the reply %3; the chip holds the word sent, %4")
                                   .arg(applet->objectName(), reg,
                                        fault == Fault::ReplyLost ? QStringLiteral("was lost")
                                                                  : QStringLiteral("did not check"),
                                        hexWord(sent)),
                               0),
                     1);
            break;
        case Fault::ReadFails:
            QCOMPARE(chip->reg(int(first)), sent);
            QCOMPARE(applet->mapValue(first), sent);
            QVERIFY(!applet->chipRecord().held(first));
            QCOMPARE(log.count(QStringLiteral("SPI write failed! (register 0x%1); the chip's value is not known: read it").arg(reg),
                               -1),
                     1);
            break;
        case Fault::GarbledRefusal:
            QCOMPARE(chip->reg(int(first)), held);
            QCOMPARE(applet->mapValue(first), held);
            QCOMPARE(log.count(QStringLiteral("%1: register 0x%2: not taken: %3 sent, the chip holds %4")
                                   .arg(applet->objectName(), reg, hexWord(sent), hexWord(held)),
                               -1),
                     1);
            break;
        default:
            QFAIL("no such fault here");
        }
    }

    // A resume whose set-up write the chip refuses leaves the refused
    // address at the chip's word, the refusal's row names the word sent and
    // the chip's, and the set-up's addresses after it, which keep the
    // set-up's words unsent, are named as not sent.
    void refusedSetUpLeavesTheChipsWords_data()
    {
        QTest::addColumn<QString>("board");
        for (const char *board : mapBoards)
            QTest::newRow(board) << QString::fromLatin1(board);
    }

    void refusedSetUpLeavesTheChipsWords()
    {
        QFETCH(QString, board);
        const std::shared_ptr<SimMapChip> chip = startOn(board);
        QVERIFY(chip);
        AppletLogRecorder log(applet);
        chip->setRefuseWrites(true);
        chip->clearRequests();
        applet->resume();
        chip->setRefuseWrites(false);
        QStringList texts;
        for (const auto &line : std::as_const(log.lines))
            texts << line.second;
        const QString all = texts.join(u'\n');
        QList<int> written;
        for (const SimFrameChip::Frame &frame : chip->requests())
            if (frame.write)
                written << frame.address;
        // The set-up's list stops at its first write.
        QCOMPARE(written.size(), 1);
        const quint32 refused = quint32(written.first());
        const std::optional<quint32> held = applet->chipRecord().held(refused);
        QVERIFY2(held && *held == chip->reg(int(refused)), qPrintable(all));
        QCOMPARE(applet->mapValue(refused), *held);
        const QString reg = QString::number(refused, 16).toUpper().rightJustified(2, u'0');
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(),
                             [&](const QString &text) {
                                 return text.startsWith(QStringLiteral("SPI write failed! (register 0x%1); the chip refused 0x").arg(reg))
                                     && text.endsWith(QStringLiteral(" and holds ") + hexWord(*held));
                             }),
                 qPrintable(all));
        const QString stopped = QStringLiteral("SPIMemoryWrite: the list stopped at address %1; ").arg(refused);
        QVERIFY2(texts.filter(stopped).size() <= 1, qPrintable(all));
    }

    // A Write of the internal-EEPROM control address with the program code
    // programs the cell once, on every map family, whoever set the code (a
    // pipe set here): the code goes back to idle in the model once sent, so
    // later Writes of the address program nothing; a row tells that the
    // chip's internal EEPROM was written, read from the cell. With a chip
    // that clears its code once it acted and a reply lost, the read-back
    // judges only the bits the write sets: the Write is not told as not
    // taken, and the cell read back tells the programming's outcome.
    void programCodeProgramsOnce_data()
    {
        QTest::addColumn<QString>("board");
        QTest::addColumn<bool>("replyLost");
        QTest::addColumn<bool>("typed");
        for (const char *board : mapBoards) {
            QTest::addRow("%s, reply taken", board) << QString::fromLatin1(board) << false << false;
            QTest::addRow("%s, reply lost, code cleared", board) << QString::fromLatin1(board) << true << false;
            QTest::addRow("%s, typed, reply taken", board) << QString::fromLatin1(board) << false << true;
            QTest::addRow("%s, typed, reply lost, code cleared", board) << QString::fromLatin1(board) << true << true;
        }
    }

    void programCodeProgramsOnce()
    {
        QFETCH(QString, board);
        QFETCH(bool, replyLost);
        QFETCH(bool, typed);
        const std::shared_ptr<SimMapChip> chip = startOn(board);
        QVERIFY(chip);
        AppletLogRecorder log(applet);
        applet->resume();
        QLineEdit *code = nullptr;
        if (typed) {
            applet->ensureWindow();
            code = widget<QLineEdit>(QStringLiteral("leEEPROM_CTRL"));
            if (!code)
                QSKIP("the family's window has no edit of the internal-EEPROM control code");
            applet->show();
        }
        const QString map = applet->mapRegister().name();
        const auto set = [this, &map](const char *field, uint value) {
            const Applet::AutomationScope automation(applet);
            QVariant given(value);
            return applet->setFromOutside(map + u'[' + QLatin1String(field) + u']', given);
        };
        QVERIFY(set("EEPROM_DATA_WRITE", 0x1234));
        QVERIFY(set("EEPROM_ADDRESS", 10));
        if (typed) {
            code->setFocus();
            code->clear();
            QTest::keyClicks(code, QStringLiteral("10"));
            QTest::keyClick(code, Qt::Key_Return);
        } else {
            QVERIFY(set("EEPROM_CTRL", 10));
        }
        QCOMPARE(applet->field(QStringLiteral("EEPROM_CTRL")), 10u);
        chip->setClearsOperationCode(replyLost);
        chip->setLostReplies(replyLost, false);
        {
            // The window's road: the Write as a push button's command.
            std::optional<Applet::ControlScope> click;
            if (typed)
                click.emplace(applet);
            QVERIFY(runCommand(QStringLiteral("Write"), QStringLiteral("27;28")));
        }
        chip->setLostReplies(false, false);
        if (typed)
            QCOMPARE(code->text(), QStringLiteral("0"));
        QCOMPARE(chip->programmed(), QList<int>({ 10 }));
        QCOMPARE(chip->cell(10), 0x1234u);
        QCOMPARE(applet->field(QStringLiteral("EEPROM_CTRL")), 0u);
        QCOMPARE(applet->field(QStringLiteral("EEPROM_ADDRESS")), 10u);
        const QString head = QStringLiteral("%1: EEPROM_CTRL 10 sent to register 0x1C (program internal EEPROM cell 0x0A): ")
                                 .arg(applet->objectName());
        const QString tail = QStringLiteral("; EEPROM_CTRL is back to 0 in the model, so no later Write repeats it");
        // Whatever the reply, the cell read back tells what the chip did.
        QCOMPARE(log.count(head + QStringLiteral("the chip's internal EEPROM was written") + tail, 0), 1);
        QVERIFY(std::none_of(log.lines.cbegin(), log.lines.cend(),
                             [](const auto &line) { return line.second.contains(QLatin1String("not taken")); }));
        // Later Writes of the address program nothing.
        QVERIFY(runCommand(QStringLiteral("Write"), QStringLiteral("28")));
        QVERIFY(runCommand(QStringLiteral("Write"), QStringLiteral("27;28")));
        QCOMPARE(chip->programmed(), QList<int>({ 10 }));
    }

    // The box of a write the user started elsewhere (the map's Write
    // command from a push button, the raw frame) names the register.
    void commandWriteBoxNamesTheRegister()
    {
        const std::shared_ptr<SimMapChip> chip = startOn(QStringLiteral("KXL40589"));
        QVERIFY(chip);
        applet->ensureWindow();
        applet->show();
        chip->setRefuseWrites(true);
        Register &in = applet->requestRegister();
        in.setValue(QStringLiteral("[CMD]"), 1);
        in.setValue(QStringLiteral("[WRITE_ADDR]"), 11);
        QStringList boxes;
        const Ticker answer([&boxes] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
                box->done(QMessageBox::Ok);
            }
        });
        const Watchdog watchdog(std::chrono::seconds(20), "the command boxes");
        const quint32 sent = applet->mapValue(11);
        const quint32 held = chip->reg(11);
        {
            const Applet::ControlScope click(applet);
            QVERIFY(!runCommand(QStringLiteral("Write"), QStringLiteral("11")));
            // The map's Write read the chip's word back: the request shows
            // that read, and is set again for the raw frame.
            in.setValue(QStringLiteral("[CMD]"), 1);
            in.setValue(QStringLiteral("[WRITE_ADDR]"), 11);
            QVERIFY(!runCommand(QStringLiteral("Send_SPI_Transfere")));
        }
        const QString box = applet->windowTitle() + QStringLiteral(": SPI write failed! (register 0x0B)");
        // The map's Write names the word refused and the chip's; a refusal
        // of the word the chip holds already says so.
        const QString after = sent == held
                                  ? QStringLiteral("; the chip refused the frame and already holds the word asked, %1")
                                        .arg(hexWord(held))
                                  : QStringLiteral("; the chip refused %1 and holds %2").arg(hexWord(sent), hexWord(held));
        QCOMPARE(boxes, QStringList({ box + after, box }));
    }
};

QTEST_MAIN(TestBoosterWrites)
#include "tst_boosterwrites.moc"
