#pragma once

class QAbstractButton;

namespace CustomControls {

// Makes an assistive tool's "Toggle" (or "Press") of a check box or radio
// button act as the user's click: the box changes and then says it was
// clicked, as it does for a mouse click or the space key. Qt's own toggle
// only changes the box, so a box whose change runs on its click (a bound
// control, a page's enable box) would show a state its model never took.
// The boxes keep their role, name, description, states and Qt's other
// actions (the focus). The click actions are offered, and act, only where a
// user's click could: the box is shown (its window too), enabled and no
// read-out. Installed once at start-up, before any window is shown; a
// second call changes nothing.
void installAccessibleToggles();

// The property that marks a box as a read-out: it shows a state (a chip's
// status flag) that no click, key or assistive tool changes, and assistive
// tools still read it with that state, as read-only. CheckBox has it as
// its property "readOut", which a form sets.
inline constexpr char ReadOutProperty[] = "readOut";
bool isReadOut(const QAbstractButton *button);

// Whether a user's click on the box acts: shown, enabled, no read-out.
bool clickActs(const QAbstractButton *button);

} // namespace CustomControls
