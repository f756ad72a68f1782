#pragma once

#include "controls/EditField.h"

class QAction;
class QActionGroup;
class QMenu;

namespace CustomControls {

// The bound number field: a register field or integer variable as a whole
// number in base 16, 2 or 10 ("0x", "0b", "0d" typed in front switch the
// base), or a text item in array mode ("#" or the menu's "ARRAY"). The
// context menu switches the mode; the wheel (after a click in the field) and
// Up/Down step the number by one. A field bound to a number item never goes
// into array mode: "#" text is a text that is not a number there, and the
// menu's "ARRAY" is disabled.
class LineEdit : public EditField
{
    Q_OBJECT

public:
    explicit LineEdit(QWidget *parent = nullptr);

    void setValue(double value) override;
    // The number the text reads as; NaN (no number) for a text that is not
    // one and for array text, which is text.
    double value() const override;
    QByteArray data() const override;
    void setData(const QByteArray &bytes) override;
    void setup() override;
    // A number item turns array mode off and keeps it off.
    void setTextItem(bool text) override;

    int base() const { return m_base; }
    bool isArrayMode() const { return m_arrayMode; }
    QMenu *modeMenu() const { return m_menu; }

    // Reads the text as the field applies it: a typed prefix selects the base
    // (or array mode) and is removed; a text that is not a number turns red
    // and gives false.
    bool readValue(double *out);

private slots:
    void slot_ActionMode(bool);

protected:
    // A drag always; the tint only once bound.
    bool scriptOverlayShown() const override { return m_connected; }
    bool acceptEdit() override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void step(int amount);
    void checkCurrentMode();

    bool m_arrayMode = false;
    bool m_numberItem = false;      // bound to a register field or numeric variable
    int m_base = 10;
    QMenu *m_menu = nullptr;
    QActionGroup *m_group = nullptr;
    QAction *m_hex = nullptr;
    QAction *m_bin = nullptr;
    QAction *m_dec = nullptr;
    QAction *m_array = nullptr;

    static int s_wheelCounter;    // shared by every LineEdit
};

} // namespace CustomControls
