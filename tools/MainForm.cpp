/*
 * Ties the daughter boards found on a control board to chip applets and draws them as pictures on
 * a page. init makes the applets once; after that each refresh runs scanDevices, which writes
 * channels and board names into them, and then setupBoard, which reads those fields back to choose
 * pictures and menu texts. The applets therefore carry the scan's result from one half to the
 * other, with kind and dummyBoosts beside them. A click on an applet's picture goes through the
 * registry index stored on it to that applet's menu action.
 */
#include "tools/MainForm.h"
#include "ui_MainForm.h"

#include <QAction>
#include <QLineEdit>

#include <algorithm>
#include <array>

#include "applet/AppletRegistry.h"
#include "applet/ChipApplets.h"
#include "board/ControlBoard.h"
#include "link/BoardScan.h"
#include "link/ChipLink.h"
#include "tools/BoardPageLog.h"
#include "tools/BoardPicture.h"
#include "tools/ClickableLabel.h"

namespace {

// Goes out through noquote(), since QDebug would otherwise put the string in quotes and escape its
// line breaks.
const char *const Separator = "\n<------------------------------>\n";

} // namespace

MainForm::MainForm(QWidget *parent)
    : Applet(parent)
    , form(new Ui::MainForm)
{
    form->setupUi(this);
    setWindowTitle(QStringLiteral("SPI Lumatrix EVK Board"));
    fixedWidth = true;
    fixedHeight = true;
}

MainForm::~MainForm()
{
    // Frees only the struct of pointers; the widgets that setupUi made are children of the page
    // and are deleted by Qt's parent ownership.
    delete form;
}

QVariant MainForm::run(const QString &, QVariant &)
{
    return QVariant(false);
}

bool MainForm::sync(int, const QString &)
{
    return true;
}

void MainForm::closeApplet()
{
}

// The scan has to come first: setupBoard draws from the channels, board names, kind and dummy
// positions that it leaves behind.
void MainForm::refresh()
{
    scanDevices();
    setupBoard();
}

void MainForm::refreshBody()
{
    syncItem(0, QStringLiteral("*"));
    slot_updateAllControls();
}

void MainForm::setLink(ChipLink *link)
{
    // The link is not owned. The QPointer turns null when the link is deleted, so users test it
    // first; applets already made keep the pointer that init gave them.
    chipLink = link;
}

ChipLink *MainForm::link() const
{
    return chipLink.data();
}

// Applets close with WA_DeleteOnClose, so entries of chips can turn null during the session; they
// are skipped here and the rest keep the order of init.
QList<Applet *> MainForm::chipApplets() const
{
    QList<Applet *> list;
    for (const QPointer<Applet> &applet : chips) {
        if (applet)
            list.append(applet);
    }
    return list;
}

bool MainForm::mockupMode() const
{
    // Without a link the answer is false, so scanDevices goes on to its "No board link" message
    // instead of drawing a mock-up.
    return chipLink && chipLink->isMockup();
}

// ---------------------------------------------------------------------------
// Chip applets

bool MainForm::init()
{
    qCDebug(lcBoardPage) << "Initialize";
    qCDebug(lcBoardPage) << "Register custom devices";
    // Instance outside, variants inside, group A before group B: all
    // instance-0 applets of a group come before its instance-1 applets.
    for (const bool groupA : { true, false }) {
        // An upper bound on the rounds, not the number made: a variant with one instance is made
        // at n = 0 and skipped afterwards. Raising a variant's instances above 2 in group A, or 3
        // in group B, yields no further applets unless this changes too.
        const int instances = groupA ? 2 : 3;
        for (int n = 0; n < instances; ++n) {
            for (const ChipApplets::Variant &variant : ChipApplets::variants()) {
                if (ChipApplets::inGroupA(variant) != groupA || n >= variant.instances)
                    continue;
                const ChipApplets::Factory make = ChipApplets::factory(QLatin1String(variant.key));
                if (!make)
                    continue;
                Applet *applet = make(chipLink.data());
                if (!applet)
                    continue;
                applet->setName(ChipApplets::objectName(variant, n));
                applet->setWindowTitle(ChipApplets::title(variant, n));
                applet->setAttribute(Qt::WA_DeleteOnClose, true);
                applet->setAttribute(Qt::WA_ShowModal, true);
                // bindDevice finds an applet by exactly this key and number, so both must be set
                // before the first scan.
                ChipApplets::setKey(applet, QLatin1String(variant.key), n);
                // The registry gives the index that a picture stores for its click; chips is the
                // page's own guarded list, used for binding and resetting.
                appletRegistry.append(applet);
                chips.append(applet);
            }
        }
    }
    qCDebug(lcBoardPage) << "End register custom devices";
    return true;
}

// ---------------------------------------------------------------------------
// Scan and binding

void MainForm::resetChannels()
{
    for (Applet *applet : chipApplets()) {
        // Equal channels mean "not bound" to drawDevicePicture, so 0 and 0 keep the applet off the
        // board picture.
        if (ChipApplets::hasChannelFields(applet))
            ChipApplets::setChannels(applet, 0, 0);
        // An empty name makes drawDevicePicture fall back to the applet's key and nameBoardMenus
        // leave its entry alone.
        ChipApplets::setBoardName(applet, QString());
    }
}

void MainForm::scanDevices()
{
    qCDebug(lcBoardPage).noquote() << Separator + QStringLiteral("Scan Devices");
    // Done ahead of every early return, so a scan that is cut short leaves no applet bound to a
    // board of the previous connection.
    resetChannels();
    if (mockupMode())
        return;
    ControlBoard *b = chipLink ? chipLink->board() : nullptr;
    if (!b) {
        qCDebug(lcBoardPage) << "No board link: nothing scanned";
        return;
    }

    emit signal_log(0, QStringLiteral("BOARD detection"));
    qCDebug(lcBoardPage) << "CVmcu check board version (Lumatrix Evk / Keystone EVK)";
    b->transaction("set DIO12CONF=01");
    b->transaction("set DIO12DIR=1");
    QByteArray value;
    bool numeric = false;
    // numeric, not the number, tells success from failure, because 0 is also a legal reading. A
    // failed get leaves it false, as does an empty or non-decimal reply, while "1" with a line end
    // is trimmed and accepted.
    const quint32 read = b->get(QStringLiteral("DIO12"), &value) ? value.trimmed().toUInt(&numeric, 10) : 0;
    if (!numeric) {
        // Without a value the board is unknown: no position is guessed at.
        emit signal_log(-1, QStringLiteral("BOARD detection failed: no value for DIO12, no position scanned"));
        // setupBoard still runs after this return and would otherwise draw the dummy boards of an
        // earlier scan.
        dummyBoosts.clear();
        return;
    }
    kind = read;
    const int positions = BoardScan::positionCount(kind);
    if (kind == BoardScan::LumatrixEvk)
        qCDebug(lcBoardPage).noquote() << Separator + QStringLiteral("Lumatrix Evk");
    else if (kind == BoardScan::KeystoneEvk)
        qCDebug(lcBoardPage).noquote() << Separator + QStringLiteral("Keystone EVK");

    qCDebug(lcBoardPage) << "CVmcu SPILEDCS configuration";
    // Every position is configured before the first descriptor is read in the loop further down.
    // For p = 3 the lines sent are "set SPILEDCONF", "set SPILEDCS3SPEED=300000", "set
    // SPILEDCS3CPOL=0" and "set SPILEDCS3NCPHA=1".
    for (int p = 0; p < positions; ++p) {
        emit signal_log(0, QStringLiteral("Configure SPI@%1").arg(p));
        const QByteArray cs = "set SPILEDCS" + QByteArray::number(p);
        b->transaction("set SPILEDCONF");
        b->transaction(cs + "SPEED=300000");
        b->transaction(cs + "CPOL=0");
        b->transaction(cs + "NCPHA=1");
    }

    dummyBoosts.clear();
    // One count per counter family, starting from zero on each scan, so instance numbers follow
    // the order of positions.
    std::array<quint8, BoardScan::CounterCount> counters {};
    for (int p = 0; p < positions; ++p) {
        emit signal_log(0, QStringLiteral("Read EEPROM@%1").arg(p));
        const DeviceConfig config = chipLink->eeprom().readDeviceConfig(p);
        // A position without a valid descriptor is passed over without a log line and uses up no
        // instance number.
        if (!config.valid)
            continue;
        const BoardScan::Decision decision = BoardScan::decide(config, p);
        if (decision.kind == BoardScan::Decision::Skip) {
            emit signal_log(0, QStringLiteral("EEPROM@%1: no device for board type %2, phases %3, device code %4: "
                                              "the board is left alone")
                                   .arg(p)
                                   .arg(config.boardType)
                                   .arg(config.phases)
                                   .arg(config.deviceCode));
            continue;
        }
        // No applet belongs to this board: only its position is kept, for drawDummyBoards, and no
        // counter moves.
        if (decision.kind == BoardScan::Decision::DummyBoost) {
            qCDebug(lcBoardPage) << "Device: DUMMYBOOST at EEPROM:" << p;
            dummyBoosts.append(p);
            continue;
        }
        qCDebug(lcBoardPage).noquote() << "Device: " + decision.name() + " at EEPROM:" << p;
        quint8 &counter = counters[size_t(decision.counter)];
        // The first board of a family gets 0, the next 1. The count rises even if bindDevice then
        // refuses the board, so the following board still gets the next number.
        const quint8 instance = counter++;
        bindDevice(decision, instance, p);
    }
}

bool MainForm::bindDevice(const BoardScan::Decision &device, quint8 instance, int eepromChannel)
{
    const int spiChannel = device.spiChannel;
    // Tested before the search, so a refused board changes no applet.
    if (!BoardScan::channelInRange(eepromChannel) || !BoardScan::channelInRange(spiChannel)) {
        emit signal_log(-1, QStringLiteral("%1 at EEPROM@%2 not bound: SPI channel %3 is outside 0 to 15")
                                .arg(device.name())
                                .arg(eepromChannel)
                                .arg(spiChannel));
        return false;
    }
    int applets = 0;
    for (Applet *applet : chipApplets()) {
        if (ChipApplets::key(applet) != device.key)
            continue;
        // Counted before the instance is compared, which lets the end of the function tell two
        // failures apart: 0 means no applet has this key, anything else that the instance is too
        // high. With two applets and instance 2, both are passed over and the log says 2 applets,
        // 2 boards found before.
        ++applets;
        if (ChipApplets::instance(applet) != instance)
            continue;
        qCDebug(lcBoardPage).noquote() << applet->windowTitle();
        ChipApplets::setChannels(applet, eepromChannel, spiChannel);
        // Only a one-channel board gives the applet a name of its own; that name later selects the
        // picture row and the menu text.
        ChipApplets::setBoardName(applet, device.oneChannel ? device.name() : QString());
        qCDebug(lcBoardPage).noquote() << "extra" << device.release;
        const QString releaseField = QStringLiteral("lbRelease");
        if (!device.release.isEmpty() && ChipApplets::setFieldText(applet, releaseField, device.release))
            qCDebug(lcBoardPage).noquote() << "pcbRelease" << ChipApplets::fieldText(applet, releaseField);
        return true;
    }
    // Instances are counted per chip, its packages and variants together:
    // a board beyond the chip's applets stays without one.
    if (applets == 0) {
        emit signal_log(-1, QStringLiteral("%1 at EEPROM@%2 not bound: the program has no applet for it")
                                .arg(device.name())
                                .arg(eepromChannel));
    } else {
        emit signal_log(-1, QStringLiteral("%1 at EEPROM@%2 not bound: the board page has applets for %3 %4, "
                                           "and %5 were found before it")
                                .arg(device.name())
                                .arg(eepromChannel)
                                .arg(applets)
                                .arg(BoardScan::counterBoards(device.counter))
                                .arg(instance));
    }
    return false;
}

// ---------------------------------------------------------------------------
// Board picture

void MainForm::removePictures()
{
    // Guarded pointers: deleting a widget deletes its children, which must
    // then not be deleted again.
    QList<QPointer<QWidget>> found;
    for (QWidget *widget : findChildren<QWidget *>())
        found.append(widget);
    for (const QPointer<QWidget> &widget : std::as_const(found)) {
        // Everything else on the page is deleted, widgets from setupUi included, so after the
        // first call form may be used only for lbBackground. That widget must not sit inside
        // another child of the page, or it would be deleted with its parent.
        if (!widget || widget->objectName().contains(QLatin1String("lbBackground")))
            continue;
        qCDebug(lcBoardPage) << "Deleted" << widget.data();
        delete widget.data();
    }
}

void MainForm::showLabel(QWidget *label)
{
    if (QWidget *top = window())
        top->activateWindow();
    // A widget made under a page that is on screen stays hidden until it is
    // shown; one made while the page is hidden shows with the page. The page
    // stays open over an automatic reconnection, so every picture is shown
    // here, its caption with it.
    label->show();
    label->raise();
    label->setAttribute(Qt::WA_Hover, true);
}

ClickableLabel *MainForm::drawBoard(int position, const QList<QRect> &places, const QString &styleSheet,
                                    const QString &board)
{
    const std::optional<QRect> place = BoardPicture::place(position, places);
    if (!place) {
        qCDebug(lcBoardPage) << "No place for position" << position << "on this board: no picture";
        return nullptr;
    }
    // The first picture at a position wins. Applets are drawn in registry order and dummy boards
    // last, so a dummy never displaces an applet's picture.
    if (drawnPositions.contains(position)) {
        qCDebug(lcBoardPage) << "Position" << position << "already drawn: no second picture";
        return nullptr;
    }
    drawnPositions.insert(position);
    // The page is the parent: it owns the label, and removePictures finds it among the children at
    // the next redraw.
    auto *label = new ClickableLabel(this);
    label->setGeometry(*place);
    // The picture below its caption, scaled to fit the place.
    // Only the picture itself: the caption is a child and keeps its own look.
    label->setStyleSheet(QStringLiteral("ClickableLabel { %1%2padding-top: %3px; }")
                             .arg(styleSheet, styleSheet.endsWith(u';') || styleSheet.isEmpty() ? QString() : QStringLiteral(";"))
                             .arg(BoardPicture::CaptionHeight));
    const QString text = BoardPicture::caption(position, board);
    label->setToolTip(text);
    // As a child of the picture, the caption is placed relative to it and deleted with it; its
    // height equals the padding that keeps the picture below it.
    auto *caption = new QLabel(text, label);
    caption->setObjectName(QStringLiteral("lbCaption"));
    caption->setAlignment(Qt::AlignCenter);
    caption->setGeometry(0, 0, place->width(), BoardPicture::CaptionHeight);
    caption->setStyleSheet(QStringLiteral("color: white; background-color: rgba(0, 0, 0, 160); font: bold 8pt;"));
    showLabel(label);
    return label;
}

void MainForm::setupBoard()
{
    refreshBody();
    qCDebug(lcBoardPage).noquote() << Separator + QStringLiteral("Setup board");
    const bool mockup = mockupMode();

    QList<QRect> places;
    // Mock-up mode takes the Keystone places whatever kind holds. A kind that is neither board,
    // UnknownBoard included, leaves places empty and the background as it was.
    if (kind != BoardScan::KeystoneEvk && !mockup) {
        if (kind == BoardScan::LumatrixEvk) {
            form->lbBackground->setStyleSheet(QLatin1String(BoardPicture::LumatrixBackground));
            places = BoardPicture::lumatrixPlaces();
        }
    } else {
        form->lbBackground->setStyleSheet(QLatin1String(BoardPicture::KeystoneImage));
        places = BoardPicture::keystonePlaces();
    }

    removePictures();
    // Must go together with removePictures: positions left in the set would make drawBoard refuse
    // to draw them again.
    drawnPositions.clear();
    // Every entry as start-up named it, then named for this connection.
    restoreMenuTexts();

    // Walks the registry rather than chips because the picture needs the registry index; other
    // registered applets are filtered out by isChipApplet.
    for (int i = 0; i < appletRegistry.count(); ++i) {
        Applet *applet = appletRegistry.at(i);
        if (applet && ChipApplets::isChipApplet(applet))
            drawDevicePicture(i, applet, places, mockup);
    }

    if (mockup) {
        qCDebug(lcBoardPage) << "Mockup enable widgets";
        // Replaces the KeystoneImage set above; by now the pictures have been placed.
        form->lbBackground->setStyleSheet(QLatin1String(BoardPicture::KeystoneBackground));
        enableMockupMenus();
    } else {
        // Builds on each entry's current text, so it relies on restoreMenuTexts having run;
        // otherwise a board name would be added to an already renamed entry.
        nameBoardMenus();
        drawDummyBoards(places);
    }
}

void MainForm::drawDevicePicture(int registryIndex, Applet *applet, const QList<QRect> &places, bool mockup)
{
    const uint eeprom = ChipApplets::channel(applet, "leEEPROMChannel");
    const uint spi = ChipApplets::channel(applet, "leSPIChannel");
    // Outside mock-up mode a bound applet never has equal channels; in mock-up
    // mode instance 0 of each variant is drawn.
    if (mockup ? ChipApplets::instance(applet) != 0 : eeprom == spi)
        return;

    const QString eepromText = ChipApplets::fieldText(applet, QStringLiteral("leEEPROMChannel"));
    const QString spiText = ChipApplets::fieldText(applet, QStringLiteral("leSPIChannel"));
    emit signal_log(0, QStringLiteral("Configure EEPROM@%1 AND SPI@%2").arg(eepromText, spiText));
    // The place follows the EEPROM channel, not the SPI one: an applet with EEPROM 4 and SPI 3 is
    // drawn at position 4.
    int p = int(eeprom & 0xFF);
    qCDebug(lcBoardPage).noquote() << "EEPROM \"" + eepromText + "\" SPI \"" + spiText + "\"";
    qCDebug(lcBoardPage) << "Device (EEPROM) at position" << p;

    const QString key = ChipApplets::key(applet);
    // A board named otherwise than the applet's variant has its own picture.
    const QString board = ChipApplets::boardName(applet);
    // A KXL40531 applet bound to a KXL40519 board is looked up as KXL40519; without a board name
    // the key decides.
    const BoardPicture::Row *row = BoardPicture::rowFor(board.isEmpty() ? key : board);
    if (!row)
        return;
    if (mockup) {
        // A negative position marks a row that has no place in the mock-up.
        if (row->mockupPosition < 0)
            return;
        p = row->mockupPosition;
        // Set before the next test, so package variants that get no picture still receive
        // channels. The two are equal here, which is harmless to drawing because mock-up mode
        // selects by instance instead.
        ChipApplets::setChannels(applet, p, p);
        // The package variants share the plain KXL40516's position.
        if (!BoardPicture::shownInMockup(key))
            return;
    }
    const QString releaseText = ChipApplets::fieldText(applet, QStringLiteral("lbRelease"));
    if (row->releaseRule == BoardPicture::ReleaseRule::Kxl40573)
        qCDebug(lcBoardPage).noquote() << "pcbRelease" << "\"" + releaseText + "\"";

    ClickableLabel *label =
        drawBoard(p, places, BoardPicture::styleSheet(*row, releaseText), QLatin1String(row->name));
    if (!label)
        return;
    // Despite its name, the property holds the registry index: an applet at index 7 drawn at
    // position 4 stores 7.
    label->setProperty("position", registryIndex);
    connect(label, &ClickableLabel::clicked, this, &MainForm::clickedSlot);
}

void MainForm::drawDummyBoards(const QList<QRect> &places)
{
    for (const int p : std::as_const(dummyBoosts)) {
        qCDebug(lcBoardPage) << "Device found at " << p;
        // The returned label is left unconnected, so a click on a dummy board opens nothing.
        drawBoard(p, places, QLatin1String(BoardPicture::DummyStyleSheet), QLatin1String(BoardPicture::DummyName));
    }
}

void MainForm::enableMockupMenus()
{
    for (int i = 0; i < appletRegistry.count(); ++i) {
        Applet *applet = appletRegistry.at(i);
        if (!applet || !ChipApplets::isChipApplet(applet) || ChipApplets::instance(applet) != 0)
            continue;
        const QString key = ChipApplets::key(applet);
        if (!BoardPicture::shownInMockup(key))
            continue;
        QAction *act = applet->action();
        if (!act)
            continue;
        act->setVisible(true);
        act->setEnabled(true);
        const QString text = BoardPicture::mockupMenuText(key);
        // An empty text means that the entry keeps the name it has.
        if (!text.isEmpty())
            renameEntry(act, text);
    }
}

void MainForm::nameBoardMenus()
{
    // The entry of an applet bound to a board named otherwise than its
    // variant names that board: "0. SpiBuck (KXL40519)".
    for (Applet *applet : chipApplets()) {
        if (ChipApplets::boardName(applet).isEmpty())
            continue;
        if (QAction *act = applet->action())
            renameEntry(act, ChipApplets::entryTextForBoard(applet, act->text()));
    }
}

void MainForm::renameEntry(QAction *act, const QString &text)
{
    if (text == act->text())
        return;
    // Only the text before the first rename is kept: after A to B to C, restoreMenuTexts brings
    // back A.
    const bool kept = std::any_of(renamedEntries.cbegin(), renamedEntries.cend(),
                                  [act](const auto &entry) { return entry.first == act; });
    if (!kept)
        renamedEntries.append({ act, act->text() });
    act->setText(text);
}

void MainForm::restoreMenuTexts()
{
    // The entries named for mock-up mode or for a board read as they did
    // before, so that a connection names them for what it finds.
    for (const auto &[act, text] : std::as_const(renamedEntries)) {
        // The action may have been deleted along with its applet since the rename.
        if (act)
            act->setText(text);
    }
    renamedEntries.clear();
}

void MainForm::clickedSlot()
{
    // sender() is set only while a signal is being delivered, so a direct call of this slot ends
    // here.
    auto *label = qobject_cast<ClickableLabel *>(sender());
    if (!label)
        return;
    bool ok = false;
    const int index = label->property("position").toInt(&ok);
    // ok guards against a label without the property: toInt would return 0 for it and pick the
    // registry's first applet.
    Applet *applet = ok ? appletRegistry.at(index) : nullptr;
    // The applet's own menu entry: it shows or hides the window.
    if (QAction *act = applet ? applet->action() : nullptr)
        act->activate(QAction::Trigger);
}
