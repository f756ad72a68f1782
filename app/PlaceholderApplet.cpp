/*
 * Sets the window's names and size; run() answers an invalid variant and leaves the argument
 * untouched.
 */
#include "app/PlaceholderApplet.h"

PlaceholderApplet::PlaceholderApplet(const QString &objectName, const QString &title, QWidget *parent)
    : Applet(parent)
{
    setObjectName(objectName);
    setWindowTitle(title);
    resize(400, 300);
}

QVariant PlaceholderApplet::run(const QString &, QVariant &)
{
    return {};
}
