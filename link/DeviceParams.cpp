/*
 * Turns a raw device-parameter block into a record by means of one table per layout and a single
 * loop that serves them all. Each table pairs byte offsets with member pointers; the public
 * overloads pick a table through layoutOf and then either report its length or hand it to apply.
 * The tables are built during static initialisation and only read afterwards, so calls share no
 * changing state, but a static initialiser in another source file must not rely on them.
 */
#include "link/DeviceParams.h"

#include <vector>

namespace DeviceParams {

namespace {

// One field of a layout: where it sits, how many bytes it takes, and the
// record member (a 16-bit or an 8-bit one) it goes to.
template <class Record>
struct Place
{
    int offset;
    int width;
    // The helpers below set exactly one of the two pointers. apply tests wide first and otherwise
    // follows narrow, so a place with both null would be undefined behaviour.
    quint16 Record::*wide;
    quint8 Record::*narrow;
};

template <class Record>
constexpr Place<Record> u16(int offset, quint16 Record::*field)
{
    return { offset, 2, field, nullptr };
}
template <class Record>
constexpr Place<Record> u8(int offset, quint8 Record::*field)
{
    return { offset, 1, nullptr, field };
}
// A 16-bit field stored in one byte.
template <class Record>
constexpr Place<Record> u16in8(int offset, quint16 Record::*field)
{
    // Width 1 together with a wide member makes apply read one byte and zero-extend it. Width 2
    // would pull the neighbouring field into the high byte.
    return { offset, 1, field, nullptr };
}

template <class Record>
struct Layout
{
    // Kept by hand and not used by apply. It has to equal the end of the last place: in buck552
    // the diode at offset 12 takes one byte, hence 13.
    int size;
    std::vector<Place<Record>> places;
};

// Assigns only the members the layout names and needs a non-null record.
template <class Record>
void apply(const Layout<Record> &layout, const QByteArray &data, Record *record)
{
    // The cast to quint8 matters where char is signed: a byte such as 0xF0 would otherwise turn
    // negative and fill the upper bits of the value.
    const auto byte = [&data](int i) -> uint { return i < data.size() ? quint8(data.at(i)) : 0; };
    for (const Place<Record> &place : layout.places) {
        // Low byte first: 0x2C followed by 0x01 gives 0x2C | 0x100 = 300. If the block ends after
        // the 0x2C, the result is 44.
        uint value = byte(place.offset);
        if (place.width == 2)
            value |= byte(place.offset + 1) << 8;
        if (place.wide)
            record->*(place.wide) = quint16(value);
        else
            record->*(place.narrow) = quint8(value);
    }
}

using B = BuckParams;
const Layout<B> buck552 { 13, {
    u16(0, &B::inductor1), u8(2, &B::dcr1), u16(3, &B::inductor2), u8(5, &B::dcr2),
    u16(6, &B::capacitor1), u16(8, &B::capacitor2),
    u8(10, &B::rdson1), u8(11, &B::rdson2), u8(12, &B::diode) } };
const Layout<B> buck573 { 19, {
    u16(0, &B::inductor1), u8(2, &B::dcr1), u16(3, &B::inductor2), u8(5, &B::dcr2),
    u16(6, &B::inductor3), u8(8, &B::dcr3),
    u16(9, &B::capacitor1), u16(11, &B::capacitor2), u16(13, &B::capacitor3),
    u8(15, &B::rdson1), u8(16, &B::rdson2), u8(17, &B::rdson3), u8(18, &B::diode) } };
// This layout has no diode byte and no 8-bit rdson fields; it fills the 16-bit rdsonHi and rdsonLo
// members instead, so a reader of the record must know which set applies.
const Layout<B> buck568 { 27, {
    u16(0, &B::inductor1), u8(2, &B::dcr1), u16(3, &B::inductor2), u8(5, &B::dcr2),
    u16(6, &B::inductor3), u8(8, &B::dcr3),
    u16(9, &B::capacitor1), u16(11, &B::capacitor2), u16(13, &B::capacitor3),
    u16(15, &B::rdsonHi1), u16(17, &B::rdsonHi2), u16(19, &B::rdsonHi3),
    u16(21, &B::rdsonLo1), u16(23, &B::rdsonLo2), u16(25, &B::rdsonLo3) } };

using O = BoostParams;
const Layout<O> boost517 { 15, {
    u16(0, &O::inductor1), u8(2, &O::dcr1), u16(3, &O::inductor2), u8(5, &O::dcr2),
    u16(6, &O::inductor3), u8(8, &O::dcr3),
    u16(9, &O::rsense1), u16(11, &O::rsense2), u16(13, &O::rsense3) } };
const Layout<O> boost561 { 14, {
    u8(0, &O::rdson1), u8(1, &O::rdson2), u16(2, &O::inductor1), u16(4, &O::inductor2),
    u8(6, &O::dcr1), u8(7, &O::dcr2), u16(8, &O::rsense1), u16(10, &O::rsense2),
    u8(12, &O::diode1), u8(13, &O::diode2) } };

using S = BuckBoostParams;
const Layout<S> buckBoost537 { 21, {
    u16(0, &S::inductor1), u8(2, &S::dcr1), u16(3, &S::inductor2), u8(5, &S::dcr2),
    u16(6, &S::capacitor1), u16(8, &S::capacitor2),
    u16(10, &S::rsense1), u16(12, &S::rsense2), u8(14, &S::diode),
    u8(15, &S::boostRdson1), u16(16, &S::boostInductor1), u8(18, &S::boostDcr1),
    u16in8(19, &S::boostRsense1), u8(20, &S::boostDiode1) } };
const Layout<S> buckBoost589 { 32, {
    u16(0, &S::inductor1), u8(2, &S::dcr1), u16(3, &S::inductor2), u8(5, &S::dcr2),
    u16(6, &S::capacitor1), u16(8, &S::capacitor2),
    u16(10, &S::rdsonHi1), u16(12, &S::rdsonHi2), u16(14, &S::rdsonLo1), u16(16, &S::rdsonLo2),
    u8(18, &S::boostRdson1), u8(19, &S::boostRdson2),
    u16(20, &S::boostInductor1), u8(22, &S::boostDcr1),
    u16(23, &S::boostInductor2), u8(25, &S::boostDcr2),
    u16(26, &S::boostRsense1), u16(28, &S::boostRsense2),
    u8(30, &S::boostDiode1), u8(31, &S::boostDiode2) } };

// L552 leaves the switch for the final return, so a value outside the enumeration also yields
// buck552 and the reference is valid in each case.
const Layout<B> &layoutOf(BuckLayout layout)
{
    switch (layout) {
    case BuckLayout::L573:
        return buck573;
    case BuckLayout::L568:
        return buck568;
    case BuckLayout::L552:
        break;
    }
    return buck552;
}

const Layout<O> &layoutOf(BoostLayout layout)
{
    return layout == BoostLayout::L561 ? boost561 : boost517;
}

const Layout<S> &layoutOf(BuckBoostLayout layout)
{
    return layout == BuckBoostLayout::L589 ? buckBoost589 : buckBoost537;
}

} // namespace

int size(BuckLayout layout)
{
    return layoutOf(layout).size;
}
int size(BoostLayout layout)
{
    return layoutOf(layout).size;
}
int size(BuckBoostLayout layout)
{
    return layoutOf(layout).size;
}

// A short block is not reported, because missing bytes decode to 0 just like stored zeros. A
// caller that cares compares data.size() with size(layout) first.
void decode(BuckLayout layout, const QByteArray &data, BuckParams *record)
{
    apply(layoutOf(layout), data, record);
}
void decode(BoostLayout layout, const QByteArray &data, BoostParams *record)
{
    apply(layoutOf(layout), data, record);
}
void decode(BuckBoostLayout layout, const QByteArray &data, BuckBoostParams *record)
{
    apply(layoutOf(layout), data, record);
}

} // namespace DeviceParams
