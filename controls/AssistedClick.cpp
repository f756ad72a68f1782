#include "controls/AssistedClick.h"

#include <QApplication>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace CustomControls {

namespace {

// The dynamic property that marks a target whose assisted click waits or
// runs; it goes with the target.
constexpr char Underway[] = "assistedClickUnderway";

// The window and the windows it was opened from, its own first.
QList<const QWidget *> windowFamily(const QWidget *window)
{
    QList<const QWidget *> family;
    for (const QWidget *up = window; up; up = up->parentWidget() ? up->parentWidget()->window() : nullptr)
        family.append(up);
    return family;
}

// Whether the modal window keeps input from the window.
bool blocks(const QWidget *modal, const QWidget *window)
{
    const QList<const QWidget *> owners = windowFamily(window);
    // The modal window itself, or one opened from it.
    if (owners.contains(modal))
        return false;
    // A window-modal one with nothing to be modal to is application-modal.
    if (modal->windowModality() == Qt::ApplicationModal || !modal->parentWidget())
        return true;
    const QList<const QWidget *> itsOwners = windowFamily(modal);
    return std::any_of(owners.cbegin(), owners.cend(),
                       [&itsOwners](const QWidget *owner) { return itsOwners.contains(owner); });
}

} // namespace

bool blockedByModal(const QWidget &widget)
{
    const QWidget *window = widget.window();
    const QWidget *newest = QApplication::activeModalWidget();
    if (!newest)
        return false;
    if (blocks(newest, window))
        return true;
    if (windowFamily(window).contains(newest) || window->isModal())
        return false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [newest, window](const QWidget *older) {
        return older != newest && older->isModal() && older->isVisible() && blocks(older, window);
    });
}

bool clickReaches(const QWidget &widget)
{
    return widget.isVisible() && widget.isEnabled() && !blockedByModal(widget);
}

bool queueAssistedClick(QObject &target, std::function<bool()> reaches, std::function<void()> click)
{
    if (assistedClickUnderway(target) || !reaches())
        return false;
    target.setProperty(Underway, true);
    // Dropped with the target, should it go before its turn.
    QMetaObject::invokeMethod(
        &target,
        [guard = QPointer<QObject>(&target), reaches = std::move(reaches), click = std::move(click)] {
            if (reaches())
                click();
            // The click may have taken the target with it.
            if (guard)
                guard->setProperty(Underway, QVariant());
        },
        Qt::QueuedConnection);
    return true;
}

bool assistedClickUnderway(const QObject &target)
{
    return target.property(Underway).toBool();
}

} // namespace CustomControls
