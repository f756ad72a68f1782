/*
 * Fills a frame's grid with check boxes, one per bit. A register or a parsed field text is reduced
 * to a run of bits, highest first, and each bit ends in addCheckBox, which names the box, records
 * it and places it by its position in the list. The layout mode is read as each box is added, so
 * it must be set before filling. Further calls append until clear empties the frame.
 */
#include "controls/BitBox.h"

#include "controls/CheckBox.h"
#include "controls/ControlsLog.h"
#include "model/FieldParser.h"
#include "model/Register.h"

#include <QGridLayout>

#include <algorithm>

namespace CustomControls {

BitBox::BitBox(QWidget *parent)
    : QFrame(parent)
    , m_grid(new QGridLayout(this))
{
}

void BitBox::clear()
{
    // Boxes are deleted at once, not later from the event loop, so pointers taken earlier from
    // checkBoxes() dangle after this.
    while (!m_boxes.isEmpty()) {
        CheckBox *box = m_boxes.takeFirst();
        m_grid->removeWidget(box);
        delete box;
    }
}

CheckBox *BitBox::addCheckBox(const QString &objectName)
{
    auto *box = new CheckBox(this);
    box->setObjectName(objectName);
    m_boxes.append(box);
    // Counted after the append, so the first box has n = 1: OneRow and OneColumn start at cell 1,
    // while the wrapped modes subtract 1, which puts the ninth box of RowsOf8 at row 1, column 0.
    const int n = int(m_boxes.size());
    switch (m_mode) {
    case OneRow:
        m_grid->addWidget(box, 0, n);
        break;
    case OneColumn:
        m_grid->addWidget(box, n, 0);
        break;
    case RowsOf8:
        m_grid->addWidget(box, (n - 1) / 8, (n - 1) % 8);
        break;
    case RowsOf16:
        m_grid->addWidget(box, (n - 1) / 16, (n - 1) % 16);
        break;
    default:
        m_grid->addWidget(box, 0, 0);
        break;
    }
    return box;
}

void BitBox::addRegister(const Register *reg)
{
    if (!reg)
        return;
    for (int i = reg->size() - 1; i >= 0; --i)
        addCheckBox(QStringLiteral("cb%1_%2").arg(reg->name()).arg(i));
}

bool BitBox::addRange(const QString &name, int high, int low)
{
    for (int bit = high; bit >= low; --bit)
        addCheckBox(QStringLiteral("cb%1_%2").arg(name).arg(bit));
    return true;
}

bool BitBox::addField(const QString &reference)
{
    FieldParser parser;
    if (!parser.reset(reference.toLatin1().constData()) || parser.bracketHoldsName())
        return false;
    const int low = std::min(parser.lsb(), parser.msb());
    const int high = std::max(parser.lsb(), parser.msb());
    // The width counts both ends: bits 31 to 0 make 32 and pass.
    if (parser.isWholeRegister() || low < 0 || high - low + 1 > MaxFieldWidth) {
        qCDebug(lcControls) << "BitBox: range not taken" << reference;
        return false;
    }
    return addRange(QString::fromLatin1(parser.name()), high, low);
}

bool BitBox::addField(const QString &reference, const Register *reg)
{
    FieldParser parser;
    if (!reg || !parser.reset(reference.toLatin1().constData()) || parser.bracketHoldsName())
        return false;
    int low = std::min(parser.lsb(), parser.msb());
    int high = std::max(parser.lsb(), parser.msb());
    if (parser.isWholeRegister()) {
        low = 0;
        high = reg->size() - 1;
    }
    if (low < 0 || high >= reg->size()) {
        qCDebug(lcControls) << "BitBox: range wider than" << reg->name() << reference;
        return false;
    }
    // The register only sets the limits; the boxes are named by the text.
    return addRange(QString::fromLatin1(parser.name()), high, low);
}

} // namespace CustomControls
