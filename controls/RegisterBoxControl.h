#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class QLabel;

namespace CustomControls {

class CheckBox;
class ComboBox;
class LineEdit;

// Computes a row's buddy text from the field's "buddy" option text and the
// row's binding text.
using BuddyFunction = QString (*)(const QString &buddyText, const QString &binding);

// One row of a register box: a label naming a field, one bound editor for it
// (check box, line edit or combo box, bound by its accessible name
// "REG[FIELD]") and, on request, a buddy label after it.
class RegisterBoxControl : public QWidget
{
    Q_OBJECT

public:
    enum Kind { CheckBoxKind = 0, LineEditKind = 1, ComboBoxKind = 2 };

    RegisterBoxControl(QWidget *parent, int kind);

    int kind() const { return m_kind; }
    QLabel *label() const { return m_label; }
    CheckBox *checkBox() const { return m_checkBox; }
    LineEdit *lineEdit() const { return m_lineEdit; }
    ComboBox *comboBox() const { return m_comboBox; }
    QLabel *buddyLabel() const { return m_buddyLabel; }
    // The row's editor, null for an unknown kind.
    QWidget *editor() const;

    void setLabelText(const QString &text);
    void setLabelStyleSheet(const QString &styleSheet);
    // The editor's accessible name, which is its binding text.
    void setBinding(const QString &binding);
    QString binding() const;
    void setValue(int value);
    void setItems(const QMap<int, QString> &items);
    // Adds the buddy label once, and only with a function.
    void setBuddy(const QString &buddyText, BuddyFunction function);
    int totalWidth() const;

public slots:
    void updateBuddy();

protected:
    // The row opens no menu of its own and passes none on.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    BuddyFunction m_buddyFunction = nullptr;
    int m_kind;
    QString m_buddyText;
    CheckBox *m_checkBox = nullptr;
    QLabel *m_label = nullptr;
    LineEdit *m_lineEdit = nullptr;
    ComboBox *m_comboBox = nullptr;
    QLabel *m_buddyLabel = nullptr;
};

} // namespace CustomControls
