#pragma once

#include "applet/AppletRegistry.h"
#include "link/PixelBus.h"
#include "link/PixelFrame.h"
#include "pixelbus/Configuration.h"
#include "pixelbus/PixelBusOperator.h"
#include "pixelbus/Qvl.h"
#include "tests/support/SimPixelChain.h"
#include "tests/tools/SpiBench.h"

#include <QByteArrayList>
#include <QLoggingCategory>
#include <QTest>

#include <memory>
#include <utility>

// Items of a tool and the values a test sets them to.
using Fields = QList<std::pair<QString, int>>;

// Sets each item through the applet, as the pipe would; a refused set fails
// the test.
inline void setItems(Applet &applet, const Fields &items)
{
    for (const auto &[name, value] : items)
        QVERIFY2(applet.set(name, value), qPrintable(name));
}

// Runs the command as a pipe request would: as automation, with no argument.
inline QVariant runAsAutomation(Applet &applet, const QString &command)
{
    QVariant none;
    const Applet::AutomationScope automation(&applet);
    return applet.run(command, none);
}

// How many of the frames that went on the chain's bus program OTP.
inline int otpWriteFrames(const SimPixelChain &chain)
{
    int count = 0;
    for (const QByteArray &frame : chain.frames())
        count += PixelFrame::programsOtp(quint8(frame.at(1)), quint8(frame.at(2))) ? 1 : 0;
    return count;
}

// The pixel-bus tools in this process on the real board link, over a
// simulated board whose second serial channel carries a chain of pixel
// devices: the pixel-bus core on the chip link with the standard operator
// side, Qvl and Configuration (configurationApplet set) handed it, both set up and
// resumed as on a connection. The frame tables are process-wide, so a
// test sets every field it relies on.
struct PixelToolBench
{
    SpiBench link;
    std::shared_ptr<SimPixelChain> chain;
    std::unique_ptr<PixelBus> bus;
    std::unique_ptr<Qvl> qvl;
    std::unique_ptr<Configuration> configuration;

    static void quietLogs()
    {
        SpiBench::quietLogs();
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.link.debug=false\n"
                                                        "lumatrix.model.debug=false\n"
                                                        "lumatrix.applet.debug=false\n"
                                                        "lumatrix.pixelbus.debug=false\n"
                                                        "lumatrix.pixelbus.warning=false"));
    }

    // A chain of devices at these addresses (-1: none).
    bool open(const QList<int> &addresses)
    {
        chain = std::make_shared<SimPixelChain>(addresses);
        SimPixelChain::attach(*link.sim, chain);
        if (!link.open())
            return false;
        bus = std::make_unique<PixelBus>(link.chipLink.get());
        attachOperator(*bus, nullptr);
        qvl = std::make_unique<Qvl>();
        qvl->setBus(bus.get());
        configuration = std::make_unique<Configuration>();
        configuration->setBus(bus.get());
        configurationApplet = configuration.get();
        if (!qvl->setup() || !configuration->setup())
            return false;
        qvl->resume();
        configuration->resume();
        link.sim->clearReceived();
        return true;
    }

    // Where the OTP confirmation asks (null: the standard prompts).
    void setPrompts(OperatorPrompts *prompts) { attachOperator(*bus, prompts); }

    QByteArrayList lines() const { return link.sim->receivedLines(); }
    void clearLines() { link.sim->clearReceived(); }

    // The board line of a frame on the bus, lead byte 0x0e.
    static QByteArray frameLine(const char *frameHex)
    {
        const QByteArray frame = QByteArray::fromHex(frameHex);
        return "set SER2QVLDATA=0e" + QByteArray::number(frame.size(), 16).rightJustified(2, '0')
               + frame.toHex();
    }

    // The board lines of one request try: the request with its lead byte,
    // then the fetch.
    static QByteArrayList requestLines(quint8 lead, quint8 pid1, quint8 pid2)
    {
        QByteArray frame;
        frame.append(char(PixelFrame::Sync)).append(char(pid1)).append(char(pid2));
        return { "set SER2QVLDATA=" + QByteArray::number(lead, 16).rightJustified(2, '0') + "03"
                     + frame.toHex(),
                 "get SER2DATA" };
    }

    ~PixelToolBench()
    {
        configuration.reset();
        qvl.reset();
        bus.reset();
    }
};
