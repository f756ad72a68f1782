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
// Items: every write and every read of a tool's items holds the exchange
// lock, whatever path it takes (automation, a control's edit, a restored
// state), so nothing changes the channel or the request of an exchange that
// another thread has under way.
//
// Channel: the tool's channel variable holds 0 to 15. A write of it that is
// refused (out of range, not a number), on any path, makes every exchange
// fail until a channel is taken, again on any path (a set, a control's edit,
// a restored state), so an older channel is never used silently.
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

    bool sync(int direction, const QString &name) override;
    void closeApplet() override;
    void refresh() override;

protected:
    QRecursiveMutex *itemLock() override;
    void itemWritten(const QString &key, bool taken) override;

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
    // The channel of the next exchange; false after a refused channel write.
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
