#pragma once

#include "controls/ScriptDrag.h"
#include "controls/UniversalControl.h"

#include <QCheckBox>

namespace CustomControls {

// One register bit or two-valued variable. While not editable, mouse presses
// do not reach the box (keyboard toggling still works).
class CheckBox : public ScriptDragging<QCheckBox>, public UniversalControl
{
    Q_OBJECT

public:
    explicit CheckBox(QWidget *parent = nullptr);

    // QObject has a protected isSignalConnected(QMetaMethod) of its own.
    using UniversalControl::isSignalConnected;

    bool isEditable() const override { return m_editable; }
    void setEditable(bool editable) override { m_editable = editable; }
    void setValue(double value) override;
    double value() const override;
    QString bindingName(int part) override;
    bool connectActivated(const char *slot, QObject *receiver) override;
    void disconnectActivated() override;
    void setToolTip(const QString &tip) override { QCheckBox::setToolTip(tip); }
    void setText(const QString &text) override { QCheckBox::setText(text); }
    QString text() const override { return QCheckBox::text(); }
    QString toolTip() const override { return QCheckBox::toolTip(); }

signals:
    void doubleClick();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool m_editable = true;
};

} // namespace CustomControls
