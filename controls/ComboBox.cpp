/*
 * Binds a drop-down list to a model value in two modes: plain items stand for their positions,
 * while items loaded by setItems() carry numbers, and an editable box then also takes typed
 * engineering text. Values come in through setValue(), setData() or showNotKnown(). The user's
 * choice or the Return key goes out through activate(), which emits signal_activated() only when
 * hasValue() finds something to apply.
 */
#include "controls/ComboBox.h"

#include "controls/AccessibleToggle.h"
#include "controls/EditField.h"
#include "controls/EngineeringText.h"
#include "controls/NotKnown.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace CustomControls {

ComboBox::ComboBox(QWidget *parent)
    : ScriptDragging(parent)
{
    setMouseTracking(true);
    setControlType(TypeComboBox);
    connect(this, &QComboBox::editTextChanged, this, &ComboBox::slot_TextChanged);
    // activated comes from the user's choice, not from setCurrentIndex(), so a refresh is not sent
    // back as an edit.
    connect(this, &QComboBox::activated, this, &ComboBox::slot_activated);
}

// Without a value table the position counts. With one, an item whose text equals the shown text
// goes first, then typed text if the box is editable, then the chosen item: typing can leave the
// index on an older item, so the text outranks it. On failure *out becomes 0.0.
bool ComboBox::hasValue(double *out) const
{
    double v = 0.0;
    bool ok = false;
    if (!m_itemsCarryValues) {
        ok = currentIndex() >= 0;
        v = currentIndex();
    } else if (const int match = findText(currentText(), Qt::MatchExactly);
               match >= 0 && itemData(match, Qt::UserRole).isValid()) {
        ok = true;
        v = itemData(match, Qt::UserRole).toDouble();
    } else if (isTextEditable()) {
        ok = parseEngineering(currentText(), &v);
    } else if (currentIndex() >= 0) {
        ok = true;
        v = itemData(currentIndex(), Qt::UserRole).toDouble();
    }
    if (out)
        *out = ok ? v : 0.0;
    return ok;
}

// Gives -1 for no chosen item while positions count, but 0 when a value table is loaded and
// nothing reads; hasValue() tells that 0 from a real one.
double ComboBox::value() const
{
    double v = 0.0;
    if (!m_itemsCarryValues)
        return currentIndex();
    hasValue(&v);
    return v;
}

void ComboBox::setValue(double value)
{
    NotKnown::mark(*this, false);
    if (!m_itemsCarryValues) {
        setCurrentIndex(int(value));
    } else {
        int match = -1;
        for (int i = 0; i < count(); ++i) {
            if (itemData(i, Qt::UserRole).toDouble() == value) {
                match = i;
                break;
            }
        }
        if (match >= 0)
            setCurrentIndex(match);
        if (match < 0 || isTextEditable())
            showEditText(formatEngineering(value));
    }
    // A text set above runs slot_TextChanged(), which marks the box as edited, so the mark is
    // taken off last.
    clearEditStyle();
}

void ComboBox::setItems(const QMap<int, QString> &items)
{
    if (items.isEmpty())
        return;
    clear();
    int widest = 0;
    const QFontMetrics metrics(font());
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        // QMap iterates in ascending keys and an index past the end appends, so keys 0, 5 and 9
        // land at positions 0, 1 and 2, each key stored as the item's data.
        insertItem(it.key(), it.value(), it.key());
        widest = std::max(widest, metrics.horizontalAdvance(it.value()));
    }
    setMinimumWidth(widest + 20);
    adjustSize();
    m_itemsCarryValues = true;
    // A typed value is read, not added as an item that carries none.
    setInsertPolicy(QComboBox::NoInsert);
}

QString ComboBox::bindingName(int part)
{
    return resolveBinding(part, *this);
}

bool ComboBox::connectActivated(const char *slot, QObject *receiver)
{
    m_connected = true;
    return bool(QObject::connect(this, SIGNAL(signal_activated()), receiver, slot));
}

void ComboBox::disconnectActivated()
{
    QObject::disconnect(this, nullptr, this, SIGNAL(signal_activated()));
}

QByteArray ComboBox::data() const
{
    return currentText().toLatin1();
}

void ComboBox::setData(const QByteArray &bytes)
{
    NotKnown::mark(*this, false);
    // The text ends at the first NUL: "AB", NUL, "CD" shows as "AB".
    const int end = bytes.indexOf('\0');
    showEditText(QString::fromLatin1(end < 0 ? bytes : bytes.left(end)));
}

void ComboBox::showNotKnown()
{
    const QString mark = QString::fromLatin1(EditField::NoFigureText);
    // No item chosen: the box shows its placeholder, an editable one its
    // field's.
    setPlaceholderText(mark);
    if (QLineEdit *field = lineEdit())
        field->setPlaceholderText(mark);
    setCurrentIndex(-1);
    if (isTextEditable())
        showEditText(QString());
    clearEditStyle();
    NotKnown::mark(*this, true);
}

void ComboBox::showReadOut()
{
    setEditable(false);
    markReadOut(*this);
}

void ComboBox::showEditText(const QString &text)
{
    // Set again, the same text would still go out as a new one.
    if (currentText() != text)
        setEditText(text);
}

QString ComboBox::formatEngineering(double value)
{
    return EngineeringText::formatCombo(value);
}

bool ComboBox::parseEngineering(const QString &text, double *out)
{
    const EngineeringText::Reading r = EngineeringText::parseCombo(text);
    if (r.ok)
        *out = r.value;
    return r.ok;
}

int ComboBox::prefixIndex(const QString &text)
{
    return EngineeringText::prefixOfText(text);
}

void ComboBox::slot_activated()
{
    activate();
}

void ComboBox::slot_TextChanged()
{
    m_edited = true;
    setStyleSheet(QString::fromLatin1(EditField::EditedStyle));
}

void ComboBox::clearEditStyle()
{
    if (!m_edited)
        return;
    setStyleSheet(QString());
    m_edited = false;
}

void ComboBox::activate()
{
    if (!hasValue()) {
        // No item chosen, or a typed text that is not a number: nothing to apply.
        if (m_itemsCarryValues && isTextEditable() && !currentText().isEmpty())
            setStyleSheet(QStringLiteral("color:red"));
        return;
    }
    emit signal_activated();
    // A text turned red above keeps m_edited set, so a later clearEditStyle() removes the red as
    // well.
    clearEditStyle();
}

void ComboBox::mousePressEvent(QMouseEvent *event)
{
    if (m_locked || takeScriptDrag(event))
        return;
    QComboBox::mousePressEvent(event);
}

void ComboBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return) {
        // Return is not passed on, so the base class cannot activate the same text again.
        activate();
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace CustomControls
