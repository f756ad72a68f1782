/*
 * Turns registers into "name::bits" rows and file text back into rows, without checking the bits
 * against any register, and builds and screens the names of such files.
 */
#include "applet/RegisterConfigFile.h"

#include "model/Register.h"

QByteArray RegisterConfigFile::line(const QString &name, const Register &reg)
{
    return name.toLatin1() + "::" + reg.toBinary(true) + '\n';
}

QList<RegisterConfigFile::Line> RegisterConfigFile::parse(const QByteArray &content)
{
    const qsizetype zero = content.indexOf('\0');
    const QByteArray text = zero < 0 ? content : content.left(zero);

    QList<Line> lines;
    for (QByteArray row : text.split('\n')) {
        // Files saved with Windows line ends read as if the CR were absent.
        if (row.endsWith('\r'))
            row.chop(1);
        if (row.trimmed().isEmpty())
            continue;
        const qsizetype at = row.indexOf("::");
        // The second search starts past the first "::", so "A::01::1" is kept whole as not well
        // formed, while "A::" is well formed with empty bits.
        if (at < 0 || row.indexOf("::", at + 2) >= 0)
            lines.append({QString::fromLatin1(row), {}, false});
        else
            lines.append({QString::fromLatin1(row.left(at).trimmed()), row.mid(at + 2).trimmed()});
    }
    return lines;
}

QString RegisterConfigFile::nameFilter(const QString &objectName)
{
    return QStringLiteral("*.101.") + objectName;
}

QString RegisterConfigFile::fileName(const QString &given, const QString &objectName)
{
    // The ".101" must already end the given name: "cfg" gives "cfg.SpiL552", which the
    // nameFilter() pattern does not match.
    return given + u'.' + objectName;
}

bool RegisterConfigFile::isAcceptableName(const QString &given)
{
    return !given.isEmpty() && !given.contains(u'/') && !given.contains(u'\\')
           && !given.contains(QLatin1String(".."));
}
