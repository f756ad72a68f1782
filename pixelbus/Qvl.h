#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "applet/Applet.h"

#include <span>

class PixelBus;
class QLineEdit;
class Register;

namespace Ui {
class Qvl;
}

// The raw-frame tool of the pixel bus ("Qvl frame control"): a view over the
// pixel-bus core it is handed.
//
// Items: "Bank_layout", "W_BANK", "R_BANK" (the shared bank frame tables,
// which also show the core's last bank frames). Commands: "Write_raw_data"
// sends W_BANK as a bank write with the data bytes its count code BC and the
// layout give (dataByteCount); "Read_raw_data" sends R_BANK as a bank read
// and stores the answer from DATA1 on. Both answer their real outcome and
// send nothing without a core. The form enables exactly the data edits a
// frame of its panel's BC carries; "CRC check read data" sets whether the
// core checks an answer's CRC, and a CRC failure of this tool's own command
// started from a control is shown.
//
// GUI thread only.
class Qvl : public Applet
{
    Q_OBJECT

public:
    // What a count of data bytes is used for: the bytes a write sends, the
    // bytes a read asks for, the data edits a panel enables.
    enum class ByteUse { Write, Read, Enabled };

    explicit Qvl(QWidget *parent = nullptr);
    ~Qvl() override;

    // The core the frames travel on.
    void setBus(PixelBus *bus);

    bool init() override;
    QVariant run(const QString &command, QVariant &argument) override;
    // Direction 0 of "W_BANK" or "R_BANK" adjusts that panel's data edits; of
    // "Bank_layout" both panels, when the layout changed. Never reaches the
    // board.
    bool sync(int direction, const QString &name) override;
    // On resume: every item through sync, then every control refreshed;
    // nothing goes on the bus.
    void refresh() override;

    // The number of data bytes of a frame with the count code under the
    // layout (0 "3x8bit", 1 "2x8bit", 2 "1x8bit").
    static int dataByteCount(int bc, int layout, ByteUse use);

    Ui::Qvl *ui;

private:
    struct Command;
    static std::span<const Command> commands();
    bool writeRawData();
    bool readRawData();
    void enableDataEdits(const QList<QLineEdit *> &edits, Register &frame);

    QPointer<PixelBus> pixelBus;
    QList<QLineEdit *> writeDataEdits;
    QList<QLineEdit *> readDataEdits;
    // The layout the panels were last adjusted to.
    int appliedLayout = 0;
};
