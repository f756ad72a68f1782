/*
 * Tells the board page where a daughter board is drawn, which picture it gets and what text goes
 * with it. Places are rectangles computed once per drawing and looked up by position. Pictures
 * come from a table searched by a token in the title, and for some rows the release text decides
 * between two pictures. The tables never change once built, so references and row pointers stay
 * valid.
 */
#include "tools/BoardPicture.h"

namespace BoardPicture {

// Constants at namespace scope are local to one source file by default; the extern declarations in
// the header make these visible elsewhere.
const char *const DummyStyleSheet = "image: url(:/board/images/DB_DUMMY_BOOST.PNG);font: 6pt;";
const char *const DummyName = "dummy boost";
const char *const LumatrixBackground = "background-image: url(:/board/images/Lumatrix.PNG);"
                                       "background-repeat: no-repeat;background-position: center top;";
const char *const KeystoneImage = "image: url(:/board/images/KeystoneBoard.PNG);"
                                  "background-repeat: no-repeat;background-position: center top;";
const char *const KeystoneBackground = "background-image: url(:/board/images/KeystoneBoard.PNG);"
                                       "background-repeat: no-repeat;background-position: center top;";

namespace {

// Places in a grid of four columns right of the controller, row by row from
// the top: position k in column k % 4 of row k / 4.
QList<QRect> grid(int count, int height)
{
    // With 11 places and height 511, the width is (766 - 24) / 4 = 185 and the row height (511 -
    // 16 - 16) / 3 = 159. Position 5 then starts at x = 160 + 193 = 353, y = 8 + 167 = 175.
    // Division rounds down, so the grid stays within Right and the bottom margin.
    constexpr int Left = 160, Right = 926, Margin = 8, Gap = 8, Columns = 4;
    // Rounds up, so a partly filled last row gets its space: 11 places need 3 rows. The count must
    // be positive, as the row count is a divisor below.
    const int rowCount = (count + Columns - 1) / Columns;
    const int width = (Right - Left - (Columns - 1) * Gap) / Columns;
    const int rowHeight = (height - 2 * Margin - (rowCount - 1) * Gap) / rowCount;
    QList<QRect> places;
    for (int k = 0; k < count; ++k)
        places.append(QRect(Left + (k % Columns) * (width + Gap), Margin + (k / Columns) * (rowHeight + Gap), width,
                            rowHeight));
    return places;
}

} // namespace

const QList<QRect> &lumatrixPlaces()
{
    static const QList<QRect> table = grid(11, LumatrixHeight);
    return table;
}

const QList<QRect> &keystonePlaces()
{
    static const QList<QRect> table = grid(16, KeystoneHeight);
    return table;
}

// Two rows have an empty style sheet because their picture depends on the release: take the sheet
// from styleSheet(), not from the field.
const QList<Row> &rows()
{
    // Longer tokens first: the first row a title contains wins.
    static const QList<Row> table {
        { "40516CSTSSOP", "KXL40516 CSTSSOP", "image: url(:/board/images/DB_KXL40516_CSTSSOP.png);font: 6pt;", 1,
          ReleaseRule::None },
        { "40516TSSOP", "KXL40516 TSSOP", "image: url(:/board/images/DB_KXL40516_TSSOP.png);font: 6pt;", 1,
          ReleaseRule::None },
        { "40516", "KXL40516", "image: url(:/board/images/DB_KXL40516.png);font: 6pt;", 1, ReleaseRule::None },
        { "40517", "KXL40517", "image: url(:/board/images/DB_KXL40517.png);font: 6pt;", 3, ReleaseRule::None },
        { "40589", "KXL40589", "image: url(:/board/images/DB_KXL40589.PNG)", 2, ReleaseRule::None },
        { "40531LC", "KXL40531LC", "image: url(:/board/images/DB_KXL40531LC.PNG);font: 6pt;", -1,
          ReleaseRule::None },
        { "40531", "KXL40531", "image: url(:/board/images/DB_KXL40531.png);font: 6pt;", 13, ReleaseRule::None },
        // The one-channel board, by the name the board page gives it.
        { "40519", "KXL40519", "image: url(:/board/images/DB_KXL40519.png);font: 6pt;", -1, ReleaseRule::None },
        { "40552", "KXL40552", "image: url(:/board/images/DB_KXL40552.PNG);font: 6pt;", 5, ReleaseRule::None },
        { "40537", "KXL40537", "image: url(:/board/images/DB_KXL40537.PNG);font: 6pt;", 6, ReleaseRule::None },
        { "40573LC", "KXL40573LC", "image: url(:/board/images/DB_KXL40573LC.PNG);font: 6pt;", -1,
          ReleaseRule::None },
        { "40573", "KXL40573", "", 9, ReleaseRule::Kxl40573 },
        { "40568", "KXL40568", "image: url(:/board/images/DB_KXL40568.PNG);font: 6pt;", 7, ReleaseRule::None },
        { "40574", "KXL40574", "", 8, ReleaseRule::Kxl40574 },
        { "40561 SEPIC", "KXL40561 SEPIC", "image: url(:/board/images/DB_KXL40561_SEPIC.PNG);font: 6pt;", 10,
          ReleaseRule::None },
        { "40561", "KXL40561", "image: url(:/board/images/DB_KXL40561.PNG);font: 6pt;", 4, ReleaseRule::None },
    };
    return table;
}

const Row *rowFor(const QString &title)
{
    // The search is case-sensitive and stops at the first hit: "KXL40531LC" ends at the 40531LC
    // row and never reaches 40531.
    for (const Row &row : rows()) {
        if (title.contains(QLatin1String(row.token)))
            return &row;
    }
    return nullptr;
}

QString styleSheet(const Row &row, const QString &releaseText)
{
    // Any other text, including an empty one or "V1.1", selects the other picture.
    const bool v11 = releaseText == QLatin1String("v1.1");
    switch (row.releaseRule) {
    case ReleaseRule::Kxl40573:
        return v11 ? QStringLiteral("image: url(:/board/images/DB_KXL40573_V1.1.PNG);font: 6pt;")
                   : QStringLiteral("image: url(:/board/images/DB_KXL40573.PNG);font: 6pt;");
    case ReleaseRule::Kxl40574:
        return v11 ? QStringLiteral("image: url(:/board/images/DB_KXL40574_v1.1.png);font: 6pt;")
                   : QStringLiteral("image: url(:/board/images/DB_KXL40574_v1.0.png);font: 6pt;");
    case ReleaseRule::None:
        break;
    }
    return QLatin1String(row.styleSheet);
}

std::optional<QRect> place(int position, const QList<QRect> &places)
{
    // Checked before at(), which requires a valid index: in the 11-entry table 10 is the last
    // position and 11 gives none.
    if (position < 0 || position >= places.size())
        return std::nullopt;
    return places.at(position);
}

QString caption(int position, const QString &board)
{
    // The board name is inserted last, so a percent sign in it is not taken for a place marker.
    return QStringLiteral("POS %1  %2").arg(position).arg(board);
}

bool shownInMockup(const QString &key)
{
    // "SSOP" covers both the TSSOP and the CSTSSOP keys.
    return !key.contains(QLatin1String("LC")) && !key.contains(QLatin1String("SSOP"));
}

QString mockupMenuText(const QString &title)
{
    // The SEPIC entry must stay before plain 40561. LC and package titles have no entry of their
    // own, so "KXL40573LC" yields the text of 40573; a 40519 title yields an empty string.
    static const char *const table[][2] = {
        { "40516", "KXL40516 (BOOSTER)" },    { "40517", "KXL40517 (BOOSTER)" },
        { "40589", "KXL40589 (BOOSTER-BUCK)" }, { "40531", "KXL40531 (BUCK)" },
        { "40552", "KXL40552 (BUCK)" },       { "40537", "KXL40537 (BOOSTER-BUCK)" },
        { "40573", "KXL40573 (BUCK)" },       { "40568", "KXL40568 (BUCK)" },
        { "40574", "KXL40574 (BUCK)" },       { "40561 SEPIC", "KXL40561 SEPIC (BOOSTER)" },
        { "40561", "KXL40561 (BOOSTER)" },
    };
    for (const auto &entry : table) {
        if (title.contains(QLatin1String(entry[0])))
            return QLatin1String(entry[1]);
    }
    return {};
}

} // namespace BoardPicture
