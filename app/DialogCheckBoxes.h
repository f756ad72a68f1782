#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QAbstractButton;
class QDialogButtonBox;
class QListWidget;
class QListWidgetItem;
class QVBoxLayout;

// A scrolling list with one row per text and OK / Cancel; picks applets
// for a workspace or registers for an export. In the check box mode each row
// is a checkable item of the list, named by its text: the list's own
// accessibility reads the row with its tick, and the space key or a click
// on the tick changes it. The other modes show one button per row.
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
    // The rows' buttons of the radio button and push button modes; none in
    // the check box mode, whose rows are the list's own checkable items.
    QList<QAbstractButton *> buttons() const { return m_buttons; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

public slots:
    void slot_SetAllOn();
    void slot_SetAllOff();

private:
    void setAllChecked(bool checked);

    int m_mode;
    QListWidget *m_list;
    QVBoxLayout *m_layout;
    QList<QListWidgetItem *> m_items;
    QList<QAbstractButton *> m_buttons;
    QDialogButtonBox *m_buttonBox;
};
