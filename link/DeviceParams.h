#pragma once

#include <QByteArray>
#include <QtGlobal>

// The external parts of a daughter board (inductors, DC resistances,
// capacitors, switch and sense resistances, diode voltages), as its
// device-parameter block holds them: unsigned integers in the units noted,
// no scaling. Plain value records; the chip applets copy them whole.

struct BuckParams
{
    quint16 inductor1 = 0, inductor2 = 0, inductor3 = 0;    // uH
    quint8 dcr1 = 0, dcr2 = 0, dcr3 = 0;                    // mOhm
    quint16 capacitor1 = 0, capacitor2 = 0, capacitor3 = 0; // nF
    quint8 rdson1 = 0, rdson2 = 0, rdson3 = 0;              // mOhm
    quint8 diode = 0;                                       // 0.01 V
    quint16 rdsonHi1 = 0, rdsonHi2 = 0, rdsonHi3 = 0;       // mOhm
    quint16 rdsonLo1 = 0, rdsonLo2 = 0, rdsonLo3 = 0;       // mOhm
    bool valid = false;
};

struct BoostParams
{
    quint16 inductor1 = 0, inductor2 = 0, inductor3 = 0; // uH
    quint8 dcr1 = 0, dcr2 = 0, dcr3 = 0;                 // mOhm
    quint16 rsense1 = 0, rsense2 = 0, rsense3 = 0;       // mOhm
    quint8 rdson1 = 0, rdson2 = 0;                       // mOhm
    quint8 diode1 = 0, diode2 = 0;                       // 0.01 V
    bool valid = false;
};

struct BuckBoostParams
{
    quint16 inductor1 = 0, inductor2 = 0;           // uH
    quint8 dcr1 = 0, dcr2 = 0;                      // mOhm
    quint16 capacitor1 = 0, capacitor2 = 0;         // nF
    quint16 rsense1 = 0, rsense2 = 0;               // mOhm
    quint8 diode = 0;                               // 0.01 V
    quint16 rdsonHi1 = 0, rdsonHi2 = 0;             // mOhm
    quint16 rdsonLo1 = 0, rdsonLo2 = 0;             // mOhm
    quint8 boostRdson1 = 0, boostRdson2 = 0;        // mOhm
    quint16 boostInductor1 = 0, boostInductor2 = 0; // uH; 0.1 uH in the KXL40537 block
    quint8 boostDcr1 = 0, boostDcr2 = 0;            // mOhm
    quint16 boostRsense1 = 0, boostRsense2 = 0;     // mOhm
    quint8 boostDiode1 = 0, boostDiode2 = 0;        // 0.01 V
    bool valid = false;
};

// The block layouts of the chip families, and their decoding: each field
// from its offset (16-bit numbers little-endian; a byte beyond the data
// counts as 0). Fields a layout does not hold are left as they were; the
// valid flag is not touched.
namespace DeviceParams {

enum class BuckLayout { L552, L573, L568 };           // KXL40552/531, KXL40573, KXL40568/574
enum class BoostLayout { L517, L561 };                // KXL40516/517, KXL40561
enum class BuckBoostLayout { L537, L589 };            // KXL40537, KXL40589

// The number of data bytes of the layout (13, 19, 27; 15, 14; 21, 32).
int size(BuckLayout layout);
int size(BoostLayout layout);
int size(BuckBoostLayout layout);

void decode(BuckLayout layout, const QByteArray &data, BuckParams *record);
void decode(BoostLayout layout, const QByteArray &data, BoostParams *record);
void decode(BuckBoostLayout layout, const QByteArray &data, BuckBoostParams *record);

} // namespace DeviceParams
