#pragma once

#include <QString>

// The questions the pipe server asks while it starts, put behind an interface
// so that start-up shows them as boxes and tests answer them directly. The
// texts come from the server; the implementation only shows them.
class PipeNamePrompt
{
public:
    virtual ~PipeNamePrompt() = default;

    // The pipe name is served by another program: true when the user wants
    // to try another name (Yes), false to give up (Close or the box closed).
    virtual bool askUseAnotherName(const QString &question) = 0;
    // Asks for the other name; empty when cancelled or left empty.
    virtual QString askPipeName(const QString &label) = 0;
    // Listening failed; start-up ends after this.
    virtual void showStartFailure(const QString &title, const QString &text) = 0;
};
