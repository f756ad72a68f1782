#pragma once

#include "board/LinkHost.h"

#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <functional>
#include <utility>

// A LinkHost for tests: options from a map, answers set beforehand, and a
// record of every question with the thread it was asked in.
class RecordingLinkHost : public LinkHost
{
public:
    QVariantMap options;
    bool quiet = false;
    bool continueAfterErrors = false; // Ignore (true) or Cancel (false)
    bool acceptUpdate = false;
    QString scriptToChoose;

    int errorQuestions = 0;
    int firmwareQuestions = 0;
    int firmwareUpdates = 0;
    int withdrawals = 0;
    bool questionWithdrawn = false; // the open firmware question was withdrawn
    // The firmware window's report of its close, kept until the test
    // closes the window (closeUpdateWindow).
    std::function<void()> updateWindowOpen;
    int mockupNotices = 0;
    QStringList firmwareTexts;
    QStringList firmwareInfos;
    QList<QThread *> questionThreads;
    // Runs while each question or notice is open (before it is answered).
    std::function<void()> duringQuestion;

    QVariant option(const QString &name) const override
    {
        return options.contains(name) ? options.value(name) : LinkHost::option(name);
    }
    bool quietMode() const override { return quiet; }
    bool askContinueAfterErrors() override
    {
        ++errorQuestions;
        questionThreads.append(QThread::currentThread());
        asking();
        return continueAfterErrors;
    }
    bool askFirmwareUpdate(const QString &text, const QString &info) override
    {
        ++firmwareQuestions;
        questionWithdrawn = false;
        firmwareTexts.append(text);
        firmwareInfos.append(info);
        questionThreads.append(QThread::currentThread());
        asking();
        return acceptUpdate;
    }
    void withdrawFirmwareQuestion() override
    {
        ++withdrawals;
        questionWithdrawn = true;
    }
    void updateFirmware(std::function<void()> closed) override
    {
        ++firmwareUpdates;
        updateWindowOpen = std::move(closed);
    }
    // Closes the firmware window a Yes opened, as the user does.
    void closeUpdateWindow()
    {
        if (auto closed = std::exchange(updateWindowOpen, {}))
            closed();
    }
    void showMockupNotice(const QString &) override
    {
        ++mockupNotices;
        questionThreads.append(QThread::currentThread());
        asking();
    }
    QString askScriptPath() override
    {
        asking();
        return scriptToChoose;
    }

private:
    void asking()
    {
        if (duringQuestion)
            duringQuestion();
    }
};
