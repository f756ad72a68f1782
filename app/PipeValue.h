#pragma once

#include <QByteArray>
#include <QVariant>

// Typed values of the automation pipe: one type letter and its text in one
// field. "i" decimal integer, "f" real, "s" text (carried as bytes), and for
// a run argument or result also "x", hexadecimal bytes.
class PipeValue
{
public:
    enum class Request { Set, Get, Run };

    // Reads a request field into *value. False, with *value untouched, when
    // the letter is not one the request takes or the text does not parse
    // for it: such a value must change nothing. An empty run argument is
    // "no argument" and gives an invalid variant.
    static bool decode(const QByteArray &field, Request request, QVariant *value);

    // Writes a get or run result into *text. False for a value the pipe
    // cannot carry (empty, lists, maps ...). Byte arrays go back as "s" from
    // get and as "x" with lower-case digits from run.
    static bool encode(const QVariant &value, Request request, QByteArray *text);
};
