#pragma once

#include "applet/Applet.h"

// A tool applet whose own class has not been written yet: an empty window
// with the applet's final object name and title, so start-up, the menus,
// the shortcut numbers and the state files see the full set of tools.
class PlaceholderApplet : public Applet
{
    Q_OBJECT
public:
    PlaceholderApplet(const QString &objectName, const QString &title, QWidget *parent = nullptr);

    // Knows no command.
    QVariant run(const QString &command, QVariant &argument) override;
};
