#pragma once

#include "model/BoundControl.h"

#include <QByteArray>
#include <QString>

class QWidget;

namespace CustomControls {

// The one face every register-bound widget shows the applet framework: its
// binding text, its value as a double (or bytes), and its activation signal
// (the part the model binds to is BoundControl's). Widgets derive from their
// Qt class first and from this interface second; they are always destroyed
// through their Qt base, hence the protected, non-virtual destructor.
class UniversalControl : public BoundControl
{
public:
    enum Type {
        TypeCheckBox = 1,
        TypePushButton = 2,
        TypeSpinBox = 3,        // also the progress bar
        TypeLineEdit = 4,
        TypeRealEdit = 5,
        TypeComboBox = 6,
        TypeButtonBox = 7,
        TypeSwitch = 8,
        TypeDial = 10,
        TypeSlider = 11,
        TypeRadioButton = 12,
    };

    bool isCommand() const final { return m_controlType == TypePushButton; }
    virtual bool isEditable() const = 0;
    virtual QString text() const = 0;
    virtual QString toolTip() const = 0;
    virtual void setOptions(const QString &) {}
    virtual void setRange(double, double) {}
    virtual QByteArray data() const { return {}; }
    virtual void setData(const QByteArray &) {}
    virtual void setup() {}
    // The applet tells a bound control whether its item holds text (a string
    // variable) or a number (a register field, a numeric variable).
    virtual void setTextItem(bool) {}
    // True for a control whose values stay within a range of its own (spin
    // box, dial, slider): a value it sends that does not fit its item is
    // clamped to the item. Any other control's value that does not fit is
    // refused.
    virtual bool hasRange() const { return false; }
    // The applet refused the value the control sent: nothing was written.
    // A control that can show that keeps the value with its error look and
    // returns true; false asks the applet to show the item's value again.
    virtual bool showRefused() { return false; }
    // The item holds no value the program knows (a chip's report before a
    // read): the control shows its kind's not-known look until it shows a
    // value again (setValue, setData), which also takes off the NotKnown
    // mark that the caller puts on it for assistive tools. The applet calls
    // it with the control's signals blocked: what it shows is no change of
    // the user's. A kind with no look of its own shows the mark alone.
    virtual void showNotKnown() {}
    // The item is one only the device fills (a status flag, a monitor): the
    // control shows it and offers no change of it, to the user or to an
    // assistive tool. A kind with a read-out look of its own takes it (a
    // check box becomes a lamp); any other shows it as it is, not editable.
    virtual void showReadOut() { setEditable(false); }

    int controlType() const { return m_controlType; }
    void setControlType(int type) { m_controlType = type; }
    // QObject has a protected isSignalConnected(QMetaMethod) too: widgets add
    // `using UniversalControl::isSignalConnected;` to call this one directly.
    bool isSignalConnected() const { return m_connected; }

    // Splits "OBJ.NAME[RANGE]", "NAME(ARG)" and the like into its parts;
    // outputs that are null or not assigned keep their value.
    static void parseName(const QString &text, QString *objectPart, QString *namePart,
                          QString *rangePart);
    // "leREG00L517_9_0" -> "REG00L517[9:0]", "leCLKFreq1L552" -> "CLKFreq1L552".
    static QString objectNameToField(const QString &objectName);

    // The widget's binding text as a form gives it: its "binding" property
    // (a form sets it where the accessible name is the control's name for
    // assistive tools, "LEDVAL, buck channel 1"), else its accessible name;
    // empty when the object name binds.
    static QString formBinding(const QWidget &widget);

    // The tool tip as assistive tools read it: its text, without the markup
    // that is for the eye.
    static QString plainTip(const QString &tip);
    // Gives the widget the new tool tip's plain text as its description
    // where it has none of its own (a form's, a read-out's, a mark's):
    // assistive tools would read the tip's markup instead. Called by every
    // control's setToolTip before the tip changes.
    static void describeByTip(QWidget &widget, const QString &tip);

protected:
    // The common binding body: worked out once from the accessible name, else
    // from the object name, and kept. Widgets pass their own two names.
    QString resolveBinding(int part, const QString &accessibleName, const QString &objectName);
    // The same from the widget's form binding (formBinding) and object name.
    QString resolveBinding(int part, const QWidget &widget);
    // The command-button body: the binding names a command and its argument,
    // and the full binding text is the command name alone.
    QString resolveCommandBinding(int part, const QString &accessibleName,
                                  const QString &objectName);

    UniversalControl() = default;
    ~UniversalControl() = default;

    int m_controlType = 0;
    bool m_connected = false;       // set by connectActivated, never cleared
    bool m_bindingParsed = false;
    QString m_fullBinding;
    QString m_namePart;
    QString m_rangePart;
};

} // namespace CustomControls
