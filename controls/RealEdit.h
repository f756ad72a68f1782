#pragma once

#include "controls/EditField.h"

class QMenu;

namespace CustomControls {

// The bound field of a real-valued item: shows it with an engineering prefix
// and a number of decimals ("4.70k", "22.00u") and reads the same notation,
// also the short form with the letter as the decimal point ("4k7"). Escape
// drops a change; the wheel and Up/Down move the last shown digit (Shift on
// the wheel: one whole prefix unit).
class RealEdit : public EditField
{
    Q_OBJECT

public:
    explicit RealEdit(QWidget *parent = nullptr);

    // The decimals a field shows until it is given others (setPrecision).
    static constexpr int StartDecimals = 2;

    void setValue(double value) override;
    // The value of the text; 0 for a text that is not a number (such a text
    // is never applied).
    double value() const override;

    // Decimals shown, bounded to 0..15; shows the value again.
    void setPrecision(int decimals);
    int precision() const { return m_precision; }
    double step() const { return m_step; }
    int prefixIndex() const { return m_prefixIndex; }
    double rememberedValue() const { return m_remembered; }

    // The field's text of a value (records its prefix).
    QString formatValue(double value, int decimals);
    // Reads a text (records its prefix when it reads).
    bool parseValue(const QString &text, double *out);
    static int prefixIndex(const QString &text);

public slots:
    void slot_CustomPrecision();

protected:
    // A drag and its tint only once bound.
    int scriptDragFlags() const override { return m_connected ? ScriptDrag::GetSet : 0; }
    bool acceptEdit() override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Moves the value by notches of the last shown digit, or by whole
    // prefix units.
    void stepBy(int notches, bool wholeUnits);

    int m_prefixIndex = 3;
    int m_precision = StartDecimals;
    double m_step = 0.01;
    double m_remembered = 0.0;
    QMenu *m_menu = nullptr;

    static int s_wheelCounter;    // shared by every RealEdit
};

} // namespace CustomControls
