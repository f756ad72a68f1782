#pragma once

#include <QByteArray>
#include <QString>

// A firmware image taken from an Intel HEX file. Byte 0 is the first data byte of the
// file; bytes no data record covers hold 0xFF (erased flash). Only what the board's
// loader can take is accepted: data (00), extended linear address (04), end of file
// (01) and the start-address records (03, 05), which carry no image bytes. The file
// must begin with a record of fewer than 16 bytes (":0"), as the loader expects.
class FirmwareImage
{
public:
    // Room for the image; a loaded image must also end before the closing record.
    static constexpr int Capacity = 200000;
    static constexpr quint8 Erased = 0xFF;

    FirmwareImage();

    // Replaces the image with the contents of `hexText`. On failure the image is empty
    // and `error` (when given) names the first fault and its line.
    bool loadHex(const QByteArray& hexText, int maxSize, QString* error = nullptr);

    void clear();

    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    // The first `size()` bytes: what goes to the board.
    QByteArray data() const { return m_bytes.left(m_size); }

private:
    QByteArray m_bytes;
    int m_size = 0;
};
