#pragma once

#include <QObject>
#include <QString>

class Map32Applet;

// The booster controls that the 32-bit map chips with a two-phase booster
// (the KXL40561 and the booster half of the KXL40589) share, on the form's
// common object names and the map's common fields.
//
// The clock source: the field BST_SRC (0 off, 1 internal, 2 external,
// 3 auto) and three variables of the family's suffix: BSTSRC<suffix>, the
// source the controls take and then the field's code as it changes (the
// family's Map32Applet::addMirrorStep), Var_BSTSRC_1<suffix>, the "clock on"
// box cb_BSTSRC_1, and Var_BSTSRC_2<suffix>, the switch switch_BSTSRC
// (0 internal, 1 external, 2 auto). The box and the switch follow the field
// in the model, whatever changes it (a read, the register page's box, the
// pipe), window or not: off clears the box and leaves the switch, a source
// sets the box and puts the switch at source - 1; the frame frameBSTSRC is
// enabled while the source is on.
//
// From the form (attachForm): the user's click on the box or the switch
// writes the source; the phase boxes cbBST1EN/cbBST2EN, the soft start and
// the source frequency, picked or clicked by the user, write their
// addresses. A control that shows the model writes nothing, whichever
// widget has the keyboard focus. Each is a control's
// write as the user's action (Map32Applet::writeControlFields): when it
// fails, the model and the form keep only what the chip holds. The threshold and set-point codes show as
// figures beside their spin boxes, and a figure the user typed converts
// back into its code when its edit loses the focus.
class BoosterPanel : public QObject
{
public:
    // The clock source's and the enables' map addresses.
    static constexpr quint32 SourceAddress = 17;
    static constexpr quint32 ControlAddress = 18;

    BoosterPanel(Map32Applet &applet, const QString &suffix);

    // Connects the form's widgets; once, from the family's buildWindow.
    void attachForm();

    // The source from the box and the switch, written to the chip, for the
    // user's click on either. True when nothing was due or the write
    // succeeded; after a failed write the model and the controls show the
    // chip's source.
    bool takeSourceFromControls();

protected:
    // A figure edit losing the focus, or its Return key, converts what the
    // user typed into it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followSource();
    void connectWrites();
    void connectCodeFigures();
    void takeTypedFigure(QObject *edit);

    Map32Applet &applet;
    const QString suffix;
};
