#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>

// What the board link needs from the application around it: options (among
// them the script interpreter of script mode) and the questions the link asks
// the user.
//
// Threads: option() and quietMode() are called in the thread of
// the transaction or connection (any thread). The question functions
// (askContinueAfterErrors, askFirmwareUpdate, withdrawFirmwareQuestion,
// updateFirmware, showMockupNotice, askScriptPath) are called only in the
// thread the ControlBoard lives in (the GUI thread), and never while the link
// is locked: other threads' transactions never wait for a question. While
// the firmware question is open, and after its "Yes" until the firmware
// window has closed, they fail at once (nothing but the updater's lines is
// sent to an incompatible board); while the others are open they go on. The
// link posts the questions there and never waits for the GUI thread from
// another thread.
//
// This base works headless: options have their defaults, no box is shown and
// every question takes its default answer. The application installs a host
// that shows boxes; tests install one that records and answers.
class LinkHost
{
public:
    virtual ~LinkHost();

    // "python_path" (default "python3"): the interpreter script mode starts,
    // a path or a name looked up on PATH; "ignore_version" (default false).
    virtual QVariant option(const QString &name) const;
    // Suppresses the link's boxes: errors drop the link without asking.
    virtual bool quietMode() const;

    // "Communication errors detected": true for Ignore (keep going), false for
    // Cancel (drop the link). Default: Cancel.
    virtual bool askContinueAfterErrors();
    // "CVMCU FW version not compatible!": true for Yes (update now). Default: No.
    // The link it asks about may drop while it is open: see below.
    virtual bool askFirmwareUpdate(const QString &text, const QString &informativeText);
    // Closes the firmware question that is open (askFirmwareUpdate returns,
    // with any answer): the link it was about has gone, and its answer is
    // not used. Called from an event loop that runs while the question is
    // open; nothing to do when none is. Default: nothing (no box is open).
    virtual void withdrawFirmwareQuestion();
    // Opens the firmware updater after a Yes and calls `closed` once, in the
    // GUI thread, when the user has closed it (at once when no window opens).
    // Until then the link carries only the updater's lines; then the link
    // that is up is announced. Default: no window, `closed` at once.
    virtual void updateFirmware(std::function<void()> closed);
    // "Software is in Mock-up mode. \n Communication is simulated!"
    virtual void showMockupNotice(const QString &text);
    // The script of script mode ("Script path", "Files (*.py)"); empty when cancelled.
    virtual QString askScriptPath();
};
