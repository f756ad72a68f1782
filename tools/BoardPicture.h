#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

// The board page's drawing tables: the board drawings, the place of each
// daughter-board position on them, and the picture of each chip's daughter
// board. Pure data and look-ups; the board page places the labels.
namespace BoardPicture {

// The place of each daughter-board position on the two board drawings
// (entry k for position k): the Lumatrix EVK drawing (11 entries, 935 x 511)
// and the Keystone EVK drawing (16, 936 x 909). Every position has its own
// rectangle, clear of every other one and inside the drawing right of its
// controller; a board is drawn in the rectangle of its position, scaled to
// fit, so that boards never cover each other or the drawing's edge.
const QList<QRect> &lumatrixPlaces();
const QList<QRect> &keystonePlaces();
// The drawings' sizes.
constexpr int LumatrixHeight = 511;
constexpr int KeystoneHeight = 909;

enum class ReleaseRule { None, Kxl40573, Kxl40574 };

// One daughter-board picture, chosen by a token of the chip applet's key or
// title (the first row whose token the text contains wins).
struct Row
{
    const char *token;
    const char *name;   // the board as its caption names it
    const char *styleSheet;
    int mockupPosition; // -1: not drawn in mock-up mode
    ReleaseRule releaseRule;
};

const QList<Row> &rows();
const Row *rowFor(const QString &title);

// The row's style sheet; for the two release rules the release label's text
// picks the picture ("v1.1" exactly).
QString styleSheet(const Row &row, const QString &releaseText);

// The rectangle of a position in a place table, or none outside the table.
std::optional<QRect> place(int position, const QList<QRect> &places);

// The caption a board picture carries: its position and the board.
QString caption(int position, const QString &board);
// Height of the caption strip at the top of a board picture.
constexpr int CaptionHeight = 16;

// In mock-up mode the board page draws, and gives a menu entry to, instance 0
// of every variant but the LC variants and the KXL40516 packages.
bool shownInMockup(const QString &key);

// Dummy boost boards: drawn at their position's place.
extern const char *const DummyStyleSheet;
extern const char *const DummyName;

// Background style sheets.
extern const char *const LumatrixBackground;
extern const char *const KeystoneImage;
extern const char *const KeystoneBackground;

// Menu text of a chip applet's entry in mock-up mode, by title token; empty
// when no token applies.
QString mockupMenuText(const QString &title);

} // namespace BoardPicture
