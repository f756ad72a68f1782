#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Register;
class RegisterAccess;

// The register commands of a family, as data. Register names are
// prefix + two upper-case hex digits + suffix ("REG0BL552").
struct RegisterTable
{
    QString prefix = QStringLiteral("REG");
    QString suffix;
    QString nameOf(quint32 address) const
    {
        return prefix + QString::number(address, 16).rightJustified(2, QLatin1Char('0')).toUpper() + suffix;
    }
    quint32 readCount = 0;  // "Read<name>" for addresses 0 .. readCount-1
    quint32 writeCount = 0; // "Write<name>" for addresses 0 .. writeCount-1
    // A chip whose registers are not the plain run from 0 lists the
    // addresses of its commands instead, in command order (a list that is
    // not empty replaces its count).
    QList<quint32> readAddresses;
    QList<quint32> writeAddresses;
    QList<quint32> reads() const { return readAddresses.isEmpty() ? addressRun(readCount) : readAddresses; }
    QList<quint32> writes() const { return writeAddresses.isEmpty() ? addressRun(writeCount) : writeAddresses; }
    // The registers a Read fills and no Write writes (the chip's status,
    // flag, monitor and trimming registers), each followed by the copies a
    // read of its address keeps: what they hold only the chip can give.
    QStringList reportRegisters() const
    {
        QStringList names;
        const QList<quint32> written = writes();
        for (const quint32 address : reads()) {
            if (written.contains(address))
                continue;
            names << nameOf(address) << topCopies.value(address);
        }
        return names;
    }
    // Whether the plain Read/Write commands carry a help text of their own;
    // a family whose commands have none turns this off.
    bool helpTexts = true;
    // The family's own help text of a plain Read (write false) or Write
    // command, in place of the shared one.
    std::function<QString(bool write, quint32 address)> commandHelp;
    // Bits of a read reply a read command stores (per address, else the default).
    uint defaultReadMask = 0x3FF;
    QMap<quint32, uint> readMasks;
    // Registers that also take what a read of the address stores.
    QMap<quint32, QStringList> topCopies;
    // Read commands that do more than store (an ADC register): they
    // replace the plain read of their address.
    struct Special
    {
        QString help;
        std::function<bool()> action;
    };
    QMap<quint32, Special> specialReads;
    // Run after a write command, whatever its outcome, after the register's
    // followers: what the family's Write does beyond them, and only a Write
    // does. What shows the register is no follow-up: a follower
    // (ChipApplet::followItem) shows it on every road and never sends,
    // while a follow-up may (the KXL40537's Write sends a register once more
    // when it carries a new value of a combo box's field). A follow-up may
    // show what a Write alone sets: the KXL40537's sets the page's
    // thresholds and ripple codes from the words written, also where the
    // register's follower left them (the word was the same).
    QMap<quint32, std::function<void()>> writeFollowUps;
    // Commands that run a list of commands: every one runs, the answer is
    // all of their outcomes and-ed; a group never zaps the OTP (see
    // RegisterCommands::ZapGuard).
    struct Group
    {
        QString name;
        QString help;
        QStringList commands;
    };
    QList<Group> groups;

private:
    static QList<quint32> addressRun(quint32 count)
    {
        QList<quint32> addresses;
        for (quint32 a = 0; a < count; ++a)
            addresses.append(a);
        return addresses;
    }
};

// The per-address register commands of a table over an applet's register
// access: "Read<name>" (one read; the masked reply stored into the register
// and its top copies, nothing on failure), "Write<name>" (one write of the
// register's value, then the register's followers and its follow-up,
// whatever the outcome) and the groups. Each answers its real outcome. Runs
// in the GUI thread.
class RegisterCommands
{
public:
    // One command for the applet's command table.
    struct Command
    {
        QString name;
        QString help;
        std::function<bool()> action;
    };

    // A register whose write may start programming the chip's OTP: its
    // address, and what a group that writes it does first, so that the
    // register goes out with no zap (the model's operation made idle).
    struct ZapGuard
    {
        quint32 address = 0;
        std::function<void()> leaveOut;
    };

    explicit RegisterCommands(RegisterAccess &access);

    // Takes the table (its registers must exist in the applet's model) and
    // answers its commands: the reads, the writes, then the groups.
    QList<Command> setTable(const RegisterTable &table);
    const RegisterTable &table() const { return registers; }

    // The name and the register of an address of the table (nullptr for
    // none).
    QString registerName(quint32 address) const { return registers.nameOf(address); }
    Register *chipRegister(quint32 address) const;

    bool read(quint32 address);
    // The register's Write command: the word, then what the Write does as a
    // whole (the register's followers and the figures it feeds, worked out
    // again whatever changed, and the follow-up).
    bool write(quint32 address);
    // The register's word to the chip and nothing more: for a road that
    // changed the model already (a box, a variable's sync step, a set-up
    // step), whose change its followers and figures followed bit by bit.
    bool send(quint32 address);
    // The group's commands: every command runs and the outcomes are
    // and-ed. A group that writes the guarded register leaves its zap out
    // first.
    bool runGroup(const QStringList &names);

    void setZapGuard(const ZapGuard &guard) { zapGuard = guard; }

private:
    RegisterAccess &access;
    RegisterTable registers;
    QMap<quint32, Register *> tableRegisters;
    std::optional<ZapGuard> zapGuard;
};
