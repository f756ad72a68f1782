#pragma once

#include "pixelbus/OperatorPrompts.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

// Operator prompts for tests: every prompt is recorded ("kind: text", the
// integer input as "integer: label", the file dialog as "open: caption", the
// folder dialog as "directory: caption", an applet dialog as "dialog: " and
// its window title), questions, integer inputs, file and folder dialogs and
// applet dialogs are answered from queues (an empty queue answers No, or
// cancels), and a pause is recorded but does not sleep. An applet dialog's
// answer is a function that may fill the dialog's fields and says whether
// the dialog is accepted.
class ScriptedPrompts : public OperatorPrompts
{
public:
    struct Prompt
    {
        QString kind;       // "information", "warning", "critical", "question", "integer", "open",
                            // "directory", "dialog", "pause"
        QString title;
        QString text;       // the message, the integer's label, the dialog's caption, the pause's milliseconds
        bool parented = false;
    };

    QList<Prompt> asked;
    std::deque<bool> questionAnswers;
    std::deque<std::optional<int>> integerAnswers;
    std::deque<QString> fileAnswers;
    std::deque<QString> directoryAnswers;
    std::deque<std::function<bool(QDialog &)>> dialogAnswers;

    void information(QWidget *parent, const QString &title, const QString &text) override
    {
        asked.append({ QStringLiteral("information"), title, text, parent != nullptr });
    }
    void warning(QWidget *parent, const QString &title, const QString &text) override
    {
        asked.append({ QStringLiteral("warning"), title, text, parent != nullptr });
    }
    void critical(QWidget *parent, const QString &title, const QString &text) override
    {
        asked.append({ QStringLiteral("critical"), title, text, parent != nullptr });
    }
    bool question(QWidget *parent, const QString &title, const QString &text) override
    {
        asked.append({ QStringLiteral("question"), title, text, parent != nullptr });
        if (questionAnswers.empty())
            return false;
        const bool answer = questionAnswers.front();
        questionAnswers.pop_front();
        return answer;
    }
    std::optional<int> integer(QWidget *parent, const QString &title, const QString &label, int, int, int,
                               int) override
    {
        asked.append({ QStringLiteral("integer"), title, label, parent != nullptr });
        if (integerAnswers.empty())
            return std::nullopt;
        const std::optional<int> answer = integerAnswers.front();
        integerAnswers.pop_front();
        return answer;
    }
    QString openFileName(QWidget *parent, const QString &caption, const QString &, const QString &) override
    {
        asked.append({ QStringLiteral("open"), caption, caption, parent != nullptr });
        if (fileAnswers.empty())
            return QString();
        const QString answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }
    QString existingDirectory(QWidget *parent, const QString &caption, const QString &) override
    {
        asked.append({ QStringLiteral("directory"), caption, caption, parent != nullptr });
        if (directoryAnswers.empty())
            return QString();
        const QString answer = directoryAnswers.front();
        directoryAnswers.pop_front();
        return answer;
    }
    bool runDialog(QDialog &dialog) override
    {
        asked.append({ QStringLiteral("dialog"), dialog.windowTitle(), dialog.windowTitle(),
                       dialog.parent() != nullptr });
        if (dialogAnswers.empty())
            return false;
        const std::function<bool(QDialog &)> answer = dialogAnswers.front();
        dialogAnswers.pop_front();
        return answer(dialog);
    }
    void pause(int milliseconds) override
    {
        asked.append({ QStringLiteral("pause"), QString(), QString::number(milliseconds), false });
    }

    // "kind: text" of every prompt, in order.
    QStringList summary() const
    {
        QStringList lines;
        for (const Prompt &prompt : asked)
            lines.append(prompt.kind + QStringLiteral(": ") + prompt.text);
        return lines;
    }
    QStringList kinds() const
    {
        QStringList list;
        for (const Prompt &prompt : asked)
            list.append(prompt.kind);
        return list;
    }
};
