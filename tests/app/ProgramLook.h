#pragma once

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QString>

#include "applet/ApplicationFont.h"

// The program's look, as main() sets it: the forms' font and the style sheet.
inline void applyProgramLook(QApplication &application)
{
    ApplicationFont::install();
    QFile styleSheet(QStringLiteral(":/stylesheet/stylesheet"));
    if (!styleSheet.open(QIODevice::ReadOnly))
        return;
    QByteArray text = styleSheet.readAll();
    const qsizetype zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    application.setStyleSheet(QString::fromUtf8(text));
}
