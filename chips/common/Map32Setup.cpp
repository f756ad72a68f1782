// The set-up steps a map family composes: sync steps, the internal-EEPROM
// page and its commands, the frame registers in the parameter table.
#include "chips/common/Map32Applet.h"

#include <algorithm>

#include "chips/common/BoardParts.h"
#include "chips/common/ChipLog.h"
#include "chips/common/InternalEepromPage.h"
#include "model/Register.h"

void Map32Applet::refresh()
{
    // The chip may have been reset while the applet was suspended: the
    // resume forgot what it held.
    sync(0, QStringLiteral("*"));
    slot_updateAllControls();
}

void Map32Applet::closeApplet()
{
    close();
}

void Map32Applet::channelsChanged()
{
    forgetMonitors();
    if (spiMap)
        reportReceived(spiMap->name(), figureFields().deviceFilledFields(spiMap->name()), false);
}

void Map32Applet::addBoardPartsStep(const QString &chip, const BoardPartsSource &source)
{
    addSyncStep(QStringLiteral("DevParam"), [this, chip, source] {
        if (mockupLink())
            return true;
        qCDebug(lcChip).noquote() << "Read EEPROM config for" << chip;
        // An invalid descriptor leaves the panel and the coils as they were.
        if (readDeviceConfig()) {
            qCDebug(lcChip).noquote() << "Read device data from EEPROM for" << chip;
            readBoardParts(source);
        }
        return true;
    });
}

void Map32Applet::addDefaultSetupStep(const DefaultSetup &setup)
{
    addSyncStep(QStringLiteral("DefaultConfig"), [this, setup] { return mockupLink() || writeDefaultConfig(setup); });
}

void Map32Applet::addMirrorStep(const QList<QPair<QString, QString>> &pairs)
{
    // Each mode or source variable stands for its map field, and so do the
    // window's switch positions for it, where the family has them: the
    // source's "on" box and switch (Var_BSTSRC_1, Var_BSTSRC_2), a mode's
    // switch (Var_BCKnMD_2) and, with a voltage mode, its box (Var_BCKnMD_1).
    const QString map = spiMap->name();
    QList<ChipTable::FieldVariable> declared;
    for (const auto &[field, variableName] : pairs) {
        const QString ref = map + u'[' + field + u']';
        declared.append({ variableName, ref, ChipTable::Reading::Code });
        const qsizetype numberEnd = variableName.indexOf(QLatin1String("MD"));
        const bool source = variableName.startsWith(QLatin1String("BSTSRC"));
        const QString stem = source ? QStringLiteral("BSTSRC") : variableName.left(numberEnd + 2);
        const QString suffix = variableName.mid(stem.size());
        const QString box = QStringLiteral("Var_") + stem + QStringLiteral("_1") + suffix;
        const QString position = QStringLiteral("Var_") + stem + QStringLiteral("_2") + suffix;
        const bool hasBox = variable(box) != nullptr;
        using Reading = ChipTable::Reading;
        if (hasBox)
            declared.append({ box, ref, source ? Reading::NonZero : Reading::VoltageModeBox });
        if (variable(position))
            declared.append({ position, ref,
                              source ? Reading::SourcePosition
                                     : (hasBox ? Reading::VoltageModeSwitch : Reading::ModeSwitch) });
    }
    standFor(declared);
}

void Map32Applet::addInternalEepromCommands(InternalEepromPage &page)
{
    connect(&page, &InternalEepromPage::signal_log, this, &Applet::signal_log);
    const QMap<QString, QString> help = InternalEepromPage::commandHelp();
    for (auto it = help.cbegin(); it != help.cend(); ++it) {
        const QString name = it.key();
        addCommand(name, it.value(), [this, &page, name] { return page.run(name, commandArgument()).toBool(); });
    }
}

void Map32Applet::buildInternalEepromPage(InternalEepromPage &page, int deviceCode)
{
    page.setCells(this);
    page.setSpiMap(spiMap);
    const bool descriptor = deviceConfig().valid;
    if (!page.build(descriptor ? deviceConfig().deviceCode : deviceCode, descriptor ? deviceConfig().release : 0)
        && !page.errorText().isEmpty())
        emit signal_log(-1, page.errorText());
}

void Map32Applet::registerFrameItems()
{
    addRegister(frameIn, 32);
    addRegister(frameOutWrite, 32);
    addRegister(frameOutRead, 32);
    addRegister(spiMap, -1);
    addRegister(frameCrcExt, -1);
    frameOutWrite->setUpdateMode(0);
    frameOutRead->setUpdateMode(0);
    spiMap->setUpdateMode(0);
    // The replies show what the chip answered, and nothing else.
    reportedByChip({ frameOutWrite->name(), frameOutRead->name() });
}
