/*
 * Builds a form of group boxes and field rows from registers inside a scroll area, and marks rows
 * that match a search text. Both builders start with clear and ensureContent, split a register
 * into fields, find or create the field's group box and pass each new row to placeRow. placeRow
 * works on the shared counters m_row and m_column, which a builder resets when it makes a new box.
 * The boxes own their rows; m_groups and m_boxList hold only pointers to the boxes, so clear
 * empties both together with the boxes.
 */
#include "controls/RegisterBox.h"

#include "controls/ControlsLog.h"
#include "model/Register.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace CustomControls {

namespace {

// Fields of a register in bit order: one name per run of equally named bits,
// unnamed bits left out.
QStringList fieldList(const Register *reg)
{
    // A text such as "EN;;GAIN;" splits into EN and GAIN, because SkipEmptyParts drops the empty
    // pieces between and after the separators.
    return reg->format(QStringLiteral("@purename;"), true, false, true)
        .split(u';', Qt::SkipEmptyParts);
}

bool hasAttribute(const RegisterBit *bit, const QString &key)
{
    return bit->attributeNames().contains(key);
}

QGridLayout *newGrid(QGroupBox *group)
{
    // Constructing the grid with the group installs it as the group's layout. The static_casts of
    // group->layout() in both builders rely on that.
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(10, 5, 10, 5);
    return grid;
}

} // namespace

RegisterBox::RegisterBox(QWidget *parent)
    : QScrollArea(parent)
{
}

RegisterBox::~RegisterBox()
{
    clear();
}

// The content widget and its layout are made on first use and reused by later builds, since clear
// leaves them in place. The builders reach the layout through content->layout(), so it must exist
// before any box is added.
QWidget *RegisterBox::ensureContent()
{
    if (!widget()) {
        setWidget(new QWidget);
        setWidgetResizable(true);
    }
    QWidget *content = widget();
    if (!content->layout()) {
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    return content;
}

void RegisterBox::clear()
{
    // setRegister enters its boxes in m_groups alone, while setRegisters fills both containers.
    // The merge covers both cases and takes each box once, since deleting one twice would crash.
    QList<QGroupBox *> boxes = m_groups.values();
    for (QGroupBox *b : std::as_const(m_boxList)) {
        if (!boxes.contains(b))
            boxes.append(b);
    }
    qDeleteAll(boxes);
    m_groups.clear();
    m_boxList.clear();
    // The spacer that kept the former boxes at the top goes too.
    if (QWidget *content = widget(); content && content->layout()) {
        QLayout *layout = content->layout();
        // Deleted widgets leave a layout by themselves, but a spacer is a plain item that must be
        // taken out and deleted by hand. Counting down keeps the indexes still to be visited valid
        // after takeAt.
        for (int i = layout->count() - 1; i >= 0; --i) {
            if (layout->itemAt(i)->spacerItem())
                delete layout->takeAt(i);
        }
    }
}

// Fills the grid line by line: with columns = 2, three rows land at (0,0), (0,1) and (1,0).
void RegisterBox::placeRow(QGroupBox *group, QGridLayout *grid, RegisterBoxControl *row, bool spacer)
{
    // Wrapping before the placement, not after it, means that a break, which has already set
    // m_column to 0, does not skip a second line.
    if (m_column >= columns) {
        ++m_row;
        m_column = 0;
    }
    // addWidget also makes the row a child of the group. search finds rows as direct children, and
    // clear deletes them along with their box.
    grid->addWidget(row, m_row, m_column, 1, 1);
    if (spacer) {
        grid->addItem(new QSpacerItem(1000, 0, QSizePolicy::Expanding, QSizePolicy::Minimum),
                      m_row, columns, 1, 1);
    }
    ++m_column;
    // Three grid rows ask for at least 3 * 25 + 20 = 95 pixels.
    group->setMinimumHeight(grid->rowCount() * 25 + 20);
    group->adjustSize();
}

// The former boxes are deleted first, so pointers taken from groupBoxes or groupBox must not be
// kept across this call. Editors get their values once, here; only a buddy label stays connected
// to its register.
void RegisterBox::setRegisters(const QList<Register *> &registers, BuddyFunction buddy)
{
    clear();
    QWidget *content = ensureContent();
    const bool bitNumbers = m_flags & ShowBitNumbers;
    const bool rich = m_flags & RichLabels;

    for (Register *reg : registers) {
        if (!reg)
            continue;
        QGroupBox *group = m_groups.value(reg->name());
        if (!group) {
            group = new QGroupBox(content);
            // The list keeps the order of appearance, which the map, sorted by name, would lose.
            m_boxList.append(group);
            m_groups.insert(reg->name(), group);
            content->layout()->addWidget(group);
            // The register's attributes become properties of the box. "name" is set after them, so
            // the register's name wins over an attribute called that.
            for (const QString &key : reg->attributeNames())
                group->setProperty(key.toLatin1().constData(), reg->attribute(key));
            group->setProperty("name", reg->name());
            QGridLayout *grid = newGrid(group);
            if (m_flags & ShowTitle) {
                const QString caption = reg->attributeNames().contains(QStringLiteral("caption"))
                    ? QStringLiteral("- ") + reg->attribute(QStringLiteral("caption"))
                    : QString();
                group->setTitle(QStringLiteral("%1 (%2) %3")
                                    .arg(reg->attribute(groupAttribute), reg->name(), caption));
                grid->setContentsMargins(0, 15, 0, 5);
            }
            group->setCheckable(m_flags & Checkable);
            m_row = 0;
            m_column = 0;
        }
        auto *grid = static_cast<QGridLayout *>(group->layout());

        QStringList fields = fieldList(reg);
        if (m_flags & ReverseFields)
            std::reverse(fields.begin(), fields.end());

        for (const QString &field : std::as_const(fields)) {
            if ((m_flags & SkipUnderscored) && field.startsWith(u'_'))
                continue;
            const Register *bits = reg->sub(field);
            const int width = bits->size();
            const RegisterBit *first = bits->bitAt(0);
            if (!first)
                continue;
            const uint value = bits->toUInt(true);
            const int lo = reg->indexOf(first);
            const QString style = first->attribute(QStringLiteral("style"));
            const QString buddyText = first->attribute(QStringLiteral("buddy"));

            bool spacer = false;
            // A break moves to a new line and gives that line a trailing spacer. The mere presence
            // of the attribute counts; its value is not read.
            if (hasAttribute(first, QStringLiteral("break"))) {
                ++m_row;
                m_column = 0;
                spacer = true;
            } else {
                spacer = m_row == 0 && (m_flags & FirstRowSpacer);
            }

            // A single bit gets a check box even if it has a dict. A wider field gets a combo box
            // when a dict names its values, and a line edit otherwise.
            int kind = RegisterBoxControl::CheckBoxKind;
            QMap<int, QString> dict;
            if (width >= 2) {
                if (hasAttribute(first, QStringLiteral("dict"))) {
                    kind = RegisterBoxControl::ComboBoxKind;
                    dict = parseDict(first->attribute(QStringLiteral("dict")));
                } else {
                    kind = RegisterBoxControl::LineEditKind;
                }
            }

            // In rich labels the first bit's text, unless blank, replaces a field name that starts
            // with '_'. Plain labels keep the field name.
            QString t = field;
            if ((field.isEmpty() || field.startsWith(u'_')) && !first->text().trimmed().isEmpty())
                t = first->text();
            // With bit numbers shown, a three-bit field starting at bit 4 is labelled [6:4], as 4
            // + 3 - 1 = 6. Without them the count starts inside the field and gives [2:0].
            const int low = bitNumbers ? lo : 0;
            const QString lowText = QString::number(low);
            const QString highText = QString::number(low + width - 1);
            QString label;
            if (width == 1) {
                if (rich && bitNumbers)
                    label = QStringLiteral("<b>[%2]</b>  %1").arg(t, lowText);
                else if (rich)
                    label = t;
                else if (bitNumbers)
                    label = QStringLiteral("%1[%2]").arg(field, lowText);
                else
                    label = field;
            } else if (rich) {
                label = QStringLiteral("<b>[%3:%2]</b>  %1").arg(t, lowText, highText);
            } else {
                label = QStringLiteral("%1[%3:%2]").arg(field, lowText, highText);
            }

            auto *row = new RegisterBoxControl(this, kind);
            row->setLabelText(label);
            // Items before the value, so that a choice shows the field's value.
            if (kind == RegisterBoxControl::ComboBoxKind)
                row->setItems(dict);
            row->setValue(int(value));
            row->setBinding(QStringLiteral("%1[%2]").arg(reg->name(), field));
            row->setLabelStyleSheet(style);
            if (!buddyText.isEmpty()) {
                row->setBuddy(buddyText, buddy);
                // The row is the receiver, so Qt drops the connection when clear deletes the row.
                // Without a buddy function the slot returns at once.
                connect(reg, &Register::changed, row, &RegisterBoxControl::updateBuddy);
            }
            placeRow(group, grid, row, spacer);
        }
    }
    // Takes the free height below the last box, so it must be added after all of them. clear
    // removes it, or the boxes of the next build would end up beneath it.
    content->layout()->addItem(new QSpacerItem(0, 1000, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// A null register still clears the former form and leaves the content empty. Boxes are looked up
// by attribute value, so fields sharing a value share a box even when others lie between them.
void RegisterBox::setRegister(Register *reg)
{
    clear();
    QWidget *content = ensureContent();
    if (!reg)
        return;
    const bool bitNumbers = m_flags & ShowBitNumbers;
    int made = 0;

    for (const QString &field : fieldList(reg)) {
        const Register *bits = reg->sub(field);
        const RegisterBit *first = bits->bitAt(0);
        if (!first)
            continue;
        const int width = bits->size();
        const uint value = bits->toUInt(true);
        const int lo = reg->indexOf(first);
        const QString key = first->attribute(groupAttribute);

        QGroupBox *group = m_groups.value(key);
        if (!group) {
            group = new QGroupBox(content);
            content->layout()->addWidget(group);
            m_groups.insert(key, group);
            group->setProperty(groupAttribute.toLatin1().constData(), key);
            QGridLayout *grid = newGrid(group);
            if (m_flags & ShowTitle) {
                group->setTitle(QStringLiteral("%1 (%2)").arg(groupAttribute.toUpper(), key));
                grid->setContentsMargins(0, 15, 0, 5);
            }
            // The first field of a new box decides its colour. Its own "color" comes first; then,
            // with AlternateColors, the pair by the parity of made, so boxes 0 and 2 get the first
            // colour and box 1 the second; without that flag, the register's colour or else grey.
            // A box with its own colour still counts in made.
            QString colour = first->attribute(QStringLiteral("color"));
            if (colour.isEmpty()) {
                if (m_flags & AlternateColors)
                    colour = made % 2 == 0 ? QStringLiteral("rgba(255, 202, 156, 162)")
                                           : QStringLiteral("rgba(142, 203, 255, 162)");
                else if (!reg->attribute(QStringLiteral("color")).isEmpty())
                    colour = reg->attribute(QStringLiteral("color"));
                else
                    colour = QStringLiteral("rgba(202, 202, 202, 162)");
            }
            if (m_flags & Checkable)
                group->setCheckable(true);
            group->setStyleSheet(
                QStringLiteral("QGroupBox{font-weight: bold; color: grey; background-color: "
                               "qlineargradient(spread:reflect, x1:0.432, y1:0, x2:0.432, "
                               "y2:0.466318, stop:0.1875 %1, stop:1 rgba(255, 255, 255, 255));"
                               "border: 2px solid %2; border-radius:5px;}")
                    .arg(colour, colour));
            ++made;
            m_row = 0;
            m_column = 0;
        }
        auto *grid = static_cast<QGridLayout *>(group->layout());

        const int low = bitNumbers ? lo : 0;
        QString label;
        if (width == 1)
            label = bitNumbers ? QStringLiteral("%1[%2]").arg(field).arg(lo) : field;
        else
            label = QStringLiteral("%1[%3:%2]").arg(field).arg(low).arg(low + width - 1);

        auto *row = new RegisterBoxControl(
            this, width >= 2 ? RegisterBoxControl::LineEditKind : RegisterBoxControl::CheckBoxKind);
        row->setLabelText(label);
        row->setValue(width >= 2 ? int(value) : 0);
        row->setBinding(QStringLiteral("%1[%2]").arg(reg->name(), field));
        placeRow(group, grid, row, false);
        content->adjustSize();
    }
}

// Keys come in sorted order: register names after setRegisters, attribute values after
// setRegister. A box that is not checkable reports unchecked and is left out.
QStringList RegisterBox::checkedGroups() const
{
    QStringList keys;
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it) {
        if (it.value()->isChecked())
            keys.append(it.key());
    }
    return keys;
}

void RegisterBox::setGroupChecked(const QString &key, bool checked)
{
    if (QGroupBox *group = m_groups.value(key))
        group->setChecked(checked);
}

// Does nothing before the first build, when there is no content yet. The width lasts until the
// next resize, when resizeEvent sets its own.
void RegisterBox::setContentWidth(int width)
{
    if (widget())
        widget()->setFixedWidth(width);
}

void RegisterBox::setContentHeight(int height)
{
    if (widget())
        widget()->setFixedHeight(height);
}

void RegisterBox::search(const QString &text, bool accepted)
{
    // A cancelled search also forgets the text, so the next dialog opens empty.
    m_searchText = accepted ? text : QString();
    // The text must follow the bracket directly: "GA" matches "CTRL[GAIN]", "AIN" does not, and
    // ".*AIN" does. Case matters.
    const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(".*\\[%1.*\\]").arg(m_searchText)));
    // An invalid pattern such as "(" is never matched, but the loop still runs to remove the marks
    // of the previous search.
    const bool active = accepted && !m_searchText.isEmpty() && pattern.isValid();
    for (QGroupBox *group : std::as_const(m_boxList)) {
        const auto rows = group->findChildren<RegisterBoxControl *>(Qt::FindDirectChildrenOnly);
        for (RegisterBoxControl *row : rows) {
            if (active && pattern.match(row->binding()).hasMatch()) {
                row->setLabelStyleSheet(QStringLiteral("background-color:red"));
                ensureWidgetVisible(group, 50, 50);
            } else {
                row->setLabelStyleSheet(QString());
            }
        }
    }
}

void RegisterBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F && (event->modifiers() & Qt::ControlModifier)) {
        bool ok = false;
        const QString text = QInputDialog::getText(nullptr, QString(), QStringLiteral("found"),
                                                   QLineEdit::Normal, m_searchText, &ok);
        search(text, ok);
    }
    QScrollArea::keyPressEvent(event);
}

void RegisterBox::resizeEvent(QResizeEvent *)
{
    if (QWidget *content = widget())
        content->setFixedWidth(width() - verticalScrollBar()->width() - 5);
}

// The listed form is tried only when the text holds no indexed entry. A repeated index keeps its
// last name.
QMap<int, QString> RegisterBox::parseDict(const QString &text)
{
    QMap<int, QString> dict;
    static const QRegularExpression indexed(QStringLiteral("(\\d+):'([^']*)'"));
    bool anyIndexed = false;
    for (auto it = indexed.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        anyIndexed = true;
        bool ok = false;
        const int index = m.captured(1).toInt(&ok, 10);
        // Digits too large for an int fail here. The entry is dropped, but anyIndexed is already
        // set, so the text is not read again as a list.
        if (!ok) {
            qCDebug(lcControls) << "!!! Bad index in dict ";
            continue;
        }
        dict.insert(index, m.captured(2));
    }
    if (anyIndexed)
        return dict;

    static const QRegularExpression quoted(QStringLiteral("^'([^']*)'$"));
    // Only quoted pieces use up a number: "'a', x, 'b'" gives 0 for a and 1 for b.
    int next = 0;
    for (const QString &piece : text.split(u',')) {
        const QRegularExpressionMatch m = quoted.match(piece.trimmed());
        if (m.hasMatch())
            dict.insert(next++, m.captured(1));
    }
    return dict;
}

QColor RegisterBox::parseColor(const QString &text)
{
    QString compact = text;
    // Without its spaces "rgb(1, 2, 3)" fits the strict patterns below. A part above 255 gives an
    // invalid QColor, and a text in neither form is left to QColor::fromString.
    compact.remove(u' ');
    static const QRegularExpression rgb(QStringLiteral("^rgb\\((\\d+),(\\d+),(\\d+)\\)$"));
    static const QRegularExpression rgba(QStringLiteral("^rgba\\((\\d+),(\\d+),(\\d+),(\\d+)\\)$"));
    if (const auto m = rgb.match(compact); m.hasMatch())
        return QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const auto m = rgba.match(compact); m.hasMatch())
        return QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                      m.captured(4).toInt());
    return QColor::fromString(compact);
}

} // namespace CustomControls
