#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>

#include "applet/Applet.h"

#include <span>

class PixelBus;

namespace Ui {
class Configuration;
}

// The command-frame tool of the pixel bus ("Configuration frame"): one named
// command per command frame to the slave whose address "SACONF" holds.
//
// Items: the thirteen command registers ("ID_SLAVE", "OP_MODE_ST", ...,
// "MAPENA") and "SACONF" (0 to 31), the shared frame tables. A field edit
// changes only the register; the bus sees a frame only when a command runs.
//
// Commands: each runs its command of the pixel-bus core it is handed
// (PixelBus::runCommand) to the slave SACONF and answers its real outcome;
// without a core every command answers false and sends nothing. The items
// show the core's last command frames. GUI thread only.
class Configuration : public Applet
{
    Q_OBJECT

public:
    explicit Configuration(QWidget *parent = nullptr);
    ~Configuration() override;

    // The core the commands run on.
    void setBus(PixelBus *bus);

    bool init() override;
    QVariant run(const QString &command, QVariant &argument) override;

    // The slave address of the next commands; false, with nothing changed,
    // for an address outside 0 to 31.
    bool setSaConf(int address);

    Ui::Configuration *ui;

private:
    struct Command;
    static std::span<const Command> commands();

    QPointer<PixelBus> pixelBus;
};
