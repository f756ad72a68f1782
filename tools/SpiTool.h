#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>

#include "applet/Applet.h"
#include "link/ChipLink.h"

class Register;
class Variable;

// Base of the SPI tool applets (SpiRaw, SpiRaw4B, SpiEEPROM): their items
// live only in the application, so sync, refresh and close do nothing on
// the board. Their own commands go through the chip link handed in; and
// they follow every exchange of that link, whoever made it, so that their
// reply items show the reply of the last exchange of their kind.
//
// Following: each exchange of the link reaches followExchange() in the
// thread that made it, with the exchange lock held and right after the
// exchange, so the reply items are up to date before the exchange's caller
// goes on (a pipe "get" after a chip command sees them). Widgets are refreshed
// once per exchange: at once in the GUI thread, through a queued call from
// any other.
//
// Items: every write and every read of a tool's items holds the exchange
// lock, whatever path it takes (automation, a control's edit, a restored
// state, a followed exchange), so nothing changes the channel or the request
// of an exchange that another thread has under way.
//
// Request: the tool's channel variable and its request items are the
// channel and contents of the tool's own exchanges. Only their user changes
// them (a set, a control's edit, a restored state), never a followed
// exchange, so no exchange of another applet, thread or pipe client can
// change what the tool's next transfer sends or where it goes: a followed
// exchange shows in the reply items only. The channel holds 0 to 15; a
// write of it that is refused (out of range, not a number), on any path,
// makes every exchange fail until a channel is taken, so an older channel
// is never used silently.
//
// Reply: the reply item (setReplyItem) shows no reply until an exchange
// gave one: its edits show "-", its bit boxes are unticked, and the pipe's
// get answers no value. An exchange that worked, a value given from outside
// (the pipe, a script, an edit) or a restored state that held one makes it
// show.
class SpiTool : public Applet
{
    Q_OBJECT

public:
    explicit SpiTool(QWidget *parent = nullptr);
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

    // The item that shows the replies of the exchanges followed.
    void setReplyItem(const Register &reply);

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
    // Shows the reply of a followed exchange of the kind in the reply
    // register and refreshes its controls, then runs the extra step; a
    // failed exchange is logged and changes nothing. The request items stay
    // as they are. False for an exchange of another kind.
    bool showExchange(const ChipLink::Exchange &exchange, ChipLink::Kind kind, Register &reply,
                      const std::function<void()> &extra = {});
    // Sets the channel's SPI clock.
    bool sendClock(qint64 hertz, QByteArray *command);
    void logTransferFailure();
    // The controls of the names (separated by ";") show the model again,
    // and then the extra step runs, both in the GUI thread.
    void refreshControls(const QString &names, const std::function<void()> &extra = {});

private:
    QPointer<ChipLink> chipLink;
    QMetaObject::Connection following;
    // Used while there is no link, so callers can always lock.
    QRecursiveMutex spare;
    Variable *channelVariable = nullptr;
    std::atomic<bool> channelRefused { false };
    QString replyName;
    std::atomic<bool> replyShown { false };
};
