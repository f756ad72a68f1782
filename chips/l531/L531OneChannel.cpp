/*
 * Turns the two-channel KXL40531 form into that of a one-channel chip and back again, working on
 * the widgets of an already built form. Reshaping switches off the layouts involved, then hides,
 * relabels and moves widgets and swaps the schematic, while a list notes how each touched widget
 * stood before its first change. Restoring walks that list backwards, then switches the layouts on
 * again. Each change to a widget must therefore come after it is noted, and each layout must be
 * frozen before anything it places is hidden or moved.
 */
#include "chips/l531/L531OneChannel.h"

#include "ui_SpiL531.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>

namespace {

// Check boxes and push buttons both arrive through QAbstractButton. A widget of another kind
// yields a null string, and setText leaves such a widget alone, so the pair stays symmetrical.
QString textOf(const QWidget *widget)
{
    if (const auto *group = qobject_cast<const QGroupBox *>(widget))
        return group->title();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    return {};
}

void setText(QWidget *widget, const QString &text)
{
    if (auto *group = qobject_cast<QGroupBox *>(widget))
        group->setTitle(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
}

} // namespace

// Finds the widget's entry or notes its present state, so a second call never overwrites the first
// state with a changed one. The reference points into the list and may dangle after the next
// append: use it before calling keep for another widget.
L531OneChannel::Kept &L531OneChannel::keep(QWidget *widget)
{
    for (Kept &k : kept) {
        if (k.widget == widget)
            return k;
    }
    // isHidden rather than !isVisible: a widget on a page not currently shown is invisible without
    // being hidden itself, and would otherwise come back hidden. The three empty members stay
    // unset until reshape changes that property, which tells "untouched" from "was empty".
    kept.append({ widget, widget->isHidden(), widget->pos(), widget->size(), {}, {}, {} });
    return kept.last();
}

// Places the layout of the widget's parent once and then switches it off:
// what the parent holds keeps its place whatever is hidden or moved.
void L531OneChannel::freezeParent(QWidget *widget)
{
    QWidget *parent = widget->parentWidget();
    QLayout *layout = parent ? parent->layout() : nullptr;
    // A layout already off is skipped, so each enters the list once however many of its children
    // are treated, and restore switches on only what was switched off here.
    if (!layout || !layout->isEnabled())
        return;
    // Pending placement must happen now: once disabled, the layout would leave its children at
    // stale positions, and keep would note those.
    layout->activate();
    layout->setEnabled(false);
    layouts.append(layout);
}

// Moves the widget; a parent placed by its geometry (not by a layout of
// its own parent) grows to hold it where it went, so that a group moved down
// within its row of groups is not cut off at the row's edge.
void L531OneChannel::moveHeld(QWidget *widget, const QPoint &place)
{
    keep(widget);
    widget->move(place);
    QWidget *parent = widget->parentWidget();
    const QWidget *above = parent ? parent->parentWidget() : nullptr;
    // A parent that sits in a layout gets its size from there, so resizing it here would not last.
    if (!parent || (above && above->layout() && above->layout()->indexOf(parent) >= 0))
        return;
    const QRect held = widget->geometry();
    keep(parent);
    // QRect's right() is left + width - 1, hence the added 1: a child 100 wide at x = 490 has
    // right() 589 and needs a parent 590 wide. expandedTo takes the larger of each dimension, so
    // the parent never shrinks.
    parent->resize(parent->size().expandedTo(QSize(held.right() + 1, held.bottom() + 1)));
}

// With nothing noted both loops run empty, so a call without a reshape before it, or a second one,
// changes nothing.
void L531OneChannel::restore()
{
    // Last changed first: a parent grown for a moved child shrinks after.
    for (auto it = kept.crbegin(); it != kept.crend(); ++it) {
        QWidget *widget = it->widget;
        if (!widget)
            continue;
        if (it->text)
            setText(widget, *it->text);
        if (it->accessibleName)
            widget->setAccessibleName(*it->accessibleName);
        if (it->styleSheet)
            widget->setStyleSheet(*it->styleSheet);
        widget->resize(it->size);
        widget->move(it->place);
        // Shown again only after text, size and place are back, so it does not appear in its
        // reshaped state.
        widget->setHidden(it->hidden);
    }
    kept.clear();
    for (const QPointer<QLayout> &layout : std::as_const(layouts)) {
        if (!layout)
            continue;
        layout->setEnabled(true);
        // Enabling alone places nothing: the cached sizes are dropped and the placement is run
        // again, now that every widget has its old visibility.
        layout->invalidate();
        layout->activate();
    }
    layouts.clear();
}

// The channel that stays is channel 2. Its Application page widgets keep their places, because the
// one-channel schematic draws the block at channel 2's position too.
void L531OneChannel::reshape(Ui::SpiL531 &ui)
{
    // Hiding a group box takes its contents along, so children of a listed group need no entry of
    // their own.
    const QList<QWidget *> hidden = {
        // Control registers.
        ui.gbREG01L531, ui.leREG03L531_9_5, ui.lbREG03L531_9_5, ui.cbREG04L531_1, ui.cbREG04L531_7,
        ui.cbREG04L531_8, ui.cbREG04L531_9, ui.cbREG05L531_9, ui.leREG07L531_6_0, ui.lbREG07L531_2,
        ui.cmREG09L531_9_8, ui.lbREG09L531_1,
        // Status registers.
        ui.gbREG0AL531, ui.gbREG0CL531, ui.gbREG11L531, ui.gbREG13L531_1, ui.gbREG14L531_1, ui.gbREG15L531_1,
        // Trimming constants.
        ui.gbREG16L531, ui.gbREG1DL531, ui.leREG18L531_3_0, ui.lbREG18L531, ui.leREG19L531_3_0, ui.lbREG19L531,
        ui.leREG1AL531_3_0, ui.lbREG1AL531,
        // Side panel: the LEDCTRL1 signal.
        ui.gbCH1,
        // Application page: channel 1.
        ui.lbConduction1, ui.leConduction1, ui.lbPower_2, ui.leVLED1L531, ui.pbSpiL531_adcVLED1, ui.lbUnitVolt_2,
        ui.lbRange0_7, ui.leL1, ui.lbUnitHenry, ui.lbInductor, ui.leInductor1, ui.lbPower_4, ui.lbMOSFET,
        ui.leMOSFET1, ui.lbPower_5, ui.dialPeak1, ui.lbRange0_8, ui.cmRange1, ui.lbRange0, ui.lbTHR1, ui.leRANGE1,
        ui.leTHR1, ui.gbDIAGNOSTIC1, ui.lbRange0_6, ui.hsRIPPLE1, ui.leRIPPLE1, ui.leRIPPLE1Curr, ui.lbRIPPLEUnit1,
        ui.plotCH1, ui.lbIPEAK1, ui.leIPEAK1L531, ui.lbIUnitCurrent, ui.lbIRIPPLE1, ui.leIRIPPLE1L531,
        ui.lbIUnitCurrent_2, ui.lbIAVERAGE1, ui.lbFREQ1, ui.leIAVERAGE1L531, ui.leIFREQ1L531, ui.lbIUnitCurrent_3,
        ui.lbUnitHertz_3, ui.lbSwitching, ui.leSwitching1, ui.lbPower_3, ui.lbPEAK1, ui.label_2, ui.label_3,
        ui.cbBUCKEN1L531,
    };
    const QList<std::pair<QWidget *, QString>> texts = {
        { ui.lbREG02L531_7_0, QStringLiteral("BUCK_VTHR[7:0]") },
        { ui.lbREG02L531_9_8, QStringLiteral("BUCK_ISENS_THR[1:0]") },
        { ui.lbREG03L531_4_0, QStringLiteral("BUCK_TOFF[4:0]") },
        { ui.cbREG04L531_0, QStringLiteral("BUCK_EN") },
        { ui.cbREG05L531_8, QStringLiteral("BUCK_TSD_AUT_RCVR_EN") },
        { ui.lbREG08L531_2, QStringLiteral("BUCK_ISENS_TRIM[6:0]") },
        { ui.lbREG09L531_2, QStringLiteral("ADC_VLED_RNG_SEL [1:0]") },
        { ui.lbREG0BL531, QStringLiteral("VLEDON[7:0]") },
        { ui.lbREG0DL531, QStringLiteral("VLED[7:0]") },
        { ui.lbREG12L531, QStringLiteral("BUCK_TON_DUR[7:0]") },
        { ui.gbREG13L531_2, QStringLiteral("LED") },
        { ui.cbREG13L531_2, QStringLiteral("OPENLED") },
        { ui.cbREG13L531_1, QStringLiteral("SHORTLED") },
        { ui.cbREG13L531_0, QStringLiteral("OCLED") },
        { ui.gbREG14L531_2, QStringLiteral("LED") },
        { ui.cbREG14L531_3, QStringLiteral("LEDVAL") },
        { ui.gbREG15L531_2, QStringLiteral("LED") },
        { ui.cbREG15L531_0, QStringLiteral("BUCK_STATUS") },
        { ui.cbREG15L531_2, QStringLiteral("BUCK_MIN_TON") },
        { ui.lbREG17L531, QStringLiteral("BUCK_ISENS_RNG[6:0]") },
        { ui.lbREG18L531_2, QStringLiteral("BUCK_ISENS_D1[3:0]") },
        { ui.lbREG19L531_2, QStringLiteral("BUCK_ISENS_D2[3:0]") },
        { ui.lbREG1AL531_2, QStringLiteral("BUCK_ISENS_D3[3:0]") },
        { ui.lbREG1BL531_1, QStringLiteral("BUCK_ISENS_TC0[3:0]") },
        { ui.lbREG1BL531_2, QStringLiteral("BUCK_ISENS_TC1[3:0]") },
        { ui.lbREG1CL531_1, QStringLiteral("BUCK_ISENS_TC2[3:0]") },
        { ui.lbREG1CL531_2, QStringLiteral("BUCK_ISENS_TC3[3:0]") },
        { ui.cbBUCKEN2L531, QStringLiteral("BUCK_EN") },
    };
    // Places are in the coordinates of each widget's parent, which is why different groups reuse
    // values such as { 10, 20 }.
    const QList<std::pair<QWidget *, QPoint>> moves = {
        // Control registers.
        { ui.gbREG02L531, { 10, 70 } },
        { ui.gbREG03L531, { 10, 160 } },
        { ui.gbREG05L531, { 10, 250 } },
        { ui.lbREG03L531_4_0, { 10, 20 } },
        { ui.leREG03L531_4_0, { 110, 20 } },
        { ui.cbREG04L531_0, { 10, 20 } },
        { ui.cbREG05L531_8, { 10, 20 } },
        { ui.lbREG05L531, { 10, 40 } },
        { ui.leREG05L531_7_0, { 170, 40 } },
        { ui.lbREG09L531_4, { 10, 20 } },
        { ui.leREG09L531_3_2, { 100, 20 } },
        // Status registers.
        { ui.gbREG0BL531, { 10, 10 } },
        { ui.gbREG0DL531, { 10, 70 } },
        { ui.gbREG0EL531, { 10, 130 } },
        { ui.gbREG0FL531, { 10, 190 } },
        { ui.gbREG10L531, { 10, 250 } },
        { ui.gbREG12L531, { 10, 310 } },
        { ui.gbREG13L531_2, { 80, 20 } },
        { ui.gbREG14L531_2, { 80, 20 } },
        { ui.gbREG15L531_2, { 70, 20 } },
        { ui.pbSpiL531_ReadREG12L531, { 180, 20 } },
        { ui.pbSpiL531_ReadSRALL, { 490, 485 } },
        // Trimming constants.
        { ui.gbREG17L531, { 10, 10 } },
        { ui.gbREG18L531, { 10, 70 } },
        { ui.gbREG19L531, { 10, 130 } },
        { ui.leREG17L531_6_0, { 130, 30 } },
        { ui.lbREG18L531_2, { 10, 30 } },
        { ui.leREG18L531_7_4, { 120, 30 } },
        { ui.lbREG19L531_2, { 10, 30 } },
        { ui.leREG19L531_7_4, { 120, 30 } },
        { ui.lbREG1AL531_2, { 10, 30 } },
        { ui.leREG1AL531_7_4, { 120, 30 } },
    };

    // All parents of both lists are frozen before the first widget is hidden; otherwise a layout
    // activated later would close the gaps and shift what remains.
    for (QWidget *widget : hidden)
        freezeParent(widget);
    for (const auto &[widget, place] : moves)
        freezeParent(widget);

    for (QWidget *widget : hidden) {
        keep(widget);
        widget->setVisible(false);
    }
    for (const auto &[widget, text] : texts) {
        Kept &k = keep(widget);
        // Only the first text is noted, so reshaping twice in a row still restores the two-channel
        // wording.
        if (!k.text)
            k.text = textOf(widget);
        setText(widget, text);
    }
    // The one channel's diagnostic flags are named without their channel.
    for (QAbstractButton *flag : ui.gbDIAGNOSTIC2->findChildren<QAbstractButton *>()) {
        Kept &k = keep(flag);
        if (!k.accessibleName)
            k.accessibleName = flag->accessibleName();
        // findChildren also reaches flags nested deeper in the group.
        flag->setAccessibleName(flag->text());
    }
    for (const auto &[widget, place] : moves)
        moveHeld(widget, place);
    if (Kept &k = keep(ui.background); !k.styleSheet)
        k.styleSheet = ui.background->styleSheet();
    ui.background->setStyleSheet(QStringLiteral("image: url(:/board/images/buckDOne.png)"));
}
