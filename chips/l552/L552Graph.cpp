/*
 * Builds the coil-current wave for the graph and picks the schematic image, from plain values and
 * without state. wave() chooses the shape by mode, then has currentAxis() fit the axis, which in
 * turn hands currentRange() to the shared fit.
 */
#include "chips/l552/L552Graph.h"

#include "chips/common/CurrentGraph.h"

std::optional<std::pair<double, double>> L552Graph::currentRange(int mode, unsigned range)
{
    static constexpr double top[5] = {260, 520, 1050, 2080, 3900};
    static constexpr double reverseBottom[5] = {-1000, -1000, -1000, -600, -500};
    // Just the low byte counts, so 256 is taken as range 0 while 5 is refused.
    const unsigned k = range & 0xFF;
    if (k > 4 || mode < 0 || mode > 3)
        return std::nullopt;
    // Mode 3 alone reaches below zero: in range 4 it spans -500 to 3900, the other modes 0 to
    // 3900.
    return std::make_pair(mode == 3 ? reverseBottom[k] : 0.0, top[k]);
}

std::optional<std::pair<double, double>> L552Graph::currentAxis(const CurrentWave &wave, int mode,
                                                                 unsigned range)
{
    return CurrentGraph::fittedRange(wave, currentRange(mode, range));
}

CurrentWave L552Graph::wave(const Inputs &in)
{
    CurrentWave w;
    if (in.mode == 0)
        w = CurrentWave::flat(in.onTime + in.offTime);
    else if (in.mode >= 1 && in.mode <= 3)
        w = CurrentWave::peakRegulated(in.onTime, in.offTime, in.ipeak, in.iripple, in.iaverage, in.inductance,
                                       in.vled, in.mode == 3);
    else
        w.period = in.onTime + in.offTime;
    // Comes last because the fit looks at the finished wave.
    w.currentRange = currentAxis(w, in.mode, in.range);
    return w;
}

QString L552Graph::schematicStyle(int mode1, int mode2)
{
    const int m1 = mode1 & 0xFF, m2 = mode2 & 0xFF;
    const char *image = "buck.png";
    if (m1 == 1 && m2 == 1)
        image = "buckD.png";
    else if (m1 == 1)
        image = "buckD1.png";
    else if (m2 == 1)
        image = "buckD2.png";
    return QStringLiteral("image: url(:/board/images/%1)").arg(QLatin1String(image));
}
