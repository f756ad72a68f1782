#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

// The board page's drawing tables: the board photos, the anchor of each
// daughter-board position on them, and the picture of each chip's daughter
// board. Pure data and look-ups; the board page places the labels.
namespace BoardPicture {

// Anchors of the positions (entry k for position k) on the Lumatrix EVK
// photo (11 entries) and the Keystone EVK photo (16).
const QList<QPoint> &lumatrixAnchors();
const QList<QPoint> &keystoneAnchors();

enum class ReleaseRule { None, Kxl40573, Kxl40574 };

// One daughter-board picture, chosen by a token of the chip applet's title
// (the first row whose token the title contains wins).
struct Row
{
    const char *token;
    int offset;       // added to the position to pick the anchor entry
    int dx, dy;       // added to the anchor
    int width, height;
    const char *styleSheet;
    int mockupPosition; // -1: not drawn in mock-up mode
    ReleaseRule releaseRule;
};

const QList<Row> &rows();
const Row *rowFor(const QString &title);

// The row's style sheet; for the two release rules the release label's text
// picks the picture ("v1.1" exactly).
QString styleSheet(const Row &row, const QString &releaseText);

// The label's rectangle for a device at the position, or none when the
// anchor entry falls outside the table.
std::optional<QRect> rect(const Row &row, int position, const QList<QPoint> &anchors);

// Where a board that wants the rectangle `wanted` is drawn so that it lies
// whole inside `area` (moved in where it sticks out) and covers none of the
// boards already placed: the wanted place when that is free, else the free
// place beside or below (or above) a placed board nearest to it; below every
// placed board, outside the area, when the area has no room left.
QRect freePlace(const QRect &wanted, const QList<QRect> &placed, const QRect &area);
// Space kept between two boards that had to move.
constexpr int BoardGap = 4;

// Dummy boost boards: drawn at their position's anchor.
constexpr int DummyWidth = 345;
constexpr int DummyHeight = 302;
extern const char *const DummyStyleSheet;
std::optional<QRect> dummyRect(int position, const QList<QPoint> &anchors);

// Background style sheets.
extern const char *const LumatrixBackground;
extern const char *const KeystoneImage;
extern const char *const KeystoneBackground;

// Menu text of a chip applet's entry in mock-up mode, by title token; empty
// when no token applies.
QString mockupMenuText(const QString &title);

} // namespace BoardPicture
