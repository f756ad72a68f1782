#pragma once

#include <QThread>

#include "chips/common/Word16Applet.h"
#include "tools/DeviceParams.h"

class MyObject;

namespace Ui {
class SpiL552;
}

// The applet of the two-channel buck controller KXL40552 (16-bit SPI words).
//
// Editing a register item changes only the model: a register reaches the
// chip through a Write command ("WriteREG05L552", "WriteCRALL", a Write
// button, a script, the pipe). sync() sets up the board around the chip
// (reset pin, the two LEDCTRL outputs), reads the board's descriptor and
// buck parameter block, and starts or stops the periodic register reader;
// it never writes a chip register.
//
// Every command answers its real outcome: true only when all of its
// transfers worked. A failed read leaves its register as it was, and a step
// that depends on a failed read is not made.
//
// The periodic reader ("My Thread") runs while PERIODICALLYL552 was last
// synced as 1 and the applet is active and bound; suspend, unbinding and
// the destructor stop it and wait for it.
class SpiL552 : public Word16Applet
{
    Q_OBJECT

public:
    explicit SpiL552(QWidget *parent = nullptr);
    ~SpiL552() override;

    bool sync(int direction, const QString &name) override;
    void closeApplet() override;
    void refresh() override;
    bool init() override;

    bool readerRunning() const;
    MyObject *readerObject() const { return worker; }

    // The change check of the ADC poll: true when the readings (VBOOST,
    // VLED1, VLED2) moved out of their bands (4, 7, 7 counts) since the
    // model's previous ones; a previous reading of 1 never counts as moved.
    static bool adcMoved(const quint32 previous[3], const quint32 current[3]);
    // Reads the three ADC registers and answers adcMoved against the model;
    // stores nothing (a failed read counts as 0).
    bool adcRead();

    // The 40-bit OTP image the control registers of the model give (bit 39,
    // the lock bit, set).
    quint64 otpImage() const;

    Ui::SpiL552 *ui;

    BuckParams buckParams;
    double dcr1 = 120, dcr2 = 120;
    double rdson1 = 13, rdson2 = 13;
    double diodeVoltage = 0.6;

private slots:
    // Runs the ADC poll and, when the readings moved, the four ADC commands.
    void adcReadSlot();

protected:
    QStringList replyRegisterNames() const override;
    QString logPrefix() const override;
    QList<Register *> eepromRegisters() const override;
    int bytesPerRegister() const override { return 2; }
    int parameterBlockSize() const override;
    void channelsChanged() override;

private:
    void buildModel();
    void buildCommands();

    bool readRegisterCommand(quint32 address);
    bool writeRegisterCommand(quint32 address);
    bool runAll(const QStringList &list);
    bool readVTempComp();
    bool setClock(int channel);
    bool setDuty(int channel);
    quint8 ledCtrlOutput(int channel) const;
    void decodeModes();

    bool adcVBoost();
    bool adcVLed(int channel);
    bool adcJunction();

    bool otpZap();
    bool otpRefresh(quint32 word, bool biasLow, bool biasHigh);

    void writeDefaults();
    void readDeviceParams();
    void startReader();
    void stopReader();
    bool mockup() const;

    MyObject *worker = nullptr;
    QThread *workerThread = nullptr;
    QList<Register *> chipRegisters;
};
