#pragma once

#include "controls/ScriptDrag.h"
#include "controls/TextlessControl.h"

#include <QSpinBox>

namespace CustomControls {

// A bound spin box: a change the user made (arrows, wheel, keys, typing) is
// applied on Return or when the box loses the focus. Leaving it with the
// value last shown (also one the box clamped) applies nothing.
class SpinBox : public ScriptDragging<QSpinBox>, public TextlessControl
{
    Q_OBJECT

public:
    explicit SpinBox(QWidget *parent = nullptr);

    using QSpinBox::setValue;

    bool isEditable() const override { return !isReadOnly(); }
    void setEditable(bool editable) override { setReadOnly(!editable); }
    void setValue(double value) override;
    double value() const override { return QSpinBox::value(); }
    QString bindingName(int part) override;
    bool connectActivated(const char *slot, QObject *receiver) override;
    void disconnectActivated() override;
    void setToolTip(const QString &tip) override { QSpinBox::setToolTip(tip); }
    QString toolTip() const override { return QSpinBox::toolTip(); }
    bool hasRange() const override { return true; }

signals:
    void signal_activated();

private slots:
    void slot_editingFinished();

private:
    int m_shownValue = 0;     // the value last shown or applied
};

} // namespace CustomControls
