// The simulated daughter boards of every family in the board table, as the
// running program meets them: the board page binds each family's applet to
// the channels of its board, the applet connects and finds a valid parameter
// block, and through the pipe it copies its control registers into the
// board EEPROM and back. The whole program on the simulated board, a real
// QLocalSocket client on the pipe.
#include <QtTest>

#include <QLineEdit>
#include <QMutex>
#include <QSet>

#include "app/MainApp.h"
#include "applet/Applet.h"
#include "applet/ChipApplets.h"
#include "chips/common/ChipApplet.h"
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
// board at the position (families that share a counter, as a chip and its
// LC variant, number their instances together); the first one when none is.
QString appletName(const QString &key, int position)
{
    for (const ChipApplets::Variant &variant : ChipApplets::variants()) {
        if (key != QLatin1String(variant.key))
            continue;
        for (int i = 0; i < variant.instances; ++i) {
            const QString name = ChipApplets::objectName(variant, i);
            Applet *applet = MainApp::findApplet(name, MainApp::ByName);
            if (applet && ChipApplets::channel(applet, "leEEPROMChannel") == uint(position))
                return name;
        }
        return ChipApplets::objectName(variant, 0);
    }
    return {};
}

// Rows the program cannot take beside the others: the board page counts the
// KXL40516's three packages together and has two instances for them, which
// the KXL40516 and KXL40516TSSOP boards take.
bool placeable(const SimBoardFamily &family)
{
    return family.key != QLatin1String("KXL40516CSTSSOP");
}

// The families of the board table in groups that fit one Lumatrix EVK board
// (ten positions): each board at the first position from 2 on whose own and
// chip channel are both free, a new group where none is. The group this run
// takes comes from LUMATRIX_SIMBOARD_GROUP (0 when unset); CTest runs each.
QList<std::pair<const SimBoardFamily *, int>> placedGroup()
{
    const int wanted = qEnvironmentVariableIntValue("LUMATRIX_SIMBOARD_GROUP");
    int group = 0;
    QSet<int> used;
    QList<std::pair<const SimBoardFamily *, int>> placed;
    for (const SimBoardFamily &family : SimBoardFamilies::all()) {
        if (!placeable(family))
            continue;
        const auto fits = [&](int p) { return p < 10 && family.chipChannel(p) >= 0 && family.chipChannel(p) < 10; };
        const auto firstFree = [&] {
            int p = 2;
            while (p < 10 && (used.contains(p) || used.contains(family.chipChannel(p)) || !fits(p)))
                ++p;
            return p;
        };
        int position = firstFree();
        if (!fits(position)) {
            ++group;
            used.clear();
            position = firstFree();
        }
        used << position << family.chipChannel(position);
        if (group == wanted)
            placed.append({ &family, position });
    }
    return placed;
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
            int coil = -1; // the first coil, where the block does not open with it
        };
        const QHash<QString, Names> names = {
            { QStringLiteral("KXL40552"), { QStringLiteral("leL1"), QStringLiteral("Write2EEPROM"), QStringLiteral("Read4EEPROM") } },
            { QStringLiteral("KXL40574"), { QStringLiteral("leBCKL1"), QStringLiteral("WriteEE"), QStringLiteral("ReadEE") } },
            { QStringLiteral("KXL40531"), { QStringLiteral("leL1"), QStringLiteral("Write2EEPROM"), QStringLiteral("Read4EEPROM") } },
            { QStringLiteral("KXL40531LC"), { QStringLiteral("leL1"), QStringLiteral("Write2EEPROM"), QStringLiteral("Read4EEPROM") } },
            { QStringLiteral("KXL40561"), { QStringLiteral("leBSTL1"), QStringLiteral("WriteEE"), QStringLiteral("ReadEE"), 22 } },
            { QStringLiteral("KXL40561 SEPIC"), { QStringLiteral("leBSTL1"), QStringLiteral("WriteEE"), QStringLiteral("ReadEE") } },
            // The KXL40573 applet shows no coils yet.
            { QStringLiteral("KXL40573"), { QString(), QStringLiteral("Write2EEPROM"), QStringLiteral("Read4EEPROM") } },
            { QStringLiteral("KXL40573LC"), { QString(), QStringLiteral("Write2EEPROM"), QStringLiteral("Read4EEPROM") } },
            { QStringLiteral("KXL40537"), { QStringLiteral("leBuckInd1"), QStringLiteral("Write2EEPROM"), QStringLiteral("Read4EEPROM") } },
            { QStringLiteral("KXL40568"), { QStringLiteral("leBCKL1"), QStringLiteral("WriteEE"), QStringLiteral("ReadEE") } },
            // Its window shows no coil yet: only the block's read is checked.
            { QStringLiteral("KXL40589"), { QString(), QStringLiteral("WriteEE"), QStringLiteral("ReadEE") } },
            // The boost applets show no coil yet.
            { QStringLiteral("KXL40517"), { QString(), QStringLiteral("Write2EEPROM"), QStringLiteral("Read4EEPROM") } },
            { QStringLiteral("KXL40516"), { QString(), QStringLiteral("Write2EEPROM"), QStringLiteral("Read4EEPROM") } },
            { QStringLiteral("KXL40516TSSOP"), { QString(), QStringLiteral("Write2EEPROM"), QStringLiteral("Read4EEPROM") } },
        };
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("coilEdit");
        QTest::addColumn<QByteArray>("writeCopy");
        QTest::addColumn<QByteArray>("readCopy");
        QTest::addColumn<int>("coil");
        for (const auto &[family, position] : placedGroup()) {
            QVERIFY2(names.contains(family->key), qPrintable(family->key + QStringLiteral(" needs its names here")));
            const Names &n = names[family->key];
            QTest::newRow(qPrintable(family->key)) << family->key << n.coilEdit << n.writeCopy.toLatin1() << n.readCopy.toLatin1() << n.coil;
        }
    }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(
            QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false\n"
                           "lumatrix.eeprom.debug=true\nlumatrix.chip.debug=true"));
        qInstallMessageHandler(keepComplaints);
        // This run's group of families, each board at its place.
        for (const auto &[family, position] : placedGroup()) {
            bench.placeBoard(position, *family);
            positions.insert(family->key, position);
        }
        if (positions.isEmpty())
            QSKIP("no family falls into this group");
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
        QFETCH(int, coil);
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
        // The coil edit is the window's, which shows the parts read before
        // it was first opened.
        applet->showWindow();
        const auto *edit = applet->findChild<QLineEdit *>(coilEdit);
        QVERIFY(edit);
        // Most layouts open with the first coil, low byte first.
        QVERIFY(family->params.size() >= 2);
        if (coil < 0)
            coil = quint8(family->params.at(0)) | quint8(family->params.at(1)) << 8;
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
