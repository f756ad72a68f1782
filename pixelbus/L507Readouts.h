#pragma once

#include <QString>

// The figures the matrix applet shows for the measurement codes of a device
// (banks 17 and 18) and the NTC temperature it derives from them. Pure
// functions; a figure that cannot be computed is "n/a" (NTC) or "-", never
// "nan" or "inf".
namespace L507Readouts {

// The result texts of the codes, as the status page shows them.
QString vddText(int code);      // volts, 1 decimal
QString adcxText(int code);     // volts, 3 decimals
QString vbbText(int code);      // volts, 1 decimal
QString vledText(int code);     // volts, 1 decimal
// Degrees Celsius from the temperature code and the shutdown code; a
// shutdown code whose low 7 bits are 0 counts as 193, the device's default.
QString temperatureText(int code, int shutdownCode);

// The shown supply voltage and ADC voltage (texts as vddText/adcxText give
// them) to the thermistor temperature, "98.6 °C"; "n/a" when either text is
// no number or the divider gives no positive ratio (U <= V, V <= 0).
QString ntcText(const QString &supplyText, const QString &adcText);

} // namespace L507Readouts
