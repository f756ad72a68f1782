#pragma once

#include <QString>
#include <QVariant>

#include "applet/Applet.h"

#include <span>

class Register;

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
// Commands: a write command seals its register's header (SA from SACONF, BC
// 0, parities) and sends its payload; a read command sends the register's
// request and stores the answer (see Qvl::readFrame). Each answers its real
// outcome. "UART_Speed_Write" also switches the board's pixel-bus channel to
// the new rate once the frame went out; "Read_all_conf" reads the four
// answering registers and answers true only when all four came back.
//
// Every command goes through the Qvl applet behind qvlApplet, whose
// W_BANK[SA] it sets to SACONF; without it every command answers false and
// sends nothing. GUI thread only.
class Configuration : public Applet
{
    Q_OBJECT

public:
    explicit Configuration(QWidget *parent = nullptr);
    ~Configuration() override;

    bool init() override;
    QVariant run(const QString &command, QVariant &argument) override;

    // The slave address of the next commands; false, with nothing changed,
    // for an address outside 0 to 31.
    bool setSaConf(int address);

    Ui::Configuration *ui;

private:
    struct Command;
    static std::span<const Command> commands();

    bool runCommand(const Command &command);
    bool writeFrame(Register &frame, const char *commandField);
    bool readFrame(Register &frame, int answerBytes);
    bool writeUartSpeed();
    bool readAll();
    // W_BANK[SA] of the Qvl applet follows SACONF; false without that applet.
    bool addressQvl();
    int slaveAddress() const;
};
