#pragma once

#include "board/LinkHost.h"

// The board link's host in the running program: options (the script
// interpreter among them) come from MainApp's table, and the link's questions
// are asked with message boxes (the firmware-update question with No as its
// default button and Escape answering No; withdrawn, it closes as No). A Yes
// opens MainApp's firmware window, which says that the board waits for it
// until it closes; its close is reported to the link. The
// link calls the questions in the GUI thread only.
class GuiLinkHost : public LinkHost
{
public:
    QVariant option(const QString &name) const override;
    bool quietMode() const override;
    bool askContinueAfterErrors() override;
    bool askFirmwareUpdate(const QString &text, const QString &informativeText) override;
    void withdrawFirmwareQuestion() override;
    void updateFirmware(std::function<void()> closed) override;
    void showMockupNotice(const QString &text) override;
    QString askScriptPath() override;

private:
    QString m_openQuestion; // the text of the firmware question that is open
};
