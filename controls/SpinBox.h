#pragma once

#include "controls/ScriptDrag.h"
#include "controls/TextlessControl.h"

#include <QSpinBox>

namespace CustomControls {

// A bound spin box: a change the user made (arrows, wheel, keys, typing) is
// applied on Return or when the box loses the focus. Leaving it with the
// value last shown (also one the box clamped) applies nothing. Each change
// of the value the user makes is told at once as well (signal_edited), for
// a handler that acts on it; the model's values are none.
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
    void setToolTip(const QString &tip) override
    {
        describeByTip(*this, tip);
        QSpinBox::setToolTip(tip);
    }
    QString toolTip() const override { return QSpinBox::toolTip(); }
    bool hasRange() const override { return true; }
    // A step of the user's (an arrow key or button, Page Up or Down, the
    // wheel, an assistive tool's increase or decrease).
    void stepBy(int steps) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

signals:
    void signal_activated();
    // The user changed the value (a step, a key, typing); nothing is
    // applied to the item yet.
    void signal_edited(int value);
    // The user pressed Return or Enter: the value shown is applied again,
    // changed or not (after signal_activated for a changed one).
    void signal_returned();

private slots:
    void slot_editingFinished();

private:
    int m_shownValue = 0;     // the value last shown or applied
    bool m_userEdit = false;  // a key or a step of the user's is under way
};

} // namespace CustomControls
