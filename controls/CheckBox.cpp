#include "controls/CheckBox.h"

#include "controls/AccessibleToggle.h"
#include "controls/NotKnown.h"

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
    const Qt::CheckState state = value != 0 ? Qt::Checked : Qt::Unchecked;     // NaN counts as set
    // A box refreshed with the value it shows (a register's other bits
    // changed) has nothing to do.
    if (checkState() == state && !isTristate() && !NotKnown::isMarked(*this))
        return;
    NotKnown::mark(*this, false);
    setCheckState(state);
    setTristate(false);
}

double CheckBox::value() const
{
    return checkState() == Qt::Checked ? 1 : 0;
}

void CheckBox::showNotKnown()
{
    setCheckState(Qt::PartiallyChecked);
    NotKnown::mark(*this, true);
}

void CheckBox::nextCheckState()
{
    // A click leaves the not-known state to ticked, never into it.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

QString CheckBox::bindingName(int part)
{
    return resolveBinding(part, *this);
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
    describeReadOut(*this);
    update();
}

namespace {

// A read-out's label as the style draws it, and a round lamp where the box
// would be: lit when set, hollow when clear; not known, a dashed ring
// around a bold dash.
void paintLamp(QCheckBox &box)
{
    QStylePainter painter(&box);
    QStyleOptionButton option;
    option.initFrom(&box);
    option.text = box.text();
    option.icon = box.icon();
    option.iconSize = box.iconSize();
    option.state |= box.checkState() == Qt::Checked ? QStyle::State_On
                    : box.checkState() == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                                : QStyle::State_Off;
    QStyle *style = box.style();
    const QRect indicator = style->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
    QStyleOptionButton label = option;
    label.rect = style->subElementRect(QStyle::SE_CheckBoxContents, &option, &box);
    painter.drawControl(QStyle::CE_CheckBoxLabel, label);
    const int side = qMax(6, qMin(indicator.width(), indicator.height()) - 2);
    const QRectF lamp(indicator.center().x() - side / 2.0 + 0.5, indicator.center().y() - side / 2.0 + 0.5, side, side);
    painter.setRenderHint(QPainter::Antialiasing);
    if (box.checkState() == Qt::PartiallyChecked) {
        // In the page's own ink, as a lamp read is drawn: a paler ink would
        // read as a lamp that is switched off (disabled), not as one whose
        // state is not known. The ring's dashes stay apart at every size.
        const QColor ink = box.palette().color(QPalette::WindowText);
        QPen ring(ink, qMax(1.5, side / 8.0), Qt::CustomDashLine, Qt::FlatCap);
        ring.setDashPattern({ 1.5, 1.5 });
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(lamp);
        painter.setPen(QPen(ink, qMax(2.0, side / 5.0), Qt::SolidLine, Qt::FlatCap));
        const qreal reach = side / 3.0;
        painter.drawLine(QPointF(lamp.center().x() - reach, lamp.center().y()), QPointF(lamp.center().x() + reach, lamp.center().y()));
        return;
    }
    painter.setPen(QPen(box.palette().color(QPalette::WindowText), 1));
    painter.setBrush(box.checkState() == Qt::Checked ? box.palette().brush(QPalette::Highlight) : box.palette().brush(QPalette::Window));
    painter.drawEllipse(lamp);
}

// A box not known, drawn alike whatever style or style sheet the page
// gives its boxes: the page's own empty box with a bold dash across it. A
// style sheet that styles the ticked and clear boxes often has no look for
// the partly ticked one, and a style's own may differ from the clear box by
// no more than a tint.
void paintNotKnownBox(QCheckBox &box, const QStyleOptionButton &shown)
{
    QStylePainter painter(&box);
    QStyleOptionButton option = shown;
    option.state &= ~QStyle::State_NoChange;
    option.state |= QStyle::State_Off;
    painter.drawControl(QStyle::CE_CheckBox, option);
    const QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
    const int side = qMin(indicator.width(), indicator.height());
    const int thick = qMax(2, (side + 2) / 5);
    const int reach = qMax(4, side * 3 / 5);
    painter.fillRect(QRect(indicator.x() + (indicator.width() - reach) / 2, indicator.y() + (indicator.height() - thick) / 2,
                           reach, thick),
                     box.palette().brush(QPalette::WindowText));
}

} // namespace

void CheckBox::paintEvent(QPaintEvent *event)
{
    if (isReadOut()) {
        paintLamp(*this);
    } else if (checkState() == Qt::PartiallyChecked) {
        QStyleOptionButton option;
        initStyleOption(&option);
        paintNotKnownBox(*this, option);
    } else {
        ScriptDragging::paintEvent(event);
        return;
    }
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
