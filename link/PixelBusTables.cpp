/*
 * Keeps one shared table per pixel-bus frame, plus the OTP bit map and two variables. Each
 * function builds its table from the description text on its first call and then returns the same
 * object, so values set by one caller stay for the next until overwritten. Fields fill the frame
 * from bit 0 upward in the order named, a field without brackets being one bit wide: the two
 * header bytes end with P1 at bit 7 and P2 at bit 15, and data starts at bit 16. Reordering or
 * resizing a field therefore moves those after it.
 */
#include "link/PixelBusTables.h"

#include "model/Register.h"
#include "model/Variable.h"

// The description texts keep the names, spelling and defaults that the forms,
// the pipe and saved states know the tables by.
namespace PixelBusTables {

// --- bank frames ---------------------------------------------------------------

Register &wBank()
{
    // The twelve data bytes form four groups of three, DATA_BC 0 to 3, one group per register of a
    // write of up to four. DATA7, the first byte of group 2, starts at bit 16 + 6 * 8 = 64.
    static Register table(QStringLiteral(
        "@register=W_BANK;@field=SA[5] @value=0;@field=FT[2] @value=1;@field=P1    @value=1;"
        "@field=RBA[5];@field=BC[2];@field=P2    @value=1;@field=DATA1[8] @DATA_BC=0;"
        "@field=DATA2[8] @DATA_BC=0;@field=DATA3[8] @DATA_BC=0;@field=DATA4[8] @DATA_BC=1;"
        "@field=DATA5[8] @DATA_BC=1;@field=DATA6[8] @DATA_BC=1;@field=DATA7[8] @DATA_BC=2;"
        "@field=DATA8[8] @DATA_BC=2;@field=DATA9[8] @DATA_BC=2;@field=DATA10[8] @DATA_BC=3;"
        "@field=DATA11[8] @DATA_BC=3;@field=DATA12[8] @DATA_BC=3;"), QString());
    return table;
}

// A read brings one register, so only DATA1 to DATA3 (bits 16 to 39) carry DATA_BC. FT is 0 here,
// 1 in W_BANK and 3 in the command frames.
Register &rBank()
{
    static Register table(QStringLiteral(
        "@register=R_BANK;@field=SA[5] @value=0;@field=FT[2] @value=0;@field=P1 @value=1;"
        "@field=RBA[5];@field=BC[2];@field=P2 @value=1;@field=DATA1[8] @DATA_BC=0;"
        "@field=DATA2[8] @DATA_BC=0;@field=DATA3[8] @DATA_BC=0;@field=DATA4[8];@field=DATA5[8];"
        "@field=DATA6[8];@field=DATA7[8];@field=DATA8[8];@field=DATA9[8];@field=DATA10[8];"
        "@field=DATA11[8];@field=DATA12[8];"), QString());
    return table;
}

Variable &bankLayout()
{
    static Variable table(QStringLiteral(
        "@variable=Bank_layout @value=0 @min=0 @max=2"));
    return table;
}

// --- otp frames ----------------------------------------------------------------

Register &otpReg()
{
    // A map of bank 2 and not a frame, so it has no header and starts at bit 0. The fields up to
    // dummy2 take 20 bits and CRC1 takes bits 20 to 26.
    static Register table(QStringLiteral(
        "@register=OTP_REG;@field=OTP_lock_bit            @value=0 @BANK=2 @CRC=2;"
        "@field=OTP_node_adrlckbit      @value=0 @BANK=2 @CRC=2;"
        "@field=OTP_node_adr[4:0]       @value=0 @BANK=2 @CRC=2;"
        "@field=Fail_safe_st_lck_bit    @value=0 @BANK=2 @CRC=2;"
        "@field=Fail_safe_st_LED[3:0]   @value=0 @BANK=2 @CRC=2;"
        "@field=QVL_lock_bit            @value=0 @BANK=2 @CRC=2;"
        "@field=mode                    @value=0 @BANK=2 @CRC=2;"
        "@field=communi_speed[1:0]      @value=0 @BANK=2 @CRC=2;"
        "@field=Globa_bit_err_EN        @value=0 @BANK=2 @CRC=2;"
        "@field=LVDS_OFF                @value=0 @BANK=2 @CRC=2;"
        "@field=EEPROM_lock_bit         @value=0 @BANK=2 @CRC=2;"
        "@field=dummy2                  @value=0 @BANK=2 @CRC=2;"
        "@field=CRC1[6:0]               @value=0 @BANK=2 @CRC=5;"), QString());
    return table;
}

// The single data byte holds the bank in bits 0-1 and B in bit 7: bank 2 gives 0x02, with B set
// 0x82.
Register &rqOtp()
{
    static Register table(QStringLiteral(
        "@register=RQ_OTP;@field=SA[4:0]            @value=0;@field=FT[1:0]            @value=3;"
        "@field=P1                 @value=1;@field=CSID[4:0]          @value=10;"
        "@field=BC[1:0]            @value=0;@field=P2                 @value=1;"
        "@field=OTPBS[1:0]         @value=2;@field=NA[4:0]            @value=0;"
        "@field=B                  @value=0;"), QString());
    return table;
}

// The select byte is laid out as in RQ_OTP; @DATA=1 marks just the five value bytes, bits 24 to
// 63. A B left at 1 stays in the table and makes the next write program every device.
Register &wOtp()
{
    static Register table(QStringLiteral(
        "@register=W_OTP;@field=SA[4:0]            @value=0;@field=FT[1:0]            @value=3;"
        "@field=P1                 @value=1;@field=CSID[4:0]          @value=9;"
        "@field=BC[1:0]            @value=0;@field=P2                 @value=1;"
        "@field=OTPBS[1:0]         @value=2;@field=NA[4:0]            @value=0;"
        "@field=B                  @value=0;@field=BYTE0[7:0]         @value=0 @DATA=1;"
        "@field=BYTE1[7:0]         @value=0 @DATA=1;@field=BYTE2[7:0]         @value=0 @DATA=1;"
        "@field=BYTE3[7:0]         @value=0 @DATA=1;@field=BYTE4[7:0]         @value=0 @DATA=1;"), QString());
    return table;
}

// The answer's first byte differs from the select byte sent: OTPBS has three bits and bit 7 is
// LOCKB, not B. @DATA2 marks the fields of all six answer bytes, @DATA only the five value bytes.
Register &rOtp()
{
    static Register table(QStringLiteral(
        "@register=R_OTP;@field=SA[4:0]            @value=0;@field=FT[1:0]            @value=3;"
        "@field=P1                 @value=1;@field=CSID[4:0]          @value=11;"
        "@field=BC[1:0]            @value=0;@field=P2                 @value=1;"
        "@field=OTPBS[2:0]         @value=2 @DATA2=0;@field=NA[1:0]            @value=0 @DATA2=0;"
        "@field=OTPS[1:0]          @value=0 @DATA2=0;@field=LOCKB              @value=0 @DATA2=0;"
        "@field=BYTE0[7:0]         @value=0 @DATA=1 @DATA2=0;"
        "@field=BYTE1[7:0]         @value=0 @DATA=1 @DATA2=0;"
        "@field=BYTE2[7:0]         @value=0 @DATA=1 @DATA2=0;"
        "@field=BYTE3[7:0]         @value=0 @DATA=1 @DATA2=0;"
        "@field=BYTE4[7:0]         @value=0 @DATA=1 @DATA2=0;"), QString());
    return table;
}

// --- command frames ------------------------------------------------------------

Register &idSlave()
{
    static Register table(QStringLiteral(
        "@register=ID_SLAVE;SA[5]=0;FT[2]=3;P1=1;CSID[5]=0;BC[2]=0;P2=1;DEV_ID[8]=0;ANA_ID[8]=0;"
        "DIG_ID[8]=0;DLT_W[8]=0;DLT_X_AXIS[8]=0;DLT_Y_AXIS[8]=0"), QString());
    return table;
}

// P1 and P2 are starting values that PixelBus::sealHeader recomputes. Here CSID 1 with P2 1 makes
// 0x81, two one bits, so sealing clears P2 and sends 0x01.
Register &i2cEepromWrite()
{
    static Register table(QStringLiteral(
        "@register=I2C_EEPROM_WRITE;SA[5]=0;FT[2]=3;P1=1;CSID[5]=1;BC[2]=0;P2=1;EESA[3]=0;"
        "NA[4]=0;B=0;EEEBA[8]=0;DATA3[8]=0;DATA4[8]=0;DATA5[8]=0;DATA6[8]=0;DATA7[8]=0;"
        "DATA8[8]=0;DATA9[8]=0;DATA10[8]=0"), QString());
    return table;
}

// Carries no data bytes; those have their place in I2C_EEPROM_READ, under CSID 3.
Register &i2cEepromRequest()
{
    static Register table(QStringLiteral(
        "@register=I2C_EEPROM_RQ;SA[5]=0;FT[2]=3;P1=1;CSID[5]=2;BC[2]=0;P2=1;EESA[3]=0;NA[4]=0;"
        "B=0;EEEBA[8]=0"), QString());
    return table;
}

// Bits 21 to 23 hold EES and WP, where the write frame has NA and B, so the two tables are not
// interchangeable.
Register &i2cEepromRead()
{
    static Register table(QStringLiteral(
        "@register=I2C_EEPROM_READ;SA[5]=0;FT[2]=3;P1=1;CSID[5]=3;BC[2]=0;P2=1;EESA[3]=0;NA[2]=0;"
        "EES[2]=0;WP=0;EEEBA[8]=0;DATA3[8]=0;DATA4[8]=0;DATA5[8]=0;DATA6[8]=0;DATA7[8]=0;"
        "DATA8[8]=0;DATA9[8]=0;DATA10[8]=0"), QString());
    return table;
}

Register &autoAddressing()
{
    static Register table(QStringLiteral(
        "@register=AUTO_ADD;SA[5]=0;FT[2]=3;P1=1;CSID[5]=4;BC[2]=0;P2=1;AAC=0;NA[6]=0;B=0"), QString());
    return table;
}

// AA_ADR is the address given out, apart from SA in the header. Address 5 with threshold 40 makes
// the data bytes 0x05 and 0x28.
Register &assignAddress()
{
    static Register table(QStringLiteral(
        "@register=ASSIGN_ADD;SA[5]=0;FT[2]=3;P1=1;CSID[5]=5;BC[2]=0;P2=1;AA_ADR[5]=0;NA[2]=0;"
        "B=0;AA_THR[8]=0"), QString());
    return table;
}

Register &opModeStatus()
{
    static Register table(QStringLiteral(
        "@register=OP_MODE_ST;SA[5]=0;FT[2]=3;P1=1;CSID[5]=6;BC[2]=0;P2=1;OPMODE[8]=0"), QString());
    return table;
}

Register &qvlModeWrite()
{
    static Register table(QStringLiteral(
        "@register=WR_QVL_MODE_RQ;SA[5]=0;FT[2]=3;P1=1;CSID[5]=7;BC[2]=0;P2=1;PMC=0;NA[6]=0;B=0"), QString());
    return table;
}

// NA has seven bits because this frame has no B, unlike WR_QVL_MODE_RQ.
Register &qvlModeRead()
{
    static Register table(QStringLiteral(
        "@register=R_QVL_MODE_RQ;SA[5]=0;FT[2]=3;P1=1;CSID[5]=8;BC[2]=0;P2=1;PMS=0;NA[7]=0"), QString());
    return table;
}

// The board's channel has to follow the new speed, which PixelBus::runCommand sees to after
// sending. CSID 9 to 11 belong to the OTP frames.
Register &uartSpeed()
{
    static Register table(QStringLiteral(
        "@register=UART;SA[5]=0;FT[2]=3;P1=1;CSID[5]=12;BC[2]=0;P2=1;CSPEED[2]=0;NA[5]=0;B=0"), QString());
    return table;
}

Register &changeMode()
{
    static Register table(QStringLiteral(
        "@register=CHANGE_MODE;SA[5]=0;FT[2]=3;P1=1;CSID[5]=13;BC[2]=0;P2=1;NMD=0;NA[6]=0;B=0"), QString());
    return table;
}

// SWRST keeps its value after a send, and runCommand sends fields as they stand.
Register &softwareReset()
{
    static Register table(QStringLiteral(
        "@register=SW_RESET;SA[5]=0;FT[2]=3;P1=1;CSID[5]=14;BC[2]=0;P2=1;SWRST=0;NA[6]=0;B=0"), QString());
    return table;
}

// Register and field share the name MAPENA. PixelBus::enableMaps sets B and MAPENA, so the data
// byte is 0x81.
Register &mapEnable()
{
    static Register table(QStringLiteral(
        "@register=MAPENA;SA[5]=0;FT[2]=3;P1=1;CSID[5]=15;BC[2]=0;P2=1;MAPENA=0;NA[6]=0;B=0"), QString());
    return table;
}

// The range 0 to 31 is what the five-bit SA field can hold; PixelBus::runCommand sets this
// together with W_BANK[SA].
Variable &slaveAddress()
{
    static Variable table(QStringLiteral(
        "@variable=SACONF@type=integer@value=0@min=0 @max=31"));
    return table;
}

} // namespace PixelBusTables
