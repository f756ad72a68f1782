/*
 * Cuts a description item into five NUL-terminated tokens in one buffer and derives the bit range,
 * the value and the flags from them. parse walks the characters once, moving only forward through
 * the sections, and then reads the bracket and value tokens. It sets flags but does not clear old
 * ones and leaves the valid flag alone, so a parser that is used again goes through reset.
 * splitKeyValue stands apart and uses none of this state.
 */
#include "model/FieldParser.h"

#include <QtGlobal>

#include "model/ModelLog.h"
#include "model/Register.h"

namespace {

// The numbers matter: each value below EndSection is the index of that section's token, and their
// order is the order in which an item may use them.
enum Section { NameSection = 0, BracketSection = 1, SecondSection = 2, ValueSection = 3,
               TextSection = 4, EndSection = 5 };

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A bit number: leading white space, optional sign, digits up to the first
// other character; 0 without digits. False for a negative number or one above
// the widest register, so no caller does arithmetic on a bound it cannot hold.
bool readBound(const char *text, int *bound)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\v'
           || *text == '\f')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    int number = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        // Testing after each digit ends a long digit string at the first digit past the limit,
        // before the number can keep growing.
        number = number * 10 + (*text - '0');
        if (number > Register::MaxBits)
            return false;
    }
    if (negative && number != 0)
        return false;
    *bound = number;
    return true;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c.isMark();
}

} // namespace

FieldParser::FieldParser()
{
    clear();
}

void FieldParser::clear()
{
    m_colon = m_bracket = m_bracketHoldsName = m_hasValue = m_writeProtected = m_whole = false;
    m_valid = m_boundOutOfRange = false;
    m_lower = m_upper = 0;
    m_value = 0;
    // Each token start points at its own NUL, so all five read as empty text before anything is
    // parsed.
    for (int k = 0; k < 5; ++k) {
        m_buffer[k] = 0;
        m_tokenStart[k] = k;
    }
}

const char *FieldParser::token(int n) const
{
    if (n < 0 || n > 4)
        return "";
    return m_buffer + m_tokenStart[n];
}

bool FieldParser::reset(const char *item)
{
    clear();
    m_valid = parse(item);
    return m_valid;
}

bool FieldParser::parse(const char *item)
{
    if (!item)
        item = "";
    int section = NameSection;
    int pos = 0;
    m_tokenStart[0] = 0;

    // Ends every section up to the target with a NUL, so that token k always
    // follows the k-th NUL and absent sections stay empty.
    auto advance = [&](int target) {
        // For "NAME=5" the jump from section 0 to 3 writes three NULs, so tokens 1 and 2 are empty
        // and "5" becomes token 3.
        while (section < target) {
            m_buffer[pos++] = 0;
            ++section;
            if (section < EndSection)
                m_tokenStart[section] = pos;
        }
    };

    bool ok = true;
    for (int scanned = 0;; ++scanned) {
        const char c = scanned < MaxScan ? item[scanned] : 0;
        int target = -1;
        switch (c) {
        case ':': target = SecondSection; m_colon = true; break;
        case '[': target = BracketSection; m_bracket = true; break;
        // A closing bracket aims at the current section, so the character is dropped and the
        // section stays open.
        case ']': target = section; break;
        case '=': target = ValueSection; m_hasValue = true; break;
        case '#': target = TextSection; break;
        case 0: target = EndSection; break;
        default: break;
        }
        if (target < 0) {
            // Five bytes stay free for the separators; an item whose tokens
            // do not fit is refused rather than cut into another meaning.
            if (pos >= BufferSize - 5) {
                qCWarning(lcModel) << "ERROR parsing field" << item;
                ok = false;
                break;
            }
            m_buffer[pos++] = c;
            continue;
        }
        if (target < section) {
            if (c == '#')
                continue;
            qCWarning(lcModel) << "ERROR parsing field" << item;
            ok = false;
            break;
        }
        advance(target);
        if (c == 0 || scanned >= MaxScan)
            break;
    }
    if (!ok) {
        // The remaining tokens are still terminated, so token() stays readable after a failed
        // parse.
        advance(EndSection);
        return false;
    }

    const char *bracket = token(1);
    m_bracketHoldsName = isAsciiLetter(bracket[0]);
    if (m_bracket && !m_bracketHoldsName) {
        if (bracket[0] == 0) {
            m_lower = 0;
            m_upper = WholeRegister;
            m_whole = true;
        } else {
            int a = 0;
            int b = 0;
            if (!readBound(bracket, &a) || (m_colon && !readBound(token(2), &b))) {
                qCWarning(lcModel) << "ERROR parsing field" << item;
                m_boundOutOfRange = true;
                return false;
            }
            if (!m_colon)
                b = a;
            // Either order is accepted: "[8:0]" and "[0:8]" both give 0 and 8, and "[5]" gives 5
            // twice.
            m_lower = qMin(a, b);
            m_upper = qMax(a, b);
        }
    }
    if (m_hasValue) {
        // "$0x1F" gives 31 with write protection; text that does not convert gives 0, while
        // hasValue() stays true.
        QByteArray text(token(3));
        if (text.startsWith('$')) {
            m_writeProtected = true;
            text.remove(0, 1);
        }
        bool converted = false;
        if (text.startsWith("0x"))
            m_value = text.mid(2).toUInt(&converted, 16);
        else
            m_value = text.toUInt(&converted, 10);
        if (!converted)
            m_value = 0;
    }
    return true;
}

void FieldParser::splitKeyValue(const QString &part, QString *key, QString *value)
{
    const int n = int(part.size());
    int i = 0;
    while (i < n) {
        if (!isWordChar(part.at(i))) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < n && isWordChar(part.at(i)))
            ++i;
        // "a KEY=x=y" gives KEY and "x=y": a run not followed directly by "=" is passed over, and
        // the first one that is splits the part.
        if (i < n && part.at(i) == u'=') {
            *key = part.mid(start, i - start).trimmed();
            *value = part.mid(i + 1).trimmed();
            return;
        }
    }
    *key = part.trimmed();
    *value = QString();
}
