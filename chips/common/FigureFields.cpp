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

void FigureFields::keepShown(const QString &item)
{
    const auto it = fields.constFind(item);
    // The user's typing stays: once applied it is a write of the item.
    if (it == fields.constEnd() || !it->edit || it->edit->isModified())
        return;
    QString text;
    if (it->withheld) {
        text = FigureText::noValue();
    } else if (it->figureDecimals >= 0) {
        const Variable *variable = applet.variable(item);
        if (!variable)
            return;
        text = FigureText::cutFigure(variable->value(), it->figureDecimals);
    } else {
        return;
    }
    if (it->edit->text() != text) {
        // Quietly: what the program shows is no edit of the field's (a
        // bound edit also takes the look of what it shows).
        const QSignalBlocker quiet(it->edit.data());
        if (auto *bound = qobject_cast<CustomControls::EditField *>(it->edit.data()))
            bound->showModelText(text);
        else
            it->edit->setText(text);
    }
}
