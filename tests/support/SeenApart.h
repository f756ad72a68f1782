#pragma once

#include <QImage>

#include <cstdlib>

// Whether two pictures of a control differ so that the eye sees it: many
// pixels differ, each by a clear amount of grey, not by a tint.
namespace SeenApart {

inline constexpr int Pixels = 16;
inline constexpr int Levels = 80;

// The pixels whose grey differs by Levels or more; every pixel where the
// sizes differ.
inline int clearlyDifferingPixels(const QImage &one, const QImage &other)
{
    if (one.size() != other.size())
        return one.width() * one.height();
    const QImage a = one.convertToFormat(QImage::Format_Grayscale8);
    const QImage b = other.convertToFormat(QImage::Format_Grayscale8);
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *left = a.constScanLine(y);
        const uchar *right = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            if (std::abs(int(left[x]) - int(right[x])) >= Levels)
                ++differing;
        }
    }
    return differing;
}

inline bool seenApart(const QImage &one, const QImage &other)
{
    return clearlyDifferingPixels(one, other) >= Pixels;
}

} // namespace SeenApart
