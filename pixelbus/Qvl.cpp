/*
 * Sends and reads raw register-bank frames whose fields the operator fills in. The count code BC
 * and the bank layout together give the number of data bytes, and that one rule sets the length of
 * a write, the length of a read and which data edits are enabled. Both frames and the layout are
 * shared tables, so sync adjusts the form when one of them is written. A command seals the header
 * first, then works out the count, talks to the bus and shows the controls again.
 */
#include "pixelbus/Qvl.h"

#include "link/PixelBus.h"
#include "link/PixelBusCarriage.h"
#include "link/PixelFrame.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "pixelbus/CommandTable.h"
#include "pixelbus/PixelBusOperator.h"
#include "link/PixelBusTables.h"
#include "ui_Qvl.h"

#include <QCheckBox>

using PixelBusTables::bankLayout;
using PixelBusTables::rBank;
using PixelBusTables::wBank;

namespace {

constexpr int DataEdits = 12;

// The first bit of the data bytes in a frame register.
constexpr int PayloadBit = 16;

int layoutValue()
{
    return bankLayout().wholeValue();
}

// The list has 12 entries even if the form lacks an edit: findChild then gives null, which keeps
// entry k at data byte k + 1. Users of the list must test for null.
QList<QLineEdit *> dataEdits(QWidget *form, const QString &prefix)
{
    QList<QLineEdit *> edits;
    for (int k = 1; k <= DataEdits; ++k)
        edits.append(form->findChild<QLineEdit *>(prefix + QString::number(k)));
    return edits;
}

} // namespace

struct Qvl::Command
{
    const char *name;
    const char *help;
    bool (Qvl::*action)();
};

std::span<const Qvl::Command> Qvl::commands()
{
    static const Command table[] = {
        { "Write_raw_data", "Write raw data to register bank", &Qvl::writeRawData },
        { "Read_raw_data", "Read raw data from register bank", &Qvl::readRawData },
    };
    return table;
}

Qvl::Qvl(QWidget *parent)
    : Applet(parent)
    , ui(new Ui::Qvl)
{
    ui->setupUi(this);
    setWindowTitle(tr("Qvl frame control"));
    writeDataEdits = dataEdits(this, QStringLiteral("leW_BANK_D"));
    readDataEdits = dataEdits(this, QStringLiteral("leR_BANK_D"));
}

Qvl::~Qvl()
{
    delete ui;
}

void Qvl::setBus(PixelBus *bus)
{
    // handBus cuts the signals from the core to this tool, but this one runs from the check box to
    // the core, so it is cut here, while pixelBus still names the old core.
    if (pixelBus)
        ui->CRC_check->disconnect(pixelBus);
    handBus(*this, pixelBus, bus);
    if (!bus)
        return;
    // toggled fires only on a change, so the new core is first given the present state of the box.
    bus->setCrcCheck(ui->CRC_check->isChecked());
    connect(ui->CRC_check, &QCheckBox::toggled, bus, &PixelBus::setCrcCheck);
    // Only this tool's own commands show a CRC failure to the user.
    bus->setControlProbe([tool = QPointer<Qvl>(this)] { return tool && tool->isInteractive(); });
}

bool Qvl::init()
{
    addVariable(&bankLayout());
    addRegister(&wBank(), -1);
    addRegister(&rBank(), -1);
    CommandTable::enterHelp(functionHelp, commands());
    return true;
}

QVariant Qvl::run(const QString &command, QVariant &)
{
    const Command *entry = CommandTable::find(commands(), command);
    return QVariant(entry && (this->*entry->action)());
}

bool Qvl::sync(int direction, const QString &name)
{
    if (direction != 0)
        return true;
    if (name == QLatin1String("W_BANK")) {
        enableDataEdits(writeDataEdits, wBank());
    } else if (name == QLatin1String("R_BANK")) {
        enableDataEdits(readDataEdits, rBank());
    } else if (name == QLatin1String("Bank_layout")) {
        const int layout = layoutValue();
        if (layout != appliedLayout) {
            // Stored before the frames are written, so that a layout write arriving meanwhile
            // finds nothing left to do. Both frames are written again because the layout changes
            // their byte counts.
            appliedLayout = layout;
            writeAll(QStringLiteral("W_BANK;R_BANK"));
        }
    }
    return true;
}

void Qvl::refresh()
{
    readAll(QStringLiteral("*"));
    writeAll(QStringLiteral("*"));
    slot_updateAllControls();
}

// Gives the data bytes of a frame. For example BC 1 with layout 2 gives 5, and BC 3 with layout 0
// gives 12. The use matters only for a layout outside 0 to 2.
int Qvl::dataByteCount(int bc, int layout, ByteUse use)
{
    // Rows: BC 0 to 3; columns: the layouts.
    static constexpr int table[4][3] = { { 3, 2, 1 }, { 6, 4, 5 }, { 9, 8, 7 }, { 12, 10, 11 } };
    const int row = bc & 3;
    if (layout >= 0 && layout <= 2)
        return table[row][layout];
    // With an unknown layout a write sends all 12 bytes, a read asks for 1, and the enabled edits
    // follow BC: 1, 4, 7 or 10.
    switch (use) {
    case ByteUse::Write:
        return DataEdits;
    case ByteUse::Read:
        return 1;
    case ByteUse::Enabled:
        return 1 + 3 * row;
    }
    return 0;
}

// Enables the leading edits and disables the rest: a count of 5 leaves D1 to D5 open.
void Qvl::enableDataEdits(const QList<QLineEdit *> &edits, Register &frame)
{
    const int enabled = dataByteCount(int(frame.value(QStringLiteral("[BC]"))), layoutValue(),
                                      ByteUse::Enabled);
    for (int k = 0; k < edits.size(); ++k) {
        if (edits.at(k))
            edits.at(k)->setEnabled(k < enabled);
    }
}

// ---------------------------------------------------------------------------
// Commands

bool Qvl::writeRawData()
{
    if (!pixelBus)
        return false;
    Register &frame = wBank();
    const PixelBus::Header header = PixelBus::sealHeader(frame);
    const int count = dataByteCount(int(frame.value(QStringLiteral("[BC]"))), layoutValue(), ByteUse::Write);
    // The first two bytes of the register are the header, which is passed separately as pid1 and
    // pid2. With a count of 8 the payload is bytes 2 to 9.
    const QByteArray payload = frame.toByteArray(true, false).mid(2, count);
    PixelBus::logHeader(header, 10);
    const bool ok = pixelBus->sendWriteFrame(header.pid1, header.pid2, payload);
    PixelBusCarriage::dumpData(payload);
    slot_updateAllControls();
    return ok;
}

bool Qvl::readRawData()
{
    if (!pixelBus)
        return false;
    Register &frame = rBank();
    const PixelBus::Header header = PixelBus::sealHeader(frame);
    const int count = dataByteCount(int(frame.value(QStringLiteral("[BC]"))), layoutValue(), ByteUse::Read);
    PixelBus::logHeader(header, 10);
    QByteArray answer;
    quint8 crc = 0;
    bool ok = pixelBus->sendReadFrame(header.pid1, header.pid2, count, PixelFrame::LeadRetry, &answer, &crc);
    PixelBusCarriage::dumpData(answer);
    // A short answer counts as a failure, so the register keeps its old data instead of a mix of
    // old and new bytes.
    ok = ok && answer.size() >= count;
    // The data goes in behind the 16 header bits: 12 bytes fill bits 16 to 111.
    if (ok)
        frame.fromByteArray(answer, 8 * count, PayloadBit, 1, false);
    slot_updateAllControls();
    return ok;
}
