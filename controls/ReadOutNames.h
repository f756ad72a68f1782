#pragma once

class QWidget;

namespace CustomControls {

// Names the read-outs of a form for assistive tools where the form gives
// them no name of their own: a line edit the user cannot type into, a box
// shown as a read-out (a lamp) and a bound choice the user cannot change. Without it Qt names such an edit after
// the group it sits in ("Buck Power Losses" for each of its losses) or not
// at all, and a box by its text alone, the same in every channel. A
// read-out is named as the eye reads it: the label beside it (a box's own
// text), then the title of the group around it ("Ipeak, Buck channel 1").
// A name the form gives stays; a binding carried in the accessible name
// ("REG20L573[TW]") moves to the "binding" property first, so the control
// stays bound to the same item. Run once the form is built and bound; a
// read-out with no label beside it is named by the field it shows
// ("LEDCTRL1_MON, REG 0x22"), or keeps what it has where it shows none.
// A read-out drop-down list is heard by the choice it shows; this name is
// read in its description, and a label beside it is its label. A field the
// user types into that the form leaves without a name, and that no label
// names as its buddy, is named so too ("Max IC Tj, Limits"), where Qt would
// name it after its group alone.
void nameReadOuts(QWidget &form);

// Names one control of the form that shows what the chip reported (a
// monitor's code the user may also type, a figure converted from it) as a
// read-out is named: by `what` where given, else by the label beside it or
// the field it shows, then its group ("VLED1 in V, REG 0x23"). A name the
// form gives stays.
void nameReadOut(QWidget &form, QWidget &control, const QString &what = {});

} // namespace CustomControls
