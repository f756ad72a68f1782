#include "chips/common/FigureFields.h"

#include "chips/common/ChipApplet.h"
#include "chips/common/FigureText.h"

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

void FigureFields::withhold(const QString &item)
{
    const auto it = fields.find(item);
    if (it == fields.end())
        return;
    it->withheld = true;
    if (it->edit && !it->edit->isModified())
        showDash(it->edit);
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
        it->keeping = QObject::connect(edit, &QLineEdit::textChanged, &applet, [this, item = it.key()] { keepDash(item); });
        if (it->withheld)
            showDash(edit);
    }
}

void FigureFields::keepDash(const QString &item)
{
    const auto it = fields.constFind(item);
    if (it == fields.constEnd() || !it->withheld || !it->edit)
        return;
    // The user's typing stays: once applied it is a write of the item.
    if (!it->edit->isModified() && it->edit->text() != FigureText::noValue())
        showDash(it->edit);
}

void FigureFields::showDash(QLineEdit *edit)
{
    // Quietly: the dash is no edit of the field's.
    const QSignalBlocker quiet(edit);
    edit->setText(FigureText::noValue());
}
