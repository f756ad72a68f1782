#pragma once

#include <QString>
#include <QStringList>

// The font the forms are drawn in. The forms keep the fixed pixel geometry
// they were laid out with, for a narrow 8-point dialog font; the usual Linux
// default font is wider and larger and cuts their texts. Measured against
// every form, Liberation Sans Narrow at 8 points (Debian package
// fonts-liberation) fits every text, so install() makes it the application
// font, and the substitute for the families that forms and help texts name
// but Linux lacks (substitutedFamilies()). Without the family it changes
// nothing, logs why and answers false: the program then runs in the
// toolkit's default font, and some texts are cut.
namespace ApplicationFont {

QString family();
QString package();
// The size the forms were laid out for.
int pointSize();
// Families that forms and help texts name; each that the system lacks is
// drawn in family() instead.
QStringList substitutedFamilies();

// Run once after the QApplication is made and before any form: true when
// family() is now the application font.
bool install();
// Whether the application font is family().
bool isInstalled();

}
