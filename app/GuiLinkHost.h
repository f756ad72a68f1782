#pragma once

#include "board/LinkHost.h"

// The board link's host in the running program: options and the script
// interpreter come from MainApp, and the link's questions are asked with
// message boxes. The link calls the questions in the GUI thread only.
class GuiLinkHost : public LinkHost
{
public:
    QVariant option(const QString &name) const override;
    bool quietMode() const override;
    bool runPython(const QString &scriptPath, const QByteArray &command, QByteArray *output) override;
    bool askContinueAfterErrors() override;
    bool askFirmwareUpdate(const QString &text, const QString &informativeText) override;
    void updateFirmware() override;
    void showMockupNotice(const QString &text) override;
    QString askScriptPath() override;
};
