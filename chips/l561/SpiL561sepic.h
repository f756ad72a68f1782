#pragma once

#include "chips/l561/SpiL561.h"

// The KXL40561 applet of the SEPIC daughter board ("KXL40561 SEPIC -
// BOOSTER"). It is the booster applet in every respect but four: the
// Application page shows the two-phase SEPIC stage (the booster's form with
// the picture, the coil captions and the few geometries that picture needs),
// the internal-EEPROM map shown until a descriptor is read is that of the
// SEPIC board (device code 16), the second phase's MOSFET loss switches the
// first phase's currents, and "setBSTFREQ" says what it does.
//
// The board page makes this class for the "KXL40561 SEPIC" boards when
// options.ini holds sepic_applet=true (registerChipFamilies); its naming,
// titles, binding and resume stay the board page's.
class SpiL561sepic : public SpiL561
{
    Q_OBJECT

public:
    explicit SpiL561sepic(QWidget *parent = nullptr);
};
