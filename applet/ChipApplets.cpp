/*
 * Keeps the fixed table of chip variants, the factories registered for them, and the binding state
 * of each applet. The table's keys tie these together: setFactory accepts only a key from the
 * table, setKey stores a key on the applet as a dynamic property, and entryTextForBoard goes from
 * that property back to the table row. Channels are not stored here but read from and written to
 * the applet's own fields as text.
 */
#include "applet/ChipApplets.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>

#include "applet/Applet.h"

namespace ChipApplets {

namespace {

const char *const KeyProperty = "chipKey";
const char *const InstanceProperty = "chipInstance";
const char *const BoardNameProperty = "chipBoardName";
// Rows before this index form group A.
constexpr int GroupASize = 10;

QHash<QString, Factory> &factories()
{
    // Built on first use, so a factory may be set even from another file's static initialiser.
    static QHash<QString, Factory> table;
    return table;
}

} // namespace

const QList<Variant> &variants()
{
    static const QList<Variant> table {
        { "KXL40516", "SpiBoost516_", "SpiBoost", 2 },
        { "KXL40516CSTSSOP", "SpiBoost516CSTSSOP_", "SpiBoost", 2 },
        { "KXL40516TSSOP", "SpiBoost516TSSOP_", "SpiBoost", 2 },
        { "KXL40517", "SpiBoost517_", "SpiBoost", 2 },
        { "KXL40573", "SpiBuck573_", "SpiBuck", 2 },
        { "KXL40589", "SpiBuckBoost589_", "SpiBuckBoost", 2 },
        { "KXL40573LC", "SpiBuck573LC_", "SpiBuck", 2 },
        { "KXL40561", "SpiBoost561_", "SpiBoost", 2 },
        { "KXL40561 SEPIC", "SpiBoost561_SEPIC_", "SpiBoost", 2 },
        { "KXL40574", "SpiBuck574_", "SpiBuck", 2 },
        { "KXL40537", "SpiBuckBoost537_", "SpiBuckBoost", 3 },
        { "KXL40531", "SpiBuck531_", "SpiBuck", 3 },
        { "KXL40531LC", "SpiBuck531LC_", "SpiBuck", 3 },
        { "KXL40552", "SpiBuck552_", "SpiBuck", 3 },
        { "KXL40568", "SpiBuck568_", "SpiBuck", 3 },
    };
    return table;
}

bool inGroupA(const Variant &variant)
{
    // Membership goes by position in the table, not by the instance count: KXL40574 at index 9 is
    // the last of group A, KXL40537 at index 10 the first outside it. Moving or inserting rows
    // therefore shifts the groups. Keys are compared as text, so a copy of a row works too.
    const QList<Variant> &table = variants();
    for (int i = 0; i < GroupASize && i < table.size(); ++i) {
        if (qstrcmp(table.at(i).key, variant.key) == 0)
            return true;
    }
    return false;
}

bool setFactory(const QString &key, Factory make)
{
    for (const Variant &variant : variants()) {
        if (key == QLatin1String(variant.key)) {
            // An empty std::function tests false, which makes setting one the way to unregister a
            // variant. The return value speaks of the key alone, so removing a factory that was
            // not there still gives true.
            if (make)
                factories().insert(key, std::move(make));
            else
                factories().remove(key);
            return true;
        }
    }
    return false;
}

Factory factory(const QString &key)
{
    // A key without a factory yields an empty function; test it before the call, as calling an
    // empty std::function throws.
    return factories().value(key);
}

QStringList registeredKeys()
{
    QStringList keys;
    // Walks the table rather than the hash, because QHash keeps no dependable order.
    for (const Variant &variant : variants()) {
        if (factories().contains(QLatin1String(variant.key)))
            keys.append(QLatin1String(variant.key));
    }
    return keys;
}

void clearFactories()
{
    factories().clear();
}

QString objectName(const Variant &variant, int instance)
{
    return QLatin1String(variant.prefix) + QString::number(instance);
}

QString title(const Variant &variant, int instance, const QString &chip)
{
    // The several-argument arg() fills all places in one pass, so a percent sign in a chip name is
    // not taken for another place.
    return QStringLiteral("%1. %2 (%3)")
        .arg(QString::number(instance), QLatin1String(variant.kind),
             chip.isEmpty() ? QLatin1String(variant.key) : chip);
}

const Variant *variant(const QString &key)
{
    for (const Variant &row : variants()) {
        // The row belongs to the static table, so the pointer stays good for the rest of the
        // program.
        if (key == QLatin1String(row.key))
            return &row;
    }
    return nullptr;
}

void setKey(Applet *applet, const QString &deviceKey, int number)
{
    applet->setProperty(KeyProperty, deviceKey);
    applet->setProperty(InstanceProperty, number);
}

QString key(const Applet *applet)
{
    return applet ? applet->property(KeyProperty).toString() : QString();
}

int instance(const Applet *applet)
{
    if (!applet)
        return -1;
    const QVariant value = applet->property(InstanceProperty);
    // A property never set is invalid and would convert to 0, which must stay distinct from a real
    // instance 0.
    return value.isValid() ? value.toInt() : -1;
}

bool isChipApplet(const Applet *applet)
{
    return !key(applet).isEmpty();
}

QString fieldText(const Applet *applet, const QString &objectName)
{
    if (!applet)
        return {};
    // FormFields is no base of Applet, so this is a cross-cast that finds it on applets deriving
    // from both. Once found, it alone answers: a field it lacks reads as empty and the widgets are
    // not searched.
    if (const auto *fields = dynamic_cast<const FormFields *>(applet))
        return fields->hasField(objectName) ? fields->fieldText(objectName) : QString();
    if (const auto *edit = applet->findChild<QLineEdit *>(objectName))
        return edit->text();
    if (const auto *label = applet->findChild<QLabel *>(objectName))
        return label->text();
    return {};
}

bool setFieldText(Applet *applet, const QString &objectName, const QString &text)
{
    if (!applet)
        return false;
    // Same order of places as in fieldText, so that a text written here is read back from where it
    // went.
    if (auto *fields = dynamic_cast<FormFields *>(applet)) {
        if (!fields->hasField(objectName))
            return false;
        fields->setFieldText(objectName, text);
        return true;
    }
    if (auto *edit = applet->findChild<QLineEdit *>(objectName)) {
        edit->setText(text);
        return true;
    }
    if (auto *label = applet->findChild<QLabel *>(objectName)) {
        label->setText(text);
        return true;
    }
    return false;
}

namespace {

bool hasField(const Applet *applet, const QString &objectName)
{
    if (const auto *fields = dynamic_cast<const FormFields *>(applet))
        return fields->hasField(objectName);
    // Labels do not count here, although fieldText would read one. The applet is dereferenced
    // unchecked, so callers test for null first, as hasChannelFields does.
    return applet->findChild<QLineEdit *>(objectName) != nullptr;
}

const QString EepromField = QStringLiteral("leEEPROMChannel");
const QString SpiField = QStringLiteral("leSPIChannel");

} // namespace

bool hasChannelFields(const Applet *applet)
{
    return applet && hasField(applet, EepromField) && hasField(applet, SpiField);
}

uint channel(const Applet *applet, const char *lineEditName)
{
    bool ok = false;
    // "12" gives 12, while an empty text, "-1" and "0x10" all fail the conversion and give 0, the
    // same as unbound.
    const uint value = fieldText(applet, QLatin1String(lineEditName)).toUInt(&ok, 10);
    return ok ? value : 0;
}

bool isBound(const Applet *applet)
{
    return channel(applet, "leEEPROMChannel") != 0 || channel(applet, "leSPIChannel") != 0;
}

bool setChannels(Applet *applet, int eepromChannel, int spiChannel)
{
    if (!applet)
        return false;
    // Both writes are made before their results are combined; joined in one expression, a
    // successful EEPROM write would skip the SPI one.
    const bool eeprom = setFieldText(applet, EepromField, QString::number(eepromChannel));
    const bool spi = setFieldText(applet, SpiField, QString::number(spiChannel));
    return eeprom || spi;
}

void setBoardName(Applet *applet, const QString &name)
{
    if (applet)
        applet->setProperty(BoardNameProperty, name);
}

QString boardName(const Applet *applet)
{
    return applet ? applet->property(BoardNameProperty).toString() : QString();
}

QString entryTextForBoard(const Applet *applet, const QString &entryText)
{
    const QString board = boardName(applet);
    const Variant *row = variant(key(applet));
    if (board.isEmpty() || !row)
        return entryText;
    // The title is rebuilt with the variant's own key and must match the end of the text exactly.
    // For "(Ctrl+27) 0. SpiBuck (KXL40531)" it is 21 of the 31 characters, so the first 10,
    // "(Ctrl+27) ", are kept and the title with the board's name is put after them.
    const QString own = title(*row, instance(applet));
    if (!entryText.endsWith(own))
        return entryText;
    return entryText.left(entryText.size() - own.size()) + title(*row, instance(applet), board);
}

} // namespace ChipApplets
