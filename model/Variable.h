#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class TrTable;

// A named, typed value with limits: a clock frequency, a mode switch, a tool's
// channel number. Copyable (assignment copies caption, value, limits,
// read-only flag, type and text; not the name, update mode, table or
// attributes) and kept by value in lists.
//
// setValue() refuses a number outside [minimum, maximum] and any value while
// read-only. Update mode 1 emits signal_updateSet on every setValue (also a
// refused one), 2 (the default) only when the stored value changed, any other
// mode never.
class Variable : public QObject
{
    Q_OBJECT

public:
    enum Type { Unset = 0, Integer = 1, Real = 2, String = 3 };
    enum UpdateMode { UpdateNever = 0, UpdateAlways = 1, UpdateOnChange = 2 };

    Variable();
    Variable(double value, const QString &name, const QString &caption, double minimum,
             double maximum);
    Variable(int value, const QString &name, const QString &caption, double minimum,
             double maximum);
    // Defaults, then setDescription(description).
    explicit Variable(const QString &description);
    Variable(const Variable &other);
    ~Variable() override;
    Variable &operator=(const Variable &other);

    // Value 0, default limits, name "", unset, writable, no table, update
    // mode 2; caption, text and attributes stay.
    void reset();

    // Whether setValue(value) would store the number: the variable is
    // writable and the number lies within its limits.
    bool accepts(double value) const
    {
        return !m_readOnly && value >= m_minimum && value <= m_maximum;
    }

    // The tag changes nothing.
    bool setValue(double value, int tag = 0);
    bool setValue(int value, int tag = 0);
    bool setValue(const QByteArray &text, int tag = 0);

    // Direct stores: no read-only, range or type rule, no signal.
    Variable &operator=(double value);
    Variable &operator=(int value);
    Variable &operator=(const QByteArray &text);

    // Through setValue(double): every rule applies.
    Variable &operator+=(double value);
    Variable &operator-=(double value);
    Variable &operator*=(double value);
    Variable &operator/=(double value);
    Variable &operator+=(const Variable &other);
    Variable &operator-=(const Variable &other);
    Variable &operator*=(const Variable &other);
    Variable &operator/=(const Variable &other);

    bool operator==(const Variable &other) const { return m_value == other.m_value; }
    bool operator!=(const Variable &other) const { return !(*this == other); }
    bool operator==(double value) const { return m_value == value; }
    bool operator!=(double value) const { return !(*this == value); }
    bool operator>(double value) const { return m_value > value; }
    bool operator<(double value) const { return m_value < value; }

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    double value() const { return m_value; }
    // The value without its fraction (an address, a count, a mode); -1 for a
    // value that is not finite.
    int wholeValue() const;
    QByteArray text() const { return m_text; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    bool isUnset() const { return m_type == Unset; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    // The current value is not re-checked.
    void setRange(double minimum, double maximum);
    void setUpdateMode(int mode) { m_updateMode = mode; }

    QString attribute(const QString &key) const { return m_attributes.value(key); }
    void setAttribute(const QString &key, const QString &value) { m_attributes.insert(key, value); }
    QStringList attributeNames() const { return m_attributes.keys(); }

    // Returns the result of the second connection.
    bool connectUpdates(QObject *receiver, const char *setSlot, const char *getSlot);

    // "i%1" integer, "f%1" real (scientific, six decimals), "s%1" string.
    static QString toTypedText(const Variable &variable);
    static Variable fromTypedText(const QString &text);

    // "@variable=FREQ1L574@value=1000@min=1 @max=60000"; never fails.
    void setDescription(const QString &text);

    // Translation table. The variable owns the table it attaches; a table
    // offered while one is attached is not taken and stays the caller's.
    void setTrTable(TrTable *table);
    TrTable *trTable() const { return m_tr; }
    bool hasTrTable() const { return m_tr != nullptr; }
    Variable trKey() const;
    QString trKeyText() const;
    bool setByTrKey(const Variable &key);
    bool setByTrKey(const QByteArray &key);
    bool setByTrKey(const QString &key);

signals:
    void signal_updateSet(QString regname);
    void signal_updateGet(QString regname);

private:
    void setDefaults();

    int m_updateMode = UpdateOnChange;
    TrTable *m_tr = nullptr;
    QString m_caption;
    QString m_name;
    QByteArray m_text;
    double m_value = 0;
    double m_minimum;
    double m_maximum;
    bool m_readOnly = false;
    int m_type = Unset;
    QHash<QString, QString> m_attributes;
};
