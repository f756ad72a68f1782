#pragma once

#include "controls/Property.h"

#include <QMap>
#include <QStringList>

// A short "key=value,key=value" text read into a map. The map is itself a
// Property holding the value of the latest look-up that found its key (right
// after parsing, the whole text), so a look-up and a reading chain:
// map["angle"].toDouble(). A look-up of an absent key leaves the current
// value as it was.
class PropertyMap : public Property
{
public:
    PropertyMap(const QString &text, const QString &itemSeparator,
                const QString &keyValueSeparator);

    // Replaces the content; returns the number of items accepted (a repeated
    // key counts each time, the later value wins).
    int parse(const QString &text);

    Property &operator[](const QString &key);
    bool contains(const QString &key) const { return m_items.contains(key); }
    QStringList keys() const { return m_items.keys(); }

    // False for an absent key (result untouched); a present key becomes the
    // current value and, when result is not null, is read into it.
    bool get(const QString &key, bool *result);
    bool get(const QString &key, int *result);
    bool get(const QString &key, uint *result);
    bool get(const QString &key, double *result);
    bool get(const QString &key, QString *result);
    bool get(const QString &key, QByteArray *result);

private:
    bool select(const QString &key);

    QMap<QString, QString> m_items;
    QString m_itemSeparator;
    QString m_keyValueSeparator;
};
