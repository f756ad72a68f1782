#pragma once

#include "controls/ScriptDrag.h"
#include "controls/TextlessControl.h"

#include <QComboBox>
#include <QMap>

namespace CustomControls {

// The bound drop-down list. Filled by a form, its value is the position of
// the chosen item; filled by setItems() from a value table, each item carries
// its value, and an editable combo box also shows and takes values outside
// the table in the short engineering form ("1.5k", "100m"). Not known
// (showNotKnown), it shows no item, with "-" in its place, until a value is
// shown (setValue, setData).
class ComboBox : public ScriptDragging<QComboBox>, public TextlessControl
{
    Q_OBJECT
    // The typing field for forms: uic turns the property "editable" into a
    // setEditable() call, which on this class is the interface's lock.
    Q_PROPERTY(bool textEditable READ isTextEditable WRITE setTextEditable)

public:
    explicit ComboBox(QWidget *parent = nullptr);

    // The interface's editable state: a locked box ignores mouse presses.
    // (QComboBox::setEditable, the typing field, is a different thing.)
    bool isEditable() const override { return !m_locked; }
    void setEditable(bool editable) override { m_locked = !editable; }
    void setValue(double value) override;
    double value() const override;
    QString bindingName(int part) override;
    bool connectActivated(const char *slot, QObject *receiver) override;
    void disconnectActivated() override;
    void setToolTip(const QString &tip) override
    {
        describeByTip(*this, tip);
        QComboBox::setToolTip(tip);
    }
    QString toolTip() const override { return QComboBox::toolTip(); }
    QByteArray data() const override;
    void setData(const QByteArray &bytes) override;
    void showNotKnown() override;
    // Locked, and a read-out to assistive tools (markReadOut).
    void showReadOut() override;

    // The toolkit's typing field, reachable by its own name.
    void setTextEditable(bool editable) { QComboBox::setEditable(editable); }
    bool isTextEditable() const { return QComboBox::isEditable(); }

    // Replaces the items with the table (value -> text); an empty table
    // keeps the items.
    void setItems(const QMap<int, QString> &items);
    bool itemsCarryValues() const { return m_itemsCarryValues; }
    bool isEdited() const { return m_edited; }

    // Whether the box holds a value to apply: a chosen item, or a typed text
    // that reads in the engineering form.
    bool hasValue(double *out = nullptr) const;

    static QString formatEngineering(double value);
    // False for a text that is not a number.
    static bool parseEngineering(const QString &text, double *out);
    static int prefixIndex(const QString &text);

signals:
    void signal_activated();

private slots:
    void slot_activated();
    void slot_TextChanged();

protected:
    // A locked box takes no press at all; a drag only once bound.
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    int scriptDragFlags() const override { return m_connected ? ScriptDrag::GetSet : 0; }

private:
    void clearEditStyle();
    // Sets the edit's text unless it shows that text already.
    void showEditText(const QString &text);
    // Emits the activation when the box holds a value; a typed text that is
    // not a number turns red instead.
    void activate();

    bool m_locked = false;
    bool m_itemsCarryValues = false;
    bool m_edited = false;
};

} // namespace CustomControls
