#pragma once

#include <QLineEdit>

#include <cmath>
#include <limits>

#include "controls/UniversalControl.h"

namespace CustomControls {

// A minimal bound number field for the framework's tests: decimal text,
// NaN for a text that is not a number, editingFinished as its activation;
// a refused value stays in the field and is counted.
class TestEdit : public QLineEdit, public UniversalControl
{
    Q_OBJECT

public:
    explicit TestEdit(QWidget *parent = nullptr)
        : QLineEdit(parent)
    {
        setControlType(TypeLineEdit);
    }

    bool isEditable() const override { return !isReadOnly(); }
    void setEditable(bool editable) override { setReadOnly(!editable); }
    void setValue(double value) override { QLineEdit::setText(QString::number(value, 'g', 12)); }
    double value() const override
    {
        bool ok = false;
        const double number = QLineEdit::text().toDouble(&ok);
        return ok ? number : std::numeric_limits<double>::quiet_NaN();
    }
    QString bindingName(int part) override
    {
        return resolveBinding(part, accessibleName(), objectName());
    }
    bool connectActivated(const char *slot, QObject *receiver) override
    {
        m_connected = true;
        return bool(connect(this, SIGNAL(editingFinished()), receiver, slot));
    }
    void disconnectActivated() override
    {
        disconnect(this, SIGNAL(editingFinished()), nullptr, nullptr);
    }
    void setToolTip(const QString &tip) override { QLineEdit::setToolTip(tip); }
    QString toolTip() const override { return QLineEdit::toolTip(); }
    void setText(const QString &text) override { m_caption = text; }
    QString text() const override { return m_caption; }
    QByteArray data() const override { return QLineEdit::text().toLatin1(); }
    void setData(const QByteArray &bytes) override { QLineEdit::setText(QString::fromLatin1(bytes)); }
    void setRange(double minimum, double maximum) override
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    void setup() override { ++setupCalls; }
    bool showRefused() override
    {
        ++refusals;
        return true;
    }

    // The user types a text and leaves the field.
    void edit(const QString &text)
    {
        QLineEdit::setText(text);
        emit editingFinished();
    }
    QString shown() const { return QLineEdit::text(); }

    QString m_caption;
    double m_minimum = 0;
    double m_maximum = 0;
    int setupCalls = 0;
    int refusals = 0;
};

} // namespace CustomControls
