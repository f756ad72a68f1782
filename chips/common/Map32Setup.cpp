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
    // The chip may have been reset while the applet was suspended.
    std::fill(chipWords.begin(), chipWords.end(), std::nullopt);
    sync(0, QStringLiteral("*"));
    slot_updateAllControls();
}

void Map32Applet::closeApplet()
{
    close();
}

void Map32Applet::channelsChanged()
{
    std::fill(chipWords.begin(), chipWords.end(), std::nullopt);
    forgetMonitors();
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
    if (mirrors.isEmpty())
        connect(spiMap, &Register::changed, this, &Map32Applet::followMirroredFields);
    for (const auto &pair : pairs)
        mirrors.append({ pair.first, pair.second, field(pair.first) });
    addSyncStep(
        spiMap->name(),
        [this, pairs] {
            mirrorFields(pairs);
            return true;
        },
        SyncStepRun::ByNameOnly);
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
}
