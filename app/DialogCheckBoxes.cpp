#include "app/DialogCheckBoxes.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

DialogCheckBoxes::DialogCheckBoxes(int mode, QWidget *parent)
    : QDialog(parent)
    , m_mode(mode)
    , m_list(new QListWidget(this))
    , m_layout(new QVBoxLayout(this))
    , m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                       Qt::Horizontal, this))
{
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

DialogCheckBoxes::~DialogCheckBoxes()
{
    // The list widget owns the rows and the row widgets; emptying our own
    // lists first keeps them from pointing at freed objects meanwhile.
    m_buttons.clear();
    m_items.clear();
}

void DialogCheckBoxes::setItems(const QStringList &texts)
{
    bool first = true;
    for (const QString &text : texts) {
        if (m_mode == CheckBoxes) {
            // The list's own item: its accessibility reports the text and the
            // tick, and its Space key and tick box change it.
            auto *item = new QListWidgetItem(text);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            m_items.append(item);
            m_list->addItem(item);
            continue;
        }
        QAbstractButton *button = nullptr;
        switch (m_mode) {
        case RadioButtons:
            button = new QRadioButton;
            button->setChecked(first);
            break;
        case PushButtons:
            button = new QPushButton;
            break;
        default:
            continue;
        }
        first = false;
        // The row shows its button, not a text of its own: it is named for
        // assistive tools as the button is.
        auto *item = new QListWidgetItem;
        item->setData(Qt::AccessibleTextRole, text);
        button->setText(text);
        button->setFixedSize(150, 15);
        m_items.append(item);
        m_buttons.append(button);
        m_list->addItem(item);
        m_list->setItemWidget(item, button);
    }
}

QStringList DialogCheckBoxes::texts() const
{
    QStringList all;
    for (int row = 0; row < m_items.size(); ++row)
        all.append(m_mode == CheckBoxes ? m_items.at(row)->text() : m_buttons.at(row)->text());
    return all;
}

bool DialogCheckBoxes::isChecked(int row) const
{
    if (row < 0 || row >= m_items.size())
        return false;
    if (m_mode == CheckBoxes)
        return m_items.at(row)->checkState() == Qt::Checked;
    return m_buttons.at(row)->isChecked();
}

void DialogCheckBoxes::setChecked(int row, bool checked)
{
    if (row < 0 || row >= m_items.size())
        return;
    if (m_mode == CheckBoxes)
        m_items.at(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    else
        m_buttons.at(row)->setChecked(checked);
}

int DialogCheckBoxes::checkedItems(QStringList &texts) const
{
    texts.clear();
    const QStringList all = this->texts();
    for (int row = 0; row < all.size(); ++row)
        if (isChecked(row))
            texts.append(all.at(row));
    return int(texts.size());
}

int DialogCheckBoxes::checkedIndexes(QList<int> &indexes) const
{
    for (int row = 0; row < m_items.size(); ++row)
        if (isChecked(row))
            indexes.append(row);
    return int(indexes.size());
}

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
    for (int row = 0; row < m_items.size(); ++row)
        setChecked(row, checked);
}
