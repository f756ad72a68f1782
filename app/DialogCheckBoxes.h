#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QAbstractButton;
class QDialogButtonBox;
class QListWidget;
class QListWidgetItem;
class QVBoxLayout;

// A scrolling list with one button per text and OK / Cancel; picks applets
// for a workspace or registers for an export.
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
    void addWidget(QWidget *widget);

    int mode() const { return m_mode; }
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
