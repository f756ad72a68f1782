/*
 * Turns a Ctrl+left press on a control into a drag that carries VBScript snippets for the
 * control's item. handleMousePress checks the press and calls exportVBScript, which finds the
 * owning applet, forms the item name, has buildSnippet write the texts and then runs the drag or
 * the replacement runner. The overlay functions work apart from this and only decide on and paint
 * the tint.
 */
#include "controls/ScriptDrag.h"

#include "controls/ControlsLog.h"
#include "controls/UniversalControl.h"

#include <QCursor>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <memory>

namespace CustomControls {

const char *const ScriptDrag::ProgramId = "Lumatrix";
const char *const ScriptDrag::ClassWord = "Rozud";

namespace {

// One runner serves the whole process. As a local static it is constructed on first use, and the
// reference lets setDragRunner replace it.
ScriptDrag::DragRunner &dragRunner()
{
    static ScriptDrag::DragRunner runner;
    return runner;
}

const QColor overlayColour(255, 170, 0, 100);

} // namespace

QMimeData *ScriptDrag::Snippet::toMimeData() const
{
    auto *data = new QMimeData;
    for (const auto &format : formats)
        data->setData(format.first, format.second);
    data->setText(plainText);
    return data;
}

// Run takes the place of the Get and Set data formats, whereas GetSet yields four formats in this
// order: init, get, set, clean-up.
ScriptDrag::Snippet ScriptDrag::buildSnippet(const QString &itemName, const QString &argument,
                                             int flags)
{
    // Plain concatenation: an item name holding "%" must come out as typed.
    const QString id = QLatin1String(ProgramId);
    const QString quotedItem = u'"' + itemName + u'"';

    Snippet snippet;
    auto add = [&snippet](const char *format, const QString &text) {
        // Characters outside Latin-1 are lost in the script formats; the plain text keeps them.
        snippet.formats.append({QString::fromLatin1(format), text.toLatin1()});
    };

    add("VBScript Init Object", "Set @" + id + " = GetObject(,\"" + id + u'.'
                                    + QLatin1String(ClassWord) + "\") ");
    if (flags & Run) {
        add("VBScript Set Data",
            "call @" + id + ".run(" + quotedItem + ", \"" + argument + "\" ) ");
    } else {
        if (flags & Get)
            add("VBScript Get Data", "# = @" + id + ".get(" + quotedItem + " ) ");
        if (flags & Set)
            add("VBScript Set Data", "call @" + id + ".set(" + quotedItem + ", # ) ");
    }
    add("VBScript Clean-up", "Set @" + id + " = Nothing ");

    snippet.plainText = itemName + " #" + id + u':';
    if (flags & Get)
        snippet.plainText += QLatin1String("get");
    if (flags & Set)
        snippet.plainText += QLatin1String(",set");
    if (flags & Run)
        snippet.plainText += QLatin1String("run");
    return snippet;
}

// The search starts at the parent, so the widget itself is never its own applet. The class is
// tested by name, which needs no Applet header.
QWidget *ScriptDrag::owningApplet(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    for (QObject *object = widget->parent(); object; object = object->parent()) {
        if (object->inherits("Applet"))
            return qobject_cast<QWidget *>(object);
    }
    return nullptr;
}

bool ScriptDrag::exportVBScript(QWidget *widget, UniversalControl *control, int flags)
{
    QWidget *applet = owningApplet(widget);
    if (!applet || !control) {
        qCDebug(lcControls) << "no applet owns" << (widget ? widget->objectName() : QString())
                            << "- nothing to drag";
        return false;
    }

    const QString itemName = applet->objectName() + u'.'
                             + control->bindingName(UniversalControl::FullText);
    const QString argument = (flags & Run) ? control->bindingName(UniversalControl::RangePart)
                                           : QString();
    // The pointer keeps ownership while a runner looks at the data and frees it on return. For a
    // real drag, release hands the data over to QDrag, which then owns it.
    std::unique_ptr<QMimeData> data(buildSnippet(itemName, argument, flags).toMimeData());

    // An empty function tests false, so the real drag is used until a runner is set.
    if (const DragRunner &runner = dragRunner()) {
        runner(applet, data.get());
        return true;
    }
    // The drag is modal; the drop result is of no interest.
    QDrag drag(applet);
    drag.setMimeData(data.release());
    drag.exec(Qt::CopyAction);
    return true;
}

bool ScriptDrag::handleMousePress(QWidget *widget, UniversalControl *control, QMouseEvent *event,
                                  int flags)
{
    // The modifiers are compared for equality, so Ctrl+Shift does not start a drag. On false the
    // caller passes the press on as an ordinary click.
    if (!event || event->button() != Qt::LeftButton
        || event->modifiers() != Qt::ControlModifier)
        return false;
    if (!exportVBScript(widget, control, flags))
        return false;
    event->accept();
    return true;
}

bool ScriptDrag::overlayVisible(const QWidget *widget)
{
    if (!widget || QGuiApplication::keyboardModifiers() != Qt::ControlModifier)
        return false;
    // The cursor position is global and must be mapped to the widget's coordinates first. When the
    // cursor leaves, the repaint in leaveEvent fails this test and the tint disappears.
    return widget->rect().contains(widget->mapFromGlobal(QCursor::pos()));
}

void ScriptDrag::paintOverlay(QWidget *widget)
{
    if (!overlayVisible(widget))
        return;
    QPainter painter(widget);
    painter.fillRect(widget->rect(), QBrush(overlayColour, Qt::SolidPattern));
}

void ScriptDrag::setDragRunner(DragRunner runner)
{
    dragRunner() = std::move(runner);
}

} // namespace CustomControls
