/*
 * Gives a QAction shown in a menu or menu bar an accessibility interface of its own, so that
 * assistive tools can read the item, locate it and press it. accessibleMenuItem makes the object
 * for an action that has an owner, and nearly every answer is then worked out afresh from the
 * action and its owner. Presses and submenu openings go through queueAssistedClick together with
 * menuItemReachable as the condition for acting.
 */
#include "controls/AccessibleMenuItem.h"

#include "controls/AssistedClick.h"

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QWindow>

namespace CustomControls {

namespace {

// The menu or menu bar that shows the action; none for an action of no menu.
QWidget *ownerOf(const QAction &action)
{
    // Other associated objects, such as tool bars, are passed over. An action shown in several
    // menus gets the first one listed, so its position and state are reported for that menu alone.
    for (QObject *shown : action.associatedObjects()) {
        if (qobject_cast<QMenu *>(shown) || qobject_cast<QMenuBar *>(shown))
            return static_cast<QWidget *>(shown);
    }
    return nullptr;
}

// The index of the item's shortcut mark ("&Load config"), or -1.
qsizetype markAt(const QString &text)
{
    // The loop stops one character early so that the next one can be read, which means a trailing
    // "&" is no mark. A doubled "&&" is skipped as a pair: in "A && &B" the pair at 2 and 3 is
    // passed and the result is 6, the "B".
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) != u'&')
            return i + 1;
        ++i;
    }
    return -1;
}

// The item's text as it is read: without its shortcut mark.
QString readText(const QString &text)
{
    QString read = text;
    // The pairs are set aside before single marks are removed, or both characters would be lost:
    // "Save && &Exit" reads "Save & Exit".
    return read.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(u'&').replace(u'\x01', u'&');
}

// Hides the open menus the item is in, up to the menu bar, as a user's
// click on an item does before the item acts.
void closeMenusOf(QWidget *owner)
{
    // For an item directly in a menu bar the cast gives null and nothing is hidden.
    for (auto *menu = qobject_cast<QMenu *>(owner); menu; menu = qobject_cast<QMenu *>(menu->parentWidget())) {
        if (menu->isVisible())
            menu->hide();
    }
}

class MenuItem : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The action is held by QPointer and becomes null when it is deleted. Several methods use it
    // unchecked, so isValid() has to hold before they are called.
    explicit MenuItem(QAction *action)
        : item(action)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action interface is a second base at its own address, which a
        // plain void pointer to this object would miss.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    bool isValid() const override { return item && ownerOf(*item); }
    QObject *object() const override { return item; }

    QWindow *window() const override
    {
        // A menu that has not been shown may have no native window yet, so the search goes on
        // through its parents.
        for (QWidget *up = owner(); up; up = up->parentWidget()) {
            if (QWindow *handle = up->window()->windowHandle())
                return handle;
        }
        return nullptr;
    }

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(owner()); }
    int childCount() const override { return item->menu() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && item->menu() ? QAccessible::queryAccessibleInterface(item->menu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && item->menu() && child->object() == item->menu() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *submenu = child(0);
        return submenu && submenu->rect().contains(x, y) ? submenu : nullptr;
    }

    QRect rect() const override
    {
        QWidget *shownIn = owner();
        QRect at;
        if (auto *bar = qobject_cast<QMenuBar *>(shownIn))
            at = bar->actionGeometry(item);
        else if (auto *menu = qobject_cast<QMenu *>(shownIn))
            at = menu->actionGeometry(item);
        // actionGeometry is relative to the owner, while accessibility wants screen coordinates:
        // an item at (0, 20) in a menu at (100, 200) is reported at (100, 220).
        return shownIn ? at.translated(shownIn->mapToGlobal(QPoint(0, 0))) : at;
    }

    QAccessible::Role role() const override
    {
        return item->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return readText(item->text());
        if (t == QAccessible::Accelerator) {
            // A real shortcut wins over the marked letter. Without one, "&Load config" gives the
            // Alt modifier's text followed by "L".
            if (!item->shortcut().isEmpty())
                return item->shortcut().toString(QKeySequence::NativeText);
            const qsizetype mark = markAt(item->text());
            return mark < 0 ? QString()
                            : QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) + item->text().at(mark);
        }
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    QAccessible::State state() const override
    {
        QAccessible::State s;
        QWidget *shownIn = owner();
        if (!shownIn || !shownIn->testAttribute(Qt::WA_WState_Visible) || !item->isVisible())
            s.invisible = true;
        if (auto *menu = qobject_cast<QMenu *>(shownIn); menu && menu->activeAction() == item)
            s.focused = true;
        else if (auto *bar = qobject_cast<QMenuBar *>(shownIn); bar && bar->activeAction() == item)
            s.focused = true;
        if (shownIn && shownIn->style()->styleHint(QStyle::SH_Menu_MouseTracking))
            s.hotTracked = true;
        if (item->isSeparator() || !item->isEnabled())
            s.disabled = true;
        s.checkable = item->isCheckable();
        s.checked = item->isChecked();
        s.hasPopup = item->menu() != nullptr;
        return s;
    }

    // As Qt's item: "Show menu" where it opens a submenu, else "Press".
    QStringList actionNames() const override
    {
        if (item->isSeparator())
            return {};
        return { item->menu() ? showMenuAction() : pressAction() };
    }

    void doAction(const QString &name) override
    {
        // A separator offers no actions, so it stops here. Whether the item is enabled is not
        // tested here but in the reachability condition.
        if (!actionNames().contains(name))
            return;
        // The closures capture the action and not this object, so they do not need the interface
        // to exist when they run.
        QAction *pressed = item;
        const auto reaches = [pressed] { return menuItemReachable(*pressed); };
        if (name == pressAction()) {
            queueAssistedClick(*pressed, reaches, [pressed] {
                closeMenusOf(ownerOf(*pressed));
                pressed->trigger();
            });
            return;
        }
        // The submenu opens, or closes where it is open.
        queueAssistedClick(*pressed, reaches, [pressed] {
            // Making the action active is what opens its submenu, in a bar as in a menu.
            QWidget *shownIn = ownerOf(*pressed);
            if (pressed->menu() && pressed->menu()->isVisible())
                pressed->menu()->hide();
            else if (auto *bar = qobject_cast<QMenuBar *>(shownIn))
                bar->setActiveAction(pressed);
            else if (auto *menu = qobject_cast<QMenu *>(shownIn))
                menu->setActiveAction(pressed);
        });
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QWidget *owner() const { return item ? ownerOf(*item) : nullptr; }

    QPointer<QAction> item;
};

} // namespace

bool menuItemReachable(const QAction &action)
{
    QWidget *shownIn = ownerOf(action);
    if (!shownIn || action.isSeparator() || !action.isEnabled() || !action.isVisible() || !shownIn->isEnabled())
        return false;
    // The window the menu belongs to: the menu bar's, or a menu of its own
    // (a context menu) while it is open.
    QWidget *home = shownIn;
    // The climb ends at the first ancestor that is not a menu, or at a menu without a parent. An
    // item in a closed File menu therefore counts as reachable while its main window is visible.
    while (qobject_cast<QMenu *>(home) && home->parentWidget())
        home = home->parentWidget();
    return home->window()->isVisible() && !blockedByModal(*home);
}

QAccessibleInterface *accessibleMenuItem(const QString &className, QObject *object)
{
    // Asked once for each class of the object's chain, from its own up.
    if (className != QLatin1String("QAction"))
        return nullptr;
    auto *action = qobject_cast<QAction *>(object);
    // An action without a menu or menu bar gets null here, as its geometry and state would have no
    // widget to come from.
    return action && ownerOf(*action) ? new MenuItem(action) : nullptr;
}

} // namespace CustomControls
