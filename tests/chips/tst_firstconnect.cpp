// What a program just started tells at its first Connect, and when it is
// connected to the same boards again, with nothing loaded or set: MainApp
// init and start as main() runs them, on a fresh options folder with no
// workspace, the simulated board carrying a KXL40574, a KXL40537 and a
// KXL40589 board, and a real QLocalSocket client on the pipe. The windows'
// start values are given by nobody: no resume row names what its set-up
// put over them as loaded or set, and none names as waiting for a Write a
// word the program does not know the chip to hold.
#include <QtTest>

#include "app/MainApp.h"
#include "applet/ChipApplets.h"
#include "chips/common/ChipApplet.h"
#include "chips/common/Map32Applet.h"
#include "chips/common/Word16Applet.h"
#include "model/Register.h"
#include "model/RegisterBit.h"
#include "tests/support/PipeRequest.h"
#include "tests/support/ProgramBench.h"
#include "tests/support/Watchdog.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSignalSpy>

#include <memory>

using namespace std::chrono_literals;

namespace {

struct Placed
{
    const char *key;
    int position;
};
// Each board's EEPROM and chip on channels of their own.
constexpr Placed Boards[] = { { "KXL40574", 2 }, { "KXL40537", 4 }, { "KXL40589", 5 } };

// The applet of the family's variant bound to a board, or the first
// instance before the scan bound one.
ChipApplet *appletOf(const char *key)
{
    const ChipApplets::Variant *variant = ChipApplets::variant(QLatin1String(key));
    if (!variant)
        return nullptr;
    ChipApplet *first = nullptr;
    for (int i = 0; i < variant->instances; ++i) {
        auto *applet = qobject_cast<ChipApplet *>(
            MainApp::findApplet(ChipApplets::objectName(*variant, i), MainApp::ByName));
        if (applet && ChipApplets::isBound(applet))
            return applet;
        if (!first)
            first = applet;
    }
    return first;
}

} // namespace

class TestFirstConnect : public QObject
{
    Q_OBJECT

    ProgramBench bench;

    // Every instance of the boards' families, its rows as it logs them.
    std::vector<std::unique_ptr<QSignalSpy>> logs;

    void listen()
    {
        logs.clear();
        for (const Placed &board : Boards) {
            const ChipApplets::Variant *variant = ChipApplets::variant(QLatin1String(board.key));
            QVERIFY(variant);
            for (int i = 0; i < variant->instances; ++i) {
                Applet *applet = MainApp::findApplet(ChipApplets::objectName(*variant, i), MainApp::ByName);
                QVERIFY(applet);
                logs.push_back(std::make_unique<QSignalSpy>(applet, &Applet::signal_log));
            }
        }
    }
    QStringList logged() const
    {
        QStringList rows;
        for (const auto &spy : logs)
            for (const QList<QVariant> &row : std::as_const(*spy))
                rows << row.at(1).toString();
        return rows;
    }
    // The accounts in the rows headed so ("<title> resume: "), each as one
    // text after the head: the headed row (or the head alone) and the rows
    // of the account after it, a row that goes on in the next (it ends in
    // ",") joined with it, the things told apart by "; ".
    static QStringList accounts(const QStringList &rows, const QString &head)
    {
        static const QRegularExpression part(QStringLiteral(
            "^(the chip |it wrote |its set-up |a read put |a Write of |board outputs |a write failed)|( for a Write, not "
            "sent to the chip| not known on the chip: a Read tells (it|them)| not sent to the chip| in the window only: .*)$"));
        QStringList told;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (!rows.at(i).startsWith(head) && rows.at(i) != head.trimmed())
                continue;
            QString text = rows.at(i).mid(head.size());
            for (qsizetype j = i + 1; j < rows.size() && (text.endsWith(u',') || rows.at(j).contains(part)); ++j)
                text += text.isEmpty() ? rows.at(j)
                                       : (text.endsWith(u',') ? QStringLiteral(" ") : QStringLiteral("; ")) + rows.at(j);
            told << text;
        }
        return told;
    }

    // The resume rows logged since listen(), each chip's at most once: none
    // names a value as loaded or set, and every part one names as waiting
    // for a Write is of an address whose word the program knows the chip
    // to hold otherwise.
    void resumeRowsHold()
    {
        const QStringList rows = logged();
        for (const Placed &board : Boards) {
            ChipApplet *applet = appletOf(board.key);
            QVERIFY2(applet && ChipApplets::isBound(applet), board.key);
            QVERIFY(applet->isActive());
            const QString head = applet->windowTitle() + QStringLiteral(" resume: ");
            const QStringList told = accounts(rows, head);
            QVERIFY(told.size() <= 1);
            const QString row = told.value(0);
            QVERIFY2(!row.contains(QLatin1String("loaded or set")), qPrintable(row));
            static const QRegularExpression waits(QStringLiteral("(?:^|; )([^;]*) waits? for a Write"));
            const QRegularExpressionMatch match = waits.match(row);
            if (!match.hasMatch())
                continue;
            for (const QString &name : match.captured(1).split(QStringLiteral(", "))) {
                QList<quint32> addresses;
                if (auto *map = dynamic_cast<Map32Applet *>(applet)) {
                    for (quint32 address = 0; address < 64; ++address)
                        if (mapPartNames(*map, address).contains(name))
                            addresses << address;
                } else if (auto *words = dynamic_cast<Word16Applet *>(applet)) {
                    for (quint32 address = 0; address < 32; ++address)
                        if (words->registerName(address) == name)
                            addresses << address;
                }
                QVERIFY2(!addresses.isEmpty(), qPrintable(name + QStringLiteral(" names no address: ") + row));
                for (const quint32 address : std::as_const(addresses))
                    QVERIFY2(applet->chipRecord().held(address),
                             qPrintable(name + QStringLiteral(" waits where the chip's word is not known: ") + row));
            }
        }
    }

    static QStringList mapPartNames(Map32Applet &map, quint32 address)
    {
        QStringList names;
        const Register &whole = map.mapRegister();
        for (int i = 0; i < whole.size(); ++i)
            if (whole.bitAt(i)->attribute(QStringLiteral("ADD")).toUInt() == address)
                names << whole.name() + u'[' + whole.bitAt(i)->fieldName() + u']';
        return names;
    }

private slots:
    void initTestCase()
    {
        QList<SimBoardFamilies::Placed> placed;
        for (const Placed &board : Boards) {
            const SimBoardFamily *family = SimBoardFamilies::find(QLatin1String(board.key));
            QVERIFY(family);
            placed.append({ *family, board.position });
            QVERIFY(bench.placeBoard(board.position, *family));
        }
        QCOMPARE(SimBoardFamilies::overlap(placed), QString());
    }

    void cleanupTestCase() { bench.stop(); }

    void firstConnect()
    {
        Watchdog watchdog(120s, "the first Connect");
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
        const QString failure = bench.launch();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        listen();
        QCOMPARE(pipeRequest("run\topen\ts" + bench.board.devicePath().toLatin1() + '\n'), QByteArray("i1"));
        resumeRowsHold();
    }

    void sameBoardsAgain()
    {
        Watchdog watchdog(120s, "the second Connect");
        QCOMPARE(pipeRequest("run\tclose\t\n"), QByteArray("i1"));
        listen();
        QCOMPARE(pipeRequest("run\topen\ts" + bench.board.devicePath().toLatin1() + '\n'), QByteArray("i1"));
        resumeRowsHold();
    }
};

QTEST_MAIN(TestFirstConnect)
#include "tst_firstconnect.moc"
