#include "chips/common/BoardParts.h"

BoardParts BoardParts::from(const BuckParams &record, int channels)
{
    BoardParts parts;
    const double inductors[3] = { double(record.inductor1), double(record.inductor2), double(record.inductor3) };
    const double dcr[3] = { double(record.dcr1), double(record.dcr2), double(record.dcr3) };
    const double rdson[3] = { double(record.rdson1), double(record.rdson2), double(record.rdson3) };
    for (int c = 0; c < channels && c < 3; ++c) {
        parts.inductors.append(inductors[c]);
        parts.dcr.append(dcr[c]);
        parts.rdson.append(rdson[c]);
    }
    parts.diodeVoltage = record.diode / 100.0;
    return parts;
}

BoardParts BoardParts::from(const BoostParams &record, int channels)
{
    BoardParts parts;
    const double inductors[3] = { double(record.inductor1), double(record.inductor2), double(record.inductor3) };
    const double dcr[3] = { double(record.dcr1), double(record.dcr2), double(record.dcr3) };
    const double rsense[3] = { double(record.rsense1), double(record.rsense2), double(record.rsense3) };
    const double rdson[3] = { double(record.rdson1), double(record.rdson2), 0 };
    for (int c = 0; c < channels && c < 3; ++c) {
        parts.inductors.append(inductors[c]);
        parts.dcr.append(dcr[c]);
        parts.rsense.append(rsense[c]);
        parts.rdson.append(rdson[c]);
    }
    parts.diodeVoltage = record.diode1 / 100.0;
    return parts;
}

BoardParts BoardParts::from(const BuckBoostParams &record, int channels)
{
    BoardParts parts;
    const double inductors[2] = { double(record.inductor1), double(record.inductor2) };
    const double dcr[2] = { double(record.dcr1), double(record.dcr2) };
    const double rsense[2] = { double(record.rsense1), double(record.rsense2) };
    const double rdson[2] = { double(record.rdsonHi1), double(record.rdsonHi2) };
    for (int c = 0; c < channels && c < 2; ++c) {
        parts.inductors.append(inductors[c]);
        parts.dcr.append(dcr[c]);
        parts.rsense.append(rsense[c]);
        parts.rdson.append(rdson[c]);
    }
    parts.diodeVoltage = record.diode / 100.0;
    return parts;
}
