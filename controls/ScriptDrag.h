#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QMimeData;
class QMouseEvent;
class QWidget;

namespace CustomControls {

class UniversalControl;

// Ctrl+left press on a bound control drags it out as VBScript snippets that
// address the control's item through the automation object; while Ctrl is
// held the control under the cursor is tinted orange. Every widget calls
// these helpers from its event handlers:
//
//   void mousePressEvent(QMouseEvent *e) override {
//       if (ScriptDrag::handleMousePress(this, this, e, ScriptDrag::GetSet))
//           return;                          // taken by the drag: no click
//       QLineEdit::mousePressEvent(e);
//   }
//   void paintEvent(QPaintEvent *e) override {
//       QLineEdit::paintEvent(e);
//       ScriptDrag::paintOverlay(this);
//   }
//   void mouseMoveEvent(QMouseEvent *) override { repaint(); }   // and leaveEvent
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

} // namespace CustomControls
