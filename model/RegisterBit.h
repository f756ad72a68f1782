#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// One bit of a Register: its value, the field it belongs to and the field's
// text and attributes. A plain value type; the Register owns its bits.
class RegisterBit
{
public:
    RegisterBit();

    bool value() const { return m_value; }
    // Stores the value unless the bit is write-protected; returns the argument.
    bool setValue(bool value);

    // Declared read-only ("@readonly"): informational, does not stop writes.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Write-protected ("$" before a compact value): setValue() keeps the value.
    bool isWriteProtected() const { return m_writeProtected; }
    void setWriteProtected(bool on) { m_writeProtected = on; }

    int fieldIndex() const { return m_fieldIndex; }
    void setFieldIndex(int index) { m_fieldIndex = index; }
    const QString &fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name) { m_fieldName = name; }
    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    // Key/value pairs in the order the keys were first set. The fields of a
    // register map carry two or three attributes each; a short shared list
    // is a small fraction of the memory of a hash, and a map of 1344 bits
    // builds several times faster with it.
    using Attributes = QList<std::pair<QString, QString>>;

    // Empty text when absent; reading never inserts the key.
    QString attribute(const QString &key) const;
    // Inserts or replaces.
    void setAttribute(const QString &key, const QString &value);
    QStringList attributeNames() const;
    const Attributes &attributes() const { return m_attributes; }
    void setAttributes(const Attributes &attributes) { m_attributes = attributes; }
    // Inserts or replaces a key in a list of attributes.
    static void insertAttribute(Attributes &attributes, const QString &key, const QString &value);

    // Copies value, both flags, field index, attributes, field name and text.
    RegisterBit(const RegisterBit &) = default;
    RegisterBit &operator=(const RegisterBit &) = default;
    // Stores (number != 0) regardless of write protection.
    RegisterBit &operator=(uint number);
    // Inverts regardless of write protection.
    void toggle() { m_value = !m_value; }

private:
    bool m_value = false;
    bool m_readOnly = false;
    bool m_writeProtected = false;
    int m_fieldIndex = 1;
    Attributes m_attributes;
    QString m_fieldName;
    QString m_text;
};
