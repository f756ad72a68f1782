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
// Rows before this index form group A.
constexpr int GroupASize = 10;

QHash<QString, Factory> &factories()
{
    static QHash<QString, Factory> table;
    return table;
}

} // namespace

const QList<Variant> &variants()
{
    static const QList<Variant> table {
        { "KXL40516", "SpiBoost516_", ". SpiBoost (KXL40516)", 2 },
        { "KXL40516CSTSSOP", "SpiBoost516CSTSSOP_", ". SpiBoost (KXL40516CSTSSOP)", 2 },
        { "KXL40516TSSOP", "SpiBoost516TSSOP_", ". SpiBoost (KXL40516TSSOP)", 2 },
        { "KXL40517", "SpiBoost517_", ". SpiBoost (KXL40517)", 2 },
        { "KXL40573", "SpiBuck573_", ". SpiBuck (KXL40573)", 2 },
        { "KXL40589", "SpiBuckBoost589_", ". SpiBuckBoost (KXL40589)", 2 },
        { "KXL40573LC", "SpiBuck573LC_", ". SpiBuck (KXL40573LC)", 2 },
        { "KXL40561", "SpiBoost561_", ". SpiBoost (KXL40561)", 2 },
        { "KXL40561 SEPIC", "SpiBoost561_SEPIC_", ". SpiBoost (KXL40561 SEPIC)", 2 },
        { "KXL40574", "SpiBuck574_", ". SpiBuck (KXL40574)", 2 },
        { "KXL40537", "SpiBuckBoost537_", ". SpiBuckBoost (KXL40537)", 3 },
        { "KXL40531", "SpiBuck531_", ". SpiBuck (KXL40531)", 3 },
        { "KXL40531LC", "SpiBuck531LC_", ". SpiBuck (KXL40531LC)", 3 },
        { "KXL40552", "SpiBuck552_", ". SpiBuck (KXL40552)", 3 },
        { "KXL40568", "SpiBuck568_", ". SpiBuck (KXL40568)", 3 },
    };
    return table;
}

bool inGroupA(const Variant &variant)
{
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
    return factories().value(key);
}

QStringList registeredKeys()
{
    QStringList keys;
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

QString title(const Variant &variant, int instance)
{
    return QString::number(instance) + QLatin1String(variant.titleText);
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
    const bool eeprom = setFieldText(applet, EepromField, QString::number(eepromChannel));
    const bool spi = setFieldText(applet, SpiField, QString::number(spiChannel));
    return eeprom || spi;
}

} // namespace ChipApplets
