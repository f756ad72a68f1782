/*
 * Builds, checks and repairs codewords held in a uint. Encoding spreads the data bits over the
 * positions that are not powers of two and then fills the parity positions; checking and
 * correcting recompute the same group parities and compare them with the stored bits. Encoding,
 * checking and correcting share one parity routine, and no state is kept between calls.
 */
#include "model/Hamming.h"

#include <array>

namespace {

// Parity positions (powers of two below n), rebuilt by every call that needs
// them; kept per call so the functions are safe on any thread.
struct ParityPositions
{
    explicit ParityPositions(int n)
    {
        // The 64-bit p keeps the doubling from overflowing when n is near the top of int. The
        // bound is strict: n = 8 gives 1, 2 and 4, so position 8 carries neither parity nor data.
        for (qint64 p = 1; p < n && count < int(table.size()); p *= 2)
            table[count++] = int(p);
    }
    std::array<int, 32> table{};
    int count = 0;
};

uint bitAt(uint word, int position)
{
    return (position >= 1 && position <= 32) ? (word >> (position - 1)) & 1u : 0u;
}

uint withBit(uint word, int position, uint value)
{
    if (position < 1 || position > 32)
        return word;
    const uint mask = 1u << (position - 1);
    return value ? word | mask : word & ~mask;
}

int log2Of(int p)
{
    int k = 0;
    while ((1 << k) < p)
        ++k;
    return k;
}

} // namespace

uint hammingParity(uint word, int n, int k)
{
    if (k < 0 || k > 31)
        return 0;
    const qint64 p = qint64(1) << k;
    if (n < p)
        return 0;
    // Counting starts just after p, so the parity bit is left out of its own sum, and flips at
    // each multiple of p. For p = 2 and n = 7 that counts positions 3, 6 and 7.
    bool counted = true;
    uint ones = 0;
    for (qint64 i = p + 1; i <= n; ++i) {
        if (i % p == 0)
            counted = !counted;
        if (counted)
            ones += bitAt(word, int(i));
    }
    return ones % 2;
}

int hammingParityCount(int n)
{
    return ParityPositions(n).count;
}

uint hammingEncode(uint data, int n)
{
    if (n <= 0)
        return 0;
    uint word = 0;
    int dataBit = 0;
    for (int position = 3; position <= n; ++position) {
        if (isPowerOfTwo(uint(position)))
            continue;
        const uint value = dataBit < 32 ? (data >> dataBit) & 1u : 0u;
        word = withBit(word, position, value);
        ++dataBit;
    }
    if (n == 1)
        return word;
    // The data must be in place before the parities are taken. Data 1011b with n = 7 sets
    // positions 3, 5 and 7; the groups of 1, 2 and 4 then give 1, 0 and 0, so the codeword is
    // 1010101b.
    const ParityPositions positions(n);
    for (int j = 0; j < positions.count; ++j) {
        const int p = positions.table[j];
        word = withBit(word, p, hammingParity(word, n, log2Of(p)));
    }
    return word;
}

bool hammingCheck(uint codeword, int n)
{
    const ParityPositions positions(n);
    for (int j = 0; j < positions.count; ++j) {
        const int p = positions.table[j];
        if (bitAt(codeword, p) != hammingParity(codeword, n, log2Of(p)))
            return false;
    }
    return true;
}

bool hammingDecode(uint codeword, uint *data, int n)
{
    const bool ok = hammingCheck(codeword, n);
    uint result = 0;
    int dataBit = 0;
    for (int position = 3; position <= n; ++position) {
        if (isPowerOfTwo(uint(position)))
            continue;
        if (dataBit < 32 && bitAt(codeword, position))
            result |= 1u << dataBit;
        ++dataBit;
    }
    if (data)
        *data = result;
    return ok;
}

bool hammingCorrect(uint codeword, uint *corrected, int n)
{
    // The parity positions that disagree add up to the damaged position: if groups 1 and 4 fail,
    // bit 5 is flipped. A sum of 0 leaves the word as it is.
    int syndrome = 0;
    if (n >= 2) {
        const ParityPositions positions(n);
        for (int j = 0; j < positions.count; ++j) {
            const int p = positions.table[j];
            if (bitAt(codeword, p) != hammingParity(codeword, n, log2Of(p)))
                syndrome += p;
        }
    }
    if (syndrome > n)
        return false;
    uint result = codeword;
    if (syndrome != 0)
        result = withBit(codeword, syndrome, bitAt(codeword, syndrome) ^ 1u);
    if (corrected)
        *corrected = result;
    return true;
}

bool isPowerOfTwo(uint word)
{
    return (word & (word - 1)) == 0;
}

uint appendEvenParity(uint word, int n)
{
    if (n < 1 || n > 31)
        return word;
    int ones = 0;
    for (int i = 0; i < n; ++i)
        ones += (word >> i) & 1u;
    if (ones % 2)
        word |= 1u << n;
    return word;
}

bool hammingCheckTopBit(uint word, int n)
{
    uint parity = 0;
    if (n >= 2 && n <= 32) {
        const ParityPositions positions(n);
        for (int j = 0; j < positions.count; ++j)
            parity ^= bitAt(word, positions.table[j]);
    }
    const uint top = (n >= 0 && n < 32) ? (word >> n) & 1u : 0u;
    return top == parity;
}
