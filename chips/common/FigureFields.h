#pragma once

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

#include "applet/Applet.h"

class ChipApplet;
class QLineEdit;

namespace CustomControls {
class UniversalControl;
}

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
//
// A report (addReport) is what the chip alone fills: a status, flag,
// monitor or reply register, or one field of a register. It has no field
// of its own: every control bound to it, of whatever kind (a line edit, a
// check box, a lamp, a combo box), shows it as not known
// (UniversalControl::showNotKnown: "-", a partly ticked box, a lamp of its
// own, no item, each with the NotKnown mark for assistive tools) while it
// is withheld, and the chip's word once a write of it was taken.
//
// It is the applet's ItemRules: the report fields of a register are the
// fields only the chip fills, and a running figure of a stage that does not
// run takes no value.
class FigureFields final : public Applet::ItemRules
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
    // A report the chip alone fills (ChipApplet::reportedByChip): a register
    // ("REG13L531"), whose every control (bound to the register or to any of
    // its fields) follows it, or one field of a register
    // ("SPI_MAPL589[TW]"), whose controls bound to that field follow it.
    // Withheld until a write of the chip's value is taken (written()), and
    // again after withhold(). A report's change between withheld and known
    // refreshes the register's controls.
    void addReport(const QString &item);
    // The register's fields entered as reports, by field name ("TW"), in
    // the order entered.
    QStringList deviceFilledFields(const QString &registerName) const override
    {
        return fieldReports.value(registerName);
    }
    // Those of them withheld now, for the applet's get() and saved state.
    QStringList withheldReports(const QString &registerName) const;

    // A figure that cannot be physically true below zero (an average
    // current, a loss): a value below zero it takes, whoever gives it (its
    // calculator, the pipe, a restored state, a typed value) and however
    // often, even where the item holds it already, is no figure: the item
    // keeps it and stays withheld (written()). The one place this rule is
    // decided, for every family.
    void addNeverNegative(const QString &item);
    // Whether the item was entered so (addNeverNegative, addRunning).
    bool isNeverNegative(const QString &item) const { return neverNegative.contains(item); }

    // A running figure (an average current, a frequency, a loss: what a
    // channel or stage shows only while it runs): whyNone answers, as the
    // model stands, why the stage has none now ("channel 1 is switched
    // off"), or nothing while it runs. Its family withholds it while the
    // stage does not run; nothing from outside gives it a value then
    // (whyNoValue). A running figure is never negative either
    // (addNeverNegative). Entered again, the item takes one more reason,
    // asked after those entered before.
    void addRunning(const QString &item, std::function<QString()> whyNone);
    // The first reason the item's stage gives for not running; empty for
    // a stage that runs and for an item that is no running figure.
    QString whyNoValue(const QString &item) const override;
    // The items entered as running figures.
    QStringList runningFigures() const { return running.keys(); }

    // The variable's field shows its value as a worked-out figure cut
    // toward zero at the decimals given (FigureText::cutFigure: never 0 for
    // a value that is not 0) in place of its control's own text, while it
    // is not withheld.
    void showAsFigure(const QString &item, int decimals);
    // How the field of an item shows its value when the item is no figure
    // of showAsFigure: as the field's control formats it, which the rows
    // that tell the item (figureText) format alike, window or not. A field
    // is a whole-number field (CustomControls::LineEdit in base 10,
    // NumberText::format) unless entered here as a field of engineering
    // text (CustomControls::RealEdit at its start decimals,
    // EngineeringText::formatField). Once the form is built, attach() warns
    // of a field whose control formats otherwise.
    enum class FieldText { WholeNumber, Engineering };
    void fieldShows(const QString &item, FieldText text);
    // The text of a variable entered with a field of its own, as its field
    // shows it or would show it, window or not (a figure of showAsFigure,
    // or the field's control's own format, fieldShows); empty for any other
    // item and while the item is withheld.
    QString figureText(const QString &item) const;
    // The items entered with a field of their own, reports aside.
    QStringList fieldItems() const;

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
    // receivers as the control's own would; a "-" none. A control of a
    // withheld report shows it as not known, quietly, and answers true; one
    // of a known report takes its NotKnown mark off and answers false, so
    // the refresh shows the value.
    bool show(const QString &item, CustomControls::UniversalControl *control);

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
        FieldText text = FieldText::WholeNumber; // the control's own text
        bool report = false;     // its controls are those bound to it
    };
    // A report's withheld state changed: its register's controls follow.
    void reportChanged(const QString &item);
    static bool showReport(bool withheld, CustomControls::UniversalControl &control);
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
    // The registers with reports entered by field, and their field names.
    QHash<QString, QStringList> fieldReports;
    // By running figure, why its stage does not run.
    QHash<QString, QList<std::function<QString()>>> running;
    // The figures that are none below zero (addNeverNegative).
    QSet<QString> neverNegative;
};
