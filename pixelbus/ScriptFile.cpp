/*
 * Writes and reads the list of step files and checks the names in it. text and names are inverse
 * for the names that canName accepts, so a list should pass canName before it is written. On the
 * way back names checks nothing; entryPath does that for each entry before giving a path.
 */
#include "pixelbus/ScriptFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool hasSeparator(const QString &name)
{
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
}

} // namespace

namespace ScriptFile {

QByteArray text(const QStringList &fileNames)
{
    QByteArray bytes;
    // The index is filled in first, so a "%1" inside a file name is not taken for a place marker.
    for (int i = 0; i < fileNames.size(); ++i)
        bytes += QStringLiteral("file%1=%2\n").arg(i).arg(fileNames.at(i)).toUtf8();
    return bytes;
}

QStringList names(const QByteArray &text)
{
    QStringList list;
    const QList<QByteArray> lines = text.split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QString entry = QString::fromUtf8(line);
        // Without "=" lastIndexOf gives -1, so mid starts at 0 and keeps the whole line.
        list.append(entry.mid(entry.lastIndexOf(QLatin1Char('=')) + 1));
    }
    return list;
}

bool isSafeScriptName(const QString &name)
{
    // Stricter than isBareFileName, which accepts a name such as "a..b".
    return !name.isEmpty() && !hasSeparator(name) && !name.contains(QLatin1String(".."));
}

bool canName(const QString &name)
{
    return isBareFileName(name) && !name.contains(QLatin1Char('=')) && !name.contains(QLatin1Char('\n'))
           && !name.contains(QLatin1Char('\r'));
}

bool isBareFileName(const QString &name)
{
    return !name.isEmpty() && !hasSeparator(name) && name != QLatin1String(".")
           && name != QLatin1String("..");
}

std::optional<QString> entryPath(const QString &folder, const QString &name, QString *reason)
{
    const auto refuse = [reason](const QString &why) -> std::optional<QString> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    if (!isBareFileName(name))
        return refuse(QStringLiteral("not a bare file name"));
    const QString path = folder + QLatin1Char('/') + name;
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return refuse(QStringLiteral("no readable file"));
    const QString home = QDir(folder).canonicalPath();
    // The canonical path has links resolved, so a link inside the folder is judged by where its
    // target lies. canonicalPath is empty for a folder that does not exist.
    if (home.isEmpty() || QFileInfo(file.canonicalFilePath()).absolutePath() != home)
        return refuse(QStringLiteral("outside the script's folder"));
    return path;
}

} // namespace ScriptFile
