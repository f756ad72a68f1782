#include "controls/LineEdit.h"

#include "controls/NumberText.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWheelEvent>

#include <limits>

namespace CustomControls {

int LineEdit::s_wheelCounter = 0;

LineEdit::LineEdit(QWidget *parent)
    : EditField(parent)
{
    m_menu = new QMenu(this);
    m_group = new QActionGroup(this);
    m_group->setExclusive(true);
    m_hex = m_menu->addAction(QStringLiteral("HEX"));
    m_bin = m_menu->addAction(QStringLiteral("BIN"));
    m_dec = m_menu->addAction(QStringLiteral("DEC"));
    m_array = m_menu->addAction(QStringLiteral("ARRAY"));
    for (QAction *a : {m_bin, m_hex, m_dec, m_array}) {
        a->setCheckable(true);
        m_group->addAction(a);
        connect(a, &QAction::toggled, this, &LineEdit::slot_ActionMode);
    }
    m_dec->setChecked(true);
    setControlType(TypeLineEdit);
}

void LineEdit::setValue(double value)
{
    if (m_arrayMode)
        clearEditStyle();
    else
        showModelText(NumberText::format(value, m_base));
}

double LineEdit::value() const
{
    if (m_arrayMode)
        return std::numeric_limits<double>::quiet_NaN();
    const NumberText::Reading r = NumberText::read(text(), m_base);
    return r.ok && !r.array ? r.value : std::numeric_limits<double>::quiet_NaN();
}

bool LineEdit::readValue(double *out)
{
    const NumberText::Reading r = NumberText::read(text(), m_base);
    *out = 0.0;
    if (r.array && m_numberItem) {
        showError();    // a number item takes no text
        return false;
    }
    if (r.array) {
        m_arrayMode = true;
        setText(r.rest);
        return true;
    }
    if (r.base != m_base || r.rest.size() != text().size()) {
        m_base = r.base;
        setText(r.rest);
    }
    if (!r.ok) {
        if (!m_arrayMode)
            showError();    // array texts are text, not failed numbers
        return false;
    }
    *out = r.value;
    return true;
}

bool LineEdit::acceptEdit()
{
    double v = 0.0;
    // An array text is text: it is applied as typed, number or not.
    return readValue(&v) || m_arrayMode;
}

QByteArray LineEdit::data() const
{
    return text().toLatin1();
}

void LineEdit::setData(const QByteArray &bytes)
{
    const int end = bytes.indexOf('\0');
    const QString shown = QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
    // Set again, the same text would still go out as a new one.
    if (shown != text())
        setText(shown);
}

void LineEdit::setup()
{
    if (styleNoFigure())
        return;     // a read-out with no figure, not a failed number
    double ignored = 0.0;
    readValue(&ignored);
}

void LineEdit::setTextItem(bool text)
{
    m_numberItem = !text;
    m_array->setEnabled(text);
    if (m_numberItem)
        m_arrayMode = false;
}

void LineEdit::step(int amount)
{
    if (m_arrayMode)
        return;
    double v = 0.0;
    if (!readValue(&v))
        return;     // not a number: nothing to step from
    setValue(v + amount);
    markEdited();
}

void LineEdit::slot_ActionMode(bool)
{
    double v = 0.0;
    const bool readable = NumberText::readDigits(text(), m_base, &v);
    if (m_bin->isChecked())
        m_base = 2;
    else if (m_dec->isChecked())
        m_base = 10;
    else if (m_hex->isChecked())
        m_base = 16;
    else if (m_array->isChecked())
        m_arrayMode = true;
    // A text that is not a number stays as it is rather than becoming 0.
    if (readable)
        setValue(v);
}

void LineEdit::checkCurrentMode()
{
    if (m_arrayMode)
        m_array->setChecked(true);
    else if (m_base == 2)
        m_bin->setChecked(true);
    else if (m_base == 16)
        m_hex->setChecked(true);
    else
        m_dec->setChecked(true);
}

void LineEdit::wheelEvent(QWheelEvent *event)
{
    if (isReadOnly() || !m_wheelArmed) {
        event->ignore();
        return;
    }
    event->accept();
    const int notches = takeNotches(s_wheelCounter, wheelDelta(event));
    if (notches != 0)
        step(notches);
}

void LineEdit::keyPressEvent(QKeyEvent *event)
{
    QLineEdit::keyPressEvent(event);
    if (isReadOnly())
        return;
    // Taken here, the arrows do not also scroll a surrounding area.
    if (event->key() == Qt::Key_Up) {
        step(1);
        event->accept();
    } else if (event->key() == Qt::Key_Down) {
        step(-1);
        event->accept();
    }
}

void LineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    m_wheelArmed = true;
    // Only a click gives the field the keyboard (and so the wheel); Tab or a
    // program passes over it.
    if (!(QApplication::mouseButtons() & Qt::LeftButton))
        clearFocus();
}

void LineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_wheelArmed = false;
}

void LineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    checkCurrentMode();
    m_menu->exec(event->globalPos());
}

} // namespace CustomControls
