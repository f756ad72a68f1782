#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class ChipApplet;

// What each figure of a chip applet is worked out from, declared in one
// place, and the one road on which a figure is worked out again: only when
// one of its inputs changed.
//
// A family (its applet or its page component) declares each figure, or a
// group of figures worked out together (a channel's peak and ripple), with
// its inputs and how it is worked out. An input is named as the model names
// it:
//  - a register field, "REG03L531[9:5]" or "REG04L537[BUCK1_VTHR]": the
//    figure follows a change of that field's value, whichever road wrote
//    the register (a Read, the pipe, a control, a restored state, a
//    register file, a copy); a write of the register that leaves the field
//    as it was leaves the figure as it is, a figure given from outside
//    among them;
//  - a whole register, "REG06L537": a change of any of its bits;
//  - a variable, "BoostVoltageL517" or another figure ("IPEAK1L552"): a
//    change of its value, or of whether it is withheld (FigureFields);
//  - any other name ("VLED1 typed", "board parts"): an input that is no
//    item of the model (a typed field, the board's parts), whose change the
//    family tells (inputChanged).
// A figure that is an input of another is worked out first, and the other
// follows the figure as it stands then (one given from outside included).
// Figures are worked out in the order they were declared.
//
// The one exception is a Write command's own figures: a register's Write
// works out again, whatever changed, every figure that has an input in that
// register or names it among the registers whose Write sets it (a Write of
// the KXL40531's off-time register sets both peaks from their codes).
//
// How a figure is worked out stays the family's: it writes the figure's
// variable through ChipApplet::followFigure (which keeps a figure a state
// being restored gave, and one given while the window is built), or shows a
// read-out that is no item. It runs in the GUI thread with the applet's item
// lock held, window or not, active or suspended, and sends nothing.
class FigureInputs
{
public:
    using WorkOut = std::function<void()>;

    struct Figure
    {
        // The items (variables) it gives; read-outs that are no item are
        // named too, for the reader ("losses"), and never taken for items.
        QStringList figures;
        QStringList inputs;
        // Registers whose Write command works it out again, whatever
        // changed, besides those its inputs lie in.
        QStringList writtenBy;
        WorkOut workOut;
    };

    explicit FigureInputs(ChipApplet &applet);

    // Enters the figure; its inputs are taken as they stand now, so it is
    // worked out first when one of them changes from here on. A figure
    // declared again with the same inputs replaces its declaration and
    // keeps its inputs as they stood when it was last worked out.
    void declare(Figure figure);
    const std::vector<Figure> &declared() const { return figures; }

    // After every write the item (a register or a variable, by name) took,
    // and after a restored state withheld it.
    void itemWritten(const QString &key);
    // After a Write command sent the register (by name).
    void registerSent(const QString &key);
    // After an input that is no item changed.
    void inputChanged(const QString &input);

    // Told by the applet for every item a follower gives as a figure
    // (followFigure): the items that no declaration names, for a check
    // over every family.
    void noteFigure(const QString &item) const;
    QStringList undeclared() const;

    // The register or variable an input lies in ("REG03L531" for
    // "REG03L531[9:5]").
    static QString itemOf(const QString &input);

private:
    using Value = std::optional<double>;
    Value valueOf(const QString &input) const;
    // Works the figure out after its inputs were taken as they stand.
    void workOut(std::size_t index);

    ChipApplet &applet;
    std::vector<Figure> figures;
    // By figure, its inputs' values when it was last worked out.
    std::vector<QList<Value>> seen;
    // Changes told of inputs that are no item, counted.
    QHash<QString, int> toldChanges;
    mutable QSet<QString> undeclaredFigures;
};
