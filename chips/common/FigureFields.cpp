#include "chips/common/FigureFields.h"

#include "chips/common/ChipApplet.h"
#include "chips/common/FigureText.h"
#include "controls/EditField.h"
#include "controls/EngineeringText.h"
#include "controls/LineEdit.h"
#include "controls/NotKnown.h"
#include "controls/NumberText.h"
#include "controls/RealEdit.h"
#include "controls/UniversalControl.h"
#include "model/Variable.h"

#include <QLineEdit>
#include <QLoggingCategory>
#include <QSignalBlocker>
#include <QThread>

#include <utility>

Q_LOGGING_CATEGORY(lcFigureFields, "lumatrix.chips.figures")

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

namespace {

// "REG[FIELD]" as its register and field; false for a plain name.
bool splitField(const QString &item, QString *registerName, QString *field)
{
    const qsizetype open = item.indexOf(u'[');
    if (open <= 0 || !item.endsWith(u']') || open + 2 >= item.size())
        return false;
    *registerName = item.left(open);
    *field = item.sliced(open + 1).chopped(1);
    return true;
}

} // namespace

void FigureFields::addReport(const QString &item)
{
    add(item, QString());
    fields[item].report = true;
    QString registerName;
    QString field;
    if (splitField(item, &registerName, &field) && !fieldReports.value(registerName).contains(field))
        fieldReports[registerName].append(field);
}

QStringList FigureFields::withheldReports(const QString &registerName) const
{
    QStringList withheld;
    for (const QString &field : fieldReports.value(registerName)) {
        if (isWithheld(registerName + u'[' + field + u']'))
            withheld.append(field);
    }
    return withheld;
}

void FigureFields::addNeverNegative(const QString &item)
{
    neverNegative.insert(item);
}

void FigureFields::addRunning(const QString &item, std::function<QString()> whyNone)
{
    running[item].append(std::move(whyNone));
    addNeverNegative(item);
}

QString FigureFields::whyNoValue(const QString &item) const
{
    for (const std::function<QString()> &why : running.value(item)) {
        if (QString reason = why(); !reason.isEmpty())
            return reason;
    }
    return {};
}

void FigureFields::showAsFigure(const QString &item, int decimals)
{
    const auto it = fields.find(item);
    if (it == fields.end())
        return;
    it->figureDecimals = decimals;
    keepShown(item);
}

void FigureFields::fieldShows(const QString &item, FieldText text)
{
    const auto it = fields.find(item);
    if (it != fields.end())
        it->text = text;
}

QString FigureFields::figureText(const QString &item) const
{
    const auto it = fields.constFind(item);
    if (it == fields.constEnd() || it->withheld || it->objectName.isEmpty())
        return {};
    if (it->figureDecimals >= 0)
        return ownText(item, *it).value_or(QString());
    const Variable *variable = applet.variable(item);
    if (!variable || variable->type() == Variable::String)
        return {};
    // As the field's control formats the value it shows.
    if (it->text == FieldText::Engineering)
        return CustomControls::EngineeringText::formatField(variable->value(), CustomControls::RealEdit::StartDecimals);
    return CustomControls::NumberText::format(variable->value(), 10);
}

QStringList FigureFields::fieldItems() const
{
    QStringList items;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (!it->report && !it->objectName.isEmpty())
            items.append(it.key());
    }
    items.sort();
    return items;
}

void FigureFields::withhold(const QString &item)
{
    const auto it = fields.find(item);
    if (it == fields.end())
        return;
    const bool changed = !std::exchange(it->withheld, true);
    if (it->report && changed)
        reportChanged(item);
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
    if (!taken)
        return;
    const auto it = fields.find(item);
    if (it == fields.end())
        return;
    // A figure below zero (an average current, a loss) cannot be
    // physically true: the item keeps the value it took and shows none,
    // however often it is given, whether or not it held that value.
    if (neverNegative.contains(item)) {
        const Variable *variable = applet.variable(item);
        if (variable && variable->value() < 0) {
            it->withheld = true;
            return;
        }
    }
    if (!std::exchange(it->withheld, false))
        return;
    if (it->report)
        reportChanged(item);
}

void FigureFields::reportChanged(const QString &item)
{
    QString registerName = item;
    QString field;
    splitField(item, &registerName, &field);
    // Widgets belong to the GUI thread: a worker's write asks for it.
    if (QThread::currentThread() == applet.thread()) {
        applet.slot_updateControls(registerName);
        return;
    }
    QMetaObject::invokeMethod(
        &applet, [owner = &applet, registerName] { owner->slot_updateControls(registerName); }, Qt::QueuedConnection);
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
        // The rows format the item as the field is declared to show it.
        if (it->figureDecimals < 0) {
            const bool engineering = qobject_cast<CustomControls::RealEdit *>(edit) != nullptr;
            if (engineering != (it->text == FieldText::Engineering) || (!engineering && !qobject_cast<CustomControls::LineEdit *>(edit)))
                qCWarning(lcFigureFields).noquote()
                    << it->objectName << "formats" << it.key() << "otherwise than its rows (FigureFields::fieldShows)";
        }
        it->keeping = QObject::connect(edit, &QLineEdit::textChanged, &applet, [this, item = it.key()] { keepShown(item); });
        keepShown(it.key());
    }
}

bool FigureFields::show(const QString &item, CustomControls::UniversalControl *bound)
{
    if (!bound)
        return false;
    const auto it = fields.constFind(item);
    if (it == fields.constEnd()) {
        // A control bound to a field entered as a report.
        const auto reported = fieldReports.constFind(item);
        if (reported == fieldReports.constEnd())
            return false;
        const QString field = bound->bindingName(CustomControls::UniversalControl::RangePart);
        if (!reported->contains(field))
            return false;
        return showReport(isWithheld(item + u'[' + field + u']'), *bound);
    }
    if (it->report)
        return showReport(it->withheld, *bound);
    auto *control = dynamic_cast<QLineEdit *>(bound);
    if (!control || it->edit != control)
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

bool FigureFields::showReport(bool withheld, CustomControls::UniversalControl &control)
{
    auto *widget = dynamic_cast<QWidget *>(&control);
    if (!withheld) {
        if (widget)
            CustomControls::NotKnown::mark(*widget, false);
        return false;
    }
    // What the program shows is no change of the user's.
    const QSignalBlocker quiet(widget);
    control.showNotKnown();
    if (widget)
        CustomControls::NotKnown::mark(*widget, true);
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
