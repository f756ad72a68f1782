/*
 * Gives the answers used when no user is present: errors stop the link, an update is declined and
 * no script is chosen. Texts meant for a box go to the link log instead.
 */
#include "board/LinkHost.h"
#include "board/LinkLog.h"

LinkHost::~LinkHost() = default;

QVariant LinkHost::option(const QString &name) const
{
    if (name == QLatin1String("python_path"))
        return QStringLiteral("python3");
    if (name == QLatin1String("ignore_version"))
        return false;
    // An unknown name yields an invalid QVariant.
    return {};
}

bool LinkHost::quietMode() const
{
    return false;
}

bool LinkHost::askContinueAfterErrors()
{
    qCInfo(lcLink) << "Communication errors detected: no one to ask, stopping";
    return false;
}

bool LinkHost::askFirmwareUpdate(const QString &text, const QString &)
{
    qCInfo(lcLink).noquote() << text << "(no one to ask, not updating)";
    return false;
}

void LinkHost::withdrawFirmwareQuestion()
{
}

void LinkHost::updateFirmware(std::function<void()> closed)
{
    // Runs before this function returns, since no window opens that could delay it.
    if (closed)
        closed();
}

void LinkHost::showMockupNotice(const QString &text)
{
    qCInfo(lcLink).noquote() << text;
}

QString LinkHost::askScriptPath()
{
    return {};
}
