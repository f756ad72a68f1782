#include "chips/common/FigureInputs.h"

#include <algorithm>
#include <cmath>

FigureInputs::FigureInputs(ItemLookup itemLookup)
    : lookup(std::move(itemLookup))
{
}

QString FigureInputs::itemOf(const QString &input)
{
    const qsizetype bracket = input.indexOf(u'[');
    return bracket < 0 ? input : input.left(bracket);
}

FigureInputs::Value FigureInputs::valueOf(const QString &input) const
{
    const ItemValue item = lookup(input);
    if (item.item)
        return item.value;
    return told.value(input);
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

void FigureInputs::workOut(std::size_t index, const QString &sent)
{
    // Taken before the work: a figure that writes one of its own inputs
    // (or one worked out from it) does not start itself again.
    QList<Value> &values = seen[index];
    const QStringList &inputs = figures[index].inputs;
    Work running { index, {}, std::nullopt };
    for (qsizetype k = 0; k < inputs.size(); ++k) {
        const Value now = valueOf(inputs.at(k));
        if (now != values[k] || (!sent.isEmpty() && itemOf(inputs.at(k)) == sent))
            running.changed.insert(inputs.at(k));
        values[k] = now;
    }
    // A copy: the work may declare the figure again (a window it builds
    // declares its page's figures), which replaces this entry's function
    // while it runs.
    const WorkOut work = figures[index].workOut;
    if (!work)
        return;
    working.push_back(std::move(running));
    work();
    working.pop_back();
}

QStringList FigureInputs::reads(const Figure &figure)
{
    return figure.branch ? figure.branch() : figure.inputs;
}

QStringList FigureInputs::branchOf(std::size_t index) const
{
    // A copy: nothing a branch reads declares, but the list may grow.
    const std::function<QStringList()> branch = figures[index].branch;
    if (!branch)
        return figures[index].inputs;
    working.push_back({ index, {}, figures[index].inputs });
    QStringList read = branch();
    working.pop_back();
    return read;
}

void FigureInputs::followChange(const QString &key)
{
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const QStringList &inputs = figures[i].inputs;
        bool changed = false;
        for (qsizetype k = 0; k < inputs.size() && !changed; ++k)
            changed = itemOf(inputs.at(k)) == key && valueOf(inputs.at(k)) != seen[i].at(k);
        // An input its branch does not read moved: the figure stands, and
        // takes that input's move in when it is next worked out.
        if (changed && figures[i].branch) {
            const QStringList read = branchOf(i);
            changed = std::any_of(read.cbegin(), read.cend(), [&](const QString &input) {
                const qsizetype k = inputs.indexOf(input);
                return k >= 0 && itemOf(input) == key && valueOf(input) != seen[i].at(k);
            });
        }
        if (changed)
            workOut(i);
    }
}

void FigureInputs::itemWritten(const QString &key)
{
    followChange(key);
}

void FigureInputs::registerSent(const QString &key)
{
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const Figure &f = figures[i];
        const bool fed = f.writtenBy.contains(key)
            || std::any_of(f.inputs.cbegin(), f.inputs.cend(), [&key](const QString &input) { return itemOf(input) == key; });
        if (fed)
            workOut(i, key);
    }
}

void FigureInputs::hold(bool held)
{
    const bool released = holding && !held;
    holding = held;
    if (!released)
        return;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const Figure &f = figures[i];
        const bool readOut = std::none_of(f.figures.cbegin(), f.figures.cend(),
                                          [this](const QString &name) { return lookup(name).item; });
        if (!readOut)
            continue;
        bool moved = false;
        for (qsizetype k = 0; k < f.inputs.size() && !moved; ++k)
            moved = valueOf(f.inputs.at(k)) != seen[i].at(k);
        if (moved)
            workOut(i);
    }
}

void FigureInputs::tell(const QString &input, Value value)
{
    // A text that is no number is no value, the same each time.
    if (value && std::isnan(*value))
        value.reset();
    const auto held = told.constFind(input);
    if (held != told.constEnd() && *held == value)
        return;
    told.insert(input, value);
    if (!holding)
        followChange(input);
}

void FigureInputs::start(const QString &input, Value value)
{
    if (value && std::isnan(*value))
        value.reset();
    told.insert(input, value);
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const QStringList &inputs = figures[i].inputs;
        for (qsizetype k = 0; k < inputs.size(); ++k) {
            if (inputs.at(k) == input)
                seen[i][k] = value;
        }
    }
}

FigureInputs::Value FigureInputs::input(const QString &name) const
{
    if (!working.empty()) {
        // The branch is taken as the model stands at the work's first
        // input; it may ask for inputs itself, with every declared one at
        // hand.
        const std::size_t at = working.size() - 1;
        if (!working[at].reads) {
            QStringList reads = branchOf(working[at].index);
            working[at].reads = std::move(reads);
        }
        if (!working[at].reads->contains(name)) {
            readsUndeclared.insert(name);
            return std::nullopt;
        }
    }
    return told.value(name);
}

bool FigureInputs::changed(const QString &input) const
{
    return !working.empty() && working.back().changed.contains(input);
}

QStringList FigureInputs::undeclaredReads() const
{
    QStringList names(readsUndeclared.cbegin(), readsUndeclared.cend());
    names.sort();
    return names;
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
