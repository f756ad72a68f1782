#pragma once

#include <QString>

class QWidget;

namespace CustomControls {

// A bound control whose item holds no value the program knows (a chip's
// report before a read brings it) says so: to the eye in its kind's own look
// (UniversalControl::showNotKnown), and to assistive tools by its accessible
// description, which reads "Not known" before the form's own one while the
// control is marked. The form's description comes back when the control
// shows a value again.
namespace NotKnown {

// "Not known", as assistive tools read it.
QString text();

// Marks the control, or takes the mark off; marking twice changes nothing.
void mark(QWidget &control, bool notKnown);
bool isMarked(const QWidget &control);

} // namespace NotKnown

} // namespace CustomControls
