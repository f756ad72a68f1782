#pragma once

#include "app/PipeNamePrompt.h"

// Asks the pipe server's start-up questions with boxes: "use another name?"
// (Yes / Close), the "Pipename" input and the failure box.
class StartupPipePrompt : public PipeNamePrompt
{
public:
    bool askUseAnotherName(const QString &question) override;
    QString askPipeName(const QString &label) override;
    void showStartFailure(const QString &title, const QString &text) override;
};
