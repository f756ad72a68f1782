/*
 * An edit field for real numbers with a unit prefix, changed by typing, arrow keys or wheel. Text
 * becomes a value through parseValue and a value becomes text through formatValue; both keep
 * m_prefixIndex in line with the field, and stepBy takes its step size from it. setValue also
 * stores the value in m_remembered, which Escape and setPrecision fall back on.
 */
#include "controls/RealEdit.h"

#include "controls/EngineeringText.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QWheelEvent>

#include <algorithm>

namespace CustomControls {

// Static, so the wheel count is shared by the whole class rather than kept per field.
int RealEdit::s_wheelCounter = 0;

RealEdit::RealEdit(QWidget *parent)
    : EditField(parent)
{
    m_menu = new QMenu(this);
    setPrecision(2);
    setControlType(TypeRealEdit);
}

QString RealEdit::formatValue(double value, int decimals)
{
    return EngineeringText::formatField(value, decimals, &m_prefixIndex);
}

bool RealEdit::parseValue(const QString &text, double *out)
{
    const EngineeringText::Reading r = EngineeringText::parseField(text);
    if (!r.ok)
        return false;
    // Set only after a successful reading, so unreadable text leaves the last good prefix in
    // place.
    m_prefixIndex = r.prefix;
    *out = r.value;
    return true;
}

int RealEdit::prefixIndex(const QString &text)
{
    return EngineeringText::prefixOfText(text);
}

void RealEdit::setValue(double value)
{
    m_remembered = value;
    showModelText(formatValue(value, m_precision));
}

double RealEdit::value() const
{
    // Parses directly instead of through parseValue, which would change m_prefixIndex and so
    // cannot be called from a const method.
    const EngineeringText::Reading r = EngineeringText::parseField(text());
    return r.ok ? r.value : 0.0;
}

void RealEdit::setPrecision(int decimals)
{
    m_precision = std::clamp(decimals, 0, 15);
    // The step is one in the last shown decimal: precision 2 gives 0.01, precision 0 gives 1.
    m_step = 1.0;
    for (int i = 0; i < m_precision; ++i)
        m_step /= 10.0;
    double v = 0.0;
    if (!parseValue(text(), &v))
        v = m_remembered;   // an unreadable text is not shown as 0
    setValue(v);
}

void RealEdit::slot_CustomPrecision()
{
    // On cancel getInt returns the starting value, so the precision stays the same.
    const int n = QInputDialog::getInt(nullptr, QString(), tr("Precision"), m_precision, 0, 15, 1);
    setPrecision(n);
}

bool RealEdit::acceptEdit()
{
    double v = 0.0;
    if (parseValue(text(), &v))
        return true;
    showError();
    return false;
}

void RealEdit::stepBy(int notches, bool wholeUnits)
{
    if (notches == 0)
        return;
    double v = 0.0;
    if (!parseValue(text(), &v)) {
        showError();
        return;     // nothing to step from
    }
    // Must follow parseValue, which sets the prefix of the text now shown. At 1.50k the unit is
    // 1000: one whole-unit notch gives 2.50k, one fine notch at precision 2 adds 10 and gives
    // 1.51k.
    double unit = EngineeringText::factor(m_prefixIndex);
    if (wholeUnits) {
        setValue(v + notches * unit);
    } else {
        const double d = notches * m_step;
        // Stepping down from exactly one unit goes on in the next smaller
        // prefix (1.00k -> 999.99). There is none below p: the step stops
        // there rather than leave a value the field cannot show.
        if (v == unit && d < 0) {
            if (m_prefixIndex + 1 >= EngineeringText::PrefixCount)
                return;
            unit = EngineeringText::factor(m_prefixIndex + 1);
        }
        setValue(v + d * unit);
    }
    markEdited();
}

void RealEdit::wheelEvent(QWheelEvent *event)
{
    // The wheel works only while the field has focus; otherwise the ignored event goes to the
    // parent, so a surrounding area can scroll.
    if (isReadOnly() || !m_wheelArmed) {
        event->ignore();
        return;
    }
    event->accept();
    const int notches = takeNotches(s_wheelCounter, wheelDelta(event));
    stepBy(notches, event->modifiers() == Qt::ShiftModifier);
}

void RealEdit::keyPressEvent(QKeyEvent *event)
{
    // QLineEdit goes first because it may ignore the event, which would undo an accept made before
    // it.
    QLineEdit::keyPressEvent(event);
    // Keys used here do not travel on (arrows scrolling a surrounding area,
    // Escape closing a dialog).
    switch (event->key()) {
    case Qt::Key_Up:
        if (!isReadOnly())
            stepBy(1, false);
        event->accept();
        break;
    case Qt::Key_Down:
        if (!isReadOnly())
            stepBy(-1, false);
        event->accept();
        break;
    case Qt::Key_Escape:
        if (m_edited) {
            setValue(m_remembered);
            event->accept();
        }
        break;
    default:
        break;
    }
}

void RealEdit::focusInEvent(QFocusEvent *event)
{
    m_wheelArmed = true;
    QLineEdit::focusInEvent(event);
}

void RealEdit::focusOutEvent(QFocusEvent *event)
{
    m_wheelArmed = false;
    QLineEdit::focusOutEvent(event);
}

void RealEdit::contextMenuEvent(QContextMenuEvent *event)
{
    m_menu->exec(event->globalPos());
}

} // namespace CustomControls
