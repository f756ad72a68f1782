#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include "app/MainApp.h"
#include "tests/support/PipeRequest.h"
#include "tests/support/SimBoardFamilies.h"
#include "tests/support/SimEeprom25xx.h"
#include "tests/support/SimulatedBoard.h"

#include <functional>
#include <memory>
#include <utility>

// A daughter board's descriptor as the board page reads it: release 0, the
// two dates, operator 5, then board type, device code and phases, and the
// register-copy layout.
inline QByteArray boardDescriptor(int boardType, int deviceCode, int phases)
{
    QByteArray data = QByteArray::fromHex("000f0318010219050000000c184040");
    data[8] = char(boardType);
    data[9] = char(deviceCode);
    data[10] = char(phases);
    return data;
}

// The running program as main() brings it up, on the simulated board: its
// files, its pipe socket and its working folder in a temporary folder of
// their own, a 25xx EEPROM behind every position, MainApp::init and start,
// and the board opened through the pipe as a script would. One program per
// process (MainApp is a single instance), so a test keeps one bench.
// Tests that include this link lumatrix_app and lumatrix_testsupport.
class ProgramBench
{
public:
    SimulatedBoard board;
    MainApp *app = nullptr;
    // Entries of options.ini, written before the program starts.
    QList<std::pair<QString, QString>> options;
    // The main board the program finds ("DIO12"): 1 the Lumatrix EVK with
    // ten positions, 0 the Keystone EVK with sixteen.
    QByteArray boardKind = "1";
    // Called between MainApp::init and MainApp::start, when given.
    std::function<void()> beforeStart;

    // The board with this descriptor sits at the position; its chip, when
    // given, answers one channel below.
    void placeBoard(int position, const QByteArray &descriptor,
                    const std::shared_ptr<SimSpiDevice> &chip = nullptr)
    {
        boardImages.append({ position, [descriptor](SimEeprom25xx &eeprom) { eeprom.loadBlock(0, descriptor); } });
        if (chip)
            attachChip(position - 1, chip);
    }

    // A board of the family at the position: its image in the position's
    // EEPROM, a chip of the family on the family's channel (returned).
    std::shared_ptr<SimSpiDevice> placeBoard(int position, const SimBoardFamily &family)
    {
        boardImages.append({ position, [&family](SimEeprom25xx &eeprom) { family.fill(eeprom); } });
        auto chip = family.makeChip();
        attachChip(family.chipChannel(position), chip);
        return chip;
    }

    // A device on a channel of its own, in place of that position's EEPROM.
    void attachChip(int channel, const std::shared_ptr<SimSpiDevice> &device)
    {
        chips.append({ channel, device });
    }

    // The program's working folder (made by start()).
    QString workFolder() const { return temp.filePath(QStringLiteral("work")); }

    // Empty when the program runs and the board is open; otherwise what failed.
    QString start()
    {
        const QString failure = launch();
        if (!failure.isEmpty())
            return failure;
        const QByteArray opened = pipeRequest("run\topen\ts" + board.devicePath().toLatin1() + '\n');
        if (opened != "i1")
            return QStringLiteral("open through the pipe answered ") + QString::fromLatin1(opened);
        return {};
    }

    // The same up to the running program, the board not opened.
    QString launch()
    {
        if (!temp.isValid())
            return QStringLiteral("no temporary folder");
        const QString sockets = temp.filePath(QStringLiteral("sockets"));
        const QString files = temp.filePath(QStringLiteral("files"));
        const QString work = temp.filePath(QStringLiteral("work"));
        if (!QDir().mkpath(sockets) || !QDir().mkpath(files) || !QDir().mkpath(work))
            return QStringLiteral("cannot make the folders");
        qputenv("TMPDIR", QFile::encodeName(sockets));
        QDir::setCurrent(work);

        board.setValue("DIO12", boardKind);
        for (int p = 0; p < 16; ++p) {
            auto eeprom = std::make_shared<SimEeprom25xx>();
            for (const auto &[position, fill] : std::as_const(boardImages)) {
                if (position == p)
                    fill(*eeprom);
            }
            SimSpiDevice::attach(board, p, eeprom);
        }
        for (const auto &[channel, device] : chips)
            SimSpiDevice::attach(board, channel, device);
        if (!board.start())
            return QStringLiteral("the simulated board did not start");

        if (!options.isEmpty()) {
            QSettings ini(files + QStringLiteral("/options.ini"), QSettings::IniFormat);
            for (const auto &[name, value] : options)
                ini.setValue(name, value);
            ini.sync();
            if (ini.status() != QSettings::NoError)
                return QStringLiteral("cannot write options.ini");
        }

        app = MainApp::instance();
        app->setFileDirectory(files);
        if (!app->init())
            return QStringLiteral("MainApp::init failed");
        if (beforeStart)
            beforeStart();
        app->start();
        return {};
    }

    void stop()
    {
        if (app)
            app->shutdown();
        board.stop();
    }

private:
    QTemporaryDir temp;
    QList<std::pair<int, std::function<void(SimEeprom25xx &)>>> boardImages;
    QList<std::pair<int, std::shared_ptr<SimSpiDevice>>> chips;
};
