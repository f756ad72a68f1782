#pragma once

#include <QStringList>

class Applet;
class QWidget;

// Checks of an applet's form that hold for every applet: each bound custom
// control names something the applet has, each on_ slot found a signal, and
// every text fits the widget that shows it, clear of every other widget.
namespace FormCheck {

// Each check looks at the applet's form as the user gets it: a form built on
// first use is built first.
//
// Custom controls of a set-up applet (only those under `within`, when given)
// whose binding names no register field, variable or command, as
// "objectName: binding".
QStringList unresolvedBindings(Applet &applet, QWidget *within = nullptr);

// The applet's on_<object>_<signal> slots that matched no signal at set-up.
QStringList unmatchedSlots(Applet &applet);

// Every shown widget of the form whose text needs more room than the widget
// gives it in the font in use: labels, check boxes, radio buttons, push and
// tool buttons, group-box titles, each combo item and each tab title (a tab
// out of its bar's view counts too). Every page of every tab or stacked
// widget is looked at in turn; widgets the form hides are not. Entries read
// "objectName: \"text\" needs W x H, has W x H" (a combo item, group-box
// title or tab title names its widget with " item", " title" or " tab").
// The form is shown for the check when it was hidden, pages are switched
// back afterwards and no signal of a page switch reaches the form.
// Texts that another widget covers count too: a text (of a label, check box,
// radio button or push button) whose ink another widget's text, or the face
// of an edit field, combo box, spin box or button, overlaps, as
// "A \"text\" overlaps B \"text\"" (a field without text by its name alone).
// Measure in the program's font: call ApplicationFont::install() before the
// form is made, as the program does (see fontMissing()).
QStringList clippedTexts(QWidget &form);

// The read-outs of the applet's form that a screen reader cannot tell
// apart: a box shown as a read-out (a lamp), a line edit the user cannot
// type into, and any control of what only the device fills (a report, see
// Applet::deviceFilled). Each needs an accessible name that says what it
// shows: not none, not its binding ("REG20L573[TW]"), not the title of the
// group it sits in (Qt's own fallback); and no two read-outs shown at once
// (on the page shown, or with any other page of a tab or stacked widget
// shown in its place) have the same name. Widgets the form hides are not
// looked at. Entries read "objectName: why".
QStringList readOutNames(Applet &applet);

// Empty when the program's font is installed as the application font; else
// why a clip check would measure something else (for QSKIP).
QString fontMissing();

// The named widgets below `page`, each once, in the order the keyboard focus
// walks them, which is the order the form made them in.
QStringList focusOrder(QWidget &page);

}
