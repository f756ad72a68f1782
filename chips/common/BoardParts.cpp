/*
 * Brings three parameter-record layouts into the one form that the converter models use. Each
 * from() lists the record's fields in channel order, and firstChannels() cuts the lists to the
 * channels in use. Diode fields hold hundredths of a volt, so a stored 45 becomes 0.45 V.
 */
#include "chips/common/BoardParts.h"

namespace {

// The first `channels` entries of each list.
BoardParts firstChannels(int channels, const QList<double> &inductors, const QList<double> &dcr,
                         const QList<double> &rdson, const QList<double> &rsense, double diodeVoltage)
{
    BoardParts parts;
    // mid() stops at the end of a list: three channels asked of a two-entry list give two entries,
    // so a list can be shorter than the channel count.
    parts.inductors = inductors.mid(0, channels);
    parts.dcr = dcr.mid(0, channels);
    parts.rdson = rdson.mid(0, channels);
    parts.rsense = rsense.mid(0, channels);
    parts.diodeVoltage = diodeVoltage;
    return parts;
}

} // namespace

BoardParts BoardParts::from(const BuckParams &r, int channels)
{
    // The empty list is rsense: this layout supplies no sense resistances.
    return firstChannels(channels, { double(r.inductor1), double(r.inductor2), double(r.inductor3) },
                         { double(r.dcr1), double(r.dcr2), double(r.dcr3) },
                         { double(r.rdson1), double(r.rdson2), double(r.rdson3) }, {}, r.diode / 100.0);
}

BoardParts BoardParts::from(const BoostParams &r, int channels)
{
    // Only two switch resistances are listed here, so with three channels rdson has two entries
    // beside three coils. Index each list by its own size.
    return firstChannels(channels, { double(r.inductor1), double(r.inductor2), double(r.inductor3) },
                         { double(r.dcr1), double(r.dcr2), double(r.dcr3) },
                         { double(r.rdson1), double(r.rdson2) },
                         { double(r.rsense1), double(r.rsense2), double(r.rsense3) }, r.diode1 / 100.0);
}

BoardParts BoardParts::from(const BuckBoostParams &r, int channels)
{
    BoardParts parts = firstChannels(channels, { double(r.inductor1), double(r.inductor2) },
                                     { double(r.dcr1), double(r.dcr2) }, { double(r.rdsonHi1), double(r.rdsonHi2) },
                                     { double(r.rsense1), double(r.rsense2) }, r.diode / 100.0);
    // The booster lists are not cut by channels: even with channels = 1 they hold both phases.
    parts.boostInductors = QList<double> { double(r.boostInductor1), double(r.boostInductor2) };
    parts.boostRsense = QList<double> { double(r.boostRsense1), double(r.boostRsense2) };
    parts.boostDcr = QList<double> { double(r.boostDcr1), double(r.boostDcr2) };
    parts.boostRdson = QList<double> { double(r.boostRdson1), double(r.boostRdson2) };
    parts.boostDiodeVoltages = QList<double> { r.boostDiode1 / 100.0, r.boostDiode2 / 100.0 };
    return parts;
}
