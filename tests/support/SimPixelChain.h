#pragma once

#include "tests/support/SimulatedBoard.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>

#include <array>
#include <deque>
#include <memory>
#include <mutex>

// A chain of pixel-matrix controllers on the simulated board's pixel bus, the
// board's second serial channel:
//
//   "set SER2QVLDATA=<lead><length><frame>"  puts the frame on the bus; a line
//                                           that is not whole hexadecimal
//                                           bytes with a matching length and
//                                           the sync byte first answers
//                                           "SER2QVLDATA:err"
//   "get SER2DATA"                           what the bus answered to the last
//                                           frame: the count of the bytes that
//                                           follow, the request's three bytes,
//                                           the answer bytes and their CRC-8;
//                                           "00" when no device answered
//   "set SER2BAUD=<bits per second>"         the bus rate: 125000, 250000,
//                                           500000 or 1000000 (else ":err");
//                                           "get SER2BAUD" reads it
//
// The devices, as this model has them (its own choices where the bus leaves
// them open):
// - A device hears only while the bus runs at the rate it was last set to
//   (125000 after a reset). It ignores a frame whose PID parity is wrong and
//   a data frame whose CRC is wrong.
// - Bank registers 0 to 18, 24 bits each, 0 after a reset. A bank read (a
//   request with frame type 0) answers the three bytes of register RBA, low
//   byte first. A bank write (type 1) fills registers from RBA on, three data
//   bytes each (a last group of fewer bytes changes only those bytes; the
//   bank count field is not used); a broadcast bank write (type 2) does the
//   same in every device, whatever its address.
// - A command frame (type 3) reaches the devices whose address is its SA,
//   and every device when the B bit of its first payload byte is set. A
//   request is answered by the first device of the chain with that address.
// - Requests: identification (6 bytes, see Device), OP mode, QVL mode (PMS in
//   bit 0), I2C EEPROM read (10 bytes: the selected EEPROM and address, then
//   8 bytes from there), OTP bank read (6 bytes: the bank selected by the
//   last OTP request, OTPS 0, LOCKB, then the bank's 5 bytes).
// - Auto-addressing on (AAC 1) puts a device in OP mode 2; off (AAC 0) back
//   into OP mode 1. An address assigned while auto-addressing is on goes to
//   the first device of the chain that is auto-addressing and has none; an
//   assignment at any other time is ignored. Devices keep their address when
//   auto-addressing starts.
// - Mode change: NMD 1 gives normal mode (OP mode 4, or 5 while MAPENA is
//   on), NMD 0 OP mode 1. MAPENA and QVL mode store their bit. UART speed
//   sets the rate the device hears at, from the next frame on. Reset (SWRST
//   1) brings back the state after power-up: the device's own address, OP
//   mode 1, no auto-addressing, MAPENA and QVL mode off, 125000, banks 0;
//   the EEPROM and the OTP memory stay.
// - I2C EEPROM request selects an EEPROM (EESA) and address for the next
//   read; an I2C EEPROM write stores its 8 bytes from its address (wrapping
//   within the EEPROM's 256 bytes).
// - OTP request selects the bank (OTPBS) for the next OTP read; an OTP write
//   programs the bank's 5 bytes: bits only go from 0 to 1, and a bank whose
//   lock bit (bit 0) is programmed takes nothing more.
//
// Faults (queueFault) change the next fetch ("get SER2DATA"), except
// ErrOnSend, which refuses the next frame ("SER2QVLDATA:err", nothing goes on
// the bus), and ErrOnBaud, which refuses the next rate ("SER2BAUD:err", the
// rate stays).
//
// The board runs the handler on its own thread; every member locks, so the
// test reads the devices' state at any time.
class SimPixelChain : public SimulatedBoard::Handler
{
public:
    static constexpr int BankCount = 19;
    static constexpr int DefaultRate = 125000;

    enum class Fault {
        Silence,        // "00", as if no device answered
        WrongCrc,       // the answer with a CRC that does not match
        ShortAnswer,    // one answer byte fewer, the count and CRC to match
        CountFour,      // a well-formed answer without answer bytes (count 04)
        ErrOnSend,      // "SER2QVLDATA:err" to the next frame
        ErrOnFetch,     // "SER2DATA=err"
        ErrOnBaud,      // "SER2BAUD:err" to the next rate
    };

    struct Device
    {
        int ownAddress = -1;        // after power-up and reset; -1: none
        int address = -1;           // -1: none
        std::array<quint32, BankCount> banks {};
        int opMode = 1;
        bool autoAddressing = false;
        bool mapEnabled = false;
        bool qvlMode = false;
        int rate = DefaultRate;
        // DEV_ID 0x07, ANA_ID 0x01, DIG_ID 0x02, DLT_W 12, DLT_X_AXIS the
        // device's place in the chain, DLT_Y_AXIS 0.
        QByteArray identity;
        std::array<QByteArray, 8> eeproms;  // 256 bytes each, 0xFF when new
        int eepromSelected = 0;
        int eepromAddress = 0;
        std::array<QByteArray, 4> otpBanks; // 5 bytes each
        int otpSelected = 0;
    };

    // The header fields of a frame (as frames() lists it: SYNC, PID1, PID2 ...).
    struct Header
    {
        int slave;      // PID1 bits 0-4
        int type;       // PID1 bits 5-6, the frame type
        int id;         // PID2 bits 0-4: the bank register or command identifier
        int count;      // PID2 bits 5-6 plus one: the bank count
    };
    static Header header(const QByteArray &frame);

    // One device per entry, in chain order, with that address (-1: none).
    explicit SimPixelChain(const QList<int> &addresses);

    // Answers the pixel bus names of the board.
    static void attach(SimulatedBoard &board, const std::shared_ptr<SimPixelChain> &chain);
    // The pixel-bus lines ("SER2...") the board received since the last call
    // (which forgets every line it received).
    static QByteArrayList takeBusLines(SimulatedBoard &board);

    QByteArray set(SimulatedBoard &board, const QByteArray &name, const QByteArray &value) override;
    QByteArray get(SimulatedBoard &board, const QByteArray &name) override;

    int deviceCount() const;
    Device device(int index) const;
    void setBank(int index, int bank, quint32 value);
    void setOpMode(int index, int mode);
    int busRate() const;
    // The frames that went on the bus (without lead byte and length), in
    // order.
    QList<QByteArray> frames() const;
    void queueFault(Fault fault);

private:
    struct Answer
    {
        QByteArray request;     // SYNC, PID1, PID2
        QByteArray bytes;
    };

    void deliver(const QByteArray &frame);
    void deliverRequest(const QByteArray &frame);
    void deliverData(const QByteArray &frame);
    void runCommand(Device &device, int command, const QByteArray &payload);
    QList<Device *> hearing();
    QByteArray fetch();
    // Takes the fault at the front of the queue when it is of the kind.
    bool takeFault(Fault fault);

    mutable std::mutex mutex;
    QList<Device> devices;
    int rate = DefaultRate;
    QList<QByteArray> sent;
    bool answered = false;
    Answer answer;
    std::deque<Fault> faults;
};
