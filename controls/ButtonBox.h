#pragma once

#include "controls/ScriptDrag.h"
#include "controls/UniversalControl.h"

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QAbstractButton;
class QBoxLayout;

namespace CustomControls {

// A group box of mutually exclusive buttons that together show and choose a
// small number: the index of the checked button.
class ButtonBox : public ScriptDragging<QGroupBox>, public UniversalControl
{
    Q_OBJECT

public:
    enum Kind { PushButtons = 0, RadioButtons = 1 };

    explicit ButtonBox(QWidget *parent = nullptr);

    bool isEditable() const override { return m_editable; }
    // While not editable the buttons take no mouse presses.
    void setEditable(bool editable) override;
    // Checks the button at the index (truncated); buttons before it are
    // unchecked, those after it left alone; an index outside unchecks all.
    void setValue(double value) override;
    // The index of the last checked button, 0 when none is.
    double value() const override;
    QString bindingName(int part) override;
    bool connectActivated(const char *slot, QObject *receiver) override;
    void disconnectActivated() override;
    void setToolTip(const QString &tip) override
    {
        describeByTip(*this, tip);
        QGroupBox::setToolTip(tip);
    }
    QString toolTip() const override { return QGroupBox::toolTip(); }
    void setText(const QString &text) override { setTitle(text); }
    QString text() const override { return title(); }
    // "@readonly=1" makes the box not editable ("0" or "false" leaves it).
    void setOptions(const QString &options) override;

    // Builds the buttons once: orientation 1 vertical, else horizontal.
    void createButtons(int orientation, int kind, const QStringList &labels);
    QList<QAbstractButton *> buttons() const { return m_buttons; }

signals:
    void signal_clicked();

public slots:
    void slot_on_click();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_editable = true;
    bool m_buttonsMade = false;
    QList<QAbstractButton *> m_buttons;
    QBoxLayout *m_layout = nullptr;
};

} // namespace CustomControls
