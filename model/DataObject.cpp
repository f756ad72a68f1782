/*
 * Keeps bound controls and one register or variable in step. addControl accepts a control whose
 * name part matches the item, labels it and connects its activation signal; from then on an edit
 * reaches slot_ControlTriggered, which writes the control's value into the model. The other
 * direction, slot_UpdateControls, runs at the end of setValue or when called, and reads the model
 * again for each control. The controls are held as plain pointers, so one has to be removed before
 * it is destroyed.
 */
#include "model/DataObject.h"

#include <cmath>

#include "model/BoundControl.h"
#include "model/Register.h"
#include "model/Variable.h"

namespace {
// Truncated toward zero; a negative number passes as its 32-bit two's
// complement.
uint toRegisterValue(double value)
{
    // Converting NaN or an infinity to an integer is undefined in C++, so both become 0.
    if (!std::isfinite(value))
        return 0;
    // The step through qint64 keeps negative numbers defined: -1.0 becomes 0xFFFFFFFF, where a
    // direct cast from double to uint would be undefined.
    return uint(qint64(std::trunc(value)));
}
} // namespace

DataObject::DataObject(Register *reg)
    : m_kind(KindRegister)
    , m_reg(reg)
{
}

DataObject::DataObject(Variable *var)
    : m_kind(KindVariable)
    , m_var(var)
{
}

DataObject::~DataObject() = default;

Register *DataObject::reg() const
{
    return m_kind == KindRegister ? m_reg : nullptr;
}

Variable *DataObject::var() const
{
    return m_kind == KindVariable ? m_var : nullptr;
}

QString DataObject::name() const
{
    if (m_kind != KindRegister)
        return m_var ? m_var->name() : QString();
    return m_reg ? m_reg->name() : QString();
}

double DataObject::value(const QString &ref) const
{
    if (m_kind == KindRegister)
        return m_reg ? double(m_reg->value(ref)) : 0.0;
    return m_var ? m_var->value() : 0.0;
}

void DataObject::setValue(const QString &ref, double value)
{
    if (m_kind != KindRegister) {
        if (m_var)
            m_var->setValue(value);
    } else if (m_reg) {
        m_reg->setValue(ref, toRegisterValue(value));
    }
    slot_UpdateControls();
}

void DataObject::addControl(BoundControl *control)
{
    if (!control || control->isCommand())
        return;
    // A control joins when the name part of its binding text names the item:
    // "REG01L552[8:0]" binds to REG01L552, "FREQ1L574" to FREQ1L574.
    const QString namePart = control->bindingName(BoundControl::NamePart);
    if (namePart != name())
        return;
    m_controls.append(control);

    const QString binding = control->bindingName(BoundControl::FullText);
    QString first;
    if (m_kind == KindRegister) {
        QString fieldName;
        QString fieldText;
        if (m_reg)
            m_reg->describeField(&fieldName, &fieldText, binding.toLatin1());
        control->setText(fieldName);
        if (m_reg && m_reg->isReadOnly())
            control->setEditable(false);
        first = fieldText;
    } else if (m_kind == KindVariable) {
        control->setText(namePart);
        first = QStringLiteral("<%1>").arg(namePart);
    }
    control->setToolTip(
        QStringLiteral("<p> %1</p><p><span style='color:#0000ff;'>%2</span></p>").arg(first, binding));
    control->connectActivated(SLOT(slot_ControlTriggered()), this);
}

void DataObject::removeControl(BoundControl *control)
{
    // addControl does not look for duplicates, so a control added twice is listed twice and every
    // entry has to go.
    while (m_controls.contains(control)) {
        if (control)
            control->disconnectActivated();
        m_controls.removeOne(control);
    }
}

void DataObject::slot_ControlTriggered()
{
    // sender() is null when the slot is called directly instead of through a signal, and the cast
    // then gives null too.
    auto *control = dynamic_cast<BoundControl *>(sender());
    if (!control)
        return;
    if (m_kind != KindRegister) {
        if (m_var)
            m_var->setValue(control->value());
    } else if (m_reg) {
        // The whole binding text: the register resolves the last brackets.
        m_reg->setValue(control->bindingName(BoundControl::FullText),
                        toRegisterValue(control->value()));
    }
}

void DataObject::slot_UpdateControls()
{
    for (BoundControl *control : std::as_const(m_controls)) {
        if (control->isCommand())
            continue;
        // Each control reads through its own binding text, so controls on different bits of one
        // register can show different values.
        if (m_kind == KindRegister)
            control->setValue(m_reg ? double(m_reg->value(control->bindingName(BoundControl::FullText)))
                                    : 0.0);
        else
            control->setValue(m_var ? m_var->value() : 0.0);
    }
}
