#pragma once

#include <QString>
#include <QVariant>

// What the pipe server drives: the application object answers each request
// line through these three calls, always in the GUI thread. A name is an
// applet's object name, ".", and one of its items or commands, or a global
// name. Every call returns true when it did its work.
class AutomationTarget
{
public:
    virtual ~AutomationTarget() = default;

    // Writes a decoded value into the named item.
    virtual bool set(const QString &name, QVariant &value) = 0;
    // Reads the named item into *result, which the caller passes empty.
    virtual bool get(const QString &name, QVariant *result) = 0;
    // Runs the named command with an optional argument (an invalid variant
    // when none was given); *result, passed empty, receives its outcome.
    virtual bool run(const QString &name, QVariant &value, QVariant *result) = 0;
};
