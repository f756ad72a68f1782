#include "controls/CheckBox.h"


#include <QKeyEvent>
#include <QMouseEvent>

namespace CustomControls {

CheckBox::CheckBox(QWidget *parent)
    : ScriptDragging(parent)
{
    setControlType(TypeCheckBox);
}

void CheckBox::setValue(double value)
{
    setChecked(value != 0);     // NaN counts as set
}

double CheckBox::value() const
{
    return isChecked() ? 1 : 0;
}

QString CheckBox::bindingName(int part)
{
    return resolveBinding(part, accessibleName(), objectName());
}

bool CheckBox::connectActivated(const char *slot, QObject *receiver)
{
    m_connected = true;
    return bool(connect(this, SIGNAL(clicked()), receiver, slot));
}

void CheckBox::disconnectActivated()
{
    disconnect(this, nullptr, this, SIGNAL(clicked()));
}

void CheckBox::mousePressEvent(QMouseEvent *event)
{
    if (takeScriptDrag(event) || !m_editable)
        return;
    QCheckBox::mousePressEvent(event);
}

void CheckBox::setReadOut(bool readOut)
{
    m_readOut = readOut;
    if (readOut)
        setFocusPolicy(Qt::NoFocus);
}

bool CheckBox::hitButton(const QPoint &pos) const
{
    return !isReadOut() && QCheckBox::hitButton(pos);
}

void CheckBox::keyPressEvent(QKeyEvent *event)
{
    if (isReadOut()) {
        event->ignore();
        return;
    }
    QCheckBox::keyPressEvent(event);
}

bool CheckBox::event(QEvent *event)
{
    // A mnemonic of the box's text would click it.
    if (event->type() == QEvent::Shortcut && isReadOut())
        return true;
    return ScriptDragging::event(event);
}

void CheckBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit doubleClick();
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace CustomControls
