#pragma once

#include "controls/CheckBox.h"

#include <QList>
#include <QScrollArea>

class QLabel;
class Register;

namespace CustomControls {

// A scroll area with a grid of per-bit check boxes, one cell (numbered label
// and check box) per bit. Each box's object name binds it to its bit, so an
// applet binds every cell. Three layouts: 0 columns of 40, 1 one wide
// column, 2 rows of ten with a row header.
class SuperBox : public QScrollArea
{
    Q_OBJECT

public:
    // A bit cell's check box: a right press toggles its highlight.
    class CheckBoxForSuperBox : public CheckBox
    {
    public:
        explicit CheckBoxForSuperBox(QWidget *parent = nullptr);
        ~CheckBoxForSuperBox() override;
        void setHighlighted(bool on);
        bool isHighlighted() const { return m_highlighted; }

    protected:
        void mousePressEvent(QMouseEvent *event) override;
        void contextMenuEvent(QContextMenuEvent *event) override;

    private:
        bool m_highlighted = false;
    };

    struct Cell {
        CheckBoxForSuperBox *checkBox = nullptr;
        QLabel *label = nullptr;
        ~Cell();
    };

    explicit SuperBox(QWidget *parent = nullptr);
    ~SuperBox() override;

    void setMode(int mode);
    int mode() const { return m_mode; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int labelWidth() const { return m_labelWidth; }
    int boxWidth() const { return m_boxWidth; }
    QWidget *inner() const { return m_inner; }
    QList<QLabel *> rowLabels() const { return m_rowLabels; }

    void addCell(const QString &objectName, const QString &text, const QString &colour);
    void addBit(const QString &registerName, int bit, const QString &text, const QString &colour);
    void addBits(const QString &registerName, int count, int firstBit);
    // One register description item ("LEDSET[3:0]#LED current" or "@..."):
    // one cell per bit, bound to "<name>[<bit>]".
    void addField(const QString &item);
    void addRegister(const QString &name, const Register *reg);
    void relayout();
    void highlight(const QString &text);
    void clearHighlight();
    void clear();
    int count() const { return int(m_cells.size()); }
    CheckBoxForSuperBox *checkBoxAt(int position) const;
    QLabel *labelAt(int position) const;

private:
    void place(Cell *cell, int x, int y);

    int m_mode = 0;
    int m_columns = 1;
    int m_rows = 40;
    int m_labelWidth = 40;
    int m_boxWidth = 120;
    QWidget *m_inner = nullptr;
    QList<QLabel *> m_rowLabels;
    QList<Cell *> m_cells;
};

} // namespace CustomControls
