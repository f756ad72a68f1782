// An Import of a register file into the KXL40531 applet against the
// simulated chip: each line is taken whole or not at all, every line not
// taken is told in one "Error LOAD" row, a register the chip alone fills is
// passed over, and a file that gives nothing sends nothing.
#include "applet/AppletHelper.h"
#include "applet/ChipApplets.h"
#include "chips/l531/SpiL531.h"
#include "model/Register.h"
#include "tests/chips/ResumedL531.h"

#include <QLoggingCategory>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString FileName = QStringLiteral("cfg.101.SpiBuck531_0");
const QString RowHead = QStringLiteral("Error LOAD: Import of cfg.101.SpiBuck531_0, line ");

} // namespace

class TstImportLines : public QObject
{
    Q_OBJECT

    ResumedL531 resumed;
    QTemporaryDir dir;

    SpiL531 *applet() const { return resumed.applet; }

    // Every register's bits, by name.
    QMap<QString, QByteArray> model() const
    {
        QMap<QString, QByteArray> words;
        for (const QString &name : applet()->parameterNames()) {
            const ParameterEntry *entry = applet()->parameter(name);
            if (entry->kind == ParameterEntry::RegisterItem)
                words.insert(name, entry->reg->toBinary(true));
        }
        return words;
    }

    bool import(const QByteArray &content)
    {
        QSaveFile file(dir.filePath(FileName));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
            return false;
        AppletHelper panel(applet(), QStringLiteral("HELP"));
        return panel.importFile(file.fileName());
    }

    QStringList rows(int level) const
    {
        QStringList told;
        for (const auto &[rowLevel, text] : std::as_const(resumed.log->lines)) {
            if (rowLevel == level)
                told << text;
        }
        return told;
    }

private slots:
    void initTestCase()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        QVERIFY(dir.isValid());
    }

    void init()
    {
        const QString failure = resumed.start(QStringLiteral("LumatrixImportLines"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // A chip window of the board page, whose Import tells its account.
        ChipApplets::setKey(applet(), QStringLiteral("KXL40531"), 0);
        // A word in REG03 that a partial take would change.
        QVERIFY(applet()->set(QStringLiteral("REG03L531[]"), 0x3FFu));
        resumed.clearTraffic();
    }

    void cleanup() { resumed.stop(); }

    // A file whose every line is damaged changes no register, sends nothing
    // to the board, and tells each line once with its item and reason.
    void damagedLineIsTakenNowhere_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("told");

        const QString keeps = QStringLiteral("; skipped, the register keeps 0x3ff");
        QTest::newRow("not binary") << QByteArray("REG03L531::10x1111111\n")
                                    << QStringList { RowHead + "REG03L531: \"10x1111111\" holds digits other than 0 and 1" + keeps };
        QTest::newRow("more bits than the register")
            << QByteArray("REG03L531::00000000001\n")
            << QStringList { RowHead + "REG03L531: 11 bits where the register has 10" + keeps };
        QTest::newRow("fewer bits than the register")
            << QByteArray("REG03L531::10\n") << QStringList { RowHead + "REG03L531: 2 bits where the register has 10" + keeps };
        QTest::newRow("no bits") << QByteArray("REG03L531::\n")
                                 << QStringList { RowHead + "REG03L531: \"\" holds no bits" + keeps };
        QTest::newRow("unknown name") << QByteArray("NOSUCHL531::1\n")
                                      << QStringList { RowHead + "NOSUCHL531: no register of that name; skipped" };
        QTest::newRow("a variable's name") << QByteArray("BUCKEN1L531::1\n")
                                           << QStringList { RowHead + "BUCKEN1L531: no register of that name; skipped" };
        QTest::newRow("not a line of the file") << QByteArray("garbage\n")
                                                << QStringList { RowHead + "garbage: no \"NAME::bits\" line; skipped" };
        QTest::newRow("two separators") << QByteArray("REG03L531::1::0\n")
                                        << QStringList { RowHead + "REG03L531::1::0: no \"NAME::bits\" line; skipped" };
        QTest::newRow("truncated file")
            << QByteArray("REG03L531::10\nREG01L5")
            << QStringList { RowHead + "REG03L531: 2 bits where the register has 10" + keeps,
                             RowHead + "REG01L5: no \"NAME::bits\" line; skipped" };
    }
    void damagedLineIsTakenNowhere()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, told);
        const QMap<QString, QByteArray> before = model();
        QVERIFY(import(content));
        QCOMPARE(model(), before);
        QCOMPARE(rows(-1), told);
        // The file is this chip's where a line names one of its registers.
        const QString ends = content.startsWith("REG03L531::") && !content.contains("::1::")
                                 ? QStringLiteral("no line of it taken; nothing sent")
                                 : QStringLiteral("no register of this chip in it; nothing sent");
        QCOMPARE(rows(0), QStringList{QStringLiteral("Import of %1: ").arg(FileName) + ends});
        QCOMPARE(resumed.bench->link.sim->receivedLines(), QList<QByteArray>());
        QCOMPARE(resumed.chip->words(), QList<quint16>());
    }

    // Names and bits are read without the blanks around them, as a
    // workspace's are.
    void blanksAroundNameAndBits()
    {
        QVERIFY(import(" REG04L531 ::\t1000000000 \r\n\tREG03L531::0000000000\n"));
        QCOMPARE(rows(-1), QStringList());
        QCOMPARE(applet()->register_(QStringLiteral("REG04L531"))->toUInt(true), 1u);
        QCOMPARE(applet()->register_(QStringLiteral("REG03L531"))->toUInt(true), 0u);
    }

    // A file that cannot be read changes nothing and says so.
    void unreadableFileIsTold()
    {
        const QMap<QString, QByteArray> before = model();
        AppletHelper panel(applet(), QStringLiteral("HELP"));
        QVERIFY(!panel.importFile(dir.filePath(QStringLiteral("gone.101.SpiBuck531_0"))));
        QCOMPARE(rows(-1).size(), 1);
        QVERIFY2(rows(-1).constFirst().startsWith(QLatin1String("Error LOAD: Import of gone.101.SpiBuck531_0: the file "
                                                                "cannot be read (")),
                 qPrintable(rows(-1).constFirst()));
        QVERIFY(rows(-1).constFirst().endsWith(QLatin1String("); nothing loaded")));
        QCOMPARE(model(), before);
    }

    // A word sent is told as sent, also where the chip held it already;
    // the row tells which.
    void wordTheChipHeldIsToldAsSent_data()
    {
        QTest::addColumn<quint16>("chipWord");
        QTest::addColumn<QString>("told");
        QTest::newRow("held already") << quint16(1) << QStringLiteral(" written to the chip, which held it already");
        QTest::newRow("changed") << quint16(0) << QStringLiteral(" written to the chip");
    }
    void wordTheChipHeldIsToldAsSent()
    {
        QFETCH(quint16, chipWord);
        QFETCH(QString, told);
        resumed.chip->setRegister(0x04, chipWord);
        QVariant none;
        QVERIFY(applet()->run(QStringLiteral("ReadREG04L531"), none).toBool());
        resumed.clearTraffic();
        QVERIFY(import("REG04L531::1000000000\n"));
        QCOMPARE(resumed.chip->registerValue(0x04), quint16(1));
        QCOMPARE(rows(0).value(0), QStringLiteral("Import of %1: REG04L531").arg(FileName) + told);
    }

    // An Import whose register goes out twice (each enable's sync sends
    // REG04): the chip keeps its word against the first, and the second
    // sends the file's word again, not the chip's put back by the first;
    // each write has its own not-taken row, the model ends at the chip's
    // word, and no "fail to write" row repeats what those rows tell. A
    // write whose read-back fails too keeps that row beside its own.
    void registerSentTwiceSendsItsLine_data()
    {
        QTest::addColumn<bool>("readBackLost");
        QTest::newRow("damaged writes") << false;
        QTest::newRow("replies and read-backs lost") << true;
    }
    void registerSentTwiceSendsItsLine()
    {
        QFETCH(bool, readBackLost);
        resumed.chip->setRegister(0x04, 0);
        QVariant none;
        QVERIFY(applet()->run(QStringLiteral("ReadREG04L531"), none).toBool());
        SimL531Chip *chip = resumed.chip.get();
        if (readBackLost) {
            chip->loseRepliesWhere([chip](const QByteArray &frame) {
                return chip->writtenAddress(frame) == std::optional<quint32>(4)
                       || (frame.size() == 2 && !(quint8(frame.at(0)) & 0x80) && (quint8(frame.at(0)) >> 2) == 4);
            });
        } else {
            chip->damageWrites(4);
        }
        resumed.clearTraffic();
        QVERIFY(import("REG04L531::0100000000\n"));
        chip->loseRepliesWhere(nullptr);
        chip->corruptWhere(nullptr);

        QList<quint16> enables;
        for (const quint16 word : chip->words())
            if ((word & 0x8000) && ((word >> 11) & 0xF) == 4)
                enables.append(word & 0x3FF);
        // Both the file's 0x2 (a damaged word reaches the chip with its
        // lowest bit flipped).
        const quint16 fileWord = readBackLost ? 0x2 : 0x2 ^ 0x1;
        QCOMPARE(enables, QList<quint16>({ fileWord, fileWord }));
        const QStringList errors = rows(-1);
        const QString failed = QStringLiteral("SpiBuck531_0 Parameter BUCKEN%1L531 fail to write");
        if (readBackLost) {
            // The chip took the word, and nothing tells it: its value is
            // not known, and the model keeps the file's word.
            QCOMPARE(chip->registerValue(0x04), quint16(2));
            QCOMPARE(applet()->register_(QStringLiteral("REG04L531"))->toUInt(true), 2u);
            QCOMPARE(errors.count(QStringLiteral("SpiL531: REG04L531: the chip's value is not known: read it")), 2);
            QVERIFY2(errors.contains(failed.arg(1)) && errors.contains(failed.arg(2)), qPrintable(errors.join(u'\n')));
            return;
        }
        QCOMPARE(chip->registerValue(0x04), quint16(0));
        QCOMPARE(applet()->register_(QStringLiteral("REG04L531"))->toUInt(true), 0u);
        QCOMPARE(errors.count(QStringLiteral("SpiL531: REG04L531: not taken: 0x2 sent, the chip holds 0x0")), 2);
        QVERIFY2(errors.filter(QStringLiteral("fail to write")).isEmpty(), qPrintable(errors.join(u'\n')));
        const QStringList head = rows(0).filter(QStringLiteral("Import of "));
        QVERIFY2(head.size() == 1 && head.constFirst().contains(QLatin1String("REG04L531 0x2 not taken by the chip, which holds 0x0")),
                 qPrintable(rows(0).join(u'\n')));
    }

    // Into a suspended window: taken, nothing sent, the record kept, one
    // row says so.
    void suspendedWindowSendsNothing()
    {
        QVariant none;
        QVERIFY(applet()->run(QStringLiteral("ReadREG04L531"), none).toBool());
        const std::optional<quint32> held = applet()->chipRecord().held(4);
        QVERIFY(held);
        applet()->suspend();
        resumed.clearTraffic();
        QVERIFY(import("REG04L531::0100000000\nREG01L531::1111111111\n"));
        QCOMPARE(applet()->register_(QStringLiteral("REG04L531"))->toUInt(true), 2u);
        QCOMPARE(resumed.bench->link.sim->receivedLines(), QList<QByteArray>());
        QCOMPARE(applet()->chipRecord().held(4), held);
        QCOMPARE(rows(-1), QStringList());
        QCOMPARE(rows(0), QStringList{QStringLiteral("Import of %1: taken while suspended: nothing went to the chip; at "
                                                     "Connect the resume tells what it keeps")
                                          .arg(FileName)});
    }

    // The file of the fault report: the good line is taken and written, the
    // three others each get their row, and REG03 keeps its word in the model
    // and in the chip rather than taking the file's 0, 1 and 3 bits.
    void goodLineAmongDamagedOnes()
    {
        resumed.chip->setRegister(0x03, 0x3FF);
        QVERIFY(import("REG04L531::1000000000\nNOSUCHL531::1\ngarbage\nREG03L531::10x1\n"));
        QCOMPARE(applet()->register_(QStringLiteral("REG04L531"))->toUInt(true), 1u);
        QCOMPARE(applet()->register_(QStringLiteral("REG03L531"))->toUInt(true), 0x3FFu);
        QCOMPARE(resumed.chip->registerValue(0x03), quint16(0x3FF));
        QCOMPARE(rows(-1).size(), 3);
        QVERIFY(rows(-1).at(0).startsWith(RowHead + "NOSUCHL531: "));
        QVERIFY(rows(-1).at(1).startsWith(RowHead + "garbage: "));
        QVERIFY(rows(-1).at(2).startsWith(RowHead + "REG03L531: "));
        QVERIFY(!rows(0).join(u'\n').contains(QLatin1String("REG03L531")));
    }

    // A file's operation code is never taken (it would program the OTP), and
    // the row says so; a status register's line is passed over, told once
    // for all such lines.
    void idledAndPassedOverLinesAreTold()
    {
        const QMap<QString, QByteArray> before = model();
        // OTP_OPERATION 2 (zap) in bits 1..0, OTP_ADDR 1 in bits 3..2.
        QVERIFY(import("REG09L531::0110000000\nREG13L531::111111\nREG14L531::11111111\nDATAL531::1111111111111111\n"));
        QCOMPARE(applet()->register_(QStringLiteral("REG09L531"))->toUInt(true), 0x4u);
        // The reply register holds what the Import's own writes brought back.
        for (const char *status : { "REG13L531", "REG14L531" })
            QCOMPARE(model().value(QLatin1String(status)), before.value(QLatin1String(status)));
        QCOMPARE(rows(-1), QStringList());
        const QStringList told = rows(0);
        QVERIFY(told.contains(QStringLiteral("REG09L531 taken with the operation idle")));
        QVERIFY(told.contains(QStringLiteral("3 registers passed over: the chip's own reports")));
    }
};

QTEST_MAIN(TstImportLines)
#include "tst_importlines.moc"
