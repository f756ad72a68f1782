#pragma once

#include <QList>
#include <QStringList>

// The description texts of the KXL40552's model: each applet instance builds
// its own registers and variables from them.
namespace L552Tables {

struct Text
{
    const char *name;
    const char *description;
};

// The 32 chip registers, address 0x00 to 0x1F in order ("REG00L552" ...).
const QList<Text> &chipRegisters();
// The parts of the last SPI reply: error flag, the five status flags from
// high to low, then the data register.
const QList<Text> &replyRegisters();
// The 16 variables ("@variable=CLKFreq1L552@value=1000@min=1 @max=60000" ...).
const QStringList &variables();

} // namespace L552Tables
