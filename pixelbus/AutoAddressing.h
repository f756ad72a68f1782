#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>

#include "applet/Applet.h"

class OperatorPrompts;
class PixelBus;

namespace Ui {
class AutoAddressing;
}

// The auto-addressing tool of the pixel bus ("Auto addressing"): gives bus
// addresses to the devices row by row of its table (address, threshold,
// Buck), through the pixel-bus core it is handed (PixelBus::autoAddress). A
// row whose Buck is neither 1 nor 2 has the operator switch its current
// output by hand when asked; a negative address skips the row.
//
// "Execute" runs the procedure and "Add line" appends a row; both only from
// their buttons, so their boxes are those of a user's action. The applet
// registers no items and run() knows no command. The boxes, dialogs and the
// pause after each row go through the operator prompts.
//
// A run that was not cut short emits setAddress with the first two
// non-negative addresses of the table (-1 for a missing one); a stop shows
// its box. Without a core "Execute" sends nothing.
//
// GUI thread only: the procedure blocks it while the board answers.
class AutoAddressing : public Applet
{
    Q_OBJECT

public:
    explicit AutoAddressing(QWidget *parent = nullptr);
    ~AutoAddressing() override;

    // The core the procedure runs on.
    void setBus(PixelBus *bus);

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
    void runProcedure();
    // The warning of a table the procedure refuses, with the detail on a
    // line of its own.
    void checkValues(const QString &detail);

    OperatorPrompts *prompts;
    QPointer<PixelBus> pixelBus;
};
