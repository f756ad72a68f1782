/*
 * Drives a firmware update from a modal window: a HEX file is parsed into an image, the user
 * confirms, and a writer sends the image through the transaction handed in by the owner. The load,
 * flash and restart slots share the image and a working flag. Since events are processed while
 * records go out, that flag keeps the window from closing and the disabled buttons keep a second
 * action from starting. The owner must set the link and the flash question before anything can be
 * written; results appear in the message pane, and failures mostly in a box too.
 */
#include "board/Bootloader.h"

#include "board/ControlBoard.h"
#include "board/FlashRecord.h"

#include "ui_Bootloader.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include <exception>
#include <utility>

Q_LOGGING_CATEGORY(lcFirmware, "lumatrix.firmware")

namespace {

// The board picture; drawn here when the resources carry no photo of the board.
QPixmap boardPicture()
{
    QPixmap photo(QStringLiteral(":/cvmcu.png"));
    if (!photo.isNull())
        return photo;
    QPixmap pix(100, 120);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x0b, 0x3d, 0x1c), 2));
    p.setBrush(QColor(0x1f, 0x7a, 0x3a));
    p.drawRoundedRect(QRectF(4, 4, 92, 112), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc8, 0xa0, 0x3c)); // pins of the MCU
    // Each pass draws one pin per side at a pitch of 6: the top row starts at x = 34 for i = 0 and
    // reaches x = 64 for i = 5. The body is drawn afterwards, over any overlap.
    for (int i = 0; i < 6; ++i) {
        p.drawRect(QRectF(34 + i * 6, 34, 3, 6));
        p.drawRect(QRectF(34 + i * 6, 72, 3, 6));
        p.drawRect(QRectF(28, 40 + i * 6, 6, 3));
        p.drawRect(QRectF(66, 40 + i * 6, 6, 3));
    }
    p.setBrush(QColor(0x20, 0x20, 0x20));
    p.drawRect(QRectF(34, 40, 32, 32));
    p.setBrush(QColor(0xb0, 0xb0, 0xb8)); // USB socket
    p.drawRect(QRectF(38, 98, 24, 14));
    p.setBrush(QColor(0x10, 0x10, 0x10)); // headers of the daughter boards
    p.drawRect(QRectF(10, 12, 8, 60));
    p.drawRect(QRectF(82, 12, 8, 60));
    return pix;
}

} // namespace

Bootloader::Bootloader(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::Bootloader>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(BaseSize);
    ui->lbBoardWaits->hide();
    ui->lbPicture->setPixmap(boardPicture());
    // The built-in image is optional: without that resource the button stays disabled, here and in
    // setBusy.
    ui->pbDefault->setEnabled(QFile::exists(QString::fromLatin1(BuiltInImage)));
    ui->pbFlash->setEnabled(false);
    ui->progressBar->setValue(0);

    connect(ui->pbLoadHex, &QPushButton::clicked, this, &Bootloader::slot_pbLoadHex_clicked);
    connect(ui->pbFlash, &QPushButton::clicked, this, &Bootloader::slot_pbFlash_clicked);
    connect(ui->pbDefault, &QPushButton::clicked, this, &Bootloader::slot_pbDefault_clicked);
    connect(ui->pbRestart, &QPushButton::clicked, this, &Bootloader::slot_pbRestart_clicked);
    connect(ui->cbVersionIgnore, &QCheckBox::clicked, this,
            &Bootloader::slot_cbVersionIgnore_clicked);
}

// Defined here because the header only forward-declares Ui::Bootloader, and unique_ptr needs the
// complete type to delete it.
Bootloader::~Bootloader() = default;

void Bootloader::setLink(FlashWriter::Transaction transaction, std::function<bool()> restart)
{
    m_transaction = std::move(transaction);
    m_restart = std::move(restart);
}

void Bootloader::setBoard(ControlBoard* board)
{
    // The callbacks may outlive the board. QPointer turns null when the board is destroyed, so
    // both then answer false instead of using a dangling pointer.
    const QPointer<ControlBoard> link(board);
    setLink(
        [link](const QByteArray& line, QByteArray* reply) {
            return link && link->updaterTransaction(line, reply);
        },
        [link] { return link && link->reset(); });
}

void Bootloader::closeEvent(QCloseEvent* event)
{
    if (m_working)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void Bootloader::setHoldsBoard(bool holds)
{
    m_holdsBoard = holds;
    ui->lbBoardWaits->setVisible(holds);
    // The window keeps its fixed size; the line adds its own height below.
    int extra = 0;
    if (holds) {
        const QMargins margins = layout()->contentsMargins();
        // The label wraps, so its height depends on the width left between the margins: with side
        // margins of 9 that is 518 - 9 - 9 = 500. The grid's spacing is added for the extra row.
        // Releasing the board leaves extra at 0 and restores BaseSize.
        extra = ui->lbBoardWaits->heightForWidth(BaseSize.width() - margins.left() - margins.right())
                + ui->gridLayout->verticalSpacing();
    }
    setFixedSize(BaseSize.width(), BaseSize.height() + extra);
}

void Bootloader::setIgnoreVersion(bool ignore, std::function<void(bool)> store)
{
    // setChecked does not emit clicked, the signal the slot is connected to, so showing the stored
    // value neither stores it again nor writes a message.
    ui->cbVersionIgnore->setChecked(ignore);
    m_storeIgnoreVersion = std::move(store);
}

void Bootloader::setFlashQuestion(std::function<bool(const QString&)> ask)
{
    m_askFlash = std::move(ask);
}

void Bootloader::setRestartQuestion(std::function<bool(const QString&)> ask)
{
    m_askRestart = std::move(ask);
}

// The text is taken as HTML, so callers must escape whatever comes from outside, such as file
// names and parser faults.
void Bootloader::appendMessage(const QString& html)
{
    ui->teMessages->appendHtml(html);
}

void Bootloader::warn(const QString& title, const QString& text)
{
    QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
}

void Bootloader::setBusy(bool busy)
{
    // While records go out, pending events are processed: no second load, flash or
    // restart may start in between.
    m_working = busy;
    ui->pbLoadHex->setEnabled(!busy);
    ui->pbDefault->setEnabled(!busy && QFile::exists(QString::fromLatin1(BuiltInImage)));
    // An image must be loaded as well as the window idle, so the end of a run never enables Flash
    // with nothing to send.
    ui->pbFlash->setEnabled(!busy && !m_image.isEmpty());
    ui->pbRestart->setEnabled(!busy);
}

bool Bootloader::loadHex(const QString& fileName)
{
    // The old image goes before the new file is even opened, so a refused file cannot leave the
    // previous firmware ready to be flashed under the new file's name.
    m_image.clear();
    hexText.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ui->pbFlash->setEnabled(false);
        appendMessage(QStringLiteral("<font color=red>Cannot read</font> %1")
                          .arg(fileName.toHtmlEscaped()));
        return false;
    }
    hexText = file.readAll();
    QString fault;
    // The size limit is handed to the parser, and fault receives its reason, which goes to the log
    // and the message pane; the box shows only a general text.
    if (!m_image.loadHex(hexText, FlashRecord::MaxImageSize, &fault)) {
        qCWarning(lcFirmware) << fileName << fault;
        ui->pbFlash->setEnabled(false);
        appendMessage(QStringLiteral("<font color=red>%1</font> %2")
                          .arg(fault.toHtmlEscaped(), fileName.toHtmlEscaped()));
        warn(tr("Error"), tr("bad HEX file format!"));
        return false;
    }
    appendMessage(QStringLiteral("File loaded ::<font color=blue>%1</font>")
                      .arg(fileName.toHtmlEscaped()));
    ui->pbFlash->setEnabled(true);
    ui->progressBar->setValue(0);
    return true;
}

void Bootloader::slot_pbLoadHex_clicked()
{
    const QString fileName = QFileDialog::getOpenFileName(
        this, tr("Spec path"), QStringLiteral("Firmware"), tr("Files (*.hex)"));
    // A cancelled dialog keeps the image that is loaded.
    if (!fileName.isEmpty())
        loadHex(fileName);
}

void Bootloader::slot_pbDefault_clicked()
{
    loadHex(QString::fromLatin1(BuiltInImage));
}

void Bootloader::slot_pbFlash_clicked()
{
    if (m_image.isEmpty()) {
        // A file of records without data (an end-of-file record alone) loads,
        // but there is nothing to send: the loader would be told of an image
        // complete that was never written.
        appendMessage(tr("<font color=red>Nothing to write:</font> the file loaded holds no data"));
        return;
    }
    // Catches a window whose owner set no link. After setBoard the transaction is always set, so a
    // board that has gone shows up only when a line is sent.
    if (!m_transaction) {
        warn(QString(), tr("CVMCU board is not connected!"));
        return;
    }
    if (!m_askFlash || !m_askFlash(tr("Write the loaded image (%1 bytes) into the board's flash?\n"
                                      "The firmware it holds now is replaced.")
                                       .arg(m_image.size()))) {
        appendMessage(tr("Not written: the board keeps its firmware."));
        return;
    }
    closingRecord = FlashRecord::closingLine();
    appendMessage(tr("Flash..."));
    setBusy(true);
    FlashWriter writer(m_transaction, [this](int done, int total) {
        // A range of 0 to 0 would turn the bar into a busy indicator, so the maximum is at least
        // 1. Processing events here keeps the window painted between records.
        ui->progressBar->setMaximum(qMax(total, 1));
        ui->progressBar->setValue(done);
        QApplication::processEvents();
    });
    FlashWriter::Result result;
    // Every way out of the write must pass setBusy(false): with m_working left true, closeEvent
    // would refuse each close and the buttons would stay disabled. That is why unknown exceptions
    // are caught too.
    try {
        result = writer.write(m_image.data());
    } catch (const std::exception& e) {
        qCWarning(lcFirmware) << "update failed:" << e.what();
        setBusy(false);
        warn(QString(), tr("CVMCU board is not connected!"));
        return;
    } catch (...) {
        setBusy(false);
        warn(QString(), tr("CVMCU board is not connected!"));
        return;
    }
    setBusy(false);
    // The run stops here without the "Finished" text. The image stays loaded and Flash is enabled
    // again, so the user can retry without choosing the file anew.
    if (result == FlashWriter::Result::RecordFailed) {
        qCWarning(lcFirmware) << "record" << writer.failedRecord() << "refused";
        appendMessage(QStringLiteral("<font color=red> Error</font>"));
        warn(QString(), tr("Some error during sending appears"));
        return;
    }
    ui->progressBar->setValue(ui->progressBar->maximum());
    // The image went over whole; a refused closing record is reported, and
    // the board still has to be restarted either way.
    if (result == FlashWriter::Result::ClosingFailed) {
        qCWarning(lcFirmware) << "closing record refused";
        warn(QString(), tr("Some error during sending appears"));
    }
    // Appended as plain text because the message holds a line break, which HTML would collapse
    // into a space.
    ui->teMessages->appendPlainText(tr("Finished.\n Please restart MCU! it can take up to 10 seconds "));
}

void Bootloader::slot_pbRestart_clicked()
{
    if (!m_restart) {
        warn(QString(), tr("CVMCU board is not connected!"));
        return;
    }
    const QString question = tr("Restart the board now?\n"
                                "Whatever it runs stops, and it is away for up to 10 seconds.");
    // The lambda is called on the spot, so the box is built only when the owner set no question of
    // its own.
    const bool yes = m_askRestart ? m_askRestart(question) : [&] {
        QMessageBox box(QMessageBox::Question, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }();
    if (!yes) {
        appendMessage(tr("Not restarted: the board runs on."));
        return;
    }
    appendMessage(tr("Restarting..."));
    // The flag goes up before events are processed, so a close arriving now is refused. Processing
    // them lets the message appear before the restart blocks this thread; ControlBoard::reset
    // sleeps 100 ms after sending.
    m_working = true;
    QApplication::processEvents();
    const bool sent = m_restart();
    m_working = false;
    if (!sent) {
        qCWarning(lcFirmware) << "restart not sent";
        appendMessage(tr("<font color=red>Not restarted:</font> the restart could not be sent to the board."));
        warn(QString(), tr("The board could not be restarted: the restart could not be sent to it."));
        return;
    }
    appendMessage(tr("Restart sent: the board restarts, which can take up to 10 seconds."));
}

void Bootloader::slot_cbVersionIgnore_clicked()
{
    const bool ignore = ui->cbVersionIgnore->isChecked();
    // Without a store the choice lasts only as long as the check box. A ticked box means that
    // versions are ignored, hence "DISABLED" for the checking.
    if (m_storeIgnoreVersion)
        m_storeIgnoreVersion(ignore);
    appendMessage(tr("Compatibility checking is %1")
                      .arg(ignore ? QStringLiteral("DISABLED") : QStringLiteral("ENABLED")));
}
