#pragma once

#include "controls/ScriptDrag.h"
#include "controls/TextlessControl.h"

#include <QProgressBar>

namespace CustomControls {

// A bound progress bar: shows the item, never writes it.
class ProgressBar : public ScriptDragging<QProgressBar>, public TextlessControl
{
    Q_OBJECT

public:
    explicit ProgressBar(QWidget *parent = nullptr);

    using QProgressBar::setRange;
    using QProgressBar::setValue;
    using QProgressBar::text;

    bool isEditable() const override { return false; }
    void setEditable(bool) override {}
    void setValue(double value) override;
    double value() const override { return QProgressBar::value(); }
    QString bindingName(int part) override;
    // Nothing to connect: only marks the control connected, returns false.
    bool connectActivated(const char *slot, QObject *receiver) override;
    void disconnectActivated() override {}
    void setToolTip(const QString &tip) override
    {
        describeByTip(*this, tip);
        QProgressBar::setToolTip(tip);
    }
    QString toolTip() const override { return QProgressBar::toolTip(); }
    // Minimum not below 0, maximum 1..60000 (else 60000).
    void setRange(double minimum, double maximum) override;

protected:
    // An indicator: a drag reads it only.
    int scriptDragFlags() const override { return ScriptDrag::Get; }
};

} // namespace CustomControls
