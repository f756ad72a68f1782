// The simulated daughter boards of every family in the board table, as the
// running program meets them: the board page binds each family's applet to
// the channels of its board, the applet connects and finds a valid parameter
// block, and through the pipe it copies its control registers into the
// board EEPROM and back. The whole program on the simulated board, a real
// QLocalSocket client on the pipe.
#include <QtTest>

#include <QLineEdit>
#include <QMutex>

#include "app/MainApp.h"
#include "applet/Applet.h"
#include "applet/ChipApplets.h"
#include "tests/support/ProgramBench.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/Watchdog.h"

using namespace std::chrono_literals;

namespace {

// The complaints about a board's parameter block or register copy, from
// whichever thread logs them. The board page's scan of the empty positions
// (an erased EEPROM has no descriptor) is no complaint.
QMutex complaintsMutex;
QStringList complaints;

void keepComplaints(QtMsgType, const QMessageLogContext &, const QString &text)
{
    const bool complaint = (text.contains(QLatin1String("not valid")) && !text.contains(QLatin1String("length are not valid")))
        || text.contains(QLatin1String("no room"));
    if (complaint) {
        QMutexLocker lock(&complaintsMutex);
        complaints.append(text);
    }
}

QStringList takeComplaints()
{
    QMutexLocker lock(&complaintsMutex);
    return std::exchange(complaints, {});
}

// The instance of the family's applet that the board page bound to the
// board at the position (variants that share a counter, as the KXL40516's
// packages do, need not get instance 0).
QString appletName(const QString &key, int position)
{
    for (const ChipApplets::Variant &variant : ChipApplets::variants()) {
        if (key != QLatin1String(variant.key))
            continue;
        for (int i = 0; i < variant.instances; ++i) {
            const QString name = ChipApplets::objectName(variant, i);
            const Applet *applet = MainApp::findApplet(name, MainApp::ByName);
            if (applet && ChipApplets::channel(applet, "leEEPROMChannel") == uint(position))
                return name;
        }
    }
    return {};
}

// Rows the program cannot take beside the others: the board page counts the
// KXL40516's three packages together and has two instances for them, which
// the KXL40516 and KXL40516TSSOP boards take.
bool placed(const SimBoardFamily &family)
{
    return family.key != QLatin1String("KXL40516CSTSSOP");
}

} // namespace

class TestSimBoards : public QObject
{
    Q_OBJECT

    ProgramBench bench;
    QHash<QString, int> positions; // family key -> board position

    // Every row of the board table with what the family's applet calls its
    // parts: the line edit that shows the board's first coil, and the
    // commands that write and read the control-register copy.
    static void addFamilies()
    {
        struct Names
        {
            QString coilEdit, writeCopy, readCopy;
        };
        const QHash<QString, Names> names = {
            { QStringLiteral("KXL40552"), { QStringLiteral("leL1"), QStringLiteral("Write2EEPROM"), QStringLiteral("Read4EEPROM") } },
            { QStringLiteral("KXL40574"), { QStringLiteral("leBCKL1"), QStringLiteral("WriteEE"), QStringLiteral("ReadEE") } },
            // The boost applets show no coil yet.
            { QStringLiteral("KXL40517"), { QString(), QStringLiteral("Write2EEPROM"), QStringLiteral("Read4EEPROM") } },
            { QStringLiteral("KXL40516"), { QString(), QStringLiteral("Write2EEPROM"), QStringLiteral("Read4EEPROM") } },
            { QStringLiteral("KXL40516TSSOP"), { QString(), QStringLiteral("Write2EEPROM"), QStringLiteral("Read4EEPROM") } },
        };
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("coilEdit");
        QTest::addColumn<QByteArray>("writeCopy");
        QTest::addColumn<QByteArray>("readCopy");
        for (const SimBoardFamily &family : SimBoardFamilies::all()) {
            if (!placed(family))
                continue;
            QVERIFY2(names.contains(family.key), qPrintable(family.key + QStringLiteral(" needs its names here")));
            const Names &n = names[family.key];
            QTest::newRow(qPrintable(family.key)) << family.key << n.coilEdit << n.writeCopy.toLatin1() << n.readCopy.toLatin1();
        }
    }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(
            QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false\n"
                           "lumatrix.eeprom.debug=true\nlumatrix.chip.debug=true"));
        qInstallMessageHandler(keepComplaints);
        // One board of each family, each at the first position whose
        // channel and whose chip's channel no board before it took, on the
        // Keystone EVK's sixteen positions.
        bench.boardKind = "0";
        QSet<int> taken;
        for (const SimBoardFamily &family : SimBoardFamilies::all()) {
            if (!placed(family))
                continue;
            int position = 1;
            const auto free = [&](int p) {
                const int chip = family.chipChannel(p);
                return !taken.contains(p) && !taken.contains(chip) && chip >= 0 && chip < 16;
            };
            while (position < 16 && !free(position))
                ++position;
            QVERIFY2(position < 16, "more families than the board has positions for");
            bench.placeBoard(position, family);
            positions.insert(family.key, position);
            taken << position << family.chipChannel(position);
        }
        const QString failure = bench.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void cleanupTestCase()
    {
        bench.stop();
        qInstallMessageHandler(nullptr);
    }

    // Bound to the board's EEPROM and the family's chip channel, with the
    // parts of the board's parameter block and no complaint about the block.
    void boardConnectsWithItsParameters_data() { addFamilies(); }
    void boardConnectsWithItsParameters()
    {
        QFETCH(QString, key);
        QFETCH(QString, coilEdit);
        const SimBoardFamily *family = SimBoardFamilies::find(key);
        QVERIFY(family);
        const int position = positions.value(key);
        Applet *applet = MainApp::findApplet(appletName(key, position), MainApp::ByName);
        QVERIFY(applet);
        QCOMPARE(ChipApplets::channel(applet, "leEEPROMChannel"), uint(position));
        QCOMPARE(ChipApplets::channel(applet, "leSPIChannel"), uint(family->chipChannel(position)));
        QCOMPARE(takeComplaints(), QStringList());
        if (coilEdit.isEmpty())
            return;
        const auto *edit = applet->findChild<QLineEdit *>(coilEdit);
        QVERIFY(edit);
        // Every buck layout opens with the first coil, low byte first.
        QVERIFY(family->params.size() >= 2);
        const int coil = quint8(family->params.at(0)) | quint8(family->params.at(1)) << 8;
        QCOMPARE(edit->text(), QString::number(coil));
    }

    // The copy of the control registers, written and read back through the
    // pipe, finds room on the board.
    void controlRegistersRoundTripThroughTheBoard_data() { addFamilies(); }
    void controlRegistersRoundTripThroughTheBoard()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, writeCopy);
        QFETCH(QByteArray, readCopy);
        Watchdog watchdog(60s, "the board EEPROM copy through the pipe");
        const QByteArray name = appletName(key, positions.value(key)).toLatin1();
        QCOMPARE(pipeRequest("run\t" + name + '.' + writeCopy + '\n'), QByteArray("i1"));
        QCOMPARE(pipeRequest("run\t" + name + '.' + readCopy + '\n'), QByteArray("i1"));
        QCOMPARE(takeComplaints(), QStringList());
    }
};

QTEST_MAIN(TestSimBoards)
#include "tst_simboards.moc"
