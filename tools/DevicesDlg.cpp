/*
 * Collects pairs of device and SPI channel in a table and, on Save, turns each usable row into a
 * bound chip applet. The Add dialog feeds addDevice(), which only fills the table. Save then finds
 * a free applet for each row, checks the channel again, writes the channels and resumes the
 * applet. Save and Close both empty the table and hide the window.
 */
#include "tools/DevicesDlg.h"
#include "ui_DevicesDlg.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidgetItem>
#include <QVBoxLayout>

#include "applet/AppletRegistry.h"
#include "applet/ChipApplets.h"
#include "tools/BoardPageLog.h"

namespace {

QTableWidgetItem *centredItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

DevicesDlg::DevicesDlg(QWidget *parent)
    : Applet(parent)
    , ui(new Ui::DevicesDlg)
{
    // Also connects slots such as on_pbAdd_clicked() by object name, so renaming only the widget
    // or only the slot cuts the connection without a compile error.
    ui->setupUi(this);
    setWindowTitle(tr("Add custom device"));
    fixedWidth = true;
    fixedHeight = true;
}

DevicesDlg::~DevicesDlg()
{
    delete ui;
}

QVariant DevicesDlg::run(const QString &, QVariant &)
{
    return QVariant(false);
}

bool DevicesDlg::sync(int, const QString &)
{
    return true;
}

void DevicesDlg::closeApplet()
{
}

void DevicesDlg::refresh()
{
    syncItem(0, QStringLiteral("*"));
    slot_updateAllControls();
}

bool DevicesDlg::init()
{
    setupTable();
    return true;
}

void DevicesDlg::setupTable()
{
    ui->tableWidget->setRowCount(0);
    ui->tableWidget->setColumnCount(2);
    ui->tableWidget->setHorizontalHeaderLabels({ tr("Device"), tr("SPI channel") });
    ui->tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

QStringList DevicesDlg::deviceChoices()
{
    // freeApplet() compares these with the applet keys as whole texts, so spelling matters: the
    // SEPIC entry has no space here, unlike the board picture's token.
    return { QStringLiteral("KXL40516"), QStringLiteral("KXL40517"), QStringLiteral("KXL40531"),
             QStringLiteral("KXL40552"), QStringLiteral("KXL40537"), QStringLiteral("KXL40589"),
             QStringLiteral("KXL40568"), QStringLiteral("KXL40561"), QStringLiteral("KXL40574"),
             QStringLiteral("KXL40561SEPIC") };
}

bool DevicesDlg::channelInTable(int channel) const
{
    // Comparing text works because addDevice() writes the channels with the same
    // QString::number().
    const QString text = QString::number(channel);
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        const QTableWidgetItem *item = ui->tableWidget->item(row, 1);
        if (item && item->text() == text)
            return true;
    }
    return false;
}

Applet *DevicesDlg::channelUser(int channel)
{
    for (int i = 0; i < appletRegistry.count(); ++i) {
        Applet *applet = appletRegistry.at(i);
        // Unbound applets are passed over, so a number left in their fields does not block a
        // channel.
        if (!applet || !ChipApplets::isChipApplet(applet) || !ChipApplets::isBound(applet))
            continue;
        // Either field counts: an applet on SPI channel 3 and EEPROM channel 4 blocks both.
        if (ChipApplets::channel(applet, "leSPIChannel") == uint(channel)
            || ChipApplets::channel(applet, "leEEPROMChannel") == uint(channel))
            return applet;
    }
    return nullptr;
}

Applet *DevicesDlg::freeApplet(const QString &device)
{
    for (int i = 0; i < appletRegistry.count(); ++i) {
        Applet *applet = appletRegistry.at(i);
        if (applet && ChipApplets::key(applet) == device && !ChipApplets::isBound(applet) && !applet->isActive())
            return applet;
    }
    return nullptr;
}

bool DevicesDlg::addDevice(const QString &device, int channel)
{
    // Whether an applet is free for the device is not checked here; that is found out at Save.
    if (channel < 1 || channel > 15 || channelInTable(channel) || channelUser(channel))
        return false;
    const int row = ui->tableWidget->rowCount();
    ui->tableWidget->insertRow(row);
    ui->tableWidget->setItem(row, 0, centredItem(device));
    ui->tableWidget->setItem(row, 1, centredItem(QString::number(channel)));
    return true;
}

void DevicesDlg::on_pbAdd_clicked()
{
    // Lives on the stack and owns its widgets, so they go with it on either way out.
    QDialog dialog;
    dialog.setMinimumWidth(200);
    auto *devices = new QComboBox(&dialog);
    devices->addItems(deviceChoices());
    devices->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *channel = new QSpinBox(&dialog);
    channel->setRange(1, 15);
    channel->setValue(1);
    channel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *save = new QPushButton(tr("Save"), &dialog);
    connect(save, &QPushButton::clicked, &dialog, &QDialog::accept);

    auto *deviceRow = new QHBoxLayout;
    deviceRow->addWidget(new QLabel(tr("Device"), &dialog));
    deviceRow->addWidget(devices);
    auto *channelRow = new QHBoxLayout;
    channelRow->addWidget(new QLabel(tr("SPI channel"), &dialog));
    channelRow->addWidget(channel);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(deviceRow);
    layout->addLayout(channelRow);
    layout->addWidget(save);

    // A refusal shows the same dialog again with the choices kept; closing it without Save ends
    // the loop. The spin box already keeps the channel within 1 to 15, so a refusal means the
    // channel is taken.
    while (dialog.exec() == QDialog::Accepted) {
        if (addDevice(devices->currentText(), channel->value()))
            return;
        QMessageBox::warning(&dialog, tr("Lumatrix"), tr("The SPI channel is already used"), QMessageBox::Ok);
    }
}

void DevicesDlg::on_pbSave_clicked()
{
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        const QTableWidgetItem *deviceItem = ui->tableWidget->item(row, 0);
        const QTableWidgetItem *channelItem = ui->tableWidget->item(row, 1);
        if (!deviceItem || !channelItem)
            continue;
        const QString device = deviceItem->text();
        bool ok = false;
        const int channel = channelItem->text().toInt(&ok, 10);
        if (!ok || channel < 1 || channel > 15)
            continue;
        Applet *applet = freeApplet(device);
        if (!applet) {
            qCDebug(lcBoardPage).noquote() << "No free applet for" << device;
            continue;
        }
        // The registry is searched afresh for each row, so applets bound by earlier rows of this
        // loop count too.
        if (const Applet *user = channelUser(channel)) {
            emit signal_log(-1, QStringLiteral("%1 not bound: channel %2 is already used by %3")
                                    .arg(device)
                                    .arg(channel)
                                    .arg(user->objectName()));
            continue;
        }
        // Set before resume(), so that the applet resumes with its new channels in place.
        ChipApplets::setChannels(applet, channel, channel);
        if (QAction *act = applet->action()) {
            act->setVisible(true);
            act->setEnabled(true);
        }
        applet->resume();
    }
    // Skipped rows are cleared as well: a device that was not bound has to be added again.
    clearRows();
    hideWindow();
}

void DevicesDlg::on_pbClose_clicked()
{
    clearRows();
    hideWindow();
}

void DevicesDlg::on_tableWidget_cellDoubleClicked(int row, int)
{
    // The row's channel stops counting as taken at once, as channelInTable() reads the table
    // itself.
    ui->tableWidget->removeRow(row);
}

void DevicesDlg::clearRows()
{
    ui->tableWidget->setRowCount(0);
}
