#pragma once

#include <QList>
#include <QRecursiveMutex>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>

#include "applet/Applet.h"
#include "tools/BoardSpiCarriage.h"

class ControlBoard;
class Register;
class Variable;

// Base of the SPI tool applets (SpiRaw, SpiRaw4B, SpiEEPROM): their items
// live only in the application, so sync, refresh and close do nothing on
// the board; every frame travels through one carriage over the board link.
//
// Channel: the tool's channel variable holds 0 to 15. A set of it that is
// refused (out of range, not a number) makes every exchange fail until a
// channel is set that is taken, so an older channel is never used silently.
class SpiTool : public Applet
{
    Q_OBJECT

public:
    explicit SpiTool(QWidget *parent = nullptr);
    ~SpiTool() override;

    // The board link of this tool; without one the default board is used.
    void setBoard(ControlBoard *board);
    ControlBoard *board() const;
    // The board of every tool that has none of its own (set by the shell
    // once the link exists).
    static void setDefaultBoard(ControlBoard *board);

    // Hold it to keep a whole exchange together (set the channel and the
    // request item, transfer, read the reply item): the link's exchange lock.
    QRecursiveMutex &exchangeLock();

    bool set(const QString &name, const QVariant &value, int tag = 0) override;
    bool sync(int direction, const QString &name) override;
    void closeApplet() override;
    void refresh() override;

protected:
    struct Command
    {
        QString name;
        QString help; // empty: no entry in the function table
        std::function<bool()> action;
    };

    // Enters every help text into the function table, then runs the command
    // whose name matches exactly; its real outcome, or false for no match.
    QVariant runCommand(const QString &name, const QList<Command> &table);

    void setChannelVariable(Variable *channel);
    // The channel of the next exchange; false after a refused channel set.
    bool currentChannel(int *channel) const;
    SpiCarriage &carriage();

    // One frame from the request register (its bytes, most significant
    // first) and the reply stored into the reply item; failures are logged
    // ("SPI data transfer failed") and leave the reply item as it was.
    bool exchangeRegister(Register &request, const QString &replyItem, int bytes, quint32 *reply);
    // Sets the channel's SPI clock.
    bool sendClock(qint64 hertz, QByteArray *command);
    void logTransferFailure();

private:
    BoardSpiCarriage link;
    Variable *channelVariable = nullptr;
    std::atomic<bool> channelRefused { false };
};
