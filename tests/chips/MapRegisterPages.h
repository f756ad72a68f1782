#pragma once

// What the register-page tests of the 32-bit map chips share: the fields of a
// map description, the bound controls of a page and which field each shows,
// a page button's command run through the pipe, and chip words that give
// every field of a page a value of its own.
#include <QComboBox>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QWidget>

#include "controls/UniversalControl.h"
#include "model/Register.h"
#include "tests/support/PipeRequest.h"

#include <functional>

namespace MapRegisterPages {

using CustomControls::UniversalControl;

// Runs a push button's command with its argument, as a click does, but as a
// pipe request to the applet.
inline QByteArray runBinding(const QByteArray &appletName, UniversalControl *button)
{
    const QByteArray command = button->bindingName(UniversalControl::NamePart).toLatin1();
    const QByteArray argument = button->bindingName(UniversalControl::RangePart).toLatin1();
    return pipeRequest("run\t" + appletName + '.' + command + "\ts" + argument + '\n');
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

} // namespace MapRegisterPages
