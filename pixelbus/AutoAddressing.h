#pragma once

#include <QString>
#include <QVariant>

#include "applet/Applet.h"

#include <optional>

class OperatorPrompts;

namespace Ui {
class AutoAddressing;
}

// The auto-addressing tool of the pixel bus ("Auto addressing"): gives bus
// addresses to the devices row by row of its table (address, threshold,
// Buck), through the Configuration applet's items and commands by name. A
// row whose Buck is neither 1 nor 2 has the operator switch its current
// output by hand when asked; a negative address skips the row.
//
// "Execute" runs the procedure and "Add line" appends a row; both only from
// their buttons, so their boxes are those of a user's action. The applet
// registers no items and run() knows no command. The boxes, dialogs and the
// pause after each row go through the operator prompts.
//
// A try of a row counts only when the mode read succeeded and reports mode 2
// (auto addressing); 11 tries without it stop the run. A run that was not cut
// short emits setAddress with the first two non-negative addresses of the
// table (-1 for a missing one).
//
// No two devices get one address: a table that names an address twice is
// refused before anything is sent, and a row whose address a device already
// answers at (its OP mode read works there) stops the run before its first
// try. Each row's first try switches auto-addressing on with B set, which
// every device takes, the ones addressed before included; so when the run
// ends, also by a stop, every device it addressed is switched back to
// auto-addressing off and normal mode, as the row's own device is after the
// row.
//
// GUI thread only: the procedure blocks it while the board answers.
class AutoAddressing : public Applet
{
    Q_OBJECT

public:
    explicit AutoAddressing(QWidget *parent = nullptr);
    ~AutoAddressing() override;

    bool init() override;
    QVariant run(const QString &command, QVariant &argument) override;

    // Where the boxes, dialogs and pauses go; the shared standard prompts
    // unless a caller sets others (null restores the standard ones).
    void setPrompts(OperatorPrompts *prompts);

    Ui::AutoAddressing *ui;

signals:
    void setAddress(int adr1, int adr2);

private slots:
    void on_pbAddLine_clicked();
    void on_pbWrite_clicked();

private:
    struct Row
    {
        int address = 0;
        int threshold = 0;
        int buck = 0;
    };

    // The row's three numbers; empty when a cell is not a decimal number.
    std::optional<Row> row(int index) const;
    void runProcedure();
    // The rows in table order; false when the run was cut short (after its
    // box).
    bool addressRows();
    bool addressRow(const Row &row);
    // The warning of a table the procedure refuses, with the detail on a
    // line of its own.
    void checkValues(const QString &detail);
    // True, after the warning, when two rows name one address.
    bool repeatsAnAddress();
    // True when a device answers the OP mode request at the address.
    bool answersAt(int address);
    // Auto-addressing off and normal mode for the device at the address.
    void leaveAutoAddressing(int address);
    void setConfiguration(const char *item, int value);
    bool runConfiguration(const char *command);

    OperatorPrompts *prompts;
};
