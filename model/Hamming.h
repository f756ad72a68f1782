#pragma once

#include <QtGlobal>

// Hamming single-error-correcting code and parity bits over words of up to
// 32 bits. A codeword of length n has positions 1 to n (position i is bit
// i - 1); parity sits at the powers of two below n, data at the rest from 3.

// Even parity of the group of position 2^k; 0 when 2^k > n.
uint hammingParity(uint word, int n, int k);
// Number of parity positions (powers of two below n).
int hammingParityCount(int n);
uint hammingEncode(uint data, int n);
bool hammingCheck(uint codeword, int n);
// Writes the data bits; returns hammingCheck() of the codeword (no correction).
bool hammingDecode(uint codeword, uint *data, int n);
// False (output untouched) when the syndrome points outside the codeword.
bool hammingCorrect(uint codeword, uint *corrected, int n);
// At most one bit set (zero counts).
bool isPowerOfTwo(uint word);
// ORs the even parity of bits 0..n-1 into bit n (1 <= n <= 31).
uint appendEvenParity(uint word, int n);
// Bit n equals the XOR of the bits at the parity positions below n.
bool hammingCheckTopBit(uint word, int n);
