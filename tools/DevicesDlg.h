#pragma once

#include "applet/Applet.h"

namespace Ui {
class DevicesDlg;
}

// "Add custom device": binds chip applets to SPI channels by hand, for
// daughter boards whose descriptor cannot be used. The table lists device
// and channel; Save binds each row to the first free applet of that device
// (by the applet's key, so "KXL40516" never takes a package variant),
// writes the channel into both channel fields and resumes the applet.
//
// A channel that a bound applet already uses is refused: at Add with the
// warning box, at Save (the binding may have changed since) with a log line.
class DevicesDlg : public Applet
{
    Q_OBJECT

public:
    explicit DevicesDlg(QWidget *parent = nullptr);
    ~DevicesDlg() override;

    QVariant run(const QString &command, QVariant &argument) override;
    bool sync(int direction, const QString &name) override;
    void closeApplet() override;
    void refresh() override;
    bool init() override;

    void setupTable();

    // The device choices of the Add dialog.
    static QStringList deviceChoices();
    // Appends a row; false when the channel is outside 1 to 15, already in
    // the table or used by a bound chip applet.
    bool addDevice(const QString &device, int channel);
    // The bound chip applet using the channel (SPI or EEPROM), or null.
    static Applet *channelUser(int channel);
    // The first chip applet of the device that is neither bound nor active.
    static Applet *freeApplet(const QString &device);

    Ui::DevicesDlg *ui;

private slots:
    void on_pbSave_clicked();
    void on_pbClose_clicked();
    void on_pbAdd_clicked();
    void on_tableWidget_cellDoubleClicked(int row, int column);

private:
    bool channelInTable(int channel) const;
    void clearRows();
};
