#pragma once

class QAccessibleInterface;
class QAction;
class QObject;
class QString;
class QWidget;

namespace CustomControls {

// A menu item (an action of a menu or a menu bar) as assistive tools see
// it: as Qt's own item (its role, name, shortcut, states, place and
// geometry, its submenu as its child), with its "Press" (an item that runs
// something) and "Show menu" (one that opens a submenu) acting as a user's
// click on the item: the call returns at once and the click follows, one at
// a time, and only where a click could reach the item (AssistedClick): the
// action is enabled and shown, its menu enabled, and the window the menu
// belongs to shown and not blocked by a modal window. An action that runs a
// dialog ("About", a file dialog) thus leaves the tool free to read it.
// Made by the factory installAccessibleToggles installs.
QAccessibleInterface *accessibleMenuItem(const QString &className, QObject *object);

// Whether a user's click could reach the menu item now (see above).
bool menuItemReachable(const QAction &action);

} // namespace CustomControls
