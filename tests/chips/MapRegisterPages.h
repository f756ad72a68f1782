#pragma once

// What the register-page tests of the 32-bit map chips share: the fields of a
// map description, the bound controls of a page and which field each shows,
// a page button's command run through the pipe, chip words that give every
// field of a page a value of its own, and the checks of the pages that both
// families' forms must pass (PageChecks), driven by the family's tables.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QWidget>
#include <QtTest>

#include "chips/common/Map32Applet.h"
#include "controls/UniversalControl.h"
#include "model/Register.h"
#include "tests/support/FormCheck.h"
#include "tests/support/PipeRequest.h"
#include "tests/support/SimMapChip.h"

#include <functional>
#include <optional>

namespace MapRegisterPages {

using CustomControls::UniversalControl;

// The pipe request that runs a push button's command with its argument, as
// a click does.
inline QByteArray bindingRequest(const QByteArray &appletName, UniversalControl *button)
{
    const QByteArray command = button->bindingName(UniversalControl::NamePart).toLatin1();
    const QByteArray argument = button->bindingName(UniversalControl::RangePart).toLatin1();
    return "run\t" + appletName + '.' + command + "\ts" + argument + '\n';
}

// Runs a push button's command with its argument, as a click does, but as a
// pipe request to the applet.
inline QByteArray runBinding(const QByteArray &appletName, UniversalControl *button)
{
    return pipeRequest(bindingRequest(appletName, button));
}

inline QList<int> addressList(const QString &text)
{
    QList<int> addresses;
    for (const QString &part : text.split(u';'))
        addresses.append(part.toInt());
    return addresses;
}

// A field of the map with its address and width, from the chip's table.
struct MapField
{
    QString name;
    int address;
    int width;
    bool data;
};

inline QList<MapField> mapFields(const QString &description)
{
    QList<MapField> fields;
    static const QRegularExpression item(QStringLiteral("@field=(\\w+)(?:\\[(\\d+):0\\])? [^;]*@ADD=(\\d+) @DATA=(\\d)"));
    auto it = item.globalMatch(description);
    while (it.hasNext()) {
        const auto m = it.next();
        fields.append({ m.captured(1), m.captured(3).toInt(),
                        m.captured(2).isEmpty() ? 1 : m.captured(2).toInt() + 1, m.captured(4) == QLatin1String("1") });
    }
    return fields;
}

// "BUCK1_IAVG" of a control bound "<map>[BUCK1_IAVG]"; empty otherwise.
inline QString mapFieldOf(UniversalControl *control, const QString &map)
{
    if (control->bindingName(UniversalControl::NamePart) != map)
        return {};
    return control->bindingName(UniversalControl::RangePart);
}

// The bound controls under the pages.
inline QList<UniversalControl *> controlsUnder(const QList<QWidget *> &pages)
{
    QList<UniversalControl *> found;
    for (QWidget *page : pages) {
        for (QWidget *widget : page->findChildren<QWidget *>()) {
            if (auto *control = dynamic_cast<UniversalControl *>(widget))
                found.append(control);
        }
    }
    return found;
}

// The chip's words for a page's "Read all": every field control under the
// page gets a value of its own that it can show (a combo box only has its
// items), fillers all ones; `fixed` may pin a field's value (a flag the
// simulated chip answers itself). `expected` gets what each control shows
// after a read of `list`: the chip's value inside the list, its own outside.
inline QMap<int, uint> seededWords(const QString &description, const QString &map, const QList<UniversalControl *> &controls,
                                   const QList<int> &list, QMap<UniversalControl *, double> &expected,
                                   const std::function<bool(const QString &, uint &)> &fixed = {})
{
    Register chipMap;
    chipMap.setDescription(description);
    const QList<MapField> fields = mapFields(description);
    QMap<QString, MapField> byName;
    for (const MapField &field : fields) {
        byName.insert(field.name, field);
        if (!field.data)
            chipMap.setValue(QStringLiteral("[%1]").arg(field.name), (1u << field.width) - 1);
    }
    uint seed = 7;
    for (UniversalControl *control : controls) {
        const QString name = mapFieldOf(control, map);
        if (name.isEmpty())
            continue;
        const MapField &mapField = byName[name];
        seed = seed * 1103515245u + 12345u;
        uint value = (seed >> 8) % (1u << mapField.width);
        if (double(value) == control->value())
            value ^= 1;
        if (auto *combo = dynamic_cast<QComboBox *>(control); combo && combo->count() > 1) {
            value %= uint(combo->count());
            if (double(value) == control->value())
                value = (value + 1) % uint(combo->count());
        }
        if (fixed)
            fixed(name, value);
        chipMap.setValue(QStringLiteral("[%1]").arg(name), value);
        expected[control] = list.contains(mapField.address) ? double(value) : control->value();
    }
    QMap<int, uint> words;
    for (int address = 1; address < 64; ++address)
        words[address] = chipMap.selectByAttribute(QStringLiteral("ADD"), QString::number(address))->toUInt();
    return words;
}

// A register group of a page with its Read button and the address both name.
struct GroupRow
{
    const char *group;
    const char *read;
    int address;
};

// A page's "Read all" button and its address list; the page by its place
// among the register pages, the row named after its tab.
struct ReadAllRow
{
    const char *tab;
    int page;
    const char *button;
    const char *addresses;
};

// What a family's register pages are: the applet's name on the pipe, its
// map, the groups, the writing buttons and the "Read all" buttons with their
// address lists.
struct PageTables
{
    QByteArray appletName;
    QString map;            // "SPI_MAPL574"
    QString description;    // the chip's map description
    QList<GroupRow> groups;
    QMap<QString, QString> writeButtons;
    QList<ReadAllRow> readAll;
    // A group's Read and Write buttons are its own children, not placed
    // deeper in a frame of it.
    bool buttonsDirectlyInGroup;
};

// The checks of a family's register pages in the running program, run by its
// bindings against the simulated chip behind the applet. A check that reads
// a data row fetches it itself: its test's _data function adds the columns
// through the matching add...Rows().
class PageChecks
{
public:
    PageChecks(PageTables family, Map32Applet &shown, SimMapChip &device, QList<QWidget *> registerPages)
        : tables(std::move(family)), applet(shown), chip(device), pages(std::move(registerPages))
    {
    }

    // The bound controls under a page (all pages when none is given).
    QList<UniversalControl *> controlsUnder(QWidget *page = nullptr) const
    {
        return MapRegisterPages::controlsUnder(page ? QList<QWidget *>{ page } : pages);
    }

    QByteArray runBinding(UniversalControl *button) const
    {
        return MapRegisterPages::runBinding(tables.appletName, button);
    }

    Register &map() const { return applet.mapRegister(); }

    // The word of the map at an address.
    Register *word(int address) const
    {
        return map().selectByAttribute(QStringLiteral("ADD"), QString::number(address));
    }

    // Each page holds exactly the groups of its addresses, in this order,
    // titled "REG 0x..".
    void pagesHoldTheirGroups(const QList<QList<int>> &expected) const
    {
        QCOMPARE(pages.size(), expected.size());
        for (int i = 0; i < pages.size(); ++i) {
            QList<int> shown;
            for (QGroupBox *group : pages.at(i)->findChildren<QGroupBox *>()) {
                QVERIFY2(group->title().startsWith(QLatin1String("REG 0x")), qPrintable(group->title()));
                shown.append(group->title().mid(6).toInt(nullptr, 16));
            }
            QCOMPARE(shown, expected.at(i));
        }
    }

    void bindingsResolve() const
    {
        for (QWidget *page : pages)
            QCOMPARE(FormCheck::unresolvedBindings(applet, page), QStringList());
        QCOMPARE(FormCheck::unmatchedSlots(applet), QStringList());
    }

    // Every data field of an address shown on the pages has exactly one
    // control there, and no filler has one; `dataFields` also counts them.
    void everyDataFieldHasOneControl(int shownAddresses, std::optional<int> dataFields = {}) const
    {
        QMap<QString, int> count;
        for (UniversalControl *control : controlsUnder()) {
            const QString field = mapFieldOf(control, tables.map);
            if (!field.isEmpty())
                ++count[field];
        }
        QSet<int> shown;
        for (QWidget *page : pages) {
            for (QGroupBox *group : page->findChildren<QGroupBox *>())
                shown.insert(group->title().mid(6).toInt(nullptr, 16));
        }
        QCOMPARE(shown.size(), shownAddresses);
        int fields = 0;
        for (const MapField &field : mapFields(tables.description)) {
            if (!shown.contains(field.address))
                continue;
            if (field.data) {
                ++fields;
                QVERIFY2(count.value(field.name) == 1,
                         qPrintable(QStringLiteral("%1: %2 controls").arg(field.name).arg(count.value(field.name))));
            } else {
                QVERIFY2(!count.contains(field.name), qPrintable(field.name));
            }
        }
        if (dataFields)
            QCOMPARE(fields, *dataFields);
        // No control names a field the map does not have (the check above
        // counted only the map's names).
        int counted = 0;
        for (int n : std::as_const(count))
            counted += n;
        QCOMPARE(counted, fields);
    }

    // A row per group: group, Read button, address.
    void addGroupRows() const
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("address");
        for (const GroupRow &row : tables.groups)
            QTest::newRow(row.read) << QString::fromLatin1(row.group) << QString::fromLatin1(row.read) << row.address;
    }

    // Each group's Read button sits in the group titled with its address and
    // reads that address alone; the group's word comes from the chip.
    void readButtonReadsItsGroup() const
    {
        QFETCH(QString, group);
        QFETCH(QString, button);
        QFETCH(int, address);
        auto *box = applet.findChild<QGroupBox *>(group);
        QVERIFY(box);
        QCOMPARE(box->title(), QStringLiteral("REG 0x") + QString::number(address, 16).toUpper().rightJustified(2, u'0'));
        auto *pushButton = box->findChild<QPushButton *>(
            button, tables.buttonsDirectlyInGroup ? Qt::FindDirectChildrenOnly : Qt::FindChildrenRecursively);
        QVERIFY(pushButton);
        QCOMPARE(pushButton->text(), QStringLiteral("Read"));
        QCOMPARE(pushButton->accessibleName(), QStringLiteral("Read(%1)").arg(address));

        const uint value = (0x0A5A5Au + uint(address) * 0x10101u) & 0x1FFFFF;
        chip.setReg(address, value);
        QCOMPARE(runBinding(dynamic_cast<UniversalControl *>(pushButton)), QByteArray("i1"));
        QCOMPARE(chip.requestsText(), QStringLiteral("R %1").arg(address));
        QCOMPARE(word(address)->toUInt(), chip.reg(address));
    }

    // The writing buttons are those of the table.
    void onlyControlGroupsWrite() const
    {
        QStringList writers;
        for (UniversalControl *control : controlsUnder()) {
            if (control->controlType() == UniversalControl::TypePushButton
                && control->bindingName(UniversalControl::NamePart) == QLatin1String("Write"))
                writers.append(dynamic_cast<QWidget *>(control)->objectName());
        }
        writers.sort();
        QStringList names = tables.writeButtons.keys();
        names.sort();
        QCOMPARE(writers, names);
    }

    // A row per writing button: button, addresses.
    void addWriteButtonRows() const
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("addresses");
        for (auto it = tables.writeButtons.cbegin(); it != tables.writeButtons.cend(); ++it)
            QTest::newRow(qPrintable(it.key())) << it.key() << it.value();
    }

    // A group's Write button, or a page's "Write all", run as its binding
    // says: one write frame per address of its list, in order, carrying the
    // map's word.
    void writeButtonSendsItsAddresses() const
    {
        QFETCH(QString, button);
        QFETCH(QString, addresses);
        auto *pushButton = applet.findChild<QPushButton *>(button);
        QVERIFY(pushButton);
        auto *control = dynamic_cast<UniversalControl *>(pushButton);
        QVERIFY(control);
        QCOMPARE(pushButton->accessibleName(), QStringLiteral("Write(%1)").arg(addresses));
        // A group's own Write button sits in its group, beside its Read button.
        if (!addresses.contains(u';')) {
            auto it = std::find_if(tables.groups.cbegin(), tables.groups.cend(),
                                   [&](const GroupRow &row) { return row.address == addresses.toInt(); });
            QVERIFY(it != tables.groups.cend());
            if (tables.buttonsDirectlyInGroup)
                QCOMPARE(pushButton->parentWidget()->objectName(), QString::fromLatin1(it->group));
            else
                QVERIFY(applet.findChild<QGroupBox *>(QString::fromLatin1(it->group))->isAncestorOf(pushButton));
        }

        // A word of its own in every address, fillers included.
        QMap<int, uint> words;
        for (int address : addressList(addresses)) {
            words[address] = (0x15A5A5u ^ (uint(address) * 0x0F1E2Du)) & 0x1FFFFF;
            word(address)->setUInt(words[address]);
        }
        QCOMPARE(runBinding(control), QByteArray("i1"));

        QStringList expected;
        for (int address : addressList(addresses))
            expected.append(QStringLiteral("W %1").arg(address));
        QCOMPARE(chip.requestsText(), expected.join(QStringLiteral(", ")));
        const QList<SimMapChip::Frame> frames = chip.requests();
        for (const SimMapChip::Frame &frame : frames) {
            QCOMPARE(frame.data, words.value(frame.address));
            QVERIFY(frame.crcOk);
            QCOMPARE(chip.reg(frame.address), words.value(frame.address));
        }
    }

    // A row per "Read all" button: page, button, addresses.
    void addReadAllRows() const
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("addresses");
        for (const ReadAllRow &row : tables.readAll)
            QTest::newRow(row.tab) << row.page << QString::fromLatin1(row.button) << QString::fromLatin1(row.addresses);
    }

    // A page's "Read all" reads its list in order; afterwards every control
    // of the page shows the chip's field, except the controls of addresses
    // outside the list, which keep what they showed. With `moreControlsThan`,
    // the page must have given more field controls than that a value.
    void readAllShowsTheChip(std::optional<int> moreControlsThan = {}) const
    {
        QFETCH(int, page);
        QFETCH(QString, button);
        QFETCH(QString, addresses);
        QWidget *tab = pages.at(page);
        auto *control = dynamic_cast<UniversalControl *>(tab->findChild<QPushButton *>(button));
        QVERIFY(control);
        QCOMPARE(dynamic_cast<QWidget *>(control)->accessibleName(), QStringLiteral("Read(%1)").arg(addresses));

        QMap<UniversalControl *, double> expected;
        const QList<int> list = addressList(addresses);
        const QMap<int, uint> words = seededWords(
            tables.description, tables.map, controlsUnder(tab), list, expected, [](const QString &name, uint &value) {
                // The simulated chip answers these two from its idle internal EEPROM.
                if (name == QLatin1String("EEPROM_BUSY") || name == QLatin1String("EEPROM_WRITEFAIL"))
                    value = 0;
                return true;
            });
        for (auto it = words.cbegin(); it != words.cend(); ++it)
            chip.setReg(it.key(), it.value());
        if (moreControlsThan)
            QVERIFY(expected.size() > *moreControlsThan);

        QCOMPARE(runBinding(control), QByteArray("i1"));
        QStringList reads;
        for (int address : list)
            reads.append(QStringLiteral("R %1").arg(address));
        QCOMPARE(chip.requestsText(), reads.join(QStringLiteral(", ")));
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QString name = dynamic_cast<QWidget *>(it.key())->objectName();
            QVERIFY2(it.key()->value() == it.value(), qPrintable(QStringLiteral("%1 shows %2, expected %3")
                                                                     .arg(name).arg(it.key()->value()).arg(it.value())));
        }
        // The fillers were stored too, though no control shows them.
        for (int address : list)
            QCOMPARE(word(address)->toUInt(), chip.reg(address));
    }

    // An address of the map at 0, shown so, and no request at the chip yet:
    // where an edit starts from.
    void clearAddress(int address) const
    {
        word(address)->setUInt(0);
        applet.slot_updateAllControls();
        chip.clearRequests();
    }

    // Types the input into a line edit and confirms it, or clicks an
    // unchecked check box.
    static void enter(QWidget *target, const QString &input)
    {
        QVERIFY(target);
        if (auto *edit = qobject_cast<QLineEdit *>(target)) {
            edit->clear();
            QTest::keyClicks(edit, input);
            QTest::keyClick(edit, Qt::Key_Return);
        } else {
            auto *box = qobject_cast<QCheckBox *>(target);
            QVERIFY(box && !box->isChecked());
            box->click();
        }
    }

    // After an edit the address holds `bits` in the map and the chip has seen
    // nothing; the write request then sends that word to the chip alone.
    void heldUntilWrite(int address, uint bits, const QByteArray &writeRequest) const
    {
        QCOMPARE(word(address)->toUInt(), bits);
        QCOMPARE(chip.requestsText(), QString());

        QCOMPARE(pipeRequest(writeRequest), QByteArray("i1"));
        QCOMPARE(chip.requestsText(), QStringLiteral("W %1").arg(address));
        QCOMPARE(chip.reg(address), bits);
    }

private:
    const PageTables tables;
    Map32Applet &applet;
    SimMapChip &chip;
    const QList<QWidget *> pages;
};

} // namespace MapRegisterPages
