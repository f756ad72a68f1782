/*
 * Builds a dialog from a scrolled column of buttons, whose kind the mode fixes at construction,
 * above a button box. m_buttons holds the rows in display order, and its index is the row number
 * that the query and set methods share. The ticks live in the buttons themselves, so a caller
 * fills the list with setItems(), runs the dialog and then reads the rows back.
 */
#include "app/DialogCheckBoxes.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

DialogCheckBoxes::DialogCheckBoxes(int mode, QWidget *parent)
    : QDialog(parent)
    , m_mode(mode)
    , m_list(new QScrollArea(this))
    , m_rows(new QWidget)
    , m_rowLayout(new QVBoxLayout(m_rows))
    , m_layout(new QVBoxLayout(this))
    , m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                       Qt::Horizontal, this))
{
    m_rowLayout->setSpacing(2);
    // The stretch stays the last layout item and keeps a short list at the top; setItems() counts
    // on it when it inserts at count() - 1.
    m_rowLayout->addStretch();
    // m_rows was created without a parent; the scroll area takes ownership of it here.
    m_list->setWidget(m_rows);
    m_list->setWidgetResizable(true);
    m_layout->addWidget(m_list);
    m_layout->addWidget(m_buttonBox);

    // A single choice has nothing to switch all on or off.
    if (m_mode != RadioButtons) {
        QPushButton *allOn = m_buttonBox->addButton(tr("All On"), QDialogButtonBox::ActionRole);
        QPushButton *allOff = m_buttonBox->addButton(tr("All Off"), QDialogButtonBox::ActionRole);
        connect(allOn, &QPushButton::clicked, this, &DialogCheckBoxes::slot_SetAllOn);
        connect(allOff, &QPushButton::clicked, this, &DialogCheckBoxes::slot_SetAllOff);
    }
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::close);
}

DialogCheckBoxes::~DialogCheckBoxes() = default;

void DialogCheckBoxes::setItems(const QStringList &texts)
{
    // Only the very first row of the dialog starts as the chosen radio button; a later setItems()
    // call finds rows already there and leaves the choice alone.
    bool first = m_buttons.isEmpty();
    for (const QString &text : texts) {
        QAbstractButton *button = nullptr;
        switch (m_mode) {
        case CheckBoxes:
            button = new QCheckBox;
            break;
        case RadioButtons:
            button = new QRadioButton;
            button->setChecked(first);
            break;
        case PushButtons:
            button = new QPushButton;
            break;
        default:
            // An unknown mode yields no rows at all.
            continue;
        }
        first = false;
        button->setText(text);
        button->installEventFilter(this);
        m_buttons.append(button);
        // Before the closing stretch.
        m_rowLayout->insertWidget(m_rowLayout->count() - 1, button);
    }
}

// Up and Down move to the row above or below, as in a list; the scroll
// area brings the row that takes the focus into sight.
bool DialogCheckBoxes::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *button = qobject_cast<QAbstractButton *>(watched))
            m_list->ensureWidgetVisible(button);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // A watched object that is no row gives -1, so the row >= 0 test below is needed: Down
        // would otherwise turn -1 into row 0.
        const qsizetype row = m_buttons.indexOf(qobject_cast<QAbstractButton *>(watched));
        const qsizetype next = key == Qt::Key_Down ? row + 1 : key == Qt::Key_Up ? row - 1 : -1;
        // With three rows, Down on row 2 gives 3 and Up on row 0 gives -1; both fall through to
        // the default handling. Radio buttons are left out because Qt moves the choice with the
        // arrow keys itself.
        if (row >= 0 && next >= 0 && next < m_buttons.size() && m_mode != RadioButtons) {
            m_buttons.at(next)->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QStringList DialogCheckBoxes::texts() const
{
    QStringList all;
    for (const QAbstractButton *button : m_buttons)
        all.append(button->text());
    return all;
}

bool DialogCheckBoxes::isChecked(int row) const
{
    if (row < 0 || row >= m_buttons.size())
        return false;
    return m_buttons.at(row)->isChecked();
}

void DialogCheckBoxes::setChecked(int row, bool checked)
{
    if (row < 0 || row >= m_buttons.size())
        return;
    m_buttons.at(row)->setChecked(checked);
}

int DialogCheckBoxes::checkedItems(QStringList &texts) const
{
    texts.clear();
    // The parameter hides the method of the same name, hence this->.
    const QStringList all = this->texts();
    for (int row = 0; row < all.size(); ++row)
        if (isChecked(row))
            texts.append(all.at(row));
    return int(texts.size());
}

int DialogCheckBoxes::checkedIndexes(QList<int> &indexes) const
{
    // Since earlier entries stay, the result counts them too: {7} with rows 0 and 2 checked
    // becomes {7, 0, 2} and returns 3.
    for (int row = 0; row < m_buttons.size(); ++row)
        if (isChecked(row))
            indexes.append(row);
    return int(indexes.size());
}

// The widget lands below the button box, outside the scrolled rows.
void DialogCheckBoxes::addWidget(QWidget *widget)
{
    m_layout->addWidget(widget);
}

void DialogCheckBoxes::slot_SetAllOn()
{
    setAllChecked(true);
}

void DialogCheckBoxes::slot_SetAllOff()
{
    setAllChecked(false);
}

void DialogCheckBoxes::setAllChecked(bool checked)
{
    for (int row = 0; row < m_buttons.size(); ++row)
        setChecked(row, checked);
}
