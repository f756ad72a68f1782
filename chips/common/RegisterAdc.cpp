/*
 * Turns the ADC descriptions of WordAdc into register transfers and model updates. read() carries
 * out one reading from the setting to the displayed text. poll() asks changed() whether the chip's
 * counts differ from those in the model, and only then runs the watch's commands. The timer calls
 * whatever function setPoll() was given.
 */
#include "chips/common/RegisterAdc.h"

#include "chips/common/ChipApplet.h"
#include "chips/common/ChipLog.h"
#include "chips/common/RegisterAccess.h"
#include "model/Register.h"


RegisterAdc::RegisterAdc(RegisterAccess &registerAccess)
    : access(registerAccess)
{
}

void RegisterAdc::setPoll(std::function<void()> poll)
{
    // One connection: starting the poll again never adds a second run.
    QObject::disconnect(&timer, &QTimer::timeout, nullptr, nullptr);
    QObject::connect(&timer, &QTimer::timeout, &timer, std::move(poll));
}

bool RegisterAdc::prepareMeasurement(const WordAdc::Setting &setting)
{
    quint32 current = 0;
    if (!access.readRegister(setting.address, current))
        return false;
    // The ADC measures nothing while the setting is 0.
    if ((current & setting.mask) != 0)
        return true;
    // Bits inside keep go back as just read, so the other fields they cover survive the write.
    return access.writeRegister(setting.address, (current & setting.keep) | setting.value);
}

bool RegisterAdc::read(const WordAdc::Reading &reading)
{
    if (reading.prepare && !prepareMeasurement(*reading.prepare))
        return false;
    quint32 reply = 0;
    if (!access.readRegister(reading.address, reply))
        return false;
    ChipApplet &applet = access.chipApplet();
    // A reply with no bit of countMask set sends the read on to the fallback address. That second
    // reply replaces the first, so both items and the converted value below come from it.
    if (reading.fallbackAddress && (reply & reading.countMask) == 0) {
        if (!access.readRegister(*reading.fallbackAddress, reply))
            return false;
        applet.set(reading.fallbackItem, uint(reply & reading.storeMask));
    }
    applet.set(reading.item, uint(reply & reading.storeMask));
    int select = 0;
    // A single conversion needs no range transfer and uses index 0. Otherwise the range field
    // picks the conversion: a range word of 0x08 with shift 2 and mask 3 selects index 2.
    if (reading.conversions.size() > 1) {
        quint32 range = 0;
        if (!access.readRegister(reading.rangeAddress, range))
            return false;
        select = int((range >> reading.rangeShift) & reading.rangeMask);
    }
    // A range code past the list ends here, as does an empty list. The raw item is already stored
    // by then, but no value is converted or shown.
    if (select >= reading.conversions.size())
        return false;
    const double value =
        WordAdc::convert(reading.conversions.at(select), (reply >> reading.countShift) & reading.countMask);
    if (!reading.variable.isEmpty())
        applet.set(reading.variable, value);
    if (!reading.display.isEmpty())
        applet.showText(reading.display, WordAdc::text(value));
    return true;
}

bool RegisterAdc::changed(const WordAdc::Watch &watch)
{
    const bool shifted = !watch.countShifts.isEmpty();
    const auto shiftOf = [&watch](qsizetype k) { return watch.countShifts.value(k, 0); };
    // The model's counts are taken before any transfer, so a read-back of the setting cannot alter
    // what the new readings are compared with. With shift 4 and mask 0xFF a stored 0x1230 counts
    // as 0x23; without shifts the stored value is used whole.
    QList<quint32> previous;
    for (qsizetype k = 0; k < watch.addresses.size(); ++k) {
        const Register *reg = access.chipRegister(watch.addresses.at(k));
        // An address without a register in the model counts as 0.
        const quint32 value = reg ? reg->toUInt(true) : 0;
        previous.append(shifted ? (value >> shiftOf(k)) & watch.countMask : value);
    }
    // The setting made and read back, or no check: readings taken with the
    // setting in doubt mean nothing.
    const Register *setting = watch.makesSetting ? access.chipRegister(watch.setting.address) : nullptr;
    if (setting && (setting->toUInt(true) & watch.setting.mask) == 0) {
        if (!access.writeRegister(watch.setting.address, watch.setting.value))
            return false;
        if (!watch.settingRead.isEmpty() && !access.runCommands({ watch.settingRead }))
            return false;
    }
    QList<quint32> current;
    for (qsizetype k = 0; k < watch.addresses.size(); ++k) {
        quint32 reply = 0;
        // A reading that did not arrive is no reading: nothing moved.
        if (!access.readRegister(watch.addresses.at(k), reply))
            return false;
        current.append((reply >> shiftOf(k)) & watch.countMask);
    }
    qCDebug(lcChip) << "ADC" << previous << current;
    return WordAdc::moved(watch, previous, current);
}

void RegisterAdc::poll(const WordAdc::Watch &watch)
{
    // changed() leaves the model's readings alone, so unless these commands store new ones, the
    // next poll compares with the same old values.
    if (changed(watch))
        access.runCommands(watch.commands);
}
