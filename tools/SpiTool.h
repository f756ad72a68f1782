#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <optional>

#include "applet/AnswerReadout.h"
#include "applet/Applet.h"
#include "link/ChipLink.h"

class Register;
class Variable;

// Base of the SPI tool applets (SpiRaw, SpiRaw4B, SpiEEPROM): their items
// live only in the application, so sync, refresh and close do nothing on
// the board. Their own commands go through the chip link handed in, and the
// tool observes the link's exchanges: those of its own transfers only
// (Following::Own, the raw tools), or every exchange of its kind, whoever
// made it (Following::Every, the EEPROM tool's single instructions).
//
// Following: each exchange followed reaches followExchange() in the thread
// that made it, with the exchange lock held and right after the exchange,
// so the reply items are up to date before the exchange's caller goes on (a
// pipe "get" after a command sees them). An exchange is the tool's own when
// it was made inside ownExchange() on the tool's channel with the tool's
// kind; the lock is held throughout, so no other thread's exchange can pass
// for it. Widgets are refreshed once per exchange: at once in the GUI
// thread, through a queued call from any other.
//
// Items: every write and every read of a tool's items holds the exchange
// lock, whatever path it takes (automation, a control's edit, a restored
// state, a followed exchange), so nothing changes the channel or the request
// of an exchange that another thread has under way.
//
// Request: the tool's channel variable and its request items are the
// channel and contents of the tool's own exchanges. Only their user changes
// them (a set, a control's edit, a restored state), never a followed
// exchange. The channel holds 0 to 15; a write of it that is refused (out
// of range, not a number), on any path, makes every exchange fail until a
// channel is taken, so an older channel is never used silently.
//
// Reply: the reply item (setReplyItem) is a read-out of what came back. It
// is read-only: no set from outside, control edit or restored state changes
// it (its bit boxes are read-outs that no click or assistive tool's Toggle
// changes). It shows no reply until an exchange followed gave one: its
// edits show "-", its bit boxes are unticked, and the pipe's get answers no
// value; a restored state whose line held "-" withholds it again.
class SpiTool : public Applet
{
    Q_OBJECT

public:
    // Which exchanges of the link the tool follows (see above).
    enum class Following { Own, Every };

    explicit SpiTool(Following follows, QWidget *parent = nullptr);
    ~SpiTool() override;

    // The link of the tool's exchanges and of the exchanges it follows.
    void setLink(ChipLink *link);
    ChipLink *link() const;

    // Hold it to keep several exchanges and item accesses together: the
    // link's exchange lock.
    QRecursiveMutex &exchangeLock();

    bool sync(int direction, const QString &name) override;
    void closeApplet() override;
    void refresh() override;

protected:
    QRecursiveMutex *itemLock() override;
    void itemWritten(const QString &key, bool taken) override;
    bool withholds(const QString &key) const override;
    void itemRestored(const QString &name, bool withheld) override;
    bool showInControl(const QString &key, CustomControls::UniversalControl *control) override;

    // The item that shows the replies of the exchanges followed; made
    // read-only.
    void setReplyItem(Register &replyItem);

    // One exchange of the link, as described above.
    virtual void followExchange(const ChipLink::Exchange &exchange) = 0;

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
    // The link and channel of the tool's own next exchange; null (logged as
    // a failed transfer) while there is no link or no valid channel.
    ChipLink *exchangeRoad(int *channel);
    // Runs one of the tool's own transfers (of the kind, on the channel)
    // under the exchange lock: its exchange is followed as the tool's own,
    // and the link tells the chip applets that it went around them
    // (ChipLink::announceAround). The transfer's outcome.
    bool ownExchange(ChipLink::Kind kind, int channel, const std::function<bool()> &transfer);
    // Shows the reply of a followed exchange of the kind in the reply
    // register and refreshes its controls, then runs the extra step; a
    // failed exchange is logged and changes nothing. The request items stay
    // as they are. False for an exchange of another kind.
    bool showExchange(const ChipLink::Exchange &exchange, ChipLink::Kind kind, Register &replyItem,
                      const std::function<void()> &extra = {});
    // Sets the channel's SPI clock.
    bool sendClock(qint64 hertz, QByteArray *command);
    void logTransferFailure();
    // The controls of the names (separated by ";") show the model again,
    // and then the extra step runs, both in the GUI thread.
    void refreshControls(const QString &names, const std::function<void()> &extra = {});

private:
    QPointer<ChipLink> chipLink;
    QMetaObject::Connection followingLink;
    // Used while there is no link, so callers can always lock.
    QRecursiveMutex spare;
    Variable *channelVariable = nullptr;
    std::atomic<bool> channelRefused { false };
    const Following following;
    // The own transfer under way, if any (guarded by the exchange lock).
    struct OwnTransfer
    {
        ChipLink::Kind kind;
        int channel;
    };
    std::optional<OwnTransfer> ownTransfer;
    AnswerReadout reply;
};
