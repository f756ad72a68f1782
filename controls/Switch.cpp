/*
 * Binds a multi-state switch to a register value and presents it to assistive tools as a slider.
 * Model values arrive through setValue and select a state, while clicks leave through
 * signal_clicked to the slot given to connectActivated. Assistive tools work on positions instead,
 * through AccessibleSwitch, which passes their requests to pickPosition and clickNext. The look is
 * read from the label text in setup, so that text must be set before setup runs.
 */
#include "controls/Switch.h"

#include "controls/IntegerValue.h"
#include "controls/NotKnown.h"
#include "controls/SwitchLook.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>

namespace CustomControls {

namespace {

// The switch as assistive tools see it: a slider over its positions.
// (QAccessibleWidget brings the action interface.)
class AccessibleSwitch : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit AccessibleSwitch(Switch *control)
        : QAccessibleWidget(control, QAccessible::Slider)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two base classes the value interface lies at another address than
        // the object, and the caller gets only a void pointer. Other types, the action interface
        // among them, are left to the base.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        // The text is the state's value, whereas currentValue gives its position; the two differ
        // when states are not numbered from 0 upwards.
        if (t == QAccessible::Value)
            return QString::number(control()->currentState());
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = !acts();
        return s;
    }

    // --- value ---
    QVariant currentValue() const override { return control()->currentIndex(); }
    void setCurrentValue(const QVariant &value) override
    {
        if (acts())
            control()->pickPosition(value.toInt());
    }
    // Without states the maximum is 0 rather than -1, so the range never ends below its minimum.
    QVariant maximumValue() const override { return qMax(0, int(control()->states().size()) - 1); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

    // --- actions: the user's, where a click could act ---
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (acts())
            names = userActions() + names;
        return names;
    }

    void doAction(const QString &action) override
    {
        // Actions that are not the switch's own, such as setting the focus, go to the base even
        // while the switch cannot be operated.
        if (!userActions().contains(action)) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // Checked again here, since a tool may hold action names it read before the switch was
        // locked, disabled or hidden.
        if (!acts())
            return;
        if (action == increaseAction())
            control()->pickPosition(control()->currentIndex() + 1);
        else if (action == decreaseAction())
            control()->pickPosition(control()->currentIndex() - 1);
        else
            control()->clickNext();
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action == increaseAction())
            return { QStringLiteral("Up"), QStringLiteral("Right") };
        if (action == decreaseAction())
            return { QStringLiteral("Down"), QStringLiteral("Left") };
        if (action == pressAction())
            return { QStringLiteral("Space") };
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    // The cast holds because the constructor accepts nothing but a Switch.
    Switch *control() const { return static_cast<Switch *>(widget()); }
    bool acts() const
    {
        const Switch *s = control();
        return s->isVisible() && s->isEnabled() && !s->isLocked() && !s->states().isEmpty();
    }
    static QStringList userActions() { return { increaseAction(), decreaseAction(), pressAction() }; }
};

QAccessibleInterface *accessibleSwitch(const QString &className, QObject *object)
{
    // Qt asks its factories for the object's class and then for its base classes in turn. Null for
    // any other name lets the search go on, and a class derived from Switch is still served when
    // its base is reached.
    if (className != QLatin1String(Switch::staticMetaObject.className()))
        return nullptr;
    auto *control = qobject_cast<Switch *>(object);
    return control ? new AccessibleSwitch(control) : nullptr;
}

} // namespace

Switch::Switch(QWidget *parent)
    : ScriptDragging(parent)
{
    // The static's initializer runs once per process, so the factory is installed with the first
    // switch and not again for later ones.
    static const bool accessible = [] {
        QAccessible::installFactory(accessibleSwitch);
        return true;
    }();
    Q_UNUSED(accessible);
    setMouseTracking(true);
    setControlType(TypeSwitch);
    // Assistive tools hear every new position, whoever chose it.
    connect(this, &MySwitch::signal_StateChanged, this, [this] {
        // Without an active assistive tool no event is built, which keeps frequent refreshes
        // cheap.
        if (!QAccessible::isActive())
            return;
        QAccessibleValueChangeEvent event(this, currentIndex());
        QAccessible::updateAccessibility(&event);
    });
}

Switch::~Switch() = default;

void Switch::setValue(double value)
{
    NotKnown::mark(*this, false);
    // The number selects a state by its value, not by its position as pickPosition does.
    setCurrentState(IntegerValue::truncate(value));
}

QString Switch::bindingName(int part)
{
    return resolveBinding(part, *this);
}

bool Switch::connectActivated(const char *slot, QObject *receiver)
{
    // Set whether or not the connection succeeds; the return value tells that.
    m_connected = true;
    return bool(QObject::connect(this, SIGNAL(signal_clicked()), receiver, slot));
}

void Switch::disconnectActivated()
{
    QObject::disconnect(this, nullptr, this, SIGNAL(signal_clicked()));
}

void Switch::setup()
{
    const SwitchLook look = SwitchLook::fromText(QLabel::text());
    // A text that names no known type leaves the model as it is, but angle and mirroring are still
    // set, to their defaults if absent. "[/-3],90,1" selects model 2, turned by 90 and mirrored in
    // X.
    if (look.hasModel())
        setModel(Model(look.model));
    setAngle(look.angle);
    setMirroredX(look.mirrorX);
    setMirroredY(look.mirrorY);
    update();
}

} // namespace CustomControls
