#include "controls/SwitchLook.h"

#include "controls/PropertyMap.h"

#include <QStringList>

namespace CustomControls {

int SwitchLook::modelForType(const QString &type)
{
    static const char *const types[] = {
        "[/--]", "[/-2]", "[/-3]", "[/-4]", "[x]", "[<>]",
        "[*]", "[R]", "[RED]", "[GREEN]", "[RED-GREEN]",
    };
    for (int i = 0; i < int(std::size(types)); ++i) {
        if (type == QLatin1String(types[i]))
            return i;
    }
    return -1;
}

SwitchLook SwitchLook::fromText(const QString &lookText)
{
    SwitchLook look;
    QString type;
    if (lookText.isEmpty())
        return look;

    if (lookText.startsWith(u'[')) {
        const QStringList fields = lookText.split(u',');
        type = fields.at(0);
        if (fields.size() > 1)
            look.angle = Property(fields.at(1)).toDouble();
        if (fields.size() > 2) {
            // The rest of the text from the third field on.
            const QString rest = fields.mid(2).join(u',');
            bool ok = false;
            const int mirror = rest.toInt(&ok, 10);
            look.mirrorX = ok && mirror != 0;
        }
    } else {
        // A key the text lacks keeps its default: the map would otherwise hand
        // out the value of the key looked up before it ("angle=180" without
        // mirror keys would mirror both ways).
        PropertyMap map(lookText, QStringLiteral(","), QStringLiteral("="));
        map.get(QStringLiteral("type"), &type);
        map.get(QStringLiteral("angle"), &look.angle);
        map.get(QStringLiteral("mirrorX"), &look.mirrorX);
        map.get(QStringLiteral("mirrorY"), &look.mirrorY);
    }
    look.model = modelForType(type);
    return look;
}

} // namespace CustomControls
