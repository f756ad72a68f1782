#pragma once

#include <QByteArray>
#include <QList>

// The complemented block of a daughter-board EEPROM: the length byte n at
// address A, the n data bytes at A + 1, and 255 minus each of them 480 bytes
// further on (the length byte's complement at A + 480 is written, never
// checked). A missing, erased or damaged block never passes. Pure functions.
namespace EepromBlock {

constexpr int ComplementOffset = 480;
// A length byte of 0 or 255 (erased) is no block.
constexpr int MaxLength = 254;
// The descriptor: 15 bytes at address 0.
constexpr int DescriptorAddress = 0;
constexpr int DescriptorLength = 15;

// 255 minus each byte.
QByteArray complement(const QByteArray &bytes);
// The positions whose data byte and complement byte do not add up to 255;
// a position missing from either array counts as a mismatch, so an
// incomplete read never passes.
QList<int> mismatches(const QByteArray &data, int length, const QByteArray &complements);
// True when a block of that length may sit at the address: the descriptor
// itself, or a block that keeps clear of the descriptor (bytes 0 to 15) and
// of the complement area (from 480 on).
bool placementValid(int address, int length);
// The two writes of a block: the length byte and the data at A, and their
// complements at A + 480. False for no data or more than MaxLength bytes.
bool encode(const QByteArray &data, QByteArray *block, QByteArray *complements);

} // namespace EepromBlock
