#pragma once

#include "controls/RegisterBoxControl.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QScrollArea>
#include <QString>

class QGroupBox;
class QGridLayout;
class Register;

namespace CustomControls {

// A scroll area that turns registers into a form: one group box per register
// (or, for one register, per value of a grouping attribute of its fields) and
// one field row per field in a grid of `columns` columns. Each row's editor is
// bound to "REG[FIELD]", so the owning applet binds and refreshes it like any
// form control; the box itself reads the registers only while it builds.
// Ctrl+F marks the rows whose field matches a search text.
class RegisterBox : public QScrollArea
{
    Q_OBJECT

public:
    enum Flag {
        ShowTitle = 0x01,
        AlternateColors = 0x02,
        ShowBitNumbers = 0x04,
        Checkable = 0x08,
        ReverseFields = 0x10,
        SkipUnderscored = 0x20,
        FirstRowSpacer = 0x40,
        RichLabels = 0x80,
    };

    explicit RegisterBox(QWidget *parent = nullptr);
    ~RegisterBox() override;

    void setFlags(int flags) { m_flags = flags; }
    int flags() const { return m_flags; }

    // One group box per register name, in order of first appearance.
    void setRegisters(const QList<Register *> &registers, BuddyFunction buddy = nullptr);
    // One group box per value of the grouping attribute of the fields' first bits.
    void setRegister(Register *reg);

    QList<QGroupBox *> groupBoxes() const { return m_boxList; }
    // Null when the index is outside the list.
    QGroupBox *groupBoxAt(int index) const { return m_boxList.value(index); }
    QGroupBox *groupBox(const QString &key) const { return m_groups.value(key); }
    QStringList checkedGroups() const;
    void setGroupChecked(const QString &key, bool checked);
    void clear();
    void setContentWidth(int width);
    void setContentHeight(int height);

    QString searchText() const { return m_searchText; }
    // Marks red the label of every row whose binding matches
    // ".*\[<text>.*\]" (the text is a pattern); clears the others. An
    // invalid pattern, an empty text or a cancelled search marks nothing.
    void search(const QString &text, bool accepted = true);

    // 0:'off' 1:'on' (indexed) or 'low', 'mid', 'high' (listed from 0).
    static QMap<int, QString> parseDict(const QString &text);
    // "rgb(r,g,b)", "rgba(r,g,b,a)" or a colour name; invalid otherwise.
    static QColor parseColor(const QString &text);

    QString groupAttribute = QStringLiteral("bank");
    int columns = 1;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *ensureContent();
    // Places a row at the next free cell, with a trailing spacer when asked.
    void placeRow(QGroupBox *group, QGridLayout *grid, RegisterBoxControl *row, bool spacer);

    QMap<QString, QGroupBox *> m_groups;
    QList<QGroupBox *> m_boxList;
    int m_flags = 0;
    QString m_searchText;
    int m_row = 0;
    int m_column = 0;
};

} // namespace CustomControls
