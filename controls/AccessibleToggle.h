#pragma once

class QAbstractButton;
class QObject;
class QString;
class QWidget;

namespace CustomControls {

// Makes an assistive tool's "Toggle" (or "Press") of a check box, a radio
// button or a checkable push or tool button act as the user's click: the
// box changes and then says it was clicked, as it does for a mouse click or
// the space key. Qt's own toggle only changes the box, so a box whose
// change runs on its click (a bound control, a page's enable box, the
// status bar's connect button) would show a state its model never took.
// A push or tool button that is not checkable offers its "Press" (a tool
// button's click triggers its action); one with a menu keeps Qt's
// interface. Every such action returns at once and the click follows from
// the event loop, once however often it is asked meanwhile, as Qt's own
// button's Press does (AssistedClick), so that a dialog the click opens can
// be read while it is open. The boxes keep their role (a checkable push
// button reads as a box, as with Qt), name, description, states and Qt's
// other actions (the focus); a description taken from a tool tip is read as
// plain text. A command button (PushButton) that the form names by its
// command, or not at all, is heard by its label and what its command acts
// on (CommandNames). The click actions are offered, and act, only where a
// user's click could: the button is shown (its window too), enabled, no
// read-out, and no modal window blocks its window. Installed once at
// start-up, before any window is made; a second call changes nothing. It
// installs the read-out drop-down list's interface too (markReadOut), and
// the menu items' (AccessibleMenuItem).
void installAccessibleToggles();

// The property that marks a box or a drop-down list as a read-out: it shows
// a state (a chip's status flag or state code) that no click, key or
// assistive tool changes, and assistive tools still read it with that
// state, as read-only. CheckBox has it as its property "readOut", which a
// form sets.
inline constexpr char ReadOutProperty[] = "readOut";
bool isReadOut(const QObject *control);

// What assistive tools read as the description of a read-out the form does
// not describe otherwise, in place of its tool tip (whose markup is for the
// eye).
QString readOutDescription();
// Describes the control so, unless the form or a mark describes it already.
void describeReadOut(QWidget &control);

// Marks a drop-down list as a read-out: assistive tools read its choice as
// read-only and are offered no action that opens its list, where nothing
// could be chosen. Its interface is made again if one was made before.
void markReadOut(QWidget &list);

// Whether a user's click on the box acts: shown, enabled, its window not
// blocked by a modal window, no read-out.
bool clickActs(const QAbstractButton *button);

} // namespace CustomControls
