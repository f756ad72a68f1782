#pragma once

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <optional>

class ChipApplet;
class QLineEdit;

// The items of an applet whose fields show a figure or an input which may
// not be known: a figure its calculator has none for (an input not yet
// measured, a result that cannot be physically true), or an input voltage
// before anything was read or typed. An item's field is its bound field; an
// item shown only in plain read-outs that its page fills has none here, and
// the page shows "-" there while it withholds the item. While such an item
// is withheld its field shows "-", the applet's refreshes of its controls do not bring the
// item's old value back, and the applet's get() answers no value (the
// pipe's "err"); the item itself keeps that value (nothing is written from
// a figure that is not there). Any write the item takes (the calculator's
// own figure, an ADC reading, the pipe, a restored state, the user's edit)
// shows the item's value again; a restored state that holds the item as
// withheld withholds it again (ChipApplet::itemRestored). A field the user
// is typing into is left as it is. A variable entered as a figure
// (showAsFigure) shows its value cut as its whole-number control would show
// it, but a value below one unit that is not 0 with the digits it needs,
// where the control would show 0.
//
// Each chip applet has one (ChipApplet::figureFields()); the family enters
// its items from the applet's construction, so the state is the same
// whether the window is built or not, and the fields follow it once the
// form is built (attach). GUI thread only.
//
// The applet's refresh of the item's controls (a write's, a get()'s) shows
// the field's text through show(), never the value on its way to it, and
// sets nothing when the field shows that text already. A text set on the
// field another way (the form's start text, a kept property) is put back
// quietly: a withheld field's "-" reaches no receiver of textChanged.
class FigureFields
{
public:
    explicit FigureFields(ChipApplet &applet);
    ~FigureFields();
    FigureFields(const FigureFields &) = delete;
    FigureFields &operator=(const FigureFields &) = delete;

    // The item and the object name of its bound field (empty for none);
    // withheld until written unless the item's start value is given already.
    // An item entered before stays as it is.
    void add(const QString &item, const QString &field, bool given = false);
    // A register the chip alone fills (ChipApplet::reportedByChip): withheld
    // until a write of the chip's value, and while withheld every line edit
    // bound to it (to the register or one of its fields) shows "-".
    void addReport(const QString &item);

    // The variable's field shows its value as a worked-out figure cut
    // toward zero at the decimals given (FigureText::cutFigure: never 0 for
    // a value that is not 0) in place of its control's own text, while it
    // is not withheld.
    void showAsFigure(const QString &item, int decimals);

    // The item has no figure now: its field shows "-" until the item takes
    // a write.
    void withhold(const QString &item);
    bool isWithheld(const QString &item) const;
    // For the applet's itemWritten, and for a page that writes a figure
    // into its variable itself: a write the item took shows its value.
    void written(const QString &item, bool taken);
    // For the applet's refresh of the item's controls: when the control is
    // the item's field and shows a text of its own ("-", a figure), shows
    // that text as the program's (an edit in progress ends, as with any
    // refresh) and answers true. A figure's text reaches the field's
    // receivers as the control's own would; a "-" none.
    bool show(const QString &item, QLineEdit *control);

    // Once the form is built, before its controls are bound: finds the
    // fields and shows "-" in those withheld. Again later, it finds only the
    // fields not found before.
    void attach();

private:
    struct Field
    {
        QString objectName;
        QPointer<QLineEdit> edit;
        QMetaObject::Connection keeping;
        bool withheld = true;
        int figureDecimals = -1; // none: the control's own text
        bool everyEdit = false;  // every bound line edit is the item's field
    };
    // A text set on the field another way: a withheld field takes "-" back
    // at once, a figure its figure's text, the user's typing aside.
    void keepShown(const QString &item);
    // The text the field shows in place of its control's own: "-" while
    // withheld, the figure's text for a variable shown as a figure; none
    // for a field that shows its control's text.
    std::optional<QString> ownText(const QString &item, const Field &field) const;
    static void showText(QLineEdit &edit, const QString &text);

    ChipApplet &applet;
    QHash<QString, Field> fields; // by item
};
