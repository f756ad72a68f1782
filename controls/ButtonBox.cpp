/*
 * Shows a small number as the one checked button of a group and reports the user's choice.
 * createButtons fills the list once, and a button's place in it is its number for setValue and
 * value. A click on a button passes through slot_on_click to signal_clicked, which
 * connectActivated links to a receiver; setValue changes the checked button without sending that
 * signal.
 */
#include "controls/ButtonBox.h"

#include "controls/IntegerValue.h"
#include "controls/NotKnown.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace CustomControls {

ButtonBox::ButtonBox(QWidget *parent)
    : ScriptDragging(parent)
{
    setControlType(TypeButtonBox);
    setMouseTracking(true);
}

void ButtonBox::setEditable(bool editable)
{
    m_editable = editable;
    // A press on a button then reaches the box, which ignores it.
    for (QAbstractButton *b : std::as_const(m_buttons))
        b->setAttribute(Qt::WA_TransparentForMouseEvents, !editable);
}

void ButtonBox::setValue(double value)
{
    NotKnown::mark(*this, false);
    const int n = IntegerValue::truncate(value);
    // With button 2 of three checked, a value of 1 unchecks button 0, checks button 1 and returns;
    // Qt's auto-exclusion then has already cleared button 2. A negative index or one past the end
    // never matches, so the loop clears every button.
    for (int i = 0; i < m_buttons.size(); ++i) {
        QAbstractButton *b = m_buttons.at(i);
        if (i == n) {
            b->setChecked(true);
            return;
        }
        // An exclusive button refuses to be unchecked on its own.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

double ButtonBox::value() const
{
    for (int i = int(m_buttons.size()) - 1; i >= 0; --i) {
        if (m_buttons.at(i)->isChecked())
            return i;
    }
    // The same result as for a checked first button, so a caller cannot tell the two apart by
    // value.
    return 0;
}

QString ButtonBox::bindingName(int part)
{
    return resolveBinding(part, *this);
}

bool ButtonBox::connectActivated(const char *slot, QObject *receiver)
{
    m_connected = true;
    return bool(QObject::connect(this, SIGNAL(signal_clicked()), receiver, slot));
}

void ButtonBox::disconnectActivated()
{
    if (m_connected)
        QObject::disconnect(this, nullptr, this, SIGNAL(signal_clicked()));
}

void ButtonBox::setOptions(const QString &options)
{
    const QStringList items = options.trimmed().split(u'@');
    for (const QString &item : items) {
        const QStringList pair = item.trimmed().split(u'=');
        if (pair.size() != 2 || pair.at(0).trimmed() != QLatin1String("readonly"))
            continue;
        const QString flag = pair.at(1).trimmed();
        // Any other text, even an empty one, makes the box read-only; where the option is
        // repeated, the last one wins.
        setEditable(flag == QLatin1String("0") || flag == QLatin1String("false"));
    }
}

void ButtonBox::createButtons(int orientation, int kind, const QStringList &labels)
{
    // An empty list does not use up the single build, so a later call with labels still works; a
    // call with an unknown kind does use it up, though it makes no button.
    if (labels.isEmpty() || m_buttonsMade)
        return;
    m_buttonsMade = true;
    m_layout = orientation == 1 ? static_cast<QBoxLayout *>(new QVBoxLayout)
                                : static_cast<QBoxLayout *>(new QHBoxLayout);
    for (const QString &label : labels) {
        QAbstractButton *b = nullptr;
        if (kind == PushButtons)
            b = new QPushButton(label, this);
        else if (kind == RadioButtons)
            b = new QRadioButton(label, this);
        if (!b)
            continue;
        b->setCheckable(true);
        b->setAutoExclusive(true);
        // Carries over a setEditable or "readonly" option that came before the buttons existed.
        b->setAttribute(Qt::WA_TransparentForMouseEvents, !m_editable);
        m_buttons.append(b);
        m_layout->addWidget(b);
        connect(b, &QAbstractButton::clicked, this, &ButtonBox::slot_on_click);
    }
    setLayout(m_layout);
}

void ButtonBox::slot_on_click()
{
    emit signal_clicked();
}

void ButtonBox::mousePressEvent(QMouseEvent *event)
{
    // The script drag is asked first, so it can take a press even while the box is not editable.
    if (takeScriptDrag(event) || !m_editable)
        return;
    QGroupBox::mousePressEvent(event);
}

} // namespace CustomControls
