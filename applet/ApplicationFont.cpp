/*
 * Names the forms' font and makes it the application's, with install checking that the system has
 * the family before it changes any setting.
 */
#include "applet/ApplicationFont.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>

#include "applet/AppletLog.h"

namespace ApplicationFont {

QString family()
{
    return QStringLiteral("Liberation Sans Narrow");
}

QString package()
{
    return QStringLiteral("fonts-liberation");
}

int pointSize()
{
    return 8;
}

QStringList substitutedFamilies()
{
    // The dialog font the forms were laid out for, and the help page's.
    return { QStringLiteral("MS Shell Dlg 2"), QStringLiteral("MS Shell Dlg"), QStringLiteral("Tahoma"),
             QStringLiteral("Verdana"), QStringLiteral("Calibri") };
}

bool install()
{
    const QFont font(family(), pointSize());
    // QFontInfo tells the family the system really matched, where QFont would echo the requested
    // name, so a missing font shows here as a different one.
    const QString found = QFontInfo(font).family();
    if (found != family()) {
        qCWarning(lcApplet).noquote() << QStringLiteral("%1 is missing (package %2): the forms are drawn in %3 "
                                                        "and some of their texts may be cut")
                                             .arg(family(), package(), found);
        return false;
    }
    // Qt consults a substitution only for a family it cannot find, so an installed Tahoma is still
    // drawn as itself.
    for (const QString &named : substitutedFamilies())
        QFont::insertSubstitution(named, family());
    QApplication::setFont(font);
    return true;
}

bool isInstalled()
{
    return QFontInfo(QApplication::font()).family() == family();
}

}
