#pragma once

#include <QList>

class Register;

// The road of internal-EEPROM cells between a chip and its page registers.
// Each chip applet implements it over its own SPI transfers; every register
// carries its cell address in the attribute "adr" (hexadecimal).
class InternalEepromCells
{
public:
    virtual ~InternalEepromCells() = default;
    // Reads the cells into the registers, in list order; false at the first failure.
    virtual bool readCells(const QList<Register *> &cells) = 0;
    // Programs the cells from the registers (and checks them); false at the first failure.
    virtual bool writeCells(const QList<Register *> &cells) = 0;
};
