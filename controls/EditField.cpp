#include "controls/EditField.h"

#include "controls/AccessibleToggle.h"
#include "controls/NotKnown.h"

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QWheelEvent>

namespace CustomControls {

const char *const EditField::EditedStyle = "color:blue;";
const char *const EditField::ErrorStyle = "color:red; border:1px solid red;";
const char *const EditField::NoFigureText = "-";
const char *const EditField::NoFigureStyle = "color:red;";

EditField::EditField(QWidget *parent)
    : ScriptDragging(parent)
{
    setFocusPolicy(Qt::WheelFocus);
    connect(this, &QLineEdit::textChanged, this, &EditField::slot_TextChanged);
    connect(this, &QLineEdit::returnPressed, this, &EditField::slot_triggered);
    connect(this, &QLineEdit::editingFinished, this, &EditField::slot_triggered);
}

QString EditField::bindingName(int part)
{
    return resolveBinding(part, *this);
}

bool EditField::connectActivated(const char *slot, QObject *receiver)
{
    m_connected = true;
    return bool(QObject::connect(this, SIGNAL(signal_activated()), receiver, slot));
}

void EditField::disconnectActivated()
{
    QObject::disconnect(this, nullptr, this, SIGNAL(signal_activated()));
}

void EditField::slot_TextChanged()
{
    if (m_showingModel)
        return;
    // setText() leaves the field unmodified; typing modifies it.
    if (!isModified() && styleNoFigure())
        return;
    markEdited();
}

void EditField::slot_triggered()
{
    if (!m_edited)
        return;
    if (!acceptEdit())
        return;     // refused: keeps its error style and its mark, nothing is written
    m_refused = false;
    emit signal_activated();
    if (!m_refused)
        clearEditStyle();
}

// QLineEdit applies a change (returnPressed, editingFinished) only when its
// validator accepts the text: an emptied field or a partial number would stay
// marked as an edit in progress, with nothing applied and no sign of it.
bool EditField::event(QEvent *event)
{
    const bool handled = ScriptDragging::event(event);
    const bool applying = event->type() == QEvent::FocusOut || isReturnKey(event);
    if (applying && m_edited && !hasAcceptableInput())
        showError();
    return handled;
}

bool EditField::isReturnKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool EditField::showRefused()
{
    m_refused = true;
    showError();
    return true;
}

void EditField::setup()
{
    styleNoFigure();
}

void EditField::showNotKnown()
{
    showModelText(QString::fromLatin1(NoFigureText));
    NotKnown::mark(*this, true);
}

void EditField::showReadOut()
{
    setEditable(false);
    describeReadOut(*this);
}

void EditField::showModelText(const QString &shown)
{
    NotKnown::mark(*this, false);
    const bool ends = m_edited || shown != text();
    // The text shown already is not set again: each set of a text, the
    // same or not, tells an assistive tool of a new one and moves the
    // cursor. What the user typed that reads the same is no edit now.
    if (shown != text()) {
        const QScopedValueRollback<bool> quiet(m_showingModel, true);
        setText(shown);
    } else {
        setModified(false);
    }
    if (styleNoFigure())
        return;
    if (!ends)
        return;
    m_edited = false;
    restyle(QString());
}

void EditField::markEdited()
{
    m_edited = true;
    restyle(QString::fromLatin1(EditedStyle));
}

void EditField::clearEditStyle()
{
    if (!m_edited)
        return;
    restyle(QString());
    m_edited = false;
}

void EditField::showError()
{
    restyle(QString::fromLatin1(ErrorStyle));
}

bool EditField::styleNoFigure()
{
    if (text() != QLatin1String(NoFigureText))
        return false;
    m_edited = false;
    restyle(QString::fromLatin1(NoFigureStyle));
    return true;
}

void EditField::restyle(const QString &sheet)
{
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}

int EditField::takeNotches(int &counter, int delta)
{
    counter += delta;
    if (counter > -120 && counter < 120)
        return 0;
    const int notches = counter / 120;
    counter %= 120;
    return notches;
}

} // namespace CustomControls

namespace CustomControls {

int EditField::wheelDelta(const QWheelEvent *event)
{
    const QPoint d = event->angleDelta();
    return d.y() != 0 ? d.y() : d.x();
}

} // namespace CustomControls
