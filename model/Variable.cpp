/*
 * Holds a number and a text side by side, with a type that says which of them counts. setValue()
 * and the arithmetic operators obey the read-only flag, and for numbers the limits, and may emit
 * signal_updateSet; plain assignment and setDescription() write the members directly. The texts
 * made by toTypedText() and read by fromTypedText() also serve as keys in TrTable, through which
 * trKey() and setByTrKey() swap a value for its partner.
 */
#include "model/Variable.h"

#include <cmath>
#include <limits>

#include "model/FieldParser.h"
#include "model/TrTable.h"

namespace {
// lowest() is the most negative double; min() would be the smallest positive one and shut out zero
// and negative numbers. Infinity lies outside even these limits, so setValue() refuses it by
// default.
constexpr double lowestLimit = std::numeric_limits<double>::lowest();
constexpr double highestLimit = std::numeric_limits<double>::max();

// The text up to its first zero byte, as 8-bit characters.
QString textUpToZero(const QByteArray &text)
{
    const qsizetype zero = text.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? text : text.left(zero));
}
} // namespace

Variable::Variable()
    : m_minimum(lowestLimit)
    , m_maximum(highestLimit)
{
    m_name = QStringLiteral("");
}

Variable::Variable(double value, const QString &name, const QString &caption, double minimum,
                   double maximum)
    : m_caption(caption)
    , m_name(name)
    , m_value(value)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_type(Real)
{
}

Variable::Variable(int value, const QString &name, const QString &caption, double minimum,
                   double maximum)
    : m_caption(caption)
    , m_name(name)
    , m_value(value)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_type(Integer)
{
}

Variable::Variable(const QString &description)
    : Variable()
{
    setDescription(description);
}

Variable::Variable(const Variable &other)
    : QObject(nullptr)
    , m_minimum(lowestLimit)
    , m_maximum(highestLimit)
{
    // The assignment below does not copy the name, so it is set here; table, update mode and
    // attributes keep their defaults.
    m_name = QStringLiteral("");
    *this = other;
}

Variable::~Variable()
{
    delete m_tr;
}

// The table pointer stays out because each variable deletes its own table, and a shared one would
// be deleted twice. No signal is emitted, and the target's read-only flag is overwritten, not
// obeyed.
Variable &Variable::operator=(const Variable &other)
{
    if (this == &other)
        return *this;
    m_caption = other.m_caption;
    m_value = other.m_value;
    m_minimum = other.m_minimum;
    m_maximum = other.m_maximum;
    m_readOnly = other.m_readOnly;
    m_type = other.m_type;
    m_text = other.m_text;
    return *this;
}

void Variable::reset()
{
    m_value = 0;
    m_minimum = lowestLimit;
    m_maximum = highestLimit;
    m_name = QStringLiteral("");
    m_type = Unset;
    m_readOnly = false;
    // Pointers handed out by trTable() are invalid from here on; the null keeps the destructor
    // from deleting the table again.
    delete m_tr;
    m_tr = nullptr;
    m_updateMode = UpdateOnChange;
}

bool Variable::setValue(double value, int)
{
    // The type is settled before the check, so even a refused number turns an unset variable into
    // Real. NaN fails both limit comparisons and is refused too.
    if (m_type == Unset)
        m_type = Real;
    if (!accepts(value)) {
        if (m_updateMode == UpdateAlways)
            emit signal_updateSet(m_name);
        return false;
    }
    const double old = m_value;
    m_value = value;
    // Emitted after the store, so a directly connected slot reads the new value; in mode 2,
    // setting 5 twice in a row signals at most once.
    if (m_updateMode == UpdateAlways || (m_updateMode == UpdateOnChange && value != old))
        emit signal_updateSet(m_name);
    return true;
}

bool Variable::setValue(int value, int tag)
{
    // Set first, or the call below would make an unset variable Real.
    if (m_type == Unset)
        m_type = Integer;
    return setValue(double(value), tag);
}

bool Variable::setValue(const QByteArray &text, int)
{
    if (m_type == Unset)
        m_type = String;
    if (m_readOnly) {
        if (m_updateMode == UpdateAlways)
            emit signal_updateSet(m_name);
        return false;
    }
    // Limits do not apply to text, and a variable typed as a number keeps its type and value
    // beside the new text.
    const bool differs = text != m_text;
    m_text = text;
    if (m_updateMode == UpdateAlways || (m_updateMode == UpdateOnChange && differs))
        emit signal_updateSet(m_name);
    return true;
}

Variable &Variable::operator=(double value)
{
    // A String variable ignores the number; the type does not change, so an unset variable stays
    // unset after this.
    if (m_type != String)
        m_value = value;
    return *this;
}

Variable &Variable::operator=(int value)
{
    return *this = double(value);
}

Variable &Variable::operator=(const QByteArray &text)
{
    if (m_type == String)
        m_text = text;
    return *this;
}

Variable &Variable::operator+=(double value) { setValue(m_value + value); return *this; }
Variable &Variable::operator-=(double value) { setValue(m_value - value); return *this; }
Variable &Variable::operator*=(double value) { setValue(m_value * value); return *this; }
// Division by zero gives infinity or NaN, which finite limits refuse, so the old value stays.
Variable &Variable::operator/=(double value) { setValue(m_value / value); return *this; }
Variable &Variable::operator+=(const Variable &other) { return *this += other.m_value; }
Variable &Variable::operator-=(const Variable &other) { return *this -= other.m_value; }
Variable &Variable::operator*=(const Variable &other) { return *this *= other.m_value; }
Variable &Variable::operator/=(const Variable &other) { return *this /= other.m_value; }

void Variable::setRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

bool Variable::connectUpdates(QObject *receiver, const char *setSlot, const char *getSlot)
{
    connect(this, SIGNAL(signal_updateSet(QString)), receiver, setSlot);
    return bool(connect(this, SIGNAL(signal_updateGet(QString)), receiver, getSlot));
}

QString Variable::toTypedText(const Variable &variable)
{
    switch (variable.m_type) {
    case Integer: {
        // Truncated toward zero; values beyond 32 bits are clamped.
        const double v = variable.m_value;
        qint32 number = 0;
        // Converting NaN or an out-of-range double to an integer is undefined in C++, so these
        // cases are sorted out before the cast; 3e9 gives i2147483647 and -3.9 gives i-3.
        if (std::isnan(v))
            number = 0;
        else if (v >= 2147483647.0)
            number = std::numeric_limits<qint32>::max();
        else if (v <= -2147483648.0)
            number = std::numeric_limits<qint32>::min();
        else
            number = qint32(v);
        return QStringLiteral("i%1").arg(number);
    }
    case Real:
        return QStringLiteral("f") + QString::asprintf("%.6E", variable.m_value);
    case String:
        return QStringLiteral("s") + textUpToZero(variable.m_text);
    default:
        return QString();
    }
}

Variable Variable::fromTypedText(const QString &text)
{
    Variable result;
    // A type letter without content stays unset, so a lone 's' is not read as an empty string.
    if (text.size() < 2)
        return result;
    const QString rest = text.mid(1);
    switch (text.at(0).unicode()) {
    case 'i': {
        // With the type already set, setValue() leaves it alone; otherwise the double would make
        // it Real.
        result.m_type = Integer;
        bool ok = false;
        const int number = rest.toInt(&ok, 10);
        result.setValue(double(ok ? number : 0));
        break;
    }
    case 'f': {
        result.m_type = Real;
        bool ok = false;
        const double number = rest.toDouble(&ok);
        result.setValue(ok ? number : 0.0);
        break;
    }
    case 's':
        result.m_type = String;
        result.setValue(rest.toLatin1());
        break;
    default:
        break;
    }
    return result;
}

void Variable::setDescription(const QString &text)
{
    const QStringList pieces = text.trimmed().split(u'@', Qt::SkipEmptyParts);
    QString key;
    QString value;
    // Keys apply from left to right, and several set the type: '@value=5@type=integer' ends as
    // Integer, the reverse order as Real. Numbers are stored without a limit check.
    for (const QString &piece : pieces) {
        FieldParser::splitKeyValue(piece, &key, &value);
        if (key == QLatin1String("value")) {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (ok) {
                m_type = Real;
                m_value = number;
            } else {
                m_type = String;
                m_text = value.toLatin1();
            }
        } else if (key == QLatin1String("descr")) {
            m_caption = value;
        } else if (key == QLatin1String("type")) {
            if (value == QLatin1String("bit") || value == QLatin1String("integer"))
                m_type = Integer;
            else if (value == QLatin1String("real"))
                m_type = Real;
            else if (value == QLatin1String("string") || value == QLatin1String("array"))
                m_type = String;
        } else if (key == QLatin1String("min")) {
            m_minimum = value.toDouble();
        } else if (key == QLatin1String("max")) {
            m_maximum = value.toDouble();
        } else if (key == QLatin1String("tr")) {
            auto *table = new TrTable(value);
            if (m_tr)
                delete table;
            else
                m_tr = table;
        } else if (key == QLatin1String("variable") || key == QLatin1String("name")) {
            m_name = value;
            m_type = Real;
        } else if (key == QLatin1String("readonly")) {
            if (value.isEmpty()) {
                m_readOnly = true;
            } else {
                bool ok = false;
                const int number = value.toInt(&ok, 10);
                m_readOnly = ok && number != 0;
            }
        } else {
            m_attributes.insert(key, value);
        }
    }
}

void Variable::setTrTable(TrTable *table)
{
    if (!m_tr)
        m_tr = table;
}

Variable Variable::trKey() const
{
    if (!m_tr)
        return Variable();
    // The type takes part in the match: with 'sOFF::i0' an Integer 0 finds OFF, a Real 0 does not.
    return m_tr->translate(0, *this);
}

QString Variable::trKeyText() const
{
    return textUpToZero(trKey().m_text);
}

bool Variable::setByTrKey(const Variable &key)
{
    if (!m_tr)
        return false;
    const Variable partner = m_tr->translate(1, key);
    // The partner's number passes the usual checks; with 'sON::i1' the key ON stores 1 if the
    // limits allow it.
    setValue(partner.value());
    return true;
}

bool Variable::setByTrKey(const QByteArray &key)
{
    Variable item;
    item.setValue(key);
    return setByTrKey(item);
}

bool Variable::setByTrKey(const QString &key)
{
    return setByTrKey(key.toLatin1());
}

int Variable::wholeValue() const
{
    return std::isfinite(m_value) ? int(std::trunc(m_value)) : -1;
}
