#pragma once

#include "controls/ScriptDrag.h"
#include "controls/TextlessControl.h"

#include <QLineEdit>

namespace CustomControls {

// What the two bound text fields (LineEdit, RealEdit) share: the binding and
// activation glue, a change shown blue until Return or the end of editing
// applies it, a text that does not read as a number shown red and refused
// (nothing is emitted, the field stays marked), a value the applet refuses
// shown the same way, and wheel notches collected in a counter per class.
// A text the field's validator does not accept (emptied, a partial number),
// for which QLineEdit applies nothing, is refused alike on Return or when
// the field loses the focus. The no-figure mark ("-") that the program
// shows, as a read-out with no figure does (the form's start text, a text
// set, a model's text), is no edit and no refused entry: it shows in the
// no-figure style, whichever way it came; typed, it is an edit as any text.
class EditField : public ScriptDragging<QLineEdit>, public TextlessControl
{
    Q_OBJECT

public:
    explicit EditField(QWidget *parent = nullptr);

    // The field's own text; the interface's text is empty.
    using QLineEdit::setText;
    using QLineEdit::text;

    bool isEditable() const override { return !isReadOnly(); }
    void setEditable(bool editable) override { setReadOnly(!editable); }
    QString bindingName(int part) override;
    bool connectActivated(const char *slot, QObject *receiver) override;
    void disconnectActivated() override;
    void setToolTip(const QString &tip) override
    {
        describeByTip(*this, tip);
        QLineEdit::setToolTip(tip);
    }
    QString toolTip() const override { return QLineEdit::toolTip(); }
    // The applet refused the applied value: the text stays, marked and red,
    // as for a text that is not a number.
    bool showRefused() override;
    // The form's start text: the no-figure mark takes its style.
    void setup() override;
    // The no-figure mark ("-"), shown as showModelText() shows it.
    void showNotKnown() override;
    // Not editable, and described as a read-out to assistive tools.
    void showReadOut() override;

    // Shows a text of the program's. It is no edit: it leaves no edit mark,
    // and it ends an edit in progress and its style, as does any text of the
    // program's that differs from the one shown (an error style included).
    // The text the field shows already is not set again, nor its style.
    void showModelText(const QString &shown);

    bool isEdited() const { return m_edited; }
    bool isWheelArmed() const { return m_wheelArmed; }

    // A key press of Return or Enter: the keys that apply an edit.
    static bool isReturnKey(const QEvent *event);

    static const char *const EditedStyle;   // "color:blue;"
    // Red text in a red frame: the frame shows the refusal of an emptied
    // field too.
    static const char *const ErrorStyle;    // "color:red; border:1px solid red;"
    // What a read-out shows for a figure it has none of, and its look: red
    // text with no frame, for the frame marks a refused entry.
    static const char *const NoFigureText;  // "-"
    static const char *const NoFigureStyle; // "color:red;"

signals:
    void signal_activated();

protected slots:
    void slot_TextChanged();
    void slot_triggered();

protected:
    bool event(QEvent *event) override;
    // Reads the text before it is applied; false refuses the edit.
    virtual bool acceptEdit() = 0;

    void markEdited();
    void clearEditStyle();
    void showError();
    // When the field shows the no-figure mark: ends any edit and takes the
    // no-figure style; true. False for any other text.
    bool styleNoFigure();
    // Adds the wheel delta to the counter; returns the whole notches taken
    // out of it (the counter keeps the remainder).
    static int takeNotches(int &counter, int delta);
    // The vertical wheel delta; some platforms turn Shift+wheel horizontal.
    static int wheelDelta(const QWheelEvent *event);

    bool m_edited = false;
    bool m_wheelArmed = false;
    bool m_refused = false;     // the applet refused the value just applied
    bool m_showingModel = false; // the text changes by showModelText()

private:
    // Sets the style sheet unless it is that already: every change of it
    // restyles the field, which costs more than the rest of a shown value.
    void restyle(const QString &sheet);
};

} // namespace CustomControls
