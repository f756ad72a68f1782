#pragma once

#include <QByteArray>
#include <QString>

// Tokenizer of one compact description item, "NAME[hi:lo]=$0xVAL#text":
// token 0 the name, 1 the first bracket text, 2 the second bracket number,
// 3 the value text, 4 the descriptive text.
class FieldParser
{
public:
    FieldParser();

    // Clears the state, parses and remembers the result as the valid flag.
    bool reset(const char *item);
    // False when a ":", "[" or "=" comes after a later section has begun,
    // when the tokens do not fit the buffer, or when a bracket number is
    // negative or above Register::MaxBits.
    bool parse(const char *item);

    const char *name() const { return token(0); }
    const char *bracketText() const { return token(1); }
    const char *text() const { return token(4); }
    const char *token(int n) const;

    int lsb() const { return m_lower; }
    int msb() const { return m_upper; }
    uint value() const { return m_value; }

    bool isValid() const { return m_valid; }
    bool isWriteProtected() const { return m_writeProtected; }
    bool bracketHoldsName() const { return m_bracketHoldsName; }
    bool hasColon() const { return m_colon; }
    bool hasBracket() const { return m_bracket; }
    bool hasValue() const { return m_hasValue; }
    bool isWholeRegister() const { return m_whole; }
    // The last parse failed on a bracket number out of 0..Register::MaxBits.
    bool isBoundOutOfRange() const { return m_boundOutOfRange; }

    // Splits one "@" item part into key and value the way the pattern
    // "(\w+)=(.*)" does: the first word run directly followed by "=" is the
    // key, the rest the value; without such a run the whole part is the key.
    // Both come back trimmed.
    static void splitKeyValue(const QString &part, QString *key, QString *value);

private:
    void clear();

    // Tokens and their five separators share this many bytes; a longer item
    // is refused.
    static constexpr int BufferSize = 1000;
    static constexpr int MaxScan = 10000;
    // The upper bit of an empty bracket, "[]": the whole register.
    static constexpr int WholeRegister = 10000;

    char m_buffer[BufferSize];
    int m_tokenStart[5];
    bool m_colon = false;
    bool m_bracket = false;
    bool m_bracketHoldsName = false;
    bool m_hasValue = false;
    bool m_writeProtected = false;
    bool m_whole = false;
    bool m_valid = false;
    bool m_boundOutOfRange = false;
    int m_lower = 0;
    int m_upper = 0;
    uint m_value = 0;
};
