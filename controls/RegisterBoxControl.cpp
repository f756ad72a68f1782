/*
 * Lays out one field row: a label, one editor chosen by the kind and, if asked for, a buddy label
 * at the end. The constructor sets the pointer of the chosen editor and leaves the other editor
 * pointers null; the label, value and item setters test these pointers, so a call that does not
 * fit the kind does nothing. The binding text has no member of its own: it is kept as the editor's
 * accessible name, from where binding and updateBuddy read it.
 */
#include "controls/RegisterBoxControl.h"

#include "controls/CheckBox.h"
#include "controls/ComboBox.h"
#include "controls/LineEdit.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace CustomControls {

RegisterBoxControl::RegisterBoxControl(QWidget *parent, int kind)
    : QWidget(parent)
    , m_kind(kind)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 0);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    // An unknown kind leaves the row without label and editor, and its binding stays empty. The
    // layout is already installed, because setBuddy adds to it for any kind.
    if (kind < CheckBoxKind || kind > ComboBoxKind)
        return;

    m_label = new QLabel(this);
    layout->addWidget(m_label);
    switch (kind) {
    case CheckBoxKind:
        m_checkBox = new CheckBox(this);
        m_checkBox->setFixedWidth(17);
        layout->addWidget(m_checkBox);
        break;
    case LineEditKind:
        m_lineEdit = new LineEdit(this);
        m_lineEdit->setFixedWidth(80);
        layout->addWidget(m_lineEdit);
        break;
    // Only ComboBoxKind gets here, as the range check above has turned away every other value.
    default:
        m_comboBox = new ComboBox(this);
        m_comboBox->setTextEditable(false);
        m_comboBox->setFixedWidth(80);
        layout->addWidget(m_comboBox);
        break;
    }
}

QWidget *RegisterBoxControl::editor() const
{
    if (m_checkBox)
        return m_checkBox;
    if (m_lineEdit)
        return m_lineEdit;
    return m_comboBox;
}

void RegisterBoxControl::setLabelText(const QString &text)
{
    if (m_label)
        m_label->setText(text);
}

void RegisterBoxControl::setLabelStyleSheet(const QString &styleSheet)
{
    if (m_label)
        m_label->setStyleSheet(styleSheet);
}

void RegisterBoxControl::setBinding(const QString &binding)
{
    if (QWidget *w = editor())
        w->setAccessibleName(binding);
}

QString RegisterBoxControl::binding() const
{
    const QWidget *w = editor();
    return w ? w->accessibleName() : QString();
}

// Any nonzero value ticks a check box. For a combo box the items should be set first, as
// setRegisters does.
void RegisterBoxControl::setValue(int value)
{
    if (m_checkBox)
        m_checkBox->setChecked(value != 0);
    else if (m_lineEdit)
        m_lineEdit->setValue(double(value));
    else if (m_comboBox)
        m_comboBox->setValue(double(value));
}

void RegisterBoxControl::setItems(const QMap<int, QString> &items)
{
    if (m_comboBox)
        m_comboBox->setItems(items);
}

// The first successful call wins; later ones change neither text nor function. The new label stays
// empty until updateBuddy runs.
void RegisterBoxControl::setBuddy(const QString &buddyText, BuddyFunction function)
{
    if (!function || m_buddyLabel)
        return;
    m_buddyFunction = function;
    m_buddyText = buddyText;
    m_buddyLabel = new QLabel(this);
    layout()->addWidget(m_buddyLabel);
}

// Adds the current widths of label and editor, for example 60 + 80 = 140. Margins, spacing and the
// buddy label are not counted.
int RegisterBoxControl::totalWidth() const
{
    int width = 0;
    for (const QWidget *w : {static_cast<const QWidget *>(m_checkBox),
                             static_cast<const QWidget *>(m_lineEdit),
                             static_cast<const QWidget *>(m_comboBox),
                             static_cast<const QWidget *>(m_label)}) {
        if (w)
            width += w->width();
    }
    return width;
}

void RegisterBoxControl::updateBuddy()
{
    QWidget *w = nullptr;
    if (m_kind == CheckBoxKind)
        w = m_checkBox;
    else if (m_kind == LineEditKind)
        w = m_lineEdit;
    if (!w || !m_buddyFunction || !m_buddyLabel)
        return;
    m_buddyLabel->setText(m_buddyFunction(m_buddyText, w->accessibleName()));
}

// An ignored event would travel on to the parent widget; accepting it ends it here.
void RegisterBoxControl::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}

} // namespace CustomControls
