#include "pixelbus/PwmPhaseCalculator.h"

#include <algorithm>
#include <functional>

namespace {

constexpr int Period = PwmPhaseCalculator::MaxDuty + 1;

// ON tick of ordinary channel i: a × i × b + c.
struct PhaseRow
{
    int a;
    int b;
    int c;
};

constexpr PhaseRow ZeroRow {0, 0, 0};

// One row per dimming-frequency code; codes past the end use ZeroRow.
constexpr std::array<PhaseRow, 24> PhaseTable {{
    {41, 2, 24}, {41, 2, 24}, {41, 2, 24}, {41, 2, 24}, // 0-3
    {41, 2, 24}, {41, 2, 24}, {41, 2, 24}, {41, 2, 24}, // 4-7
    {20, 4, 48}, {20, 4, 48}, {20, 4, 48}, {20, 4, 48}, // 8-11
    {20, 4, 48}, {20, 4, 48}, {20, 4, 48}, {20, 4, 48}, // 12-15
    {9, 8, 96},  {9, 8, 96},  {9, 8, 96},  {9, 8, 96},  // 16-19
    {4, 16, 192},                                       // 20
    ZeroRow,     ZeroRow,     ZeroRow,                  // 21-23
}};

const PhaseRow &phaseRow(int m)
{
    return m >= 0 && m < int(PhaseTable.size()) ? PhaseTable[m] : ZeroRow;
}

enum class Kind {
    Unused,        // at or above count
    Fixed,         // full or empty, as in the previous calculation
    BecomesFull,
    BecomesEmpty,
    Ordinary,
    StartsWrapping,
    StopsWrapping,
};

// Channel numbers ordered by key, equal keys in channel order; a fixed-size
// insertion sort, stable and without allocation.
struct Ranking
{
    std::array<int, PwmPhaseCalculator::Channels> channel {};
    std::array<int, PwmPhaseCalculator::Channels> key {};
    int size = 0;

    template<typename Before>
    void insert(int ch, int k, Before before)
    {
        int pos = size++;
        for (; pos > 0 && before(k, key[pos - 1]); --pos) {
            key[pos] = key[pos - 1];
            channel[pos] = channel[pos - 1];
        }
        key[pos] = k;
        channel[pos] = ch;
    }
};

} // namespace

void PwmPhaseCalculator::reset()
{
    *this = PwmPhaseCalculator();
}

bool PwmPhaseCalculator::calculate(int count, int m, std::span<const int, Channels> duty,
                                   Values &onOut, Values &offOut, Values &trOut)
{
    const int n = std::clamp(count, 0, Channels);
    const PhaseRow &row = phaseRow(m);

    // Interval length per channel.
    Values length {};
    std::array<Kind, Channels> kind {};
    for (int i = 0; i < n; ++i) {
        length[i] = MaxDuty - std::clamp(duty[i], 0, MaxDuty);
        const int d = length[i];
        if (d == 0 || d == MaxDuty) {
            on[i] = 0;
            off[i] = d;
            if (d == MaxDuty && !wrapped[i])
                kind[i] = Kind::BecomesFull;
            else if (d == 0 && wrapped[i])
                kind[i] = Kind::BecomesEmpty;
            else
                kind[i] = Kind::Fixed;
        } else {
            kind[i] = Kind::Ordinary;
            on[i] = row.a * i * row.b + row.c;
            off[i] = (on[i] + d) % Period;
            if (off[i] == 0)
                off[i] = 1;
        }
    }

    // Of two equal OFF edges the lower channel moves one tick later (never
    // onto tick 0); it is compared with every higher channel, whatever its
    // kind, until none matches.
    for (int i = Channels - 2; i >= 0; --i) {
        if (kind[i] != Kind::Ordinary)
            continue;
        const auto collides = [&] {
            return std::any_of(off.begin() + i + 1, off.end(),
                               [&](int other) { return other == off[i]; });
        };
        while (collides())
            off[i] = off[i] + 1 == Period ? 1 : off[i] + 1;
    }

    Ranking starting;
    Ranking stopping;
    for (int i = 0; i < n; ++i) {
        tr[i] = NoTransition;
        if (kind[i] != Kind::Ordinary)
            continue;
        if (!wrapped[i] && on[i] > off[i]) {
            kind[i] = Kind::StartsWrapping;
            starting.insert(i, length[i], std::greater<>());
        } else if (wrapped[i] && on[i] < off[i]) {
            kind[i] = Kind::StopsWrapping;
            stopping.insert(i, length[i], std::less<>());
        }
    }
    for (int k = 0; k < starting.size; ++k)
        tr[starting.channel[k]] = k;
    for (int k = 0; k < stopping.size; ++k)
        tr[stopping.channel[k]] = k;

    int nextFull = starting.size;
    int nextEmpty = stopping.size;
    for (int i = 0; i < n; ++i) {
        if (kind[i] == Kind::BecomesFull)
            tr[i] = nextFull++;
        else if (kind[i] == Kind::BecomesEmpty)
            tr[i] = nextEmpty++;
        wrapped[i] = length[i] == MaxDuty || on[i] > off[i];
    }

    onOut = on;
    offOut = off;
    trOut = tr;
    return true;
}
