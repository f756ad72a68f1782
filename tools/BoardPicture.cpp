#include "tools/BoardPicture.h"

namespace BoardPicture {

const char *const DummyStyleSheet = "image: url(:/board/images/DB_DUMMY_BOOST.PNG);font: 6pt;";
const char *const LumatrixBackground = "background-image: url(:/board/images/Lumatrix.PNG);"
                                       "background-repeat: no-repeat;background-position: center top;";
const char *const KeystoneImage = "image: url(:/board/images/KeystoneBoard.PNG);"
                                  "background-repeat: no-repeat;background-position: center top;";
const char *const KeystoneBackground = "background-image: url(:/board/images/KeystoneBoard.PNG);"
                                       "background-repeat: no-repeat;background-position: center top;";

const QList<QPoint> &lumatrixAnchors()
{
    static const QList<QPoint> table {
        { 167, 263 }, { 167, 351 }, { 167, 1 },   { 167, 1 },   { 517, 1 },   { 517, 1 },
        { 517, 1 },   { 517, 135 }, { 517, 135 }, { 517, 224 }, { 517, 224 },
    };
    return table;
}

const QList<QPoint> &keystoneAnchors()
{
    static const QList<QPoint> table {
        { 167, 401 }, { 167, 401 }, { 167, 1 },   { 167, 1 },   { 517, 1 },   { 517, 1 },
        { 517, 1 },   { 517, 135 }, { 517, 135 }, { 517, 262 }, { 517, 269 }, { 517, 403 },
        { 517, 403 }, { 517, 537 }, { 517, 537 }, { 517, 651 },
    };
    return table;
}

const QList<Row> &rows()
{
    // Longer tokens first: the first row a title contains wins.
    static const QList<Row> table {
        { "40516CSTSSOP", 0, 0, 0, 345, 302,
          "image: url(:/board/images/DB_KXL40516_CSTSSOP.png);font: 6pt;", 1, ReleaseRule::None },
        { "40516TSSOP", 0, 0, 0, 345, 302, "image: url(:/board/images/DB_KXL40516_TSSOP.png);font: 6pt;",
          1, ReleaseRule::None },
        { "40516", 0, 0, 0, 345, 302, "image: url(:/board/images/DB_KXL40516.png);font: 6pt;", 1,
          ReleaseRule::None },
        { "40517", 0, 0, 0, 345, 302, "image: url(:/board/images/DB_KXL40517.png);font: 6pt;", 3,
          ReleaseRule::None },
        { "40589", 0, 0, 0, 345, 328, "image: url(:/board/images/DB_KXL40589.PNG)", 1, ReleaseRule::None },
        { "40531LC", 0, -20, 0, 380, 318, "image: url(:/board/images/DB_KXL40531LC.PNG);font: 6pt;", -1,
          ReleaseRule::None },
        { "40531", 0, 0, 0, 340, 258, "image: url(:/board/images/DB_KXL40531.png);font: 6pt;", 13,
          ReleaseRule::None },
        { "40552", 0, 0, 0, 340, 258, "image: url(:/board/images/DB_KXL40552.PNG);font: 6pt;", 5,
          ReleaseRule::None },
        { "40537", 0, 0, 0, 340, 258, "image: url(:/board/images/DB_KXL40537.PNG);font: 6pt;", 5,
          ReleaseRule::None },
        { "40573LC", -2, -1, -7, 340, 404, "image: url(:/board/images/DB_KXL40573LC.PNG);font: 6pt;", -1,
          ReleaseRule::None },
        { "40573", -2, 0, -7, 340, 404, "", 9, ReleaseRule::Kxl40573 },
        { "40568", 0, 0, 0, 340, 258, "image: url(:/board/images/DB_KXL40568.PNG);font: 6pt;", 5,
          ReleaseRule::None },
        { "40574", -1, 0, -11, 345, 415, "", 5, ReleaseRule::Kxl40574 },
        { "40561 SEPIC", 0, 0, 0, 345, 302, "image: url(:/board/images/DB_KXL40561.PNG);font: 6pt;", 3,
          ReleaseRule::None },
        { "40561", 0, 0, 0, 345, 302, "image: url(:/board/images/DB_KXL40561.PNG);font: 6pt;", 3,
          ReleaseRule::None },
    };
    return table;
}

const Row *rowFor(const QString &title)
{
    for (const Row &row : rows()) {
        if (title.contains(QLatin1String(row.token)))
            return &row;
    }
    return nullptr;
}

QString styleSheet(const Row &row, const QString &releaseText)
{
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

std::optional<QRect> rect(const Row &row, int position, const QList<QPoint> &anchors)
{
    const int entry = position + row.offset;
    if (entry < 0 || entry >= anchors.size())
        return std::nullopt;
    const QPoint anchor = anchors.at(entry);
    return QRect(anchor.x() + row.dx, anchor.y() + row.dy, row.width, row.height);
}

QRect freePlace(const QRect &wanted, const QList<QRect> &placed, const QRect &area)
{
    QRect start = wanted;
    if (start.right() > area.right())
        start.moveRight(area.right());
    if (start.bottom() > area.bottom())
        start.moveBottom(area.bottom());
    if (start.left() < area.left())
        start.moveLeft(area.left());
    if (start.top() < area.top())
        start.moveTop(area.top());

    const auto isFree = [&placed](const QRect &r) {
        for (const QRect &other : placed) {
            if (other.intersects(r))
                return false;
        }
        return true;
    };
    if (isFree(start))
        return start;

    // Left and top edges that put the board against a placed one.
    QList<int> lefts { start.left() };
    QList<int> tops { start.top() };
    for (const QRect &other : placed) {
        lefts << other.right() + 1 + BoardGap << other.left() - BoardGap - start.width();
        tops << other.bottom() + 1 + BoardGap << other.top() - BoardGap - start.height();
    }
    std::optional<QRect> best;
    qint64 bestDistance = 0;
    for (const int top : std::as_const(tops)) {
        for (const int left : std::as_const(lefts)) {
            const QRect candidate(QPoint(left, top), start.size());
            if (!area.contains(candidate) || !isFree(candidate))
                continue;
            const qint64 dx = left - start.left(), dy = top - start.top();
            const qint64 distance = dx * dx + dy * dy;
            if (!best || distance < bestDistance) {
                best = candidate;
                bestDistance = distance;
            }
        }
    }
    if (best)
        return *best;
    int below = start.top();
    for (const QRect &other : placed)
        below = qMax(below, other.bottom() + 1 + BoardGap);
    return QRect(QPoint(start.left(), below), start.size());
}

std::optional<QRect> dummyRect(int position, const QList<QPoint> &anchors)
{
    if (position < 0 || position >= anchors.size())
        return std::nullopt;
    return QRect(anchors.at(position), QSize(DummyWidth, DummyHeight));
}

QString mockupMenuText(const QString &title)
{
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
