#pragma once

#include <QString>

class QObject;

// What the model needs from a control bound to one of its items: its binding
// text, its value, its label and tip, and its activation signal. The widgets
// implement it; the model never sees a widget. Controls are destroyed through
// their own classes, hence the protected, non-virtual destructor.
class BoundControl
{
public:
    // Which part of the binding text bindingName() returns.
    enum BindingPart { RangePart = 0, NamePart = 1, FullText = 2 };

    // A command control (a button that runs something) holds no value.
    virtual bool isCommand() const = 0;
    virtual void setEditable(bool editable) = 0;
    virtual void setValue(double value) = 0;
    virtual double value() const = 0;
    virtual QString bindingName(int part) = 0;
    virtual bool connectActivated(const char *slot, QObject *receiver) = 0;
    virtual void disconnectActivated() = 0;
    virtual void setToolTip(const QString &tip) = 0;
    virtual void setText(const QString &text) = 0;

protected:
    BoundControl() = default;
    ~BoundControl() = default;
    BoundControl(const BoundControl &) = delete;
    BoundControl &operator=(const BoundControl &) = delete;
};
