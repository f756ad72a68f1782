#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// What each figure of a chip applet is worked out from, declared in one
// place, and the one road on which a figure is worked out again: only when
// one of its inputs changed.
//
// A family (its applet or its page component) declares each figure, or a
// group of figures worked out together, with its inputs and how it is
// worked out. An input is named as the model names it:
//  - a register field, "REG03L531[9:5]" or "REG04L537[BUCK1_VTHR]": the
//    figure follows a change of that field's value, whichever road wrote
//    the register (a Read, the pipe, a control, a box, a restored state, a
//    register file, a copy); a write of the register that leaves the field
//    as it was leaves the figure as it is, a figure given from outside
//    among them;
//  - a whole register, "REG06L537": a change of any of its bits;
//  - a variable, "BoostVoltageL517" or another figure ("IPEAK1L552"): a
//    change of its value, or of whether it is withheld;
//  - any other name ("VLED1", "coil 1", "mode 2"): a named input that is no
//    item of the model (a typed field, a board part, an ADC reading, a
//    mode). Its road tells it with its value (tell); FigureInputs holds
//    that value, and a value told again as it was reworks nothing.
// A work reads a named input only through input(), which answers it only
// when the figure being worked out declared it (and reads it in the branch
// it takes, where its inputs depend on one): an undeclared read answers
// none and is kept for a check over every family (undeclaredReads).
// A figure that is an input of another is worked out first, and the other
// follows the figure as it stands then (one given from outside included).
// Figures are worked out in the order they were declared.
//
// The one exception is a register's Write command (registerSent): it works
// out again, whatever changed, every figure that has an input in that
// register or names it among the registers whose Write sets it. No other
// road does: a box or a sync step that sends a register the model changed
// already reworks only what the changed bits feed.
//
// How a figure is worked out stays the family's: it writes the figure's
// variable through ChipApplet::followFigure, or shows a read-out that is no
// item. It runs in the GUI thread with the applet's item lock held, window
// or not, active or suspended, and sends nothing.
class FigureInputs
{
public:
    using Value = std::optional<double>;
    using WorkOut = std::function<void()>;

    // What FigureInputs needs of the model: an item input's value (a
    // register's whole word or field code, a variable's value, none while
    // the variable is withheld), or nothing when the name is no item.
    struct ItemValue
    {
        bool item = false;
        Value value;
    };
    using ItemLookup = std::function<ItemValue(const QString &input)>;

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
        // Where what its result reads depends on the branch it takes (an
        // average worked out from the working point only where the current
        // stops at zero): the inputs it reads as the model stands, among
        // inputs. A change of any other input leaves it, and its work reads
        // only these. The branch itself may read any of the figure's
        // inputs. None: every input, always.
        std::function<QStringList()> branch = {};
    };

    explicit FigureInputs(ItemLookup lookup);

    // Enters the figure; its inputs are taken as they stand now, so it is
    // worked out first when one of them changes from here on. A figure
    // declared again with the same inputs replaces its declaration and
    // keeps its inputs as they stood when it was last worked out.
    void declare(Figure figure);
    const std::vector<Figure> &declared() const { return figures; }
    // The inputs the figure's result reads as the model stands: those of
    // the branch it takes, or all it declared.
    static QStringList reads(const Figure &figure);

    // After every write the item (a register or a variable, by name) took,
    // and after a restored state withheld it.
    void itemWritten(const QString &key);
    // After a Write command sent the register (by name).
    void registerSent(const QString &key);
    // A named input's value, as its road found it (none: not known, a
    // reading without a measurement). The figures it feeds are worked out
    // again only when it differs from the value told before.
    void tell(const QString &input, Value value);
    // While held (a window being built shows what the model and the parts
    // hold), a named input told is kept and reworks nothing yet. The
    // release works out again the read-outs that give no item (a page's
    // losses) whose inputs moved meanwhile; a figure that gives an item
    // waits for the road that built the window, which works out what it
    // changed, with every input that moved meanwhile, once it follows its
    // own item.
    void hold(bool held);
    bool held() const { return holding; }
    // A named input's start value, as the figures that stand were worked
    // out from it (a form's start field, a default part): held, reworking
    // nothing, also where a figure already declared it.
    void start(const QString &input, Value value);
    // The named input's value, for the work of a figure that reads it (in
    // the branch it takes); outside a work (a window showing the value it holds) any named
    // input answers.
    Value input(const QString &name) const;
    // For the work running: whether the input (as declared) is one it runs
    // for, one whose value changed since the figure was last worked out, or
    // one in the register a Write sent. A figure whose way of working out
    // depends on which input moved (a ripple kept in whole mA after a new
    // peak) asks here.
    bool changed(const QString &input) const;
    // The named inputs that a work read without declaring them.
    QStringList undeclaredReads() const;

    // Told by the applet for every item a follower gives as a figure
    // (followFigure): the items that no declaration names, for a check
    // over every family.
    void noteFigure(const QString &item) const;
    QStringList undeclared() const;

    // The register or variable an input lies in ("REG03L531" for
    // "REG03L531[9:5]").
    static QString itemOf(const QString &input);

private:
    bool holding = false;
    Value valueOf(const QString &input) const;
    // Works the figure out after its inputs were taken as they stand.
    void workOut(std::size_t index, const QString &sent = QString());
    void followChange(const QString &key);

    ItemLookup lookup;
    std::vector<Figure> figures;
    // By figure, its inputs' values when it was last worked out.
    std::vector<QList<Value>> seen;
    // The named inputs' values as last told.
    QHash<QString, Value> told;
    // The figures being worked out (or their branch taken), innermost
    // last, each with the inputs it runs for and those it may read.
    struct Work
    {
        std::size_t index;
        QSet<QString> changed;
        // What the branch reads, looked up by the first input the work
        // asks for (most works ask for none).
        std::optional<QStringList> reads;
    };
    // The inputs the figure reads in the branch it takes as the model
    // stands: its branch, taken with every input it declared at hand.
    QStringList branchOf(std::size_t index) const;
    mutable std::vector<Work> working;
    mutable QSet<QString> undeclaredFigures;
    mutable QSet<QString> readsUndeclared;
};
