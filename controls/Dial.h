#pragma once

#include "controls/ScriptDrag.h"
#include "controls/TextlessControl.h"

#include <QDial>

namespace CustomControls {

// A bound dial. Every change the user makes (drag, wheel, keys) is applied
// at once; a refresh from the item never is, so a value the dial clamps is
// not written back.
class Dial : public ScriptDragging<QDial>, public TextlessControl
{
    Q_OBJECT

public:
    explicit Dial(QWidget *parent = nullptr);

    using QAbstractSlider::setRange;
    using QAbstractSlider::setValue;

    bool isEditable() const override { return true; }
    void setEditable(bool) override {}
    // Passes the value on only when it differs from the one passed before.
    void setValue(double value) override;
    double value() const override { return QDial::value(); }
    QString bindingName(int part) override;
    bool connectActivated(const char *slot, QObject *receiver) override;
    void disconnectActivated() override;
    void setToolTip(const QString &tip) override
    {
        describeByTip(*this, tip);
        QDial::setToolTip(tip);
    }
    QString toolTip() const override { return QDial::toolTip(); }
    bool hasRange() const override { return true; }
    // Minimum not below 0, maximum 1..60000 (else 60000).
    void setRange(double minimum, double maximum) override;

    int lastValue() const { return m_lastValue; }

signals:
    void signal_activated();

private slots:
    void slot_valueChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_lastValue = 0;
    bool m_refreshing = false;
    bool m_pressDragged = false;    // the press went to a script drag
};

} // namespace CustomControls
