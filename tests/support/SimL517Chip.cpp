#include "tests/support/SimL517Chip.h"

namespace {

SimWordChip::Layout l517Layout()
{
    SimWordChip::Layout layout;
    layout.writableAddresses = 10;
    layout.spiErrorAddress = 0x0A;
    layout.readReply = [](quint16 data, quint8 flags) { return quint16((flags & 0x1F) << 10 | data); };
    // The write reply's low flags: FSO on top of TEMPOUT, BOOSTOV, TSD, TW.
    layout.writeReply = [](quint16 data, quint8 flags) {
        return quint16((data & 0x7F) << 8 | (flags & 1) << 4 | ((flags >> 1) & 0xF));
    };
    layout.otp = SimWordChip::Otp {};
    SimWordChip::Otp &otp = *layout.otp;
    otp.controlAddress = 0x09;
    otp.wordShift = 2;
    otp.wordFieldBits = 3;
    otp.biasHighBit = 6;
    otp.dataAddress = 0x0C;
    otp.lockWord = 7;
    otp.lockBit = 4;
    otp.failAddress = 0x0B;
    otp.failBit = 1;
    // The chip's fuse map, field by field: a register's bits high..low to
    // the fuse bit; fuse bit n is bit n % 10 of word n / 10.
    otp.programEight = [](const SimWordChip::Registers &regs) {
        std::array<quint16, 8> words {};
        const auto fuse = [&words, &regs](int address, int high, int low, int to) {
            for (int b = low; b <= high; ++b) {
                const int n = to + b - low;
                if ((regs[address] >> b) & 1)
                    words[std::size_t(n / 10)] |= quint16(1u << (n % 10));
            }
        };
        fuse(1, 1, 0, 0);    // BOOST_SKCL
        fuse(1, 3, 2, 2);    // BOOST_OTA_GAIN
        fuse(1, 7, 4, 4);    // VDRIVE_VSETPOINT
        fuse(1, 8, 8, 8);    // VBOOST_VGATE_THR
        fuse(1, 9, 9, 9);    // BOOST_DIV3/DIV2
        fuse(2, 1, 0, 10);   // BOOST_VLIMTH1
        fuse(2, 3, 2, 12);   // BOOST_VLIMTH2
        fuse(2, 5, 4, 14);   // BOOST_VLIMTH3
        fuse(6, 9, 8, 16);   // BOOST_OV_REACT
        fuse(2, 8, 6, 18);   // BOOST_SLPCTRL
        fuse(3, 6, 0, 21);   // BOOST_OVERVOLTSD_THR
        fuse(3, 7, 7, 28);   // BOOST_SRCINV
        fuse(3, 9, 8, 29);   // BOOST_MULTI_PHASE_MD
        fuse(4, 6, 0, 31);   // BOOST_VSETPOINT
        fuse(4, 9, 7, 38);   // FSO_BST_FREQ
        fuse(5, 0, 0, 41);   // BOOST1_EN
        fuse(5, 1, 1, 42);   // BOOST2_EN
        fuse(5, 2, 2, 43);   // BOOST3_EN
        fuse(5, 5, 3, 44);   // FSO_MD
        fuse(5, 9, 9, 47);   // TSD_AUT_RCVR_EN
        fuse(6, 0, 0, 48);   // VDD_ENA
        fuse(6, 1, 1, 49);   // FSO_ENABLE_SEL
        fuse(6, 4, 2, 50);   // VBOOST_TOFF_SET
        fuse(6, 7, 5, 53);   // VBOOST_TON_SET
        fuse(7, 4, 0, 56);   // P_DISTRIBUTION1
        fuse(7, 9, 5, 61);   // P_DISTRIBUTION2
        fuse(8, 4, 0, 66);   // P_DISTRIBUTION3
        fuse(8, 7, 5, 71);   // VDRIVE_UV_THR
        words[7] |= 1u << 4; // the lock
        // Word 7's cells above the lock are none of the map's: they read set.
        words[7] |= 0x3E0;
        return words;
    };
    return layout;
}

} // namespace

SimL517Chip::SimL517Chip()
    : SimWordChip(l517Layout())
{
}
