#pragma once

class QLabel;
class QLayout;
class QWidget;

// The label a form lays out beside a field: the one just before it in its
// layout (above it in a column, left of it in a row, the cell left of it in
// a grid). Forms made without buddies name their fields this way.
namespace FieldLabel {

// The label beside the field, or null when the widget before it is none.
QLabel *beside(QWidget *field);

// Makes each label the buddy of the field (an edit, a box, a spin box)
// laid out after it, in the layout and the layouts inside it, so that
// assistive tools name the field as the form shows it. A label that has a
// buddy keeps it.
void linkBuddies(QLayout *layout);

} // namespace FieldLabel
