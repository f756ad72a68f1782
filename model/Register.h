#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include "model/RegisterBit.h"

// One chip register or SPI frame: an ordered list of bits (index 0 the least
// significant), named fields over them, text attributes, and one reusable
// sub-register view that shows a selection of the bits as a register of its
// own. Values are written by bit range, whole register or item reference
// ("REG01L552[8:0]", "REG01L552[]", "SPI_MAPL574[BUCK1_IAVG]", "REG[5]").
//
// Update signals: signal_updateSet asks for a board write and follows the
// update mode for range and whole-register writes (0 always, 1 when a written
// bit's requested value differs from its old value, other never); single-bit
// writes never ask; fill() and the bitwise operators always ask. changed()
// follows every successful write, whether a bit changed or not.
class Register : public QObject
{
    Q_OBJECT

public:
    enum Flag {
        AllowSameNames = 1,   // an "@" item may open a field whose name exists
        PositionalBits = 2,   // items place bits at their own bit numbers
        KeepDescription = 4,  // the description text is stored
    };

    // The description grammars build registers of at most this many bits; a
    // bracket number above it, or a field that would grow the register past
    // it, is refused.
    static constexpr int MaxBits = 4096;

    enum UpdateMode {
        UpdateAlways = 0,
        UpdateOnChange = 1,
        UpdateNever = 2,
    };

    // A computed item kept by name beside the fields.
    class Virtual
    {
    public:
        virtual ~Virtual() = default;
        // Receives a value written to the item (after the update signal).
        virtual void setValue(uint value) = 0;
        // The cached value.
        virtual uint value() const { return m_value; }

        Register *owner() const { return m_owner; }
        QString text() const { return m_text; }
        void setText(const QString &text) { m_text = text; }

    private:
        friend class Register;
        Register *m_owner = nullptr;
        uint m_value = 0;
        QString m_text;
    };

    explicit Register(QObject *parent = nullptr);
    // Width bits of value 0, no parent; raw frame registers pass flags 5.
    Register(int width, const QString &name, int flags);
    // A chip-table register: name first, then the description.
    Register(const QString &description, const QString &name);
    // Same bits (values, flags, fields, texts, attributes); the name,
    // attributes, description, flags and update mode are not copied.
    Register(const Register &other);
    ~Register() override;

    // Identity and state
    QString name() const { return m_name; }
    void setName(const QString &name);
    int updateMode() const { return m_updateMode; }
    void setUpdateMode(int mode) { m_updateMode = mode; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isSub() const { return m_isSub; }
    void setIsSub(bool isSub) { m_isSub = isSub; }
    int flags() const { return m_flags; }
    QString description() const { return m_description; }
    bool isEmpty() const { return m_bits.isEmpty(); }
    // The width in bits.
    int size() const { return int(m_bits.size()); }

    // Bit storage
    int bit(int index) const;
    RegisterBit *bitAt(int index) const;
    bool isValidIndex(int index) const { return index >= 0 && index < size(); }
    int indexOf(const RegisterBit *bit) const;
    int lastFieldIndex() const;
    void resize(int width);
    void insertBit(RegisterBit *bit, int position);
    void removeBit(RegisterBit *bit);
    void clear();
    void append(const Register &other);

    // Values and conversions
    uint toUInt(bool keepOrder) const;
    uint toUInt() const { return toUInt(true); }
    uint bitsValue(int a, int b) const;
    bool toBool() const { return toUInt(true) != 0; }
    QByteArray toByteArray(bool straight, bool msbFirst) const;
    QString toHex(bool straight, bool msbFirst) const;
    QByteArray toBinary(bool straight) const;
    void setUInt(uint value, bool keepOrder);
    void setUInt(uint value) { setUInt(value, true); }
    bool setValue(int a, int b, uint value);
    bool setBit(int index, bool value);
    void fill(bool value, int end, int start);
    bool fromByteArray(const QByteArray &bytes, int count, int offset, int mode, bool msbFirst);
    void setBinary(const QByteArray &text, bool straight);
    // setBinary for a whole register taken from a copy (a state, a register
    // file): changed() follows once, for the new word, not after every bit,
    // so a receiver that works figures out of the word (a register map of
    // thousands of bits) does not work out each half-taken word.
    void setBinaryAtOnce(const QByteArray &text, bool straight);
    bool setBytes(const QByteArray &bytes, int count, int mode, bool msbFirst);
    bool setHex(const QString &hex, int count, int mode, bool msbFirst);
    bool copyFrom(const Register &other);

    bool operator==(const Register &other) const;
    bool operator!=(const Register &other) const { return !(*this == other); }
    bool operator==(uint number) const;
    bool operator!=(uint number) const { return !(*this == number); }
    Register &operator=(uint number);
    Register &operator=(const Register &other);
    Register &operator&=(const Register &other);
    Register &operator|=(const Register &other);
    Register &operator^=(const Register &other);
    Register &operator&=(uint number);
    Register &operator|=(uint number);
    Register &operator^=(uint number);
    Register operator~() const;
    void invert();
    void reverse();
    void shiftLeft(int n, bool fillValue);
    void shiftRight(int n, bool fillValue);
    void setBitsFromAttribute(const QString &key);

    // Description grammars (compact "NAME[8:0]=$0x5#text" and "@key=value")
    bool setDescription(const QString &text);
    bool addFields(const QString &text, int position);
    bool addField(const QString &item, int position);
    bool parseCompactField(const QString &item, int position);
    bool parseField(const QString &item, int position);
    void renumberFields();

    // Item references and fields
    bool setValue(const QString &ref, uint value);
    uint value(const QString &ref);
    // The number of bits a reference selects, resolved as setValue() and
    // value() resolve it: 1 for a bit, the span of a range, the bits of a
    // field, the whole width for "[]" or the bare register name, 32 for a
    // computed item; -1 when it names nothing of this register (an unknown
    // name, a bit or range outside it, a malformed selector).
    int referenceWidth(const QString &ref) const;
    bool describeField(QString *name, QString *text, const QByteArray &ref);
    int indexOfField(const QString &field) const;
    bool hasField(const QString &field) const { return indexOfField(field) != -1; }
    QStringList fieldNames() const;
    bool hasSameFields(const Register *other) const;
    RegisterBit *bit(const char *field) const;
    RegisterBit *bit(const QString &field) const;
    void removeField(const QString &field);
    bool setBit(const QString &field, bool value);
    bool setFieldValues(const QString &text, char itemSeparator, char valueSeparator);

    // Attributes
    QString attribute(const QString &key) const { return m_attributes.value(key); }
    void setAttribute(const QString &key, const QString &value) { m_attributes.insert(key, value); }
    QStringList attributeNames() const { return m_attributes.keys(); }
    uint attributeToUInt(const QString &key, bool *ok) const;

    // The sub-register view: created once, refilled by every selection.
    Register *createSub();
    Register *subRegister() const { return m_sub; }
    Register *owner() const { return m_owner; }
    Register *sub(const QString &selection);
    Register *sub(const char *selection) { return sub(QString::fromLatin1(selection)); }
    Register *sub(int a, int b);
    Register *select(const QStringList &items);
    Register *selectByAttribute(const QString &key, const QString &value);
    Register *selectByAttribute(const QString &key, const QStringList &values);
    void unselect();
    void addToSub(RegisterBit *bit);
    void viewField(Register *target, int index);
    void viewRange(Register *target, int lower, int upper);
    void setOwner(QObject *receiver);

    // Connects signal_updateSet/signal_updateGet to the receiver's slots
    // (unique connections) and makes sure the view exists.
    void connectUpdates(QObject *receiver, const char *setSlot, const char *getSlot);
    // Blocks the signals of this register and of its views; returns the
    // register's previous state.
    bool blockAllSignals(bool block);

    bool addVirtual(const QString &name, const QString &text, Virtual *item);
    bool setVirtualValue(const QString &name, uint value);

    // Expands a help template per bit or per field ("@name", "@purename",
    // "@value", "@value_hex", "@value_bin", "@group", "@bitn", "@descr",
    // "@extras", "@readonly", "@<attribute>").
    QString format(const QString &tmpl, bool byField, bool withVirtuals, bool skipUnnamed) const;

    // CRC by long division, MSB first, seed above the bits, optional zero run
    // of width bits below them. The register is not changed.
    uint crc(int width, uint seed, uint poly, bool pad, QString *trace) const;

signals:
    void removed();
    void changed();
    void signal_updateSet(QString regname);
    void signal_updateGet(QString regname);

private slots:
    void sub_changed();

private:
    void emitUpdateSet(const QString &regname);
    bool appendField(const QString &fieldName, const QString &text, int lower, int upper,
                     uint value, bool writeProtected, bool readOnly,
                     const RegisterBit::Attributes *attributes, int position);
    bool placeField(const QString &fieldName, const QString &text, int lower, int upper,
                    uint value, bool writeProtected, bool readOnly,
                    const RegisterBit::Attributes *attributes);
    Register *ensureSub();
    void fillSubByField(const QString &field);

    QMap<QString, Virtual *> m_virtuals;
    int m_flags = AllowSameNames;
    Register *m_owner = nullptr;
    Register *m_sub = nullptr;
    bool m_isSub = false;
    bool m_readOnly = false;
    bool m_deferRenumber = false;
    int m_updateMode = UpdateOnChange;
    QString m_description;
    QString m_name;
    QList<RegisterBit *> m_bits;
    QHash<QString, QString> m_attributes;
};

// "0x..." (case-sensitive) as hexadecimal, anything else as decimal.
uint parseUInt(const QString &text, bool *ok);
uint binaryToUInt(const QByteArray &text);
QByteArray repeatBytes(const QByteArray &bytes, int n);
QByteArray stretchBits(const QByteArray &bytes, int n);
QByteArray bytesToBinary(const QByteArray &bytes, int n, int mode);
QByteArray binaryToBytes(const QByteArray &text, bool straight, bool msbFirst);
