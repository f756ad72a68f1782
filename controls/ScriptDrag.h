#pragma once

#include "controls/UniversalControl.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QEvent;
class QMimeData;
class QMouseEvent;
class QPaintEvent;
class QWidget;

namespace CustomControls {

// Ctrl+left press on a bound control drags it out as VBScript snippets that
// address the control's item through the automation object; while Ctrl is
// held the control under the cursor is tinted orange. The widgets take this
// from ScriptDragging below; the pieces here are its parts and the snippet
// texts.
class ScriptDrag
{
public:
    enum Flag { Set = 1, Get = 2, Run = 4, GetSet = Get | Set };

    // The snippet data in the order it goes into the drag: MIME format and
    // Latin-1 bytes, then the plain text.
    struct Snippet
    {
        QList<QPair<QString, QByteArray>> formats;
        QString plainText;
        QMimeData *toMimeData() const;     // caller owns the result
    };

    // Pure: itemName is "<applet>.<binding>", argument is used by Run only.
    static Snippet buildSnippet(const QString &itemName, const QString &argument, int flags);

    // The applet that owns the widget (nearest ancestor inheriting "Applet"),
    // or null when the widget does not sit in an applet.
    static QWidget *owningApplet(const QWidget *widget);

    // Builds the snippet for the control and runs a modal copy drag with the
    // owning applet as source. Returns false (and drags nothing) when the
    // widget has no owning applet.
    static bool exportVBScript(QWidget *widget, UniversalControl *control, int flags);

    // A left press with exactly Ctrl held starts the export. Returns true when
    // the press was taken by a drag: the caller must not pass it on to its Qt
    // base (no click, toggle or move, so nothing is written to the chip).
    static bool handleMousePress(QWidget *widget, UniversalControl *control, QMouseEvent *event,
                                 int flags);

    // Whether the Ctrl overlay shows on the widget right now: only Ctrl held
    // and the cursor inside the widget.
    static bool overlayVisible(const QWidget *widget);
    // Call at the end of paintEvent, after the base has painted.
    static void paintOverlay(QWidget *widget);

    // Runs the drag; tests replace it to look at the data instead of dragging.
    // The runner does not own the data. Pass an empty function to restore.
    using DragRunner = std::function<void(QWidget *source, QMimeData *data)>;
    static void setDragRunner(DragRunner runner);

    static const char *const ProgramId;    // "Lumatrix"
    static const char *const ClassWord;    // "Rozud"
};

// The Ctrl-drag wrapper of a bound control, between its Qt class and itself:
//
//   class Slider : public ScriptDragging<QSlider>, public TextlessControl
//
// A Ctrl+left press drags the control's snippet and goes no further (no
// click, toggle or move, so nothing is written to the chip); any other press
// reaches the Qt class. Moves and leaving repaint, so the tint follows the
// cursor; the tint is painted over the Qt class's own painting. A control
// tells what it offers by overriding the two hooks; one with a press rule of
// its own overrides mousePressEvent and calls takeScriptDrag() where the drag
// comes in that rule.
template <class Widget>
class ScriptDragging : public Widget
{
public:
    using Widget::Widget;

protected:
    // The snippet a drag from this control carries (ScriptDrag::Flag); 0
    // while the control offers none.
    virtual int scriptDragFlags() const { return ScriptDrag::GetSet; }
    // Whether the Ctrl tint is painted: by default while a drag is offered.
    virtual bool scriptOverlayShown() const { return scriptDragFlags() != 0; }

    // Starts the drag when the press asks for one; true when the press was
    // taken by it and must go no further.
    bool takeScriptDrag(QMouseEvent *event)
    {
        const int flags = scriptDragFlags();
        return flags != 0
               && ScriptDrag::handleMousePress(this, dynamic_cast<UniversalControl *>(this), event,
                                               flags);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (!takeScriptDrag(event))
            Widget::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        Widget::mouseMoveEvent(event);
        this->repaint();
    }
    void leaveEvent(QEvent *event) override
    {
        Widget::leaveEvent(event);
        this->repaint();
    }
    void paintEvent(QPaintEvent *event) override
    {
        Widget::paintEvent(event);
        if (scriptOverlayShown())
            ScriptDrag::paintOverlay(this);
    }
};

} // namespace CustomControls
