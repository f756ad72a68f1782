#include "chips/common/FigureFields.h"

#include "chips/common/ChipApplet.h"
#include "chips/common/FigureText.h"
#include "controls/EditField.h"
#include "model/Variable.h"

#include <QLineEdit>
#include <QSignalBlocker>

FigureFields::FigureFields(ChipApplet &owner)
    : applet(owner)
{
}

FigureFields::~FigureFields()
{
    // The fields outlive this part of the applet.
    for (const Field &field : std::as_const(fields))
        QObject::disconnect(field.keeping);
}

void FigureFields::add(const QString &item, const QString &field, bool given)
{
    if (fields.contains(item))
        return;
    Field entry;
    entry.objectName = field;
    entry.withheld = !given;
    fields.insert(item, entry);
}

void FigureFields::addReport(const QString &item)
{
    add(item, QString());
    fields[item].everyEdit = true;
}

void FigureFields::showAsFigure(const QString &item, int decimals)
{
    const auto it = fields.find(item);
    if (it == fields.end())
        return;
    it->figureDecimals = decimals;
    keepShown(item);
}

void FigureFields::withhold(const QString &item)
{
    const auto it = fields.find(item);
    if (it == fields.end())
        return;
    it->withheld = true;
    keepShown(item);
}

bool FigureFields::isWithheld(const QString &item) const
{
    const auto it = fields.constFind(item);
    return it != fields.constEnd() && it->withheld;
}

void FigureFields::written(const QString &item, bool taken)
{
    // The write's own refresh of the bound field shows the value.
    if (taken) {
        const auto it = fields.find(item);
        if (it != fields.end())
            it->withheld = false;
    }
}

void FigureFields::attach()
{
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it->edit)
            continue;
        // An empty name would find any line edit.
        QLineEdit *edit = it->objectName.isEmpty() ? nullptr : applet.findChild<QLineEdit *>(it->objectName);
        it->edit = edit;
        if (!edit)
            continue;
        it->keeping = QObject::connect(edit, &QLineEdit::textChanged, &applet, [this, item = it.key()] { keepShown(item); });
        keepShown(it.key());
    }
}

bool FigureFields::show(const QString &item, QLineEdit *control)
{
    const auto it = fields.constFind(item);
    if (it == fields.constEnd() || !control || (it->edit != control && !it->everyEdit))
        return false;
    const std::optional<QString> text = ownText(item, *it);
    if (!text)
        return false;
    // A "-" drives nothing, as when withhold() shows it; a figure reaches
    // the field's receivers as the control's own text would.
    const QSignalBlocker quiet(it->withheld ? control : nullptr);
    showText(*control, *text);
    return true;
}

void FigureFields::keepShown(const QString &item)
{
    const auto it = fields.constFind(item);
    // The user's typing stays: once applied it is a write of the item.
    if (it == fields.constEnd() || !it->edit || it->edit->isModified())
        return;
    const std::optional<QString> text = ownText(item, *it);
    if (!text || it->edit->text() == *text)
        return;
    // Quietly: what the program shows is no edit of the field's.
    const QSignalBlocker quiet(it->edit.data());
    showText(*it->edit, *text);
}

std::optional<QString> FigureFields::ownText(const QString &item, const Field &field) const
{
    if (field.withheld)
        return FigureText::noValue();
    if (field.figureDecimals < 0)
        return std::nullopt;
    const Variable *variable = applet.variable(item);
    if (!variable)
        return std::nullopt;
    return FigureText::cutFigure(variable->value(), field.figureDecimals);
}

void FigureFields::showText(QLineEdit &edit, const QString &text)
{
    // A bound edit also takes the look of what it shows.
    if (auto *bound = qobject_cast<CustomControls::EditField *>(&edit))
        bound->showModelText(text);
    else if (edit.text() != text)
        edit.setText(text);
}
