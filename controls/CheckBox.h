#pragma once

#include "controls/ScriptDrag.h"
#include "controls/UniversalControl.h"

#include <QCheckBox>

namespace CustomControls {

// One register bit or two-valued variable. While not editable, mouse presses
// do not reach the box (keyboard toggling still works).
//
// A read-out (the form's "readOut" property) shows a state that only the
// model changes, such as a chip's status flag: no click, key, shortcut or
// assistive tool's toggle changes it or says it was clicked, so nothing is
// written to the model from it. It looks like an indicator lamp, not a box
// to tick (lit when set, hollow when clear), takes no focus, and assistive
// tools read it, with its state, as read-only, described as a read-out
// unless the form gives it a description of its own.
//
// Not known (showNotKnown), a box shows the page's empty box with a bold
// dash across it, whatever its style sheet gives a partly ticked box, and a
// read-out a lamp of its own, neither lit nor hollow: a dashed ring around a
// bold dash. Assistive tools read the box as neither ticked nor clear ("mixed")
// with the NotKnown description. A click of the user's never reaches that
// state; a value shown (setValue) ends it.
class CheckBox : public ScriptDragging<QCheckBox>, public UniversalControl
{
    Q_OBJECT
    Q_PROPERTY(bool readOut READ isReadOut WRITE setReadOut)

public:
    explicit CheckBox(QWidget *parent = nullptr);

    // QObject has a protected isSignalConnected(QMetaMethod) of its own.
    using UniversalControl::isSignalConnected;

    bool isEditable() const override { return m_editable; }
    void setEditable(bool editable) override { m_editable = editable; }
    // The property AccessibleToggle's isReadOut() reads.
    bool isReadOut() const { return m_readOut; }
    void setReadOut(bool readOut);
    void setValue(double value) override;
    // 1 when ticked; 0 when clear or not known.
    double value() const override;
    void showNotKnown() override;
    void showReadOut() override
    {
        setEditable(false);
        setReadOut(true);
    }
    QString bindingName(int part) override;
    bool connectActivated(const char *slot, QObject *receiver) override;
    void disconnectActivated() override;
    void setToolTip(const QString &tip) override
    {
        describeByTip(*this, tip);
        QCheckBox::setToolTip(tip);
    }
    void setText(const QString &text) override { QCheckBox::setText(text); }
    QString text() const override { return QCheckBox::text(); }
    QString toolTip() const override { return QCheckBox::toolTip(); }

signals:
    void doubleClick();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;

private:
    bool m_editable = true;
    bool m_readOut = false;
};

} // namespace CustomControls
