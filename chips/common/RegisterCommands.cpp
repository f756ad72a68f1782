/*
 * Builds a family's named commands from its register table and carries them out. setTable() must
 * come first: it fills the address-to-register map that write() and send() need. Reads pass from
 * the chip through a mask into the model, writes pass from the model to the chip, and groups run
 * other commands by name through the applet. The plain and group actions capture this object, so
 * it must outlive them.
 */
#include "chips/common/RegisterCommands.h"

#include "chips/common/ChipApplet.h"
#include "chips/common/RegisterAccess.h"
#include "model/Register.h"

#include <QCoreApplication>

RegisterCommands::RegisterCommands(RegisterAccess &registerAccess)
    : access(registerAccess)
{
}

Register *RegisterCommands::chipRegister(quint32 address) const
{
    return tableRegisters.value(address);
}

QList<RegisterCommands::Command> RegisterCommands::setTable(const RegisterTable &table)
{
    const auto help = [&table](bool write, quint32 address) {
        if (!table.helpTexts)
            return QString();
        if (table.commandHelp)
            return table.commandHelp(write, address);
        // The address is padded to two lower-case hex digits: 10 gives "0x0a", while the
        // register's name has "0A".
        const char *text = write ? "Writes register 0x%1 from the model to the chip" : "Reads register 0x%1 into the model";
        return QCoreApplication::translate("RegisterCommands", text).arg(address, 2, 16, QLatin1Char('0'));
    };
    // The table is stored first because registerName(), used below, takes its prefix and suffix
    // from it.
    registers = table;
    tableRegisters.clear();
    for (const QList<quint32> &addresses : { table.reads(), table.writes() })
        for (const quint32 a : addresses)
            tableRegisters.insert(a, access.chipApplet().register_(registerName(a)));
    QList<Command> commands;
    for (const quint32 a : table.reads()) {
        const QString name = QStringLiteral("Read") + registerName(a);
        if (const auto special = table.specialReads.constFind(a); special != table.specialReads.constEnd())
            commands.append({ name, special->help, special->action });
        else
            commands.append({ name, help(false, a), [this, a] { return read(a); } });
    }
    for (const quint32 a : table.writes())
        commands.append({ QStringLiteral("Write") + registerName(a), help(true, a), [this, a] { return write(a); } });
    for (const RegisterTable::Group &group : table.groups) {
        const QStringList members = group.commands;
        commands.append({ group.name, group.help, [this, members] { return runGroup(members); } });
    }
    return commands;
}

bool RegisterCommands::read(quint32 address)
{
    quint32 reply = 0;
    if (!access.readRegister(address, reply))
        return false;
    // With the default mask 0x3FF a reply of 0x4D25 is stored as 0x125.
    const uint value = reply & registers.readMasks.value(address, registers.defaultReadMask);
    ChipApplet &applet = access.chipApplet();
    applet.set(registerName(address) + QStringLiteral("[]"), value);
    // A code the chip acts on comes back idle: the next Write repeats
    // nothing.
    if (const Register *reg = chipRegister(address))
        applet.operationsRead(*reg);
    for (const QString &copy : registers.topCopies.value(address))
        applet.set(copy + QStringLiteral("[]"), value);
    return true;
}

bool RegisterCommands::write(quint32 address)
{
    const Register *reg = chipRegister(address);
    // The word goes out before followers and follow-up run, so nothing they change in the model
    // can alter it. The outcome is the transfer's alone, and an address without a register fails
    // with nothing sent.
    const bool ok = reg && access.writeRegister(address, reg->toUInt(true));
    // What follows the register shows the word the command sent, whatever
    // it showed before (a Write of the peak registers sets the peak current
    // from their codes), as after any write of the register.
    if (reg)
        access.chipApplet().runFollowers(registerName(address));
    if (const auto followUp = registers.writeFollowUps.constFind(address); followUp != registers.writeFollowUps.constEnd())
        (*followUp)();
    return ok;
}

bool RegisterCommands::send(quint32 address)
{
    const Register *reg = chipRegister(address);
    return reg && access.writeRegister(address, reg->toUInt(true));
}

bool RegisterCommands::runGroup(const QStringList &names)
{
    // Only the group's own list is searched for the guarded Write. leaveOut runs before the first
    // command, because a Write sends what the model holds at that moment; it is called unchecked
    // and so must hold a function.
    if (zapGuard && names.contains(QStringLiteral("Write") + registerName(zapGuard->address)))
        zapGuard->leaveOut();
    bool ok = true;
    for (const QString &command : names)
        ok = access.runCommands({ command }) && ok;
    return ok;
}
