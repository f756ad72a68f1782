#include "controls/SpinBox.h"

#include "controls/IntegerValue.h"
#include "controls/NotKnown.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>

namespace CustomControls {

SpinBox::SpinBox(QWidget *parent)
    : ScriptDragging(parent)
{
    setMouseTracking(true);
    setMaximum(65535);
    setControlType(TypeSpinBox);
    m_shownValue = QSpinBox::value();
    connect(this, &QAbstractSpinBox::editingFinished, this, &SpinBox::slot_editingFinished);
    connect(this, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_userEdit)
            emit signal_edited(value);
    });
}

void SpinBox::setValue(double value)
{
    NotKnown::mark(*this, false);
    const int shown = IntegerValue::truncate(value);
    // Set again, the value shown already would still repaint the box.
    if (shown != QSpinBox::value() || cleanText() != textFromValue(shown))
        QSpinBox::setValue(shown);
    m_shownValue = QSpinBox::value();
}

void SpinBox::stepBy(int steps)
{
    const QScopedValueRollback edit(m_userEdit, true);
    QSpinBox::stepBy(steps);
}

void SpinBox::keyPressEvent(QKeyEvent *event)
{
    const QScopedValueRollback edit(m_userEdit, true);
    QSpinBox::keyPressEvent(event);
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !isReadOnly())
        emit signal_returned();
}

void SpinBox::slot_editingFinished()
{
    // The box re-reads its text on Return and reports it as a change even
    // when it is the value last shown; only a different value is the user's.
    if (QSpinBox::value() == m_shownValue)
        return;
    m_shownValue = QSpinBox::value();
    emit signal_activated();
}

QString SpinBox::bindingName(int part)
{
    return resolveBinding(part, *this);
}

bool SpinBox::connectActivated(const char *slot, QObject *receiver)
{
    m_connected = true;
    return bool(QObject::connect(this, SIGNAL(signal_activated()), receiver, slot));
}

void SpinBox::disconnectActivated()
{
    QObject::disconnect(this, nullptr, this, SIGNAL(signal_activated()));
}

} // namespace CustomControls
