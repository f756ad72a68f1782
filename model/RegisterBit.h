#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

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

    // Empty text when absent; reading never inserts the key.
    QString attribute(const QString &key) const { return m_attributes.value(key); }
    void setAttribute(const QString &key, const QString &value) { m_attributes.insert(key, value); }
    QStringList attributeNames() const { return m_attributes.keys(); }
    const QHash<QString, QString> &attributes() const { return m_attributes; }
    void setAttributes(const QHash<QString, QString> &attributes) { m_attributes = attributes; }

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
    QHash<QString, QString> m_attributes;
    QString m_fieldName;
    QString m_text;
};
