#pragma once

#include <functional>

class QObject;
class QWidget;

namespace CustomControls {

// What an assistive tool's action may do (a button's or box's Press or
// Toggle, a menu item's Press or Show menu): what a user's click could, no
// more, and no sooner. Every such action is decided here.

// Whether a modal window keeps a user's mouse and keys from the widget's
// window, as Qt keeps them: the newest modal window blocks every other
// window but those opened from it where it is application-modal, and the
// windows of its own family (the window it was opened from, that one's
// owners, and what they opened) where it is window-modal; an older modal
// window blocks what it blocks unless the widget's window is itself modal
// (then newer, as far as can be told here).
bool blockedByModal(const QWidget &widget);

// Whether a user's click could reach the widget now: it is shown (its
// window too), enabled, and no modal window blocks its window.
bool clickReaches(const QWidget &widget);

// Runs an assistive tool's action on the target as a click: returns at
// once and `click` follows from the event loop, as Qt's own button's Press
// does, so that a dialog the click opens can be read while it is open.
// `reaches` tells whether a user's click could reach the target; it is asked
// now and again when the click is due, and where it says no, nothing runs
// (the target hidden, disabled or blocked by a modal window meanwhile, or
// gone). One click of a target at a time: while its click waits or runs (a
// dialog it opened is open), a further action on the target does nothing,
// as Qt's animated click merges presses that come in quick succession.
// Returns whether the click was queued.
bool queueAssistedClick(QObject &target, std::function<bool()> reaches, std::function<void()> click);

// Whether a click of the target queued above waits or runs.
bool assistedClickUnderway(const QObject &target);

} // namespace CustomControls
