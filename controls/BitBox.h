#pragma once

#include <QFrame>
#include <QList>

class QGridLayout;
class Register;

namespace CustomControls {

class CheckBox;

// A frame of one check box per bit of a register or field. Each box is named
// "cb<REG>_<bit>", so it binds to its bit by itself; the frame is no control.
class BitBox : public QFrame
{
    Q_OBJECT

public:
    // 0 one row, 1 one column, 3 eight per row, 4 sixteen per row; any other
    // value puts every box in the first cell.
    enum LayoutMode { OneRow = 0, OneColumn = 1, RowsOf8 = 3, RowsOf16 = 4 };

    explicit BitBox(QWidget *parent = nullptr);

    void setLayoutMode(int mode) { m_mode = mode; }
    int layoutMode() const { return m_mode; }
    void clear();
    CheckBox *addCheckBox(const QString &objectName);
    // One box per bit, the most significant first.
    void addRegister(const Register *reg);
    // One box per bit of "REG[hi:lo]" or "REG[bit]", the higher bit first.
    // Refused: a text that does not parse, a field name in the brackets,
    // empty brackets (the whole register, whose width the text does not
    // give) and ranges wider than a 32-bit register.
    bool addField(const QString &reference);
    // As above; empty brackets stand for the register's bits, and a range
    // outside the register is refused.
    bool addField(const QString &reference, const Register *reg);

    QList<CheckBox *> checkBoxes() const { return m_boxes; }
    QGridLayout *grid() const { return m_grid; }

    static constexpr int MaxFieldWidth = 32;

private:
    bool addRange(const QString &name, int high, int low);

    QList<CheckBox *> m_boxes;
    int m_mode = OneRow;
    QGridLayout *m_grid = nullptr;
};

} // namespace CustomControls
