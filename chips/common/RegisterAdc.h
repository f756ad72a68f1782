#pragma once

#include <QTimer>

#include <functional>

#include "chips/common/WordAdc.h"

class RegisterAccess;

// The ADC of a chip over its applet's register access: the readings of the
// ADC commands, the measurement setting, the poll's change check and the
// poll timer. What a reading or a watch is comes from the family as data
// (see WordAdc). Runs in the GUI thread: a pool thread that the GUI thread
// waited for could not get the link's questions answered.
class RegisterAdc
{
public:
    explicit RegisterAdc(RegisterAccess &access);

    // Makes the measurement setting when the chip's field reads 0 (one read,
    // and a write only then); false when a transfer failed.
    bool prepareMeasurement(const WordAdc::Setting &setting);
    // One ADC command: the reads of the reading (see WordAdc::Reading: the
    // setting, the value, its fallback, the range), the model items and the
    // display. False at the first failed transfer; what was not read is not
    // stored or shown, and no read follows a failed one.
    bool read(const WordAdc::Reading &reading);
    // The poll's check: the setting made when the model's field is 0 (then
    // the setting's register read back by settingRead), the watched
    // registers read and compared with the model's. Stores none of the new
    // readings. False (nothing moved) when any transfer failed: the setting's
    // write or read-back ends the check before the readings.
    bool changed(const WordAdc::Watch &watch);
    // The check, and the watch's commands when the readings moved.
    void poll(const WordAdc::Watch &watch);

    // The timer runs the poll (whatever the family hands in) every interval
    // while started; started again, it still runs it once an interval.
    void setPoll(std::function<void()> poll);
    void startPoll(int intervalMs) { timer.start(intervalMs); }
    void stopPoll() { timer.stop(); }
    bool pollActive() const { return timer.isActive(); }

private:
    RegisterAccess &access;
    QTimer timer;
};
