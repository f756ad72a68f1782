#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QAbstractButton;
class QDialogButtonBox;
class QScrollArea;
class QVBoxLayout;

// A scrolling list with one row per text and OK / Cancel; picks applets
// for a workspace or registers for an export. Each row is a button of its
// own, named by its text: in the check box mode a check box, which
// assistive tools read as a check box with its tick (an unticked row as an
// unticked box), and which a click, the space key or an assistive tool's
// Toggle ticks and unticks. Tab and the arrow keys move between the rows,
// and the list scrolls to the row that takes the focus.
class DialogCheckBoxes : public QDialog
{
    Q_OBJECT
public:
    // Kind of button per row.
    enum Mode { CheckBoxes = 0, RadioButtons = 1, PushButtons = 2 };

    explicit DialogCheckBoxes(int mode = CheckBoxes, QWidget *parent = nullptr);
    ~DialogCheckBoxes() override;

    // Appends one row per text, after the rows already there.
    void setItems(const QStringList &texts);
    // Empties the list, then appends every checked text in row order.
    int checkedItems(QStringList &texts) const;
    // Appends the rows of the checked buttons without emptying the list.
    int checkedIndexes(QList<int> &indexes) const;
    // The rows' texts, in row order.
    QStringList texts() const;
    // The tick (or the choice) of one row; false for a row that is not there.
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    void addWidget(QWidget *widget);

    int mode() const { return m_mode; }
    // The rows' buttons, in row order.
    QList<QAbstractButton *> buttons() const { return m_buttons; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

public slots:
    void slot_SetAllOn();
    void slot_SetAllOff();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setAllChecked(bool checked);

    int m_mode;
    QScrollArea *m_list;
    QWidget *m_rows;
    QVBoxLayout *m_rowLayout;
    QVBoxLayout *m_layout;
    QList<QAbstractButton *> m_buttons;
    QDialogButtonBox *m_buttonBox;
};
