#include "chips/common/FigureInputs.h"

#include "chips/common/ChipApplet.h"
#include "model/Register.h"
#include "model/Variable.h"

#include <algorithm>

FigureInputs::FigureInputs(ChipApplet &owner)
    : applet(owner)
{
}

QString FigureInputs::itemOf(const QString &input)
{
    const qsizetype bracket = input.indexOf(u'[');
    return bracket < 0 ? input : input.left(bracket);
}

FigureInputs::Value FigureInputs::valueOf(const QString &input) const
{
    const QString item = itemOf(input);
    if (Register *reg = applet.register_(item))
        return double(item == input ? reg->toUInt(true) : reg->value(input));
    if (const Variable *variable = applet.variable(item)) {
        if (applet.figureFields().isWithheld(item))
            return std::nullopt;
        return variable->value();
    }
    return double(toldChanges.value(input));
}

void FigureInputs::declare(Figure figure)
{
    QList<Value> values;
    for (const QString &input : std::as_const(figure.inputs))
        values.append(valueOf(input));
    for (std::size_t i = 0; i < figures.size(); ++i) {
        if (figures[i].figures == figure.figures && figures[i].inputs == figure.inputs) {
            // The inputs as last worked out stand: a change made while it
            // was declared again (a window built by that change) is still
            // to be followed.
            figures[i] = std::move(figure);
            return;
        }
    }
    figures.push_back(std::move(figure));
    seen.push_back(values);
}

void FigureInputs::workOut(std::size_t index)
{
    // Taken before the work: a figure that writes one of its own inputs
    // (or one worked out from it) does not start itself again.
    QList<Value> &values = seen[index];
    const QStringList &inputs = figures[index].inputs;
    for (qsizetype k = 0; k < inputs.size(); ++k)
        values[k] = valueOf(inputs.at(k));
    // A copy: the work may declare the figure again (a window it builds
    // declares its page's figures), which replaces this entry's function
    // while it runs.
    const WorkOut work = figures[index].workOut;
    if (work)
        work();
}

void FigureInputs::itemWritten(const QString &key)
{
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const QStringList &inputs = figures[i].inputs;
        bool changed = false;
        for (qsizetype k = 0; k < inputs.size() && !changed; ++k)
            changed = itemOf(inputs.at(k)) == key && valueOf(inputs.at(k)) != seen[i].at(k);
        if (changed)
            workOut(i);
    }
}

void FigureInputs::registerSent(const QString &key)
{
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const Figure &f = figures[i];
        const bool fed = f.writtenBy.contains(key)
            || std::any_of(f.inputs.cbegin(), f.inputs.cend(), [&key](const QString &input) { return itemOf(input) == key; });
        if (fed)
            workOut(i);
    }
}

void FigureInputs::inputChanged(const QString &input)
{
    ++toldChanges[input];
    itemWritten(input);
}

void FigureInputs::noteFigure(const QString &item) const
{
    const bool named = std::any_of(figures.cbegin(), figures.cend(),
                                   [&item](const Figure &f) { return f.figures.contains(item); });
    if (!named)
        undeclaredFigures.insert(item);
}

QStringList FigureInputs::undeclared() const
{
    QStringList names(undeclaredFigures.cbegin(), undeclaredFigures.cend());
    names.sort();
    return names;
}
