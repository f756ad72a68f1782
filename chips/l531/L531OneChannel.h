#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

#include <optional>

class QLayout;
class QWidget;

namespace Ui {
class SpiL531;
}

// The one-channel KXL40519 look of the KXL40531 form. The KXL40519 is the
// KXL40531's channel 2 alone: its fields are those named BUCK2_ and LED2.
// One per form; GUI thread only.
class L531OneChannel
{
public:
    // Hides every control of channel 1 (register fields and groups, the side
    // panel's LEDCTRL1 group and the Application page's channel-1 widgets),
    // names the channel-2 fields (and diagnostic flags, for assistive tools)
    // without their channel digit, moves the remaining register groups and
    // fields up into the gaps and shows the one-channel schematic. Touches
    // the form only; the same result however often it runs.
    //
    // A group whose content has a layout is frozen first where it stands
    // (its layout placed once, then switched off), so that the fields hidden
    // leave their gaps and the fields moved stay where they were put. A
    // container placed by its geometry grows to hold what was moved within
    // it.
    void reshape(Ui::SpiL531 &ui);
    // Puts the form back as it was before reshape(): every widget shown or
    // hidden, named, placed and sized as it was, the frozen layouts working
    // again and the two-channel schematic. Nothing while the form has its
    // two-channel look.
    void restore();
    bool reshaped() const { return !kept.isEmpty() || !layouts.isEmpty(); }

private:
    // What reshape() changed of one widget, as it was before: its place,
    // size and visibility, and those of its texts reshape() set.
    struct Kept
    {
        QPointer<QWidget> widget;
        bool hidden = false;
        QPoint place;
        QSize size;
        std::optional<QString> text;
        std::optional<QString> accessibleName;
        std::optional<QString> styleSheet;
    };
    // Keeps the widget as it stands, once; its entry.
    Kept &keep(QWidget *widget);
    void freezeParent(QWidget *widget);
    void moveHeld(QWidget *widget, const QPoint &place);

    QList<Kept> kept;
    QList<QPointer<QLayout>> layouts; // switched off by reshape()
};
