#include "controls/CheckBox.h"


#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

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
    if (!readOut) {
        update();
        return;
    }
    setFocusPolicy(Qt::NoFocus);
    if (accessibleDescription().isEmpty())
        setAccessibleDescription(tr("Read-out: shows what the device reported; it cannot be changed here"));
    update();
}

namespace {

// A read-out's label as the style draws it, and a round lamp where the box
// would be: lit when set, hollow when clear.
void paintLamp(QCheckBox &box)
{
    QStylePainter painter(&box);
    QStyleOptionButton option;
    option.initFrom(&box);
    option.text = box.text();
    option.icon = box.icon();
    option.iconSize = box.iconSize();
    option.state |= box.isChecked() ? QStyle::State_On : QStyle::State_Off;
    QStyle *style = box.style();
    const QRect indicator = style->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
    QStyleOptionButton label = option;
    label.rect = style->subElementRect(QStyle::SE_CheckBoxContents, &option, &box);
    painter.drawControl(QStyle::CE_CheckBoxLabel, label);
    const int side = qMax(6, qMin(indicator.width(), indicator.height()) - 2);
    const QRectF lamp(indicator.center().x() - side / 2.0 + 0.5, indicator.center().y() - side / 2.0 + 0.5, side, side);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(box.palette().color(QPalette::WindowText), 1));
    painter.setBrush(box.isChecked() ? box.palette().brush(QPalette::Highlight) : box.palette().brush(QPalette::Window));
    painter.drawEllipse(lamp);
}

} // namespace

void CheckBox::paintEvent(QPaintEvent *event)
{
    if (!isReadOut()) {
        ScriptDragging::paintEvent(event);
        return;
    }
    paintLamp(*this);
    if (scriptOverlayShown())
        ScriptDrag::paintOverlay(this);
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
