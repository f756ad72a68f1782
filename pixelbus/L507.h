#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>

#include "applet/Applet.h"
#include "applet/FieldVariables.h"
#include "pixelbus/MatrixConfiguration.h"

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class ChipLink;
class PixelBus;
class ControlBoard;
class CSVReader;
class OperatorPrompts;
class PwmPhaseCalculator;
class QComboBox;
class QDialog;
class QGroupBox;
class QLayout;
class QLineEdit;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class QTimer;
class QVBoxLayout;

namespace CustomControls {
class Slider;
}

namespace Ui {
class L507;
}

// The matrix-controller applet ("KXL40507"): one or two pixel-matrix
// controllers on the pixel bus, 12 LED switches each.
//
// Items: "BANK", "BANKX", "DCREG", "DCALL", "SA", "BROADCAST" (the shared
// tables of L507Tables). sync() moves nothing and answers false: an edit
// changes only the model; the bank commands move banks between BANK and the
// device whose address SA holds, through the pixel-bus core it is handed.
//
// Commands (run): "Update", Read_REG_0..18, Write_REG_0..14, the transfers
// "Read_all1", "Write_all", "Write_on_off", "Read_all2", then "allOn",
// "allOff", "Pattern1".."Pattern3", "UPDATE", "BAUDRATE", "MAPENA",
// "OPMODE0/1", "NORMAL0/1". Every name the dispatch passes is entered in the
// function table. A bank command or transfer answers its bus outcome and
// ends the walk; the others go on to the end and answer false, except a
// successful Write_REG_14, which records the device's DIMFREQ and answers
// true, "allOn"/"allOff", which answer true, "UPDATE", "BAUDRATE" and
// "MAPENA", which answer whether all their frames and board lines went
// through, and "OPMODEx"/"NORMALx", which answer their frame's outcome
// (false at once, nothing sent, for a missing device row or one without a
// bus address). A transfer shows its progress window only for a user's
// click.
//
// The matrix view (each switch's spin box and slider bound to its field of
// DCREG, "ALL SW"'s to DCALL) and the device boxes follow the matrix
// configuration: the resume loads DefaultConfiguration, the "Load
// configuration" button a file the operator picks. Every control of the
// view changes the model as a pipe set of its item does; the duty cycles
// that UPDATE and Autoupdate send follow DCREG, whatever changed it.
//
// DCALL is a whole number that stands for the switches of the map (SW1 to
// the last one) at once: a write of it sets each of their fields, and while
// they all hold one duty cycle it answers that one; otherwise it keeps the
// value it last gave them all (FieldVariables, AllAlike). A restored state
// gives the same in either order of its DCALL and DCREG lines.
//
// "UPDATE" and "MAPENA" take the road of the link's mode: on "mockup" the PC
// computes the timing and writes bank frames and the MAPENA command; on a
// board port the matrix goes into the board's animation flash and the board
// plays it. That flash write asks first from the form's button ("ON OFF
// times"); a pipe or script request is itself the confirmation, and the log
// says so. "Autoupdate" asks once per board, as "Flash MCU" does: when it is
// ticked on a board port, and at the first upload a change by the user
// causes on a board it was not confirmed for (ticked on "mockup", another
// port, a link that came up again). An upload that a pipe or script change
// causes asks nothing: that request is its confirmation, logged, and it
// confirms nothing for later changes by the user.
//
// GUI thread only; every bank access blocks while the board answers.
class L507 : public Applet, private FieldVariables::Host
{
    Q_OBJECT

public:
    // The widgets of one device box of the device area.
    struct DeviceControls
    {
        QPointer<QLineEdit> addressEdit;
        QPointer<QPushButton> configurationButton;
        QPointer<QPushButton> readModeButton;
        QPointer<QPushButton> normalModeButton;
        QPointer<QComboBox> modeBox;
    };

    static constexpr int MaxRows = MatrixLayout::MaxRows;
    static constexpr int MaxCols = MatrixLayout::MaxCols;
    static constexpr int DeviceAddresses = 32;
    static constexpr quint32 FirstFlashAddress = 0x800300FF;

    // port: the port box's text when the applet is made; "mockup" sends duty
    // cycles as bank frames, anything else through the board's flash.
    explicit L507(QWidget *parent = nullptr, const QString &port = QString());
    ~L507() override;

    // The link whose board takes the flash records and board lines; without
    // one nothing goes to the board. Its mode ("mockup" or a real port)
    // chooses the road of "UPDATE" and "MAPENA".
    void setLink(ChipLink *link);
    // The core the bank and command frames travel on.
    void setBus(PixelBus *bus);
    // Where the boxes and the file dialog go; the shared standard prompts
    // unless a test hands in its own.
    void setPrompts(OperatorPrompts *prompts);
    // The port that chooses the road of "UPDATE" and "MAPENA": "mockup"
    // sends bank frames and the MAPENA command, any other the board's flash
    // and its animation start. By default the link's own mode; a test may
    // hand in its own (an empty function restores the default).
    using PortName = std::function<QString()>;
    void setPortName(PortName portName);

    // The bus address of device row `row`: its address edit holding a whole
    // number 0 to 31. Empty for a missing row, "-1", an empty edit and any
    // other text.
    std::optional<int> deviceAddress(int row) const;

    QVariant run(const QString &command, QVariant &argument) override;
    bool sync(int direction, const QString &name) override;
    void closeApplet() override;
    void refresh() override;
    bool init() override;
    bool restoreState(const QByteArray &state) override;

    // Reads bank n (0 to 18) of the device at SA into BANK and refreshes the
    // controls of BANK; false, BANK unchanged, when no answer came.
    bool readBankRegister(int n);
    // Writes count (1 to 4) banks of BANK from bank n on to the device at SA
    // in one frame, a broadcast frame while BROADCAST is 1.
    bool writeBankRegisters(int n, int count);

    Ui::L507 *ui = nullptr;
    QTimer *sendTimer = nullptr;
    QTimer *effectTimer = nullptr;
    CSVReader *csvReader = nullptr;
    QList<CSVReader *> scriptSteps;
    QList<QPair<PwmPhaseCalculator *, int>> phaseCalculators;
    QVector<int> dutyCycles;
    QVector<int> orderedDutyCycles;
    QVector<int> effectBase;
    int effectOffset = 0;
    QVector<QVector<int>> rowDutyCycles;
    QVector<int> switchesPerRow;
    QVector<int> pixelOrder;
    QVector<QVector<int>> rowSwitches;
    QList<DeviceControls> deviceControls;
    QVector<int> dimFrequency;
    bool rowDataReady = false;
    quint8 patternPhases = 0;
    QList<CustomControls::Slider *> swSliders;
    quint16 sliderPosition = 0;
    quint8 numberOfDevices = 0;
    quint8 pixelsPerDevice = 0;
    quint8 numberOfRows = 0;
    quint8 numberOfCols = 0;
    std::array<std::array<quint8, MaxCols>, MaxRows> pixelMap {};
    quint8 activeSwitches = 0;
    quint8 maxSwitchesPerRow = 0;
    QVBoxLayout *deviceLayout = nullptr;
    quint32 flashStartAddress = FirstFlashAddress;
    quint32 flashAddress = FirstFlashAddress;
    // The shortest time between two uploads of the matrix image that
    // Autoupdate makes: a burst of changes within it gives one upload, of
    // the matrix as it is when the time is up.
    std::chrono::milliseconds matrixUploadSpacing { 1000 };

public slots:
    void getAddress(int adr1, int adr2);
    void deviceChangedSlot();
    void on_pbLoadConfiguration_clicked();
    void on_slHorizontal_actionTriggered(int action);
    void on_slHorizontal_valueChanged(int value);
    void on_slHorizontal_sliderReleased();
    void on_cbAutoupdate_clicked(bool checked);
    void on_cbByRow_clicked(bool checked);
    void on_cbBySW_clicked(bool checked);
    void on_cbByRowIndependent_clicked(bool checked);
    void on_cbExtended_clicked(bool checked);
    void pattern1();
    void pattern2();
    void pattern3();
    void on_pbPatternCustom_clicked();
    void configurationClicked();
    void readMode();
    void goToNormalMode();
    void slotEffectTimer();
    void sendData();
    void sendFWData();
    void on_cbStepping_currentTextChanged(const QString &text);
    void on_pbReset_clicked();
    void on_cbStart_clicked(bool checked);
    void on_cbLeft_clicked(bool checked);
    void on_cbRight_clicked(bool checked);
    void on_pbAA_clicked();
    void addressChangedSlot();
    void on_pbLoadCSV_clicked();
    void onListItemDoubleClicked(QListWidgetItem *item);
    void on_pbFlashMCU_clicked();
    void on_pbAddStep_clicked();
    void on_pbSaveCSV_clicked();
    void on_sbDevices_valueChanged(int value);
    void on_pbStartAnimation_clicked();
    void on_sbDelay_valueChanged(int value);
    void on_pbStopAnimation_clicked();
    void on_pbContinueAnimation_clicked();
    void on_pbAddToList_clicked();
    void on_pbRemoveFromList_clicked();
    void on_tableWidget_cellDoubleClicked(int row, int column);
    void on_pbStartScript_clicked();
    void on_pbSaveScript_clicked();
    void on_pbLoadScript_clicked();
    void on_pbReadNTCs_clicked();

    // --- matrix view, device area and device actions -------------------------
public:
    // Where the start-up layout lies, below the working directory.
    static constexpr const char *DefaultConfiguration = "configuration/Configuration12.txt";
    // Who loads a configuration. The resume reads the default file over an
    // empty layout and logs a refusal at level -1; the operator's button
    // reads the chosen file over the current layout and shows its boxes.
    enum class LoadSource { Resume, Operator };

    // Reads a matrix configuration and, when it passes, rebuilds the switch
    // controls, the device boxes, the duty-cycle vectors and the bindings of
    // the sliders, and ends with "allOff". A refused file changes nothing.
    bool loadConfiguration(const QString &fileName, LoadSource source);
    // Deletes the widgets inside a container and its layout.
    void clearWidget(QWidget *widget);
    // The label, spin box and slider of switch n, both bound to its field
    // once the layout is in place; the slider joins swSliders.
    QVBoxLayout *createSwitchControl(quint8 n);
    // Switch n's duty cycle in DCREG (at most 1023); the slider follows.
    bool setDutyCycle(quint8 n, quint16 value);
    uint dutyCycle(quint8 n);
    void buildRowTables();
    // The effect slider's modes: map order, one row at a time.
    void setupHorizontalSlider();
    void setupRowIndependentSlider();
    // The box of device i: address, mode and the three actions.
    QGroupBox *createDeviceBox(quint8 i);

private:
    enum class DeviceAction { ShowTool, ReadMode, NormalMode };
    // The action for device row `row` through the configuration tool: false,
    // with nothing sent, for a missing row, a row without an address or a
    // refused slave address; else the outcome of its frame.
    bool deviceAction(int row, DeviceAction action);
    // The row whose button of this kind sent the signal, or -1.
    int senderRow(QPointer<QPushButton> DeviceControls::*button) const;
    void prepareEffectSlider(int maximum);
    // "allOn" (1023) and "allOff" (0): every switch field of DCREG, then
    // DCALL, which answers what its switches hold; the effect's strips start
    // from that duty cycle.
    void switchAll(bool on);
    void applyLayout(const MatrixLayout &layout);
    MatrixLayout currentLayout() const;
    // The duty vectors (and Autoupdate's upload) follow the switches'
    // fields in DCREG, whatever road changed them.
    void followDutyFields();
    void followSwitch(int n, int value);

protected:
    // A write of DCALL (its controls, the pipe, a script, a restored line)
    // sets the field of every switch of the map (FieldVariables).
    void itemWritten(const QString &key, bool taken) override;
    void itemRestored(const QString &name, bool withheld) override;

private:
    // The field variables' view of the applet: its items by name.
    Register *fieldRegister(const QString &name) override;
    Variable *fieldVariable(const QString &name) override;
    bool setFieldCode(const QString &field, uint code) override { return set(field, code); }
    void variableFollowed(const QString &variable) override { slot_updateControls(variable); }

    FieldVariables switchFields { *this, *this };
    // The items a state being restored gave so far; none outside a restore.
    std::optional<QSet<QString>> restoring;
    QPointer<ChipLink> chipLink;
    QPointer<PixelBus> pixelBus;
    OperatorPrompts *prompts;

    struct Command;
    static const std::vector<Command> &commands();
    enum class Transfer { ReadAll1, WriteAll, WriteOnOff, ReadAll2 };

    void setupValidators();
    // The figures of the measurement codes of banks 17 and 18 that BANK
    // holds, beside their code fields.
    void showMeasurements();
    // The temperature code the temperature shown was worked out from.
    int temperatureCode = -1;
    // The address in SA, or none (with a level -1 line) outside 0 to 31.
    bool busAddress(int *address, const char *what);
    bool runTransfer(Transfer transfer);
    // The valid addresses of the address box, in order (SA when it is empty).
    QList<int> addressList();
    bool enableMaps();

    // --- duty cycles to the devices and the board's animation flash ---------
    PortName portName;

    bool onMockup() const;
    // Sends the duty cycles of every device with an address as bank frames,
    // then MAPENA while "Autoupdate" is checked; true when every frame went.
    bool sendDutyCycles();
    // Writes banks first..first + count - 1 of BANKX to the device at SA.
    bool writeDutyCycles(int first, quint8 count);
    // Writes count banks of `banks` from bank n on to the device at address
    // in one frame, a broadcast frame while BROADCAST is 1.
    bool writeBanks(Register &banks, int address, int n, int count);
    // Who starts a matrix upload, and so what confirms its flash write: a
    // request ("UPDATE" from its button, the pipe or a script), the
    // Autoupdate timer on a board whose tick the user confirmed, or the
    // Autoupdate timer after changes that automation alone made on a board
    // nobody confirmed the tick for.
    enum class MatrixUpload { Request, Autoupdate, AutoupdateForAutomation };
    // Uploads the matrix as a one-step animation, then starts it while
    // "Autoupdate" is checked and every record went; true when all went.
    // An image equal to the one this road last wrote there on this
    // connection is not written again. Refused (false, nothing sent) while
    // another upload runs. Before a request writes the flash, its button
    // asks the question of "ON OFF times" (No sends nothing and answers
    // false); automation, and Autoupdate's upload for automation, log that
    // the request was taken as confirmed. Autoupdate's own question is
    // asked before (confirmAutoupdate).
    bool uploadMatrixImage(MatrixUpload upload);
    // One connection of the board link: all the link layer can tell one
    // board from another by. A link that comes up again (another port, the
    // same port after "mockup" or after the link went down) is another
    // connection, and may be another board.
    struct BoardConnection
    {
        QPointer<ControlBoard> board;
        int link = -1;
        bool operator==(const BoardConnection &other) const = default;
    };
    // The connection that is up now; none (no board) while the link is down.
    BoardConnection currentConnection() const;
    // What the matrix road last wrote into the animation area, and on which
    // connection; forgotten when anything else writes there.
    struct FlashedImage
    {
        BoardConnection connection;
        quint32 start = 0;
        QByteArray image;
    };
    FlashedImage flashedMatrix;
    bool isFlashedMatrix(const QByteArray &image) const;
    // When the matrix road last wrote its image.
    QElapsedTimer matrixUploaded;
    // The connection on which the user answered Yes to the question of
    // "Autoupdate" since it was last ticked: the user's changes write that
    // board's flash without asking again. Taking the tick off forgets it.
    BoardConnection autoupdateConfirmedOn;
    // Its question is open: an upload that falls due meanwhile asks nothing
    // more and sends nothing.
    bool autoupdateAsking = false;
    // The changes that wait for Autoupdate's upload include one that no
    // automation request made (a control, the effect stepping): the upload
    // is the user's, and asks on a board the tick was not confirmed for.
    // Cleared when an upload takes the changes, and when they are dropped.
    bool userChangePending = false;
    // Asks the tick's question of "Autoupdate" once for the board that is
    // connected now; No takes the tick back. True when the user's changes
    // may write that board's flash.
    bool confirmAutoupdate();
    // The user confirmed the tick for the board connected now.
    bool autoupdateConfirmedHere() const;
    // An upload with its progress window is running; the event loop turns
    // meanwhile, so nothing else may write the area.
    bool flashBusy = false;
    // false, with a level -1 line naming `what`, while an upload runs.
    bool flashIsFree(const QString &what);
    // "set l507animation=01": the board plays the animation in its flash.
    bool startBoardAnimation();
    // "set SER2BAUD=" with the rate of cbBAUDRATE's item.
    bool sendBusRate();

    // --- effect slider and patterns (L507Effects.cpp) -------------------------
public:
    // (x - inMin) * (outMax - outMin) / (inMax - inMin) + outMin in int
    // arithmetic, the division truncating towards zero; outMin for an empty
    // input range (inMax == inMin).
    static int mapRange(int x, int inMin, int inMax, int outMin, int outMax);

private:
    // The walk the effect slider and the patterns follow: the first checked
    // of "SW number", "Row" and "Row indepedent".
    enum class SwitchWalk { None, SwitchNumbers, MapOrder, EachRow };
    SwitchWalk switchWalk() const;
    // The switch sequences of a walk: 1 to n for switch numbers, the map's
    // switches row by row for map order (one sequence each), every map row
    // on its own for EachRow. Only switches 1 to n, so every entry indexes
    // dutyCycles; a walk with no switch has empty sequences.
    QVector<QVector<int>> switchSequences(SwitchWalk walk) const;
    // Switch s's field of DCREG, 1 to n (the vectors follow it).
    void writeSwitch(int s, int value);

    // One effect step of each variant, up (towards higher positions) or down.
    void rotateSequences(SwitchWalk walk, bool up);
    void shiftMapStrip(bool up);
    void shiftMapStripFraction(bool up);
    void shiftRowStrips(bool up);
    // The window of a strip: the switch at strip position i, or 0 outside
    // the window.
    int mapStripSwitch(int i) const;
    int rowStripSwitch(int row, int p) const;

    // Pattern 1, 2 or 3 over the sequence of the checked mode box; false,
    // with nothing changed, when no mode box is checked.
    bool applyPattern(int pattern);
    void lightEveryOther(SwitchWalk walk);
    void tent(const QVector<int> &sequence, bool eachRow);
    void ramp(const QVector<int> &sequence, int stepCount, bool brightLast);

    // --- step files, device rows, switch dialog, script list (L507Steps.cpp) --
public:
    // The script list's length: the board's script command counts its
    // animations in two hex digits.
    static constexpr int MaxScriptEntries = 255;

    // The switch dialog for a step (its cells: the number, then 12 values per
    // device; an empty list for a new step): for each device of the current
    // step file a row of spin boxes "SW1".."SW12", "SW13".. for the next,
    // 0 to 200, holding the step's values (missing or unreadable cells 0,
    // others clamped), and the buttons Save and Cancel. Without a parent;
    // the caller runs it through the prompts and deletes it.
    QDialog *showSwitchDialog(const QStringList &step);
    // The step list and "Steps n" for the current step file.
    void showSteps();
    // The box "Single CSV script" for the current step file: description,
    // delay (the box's 50 to 255, stored back as the file's delay), device
    // count (0 to 12, stored back likewise), one address row per device and
    // the step list.
    void showCsvDescription();
    // The layout below `layout`, at any depth, that holds widget directly;
    // never `layout` itself; null when there is none.
    static QLayout *findParentLayout(QWidget *widget, QLayout *layout);

private:
    // The dialog's values, SW1 first, as decimal texts.
    static QStringList switchValues(const QDialog &dialog);
    // Runs the switch dialog for a step; the step's new values, or none when
    // the operator cancelled.
    std::optional<QStringList> editSwitches(const QStringList &step);
    // Deletes every address row of gbDevices.
    void clearDeviceRows();
    // The address spin box of device row `row` (from 0), or null.
    QSpinBox *deviceAddressBox(int row) const;
    // A step file read from path for "Load CSV" and "LOAD SCRIPT": only one
    // that can go into the board's flash as it stands. Null, with the
    // warning box "Load CSV" naming the file and why, for any other.
    CSVReader *readStepFile(const QString &path);
    // Appends a table row and a script entry for reader; false, with a log
    // line, once the list holds MaxScriptEntries.
    bool appendScriptEntry(CSVReader *reader);

    // --- animation flash uploads and the board's player (L507Animation.cpp) ---
public:
    // Writes one erased block (256 bytes 0xFF) at `address` in the animation
    // area; false, with a debug line, when the record was not taken or the
    // block lies outside the area (nothing sent then). flashAddress stays.
    bool sendFlashData(quint32 address);

private:
    // Who sees a failure: a box for the user's click, a level -1 log line
    // for a script start.
    enum class Feedback { Box, Log };

    // The image of a step file, or empty with its refusal shown as `feedback`
    // says.
    std::optional<QByteArray> stepFileImage(const CSVReader &steps, Feedback feedback);
    // A failed flash upload: the warning box "KXL40507" for the user's click,
    // a level -1 line for a script start; `detail` says what failed.
    void reportFlashFailure(Feedback feedback, const QString &detail);
    // The one question before the user's click writes the animation flash
    // (No is the default): "<what>?", titled after the control. The buttons
    // that upload step files, the matrix's "ON OFF times" (UPDATE) and the
    // tick of "Autoupdate", once for each board the user's changes write, ask
    // it.
    bool confirmFlashWrite(const QString &title, const QString &what);
    // Shows the image's sizes and writes it from flashStartAddress (nothing
    // when it does not fit the area: "Reached max size"), then reads it back
    // while "Check data" is checked. flashAddress follows the records. True
    // when every record went and, when checked, every block read back alike.
    // For the user's click the records go from a worker thread while a
    // progress window counts them, and a box says how it ended.
    bool uploadStepImage(const QByteArray &image, Feedback feedback);
    // Uploads every script entry, laid out one free block apart from the
    // start of the area, and starts the script; nothing at all is sent when
    // an entry is refused or the whole script does not fit, and no start
    // when an upload fails. flashStartAddress is the area's start afterwards.
    bool startScript();
    // One board line through the link's board; false without an answer.
    bool sendBoardLine(const QByteArray &line);
    // "set l507animation=" with the loop count as two hex digits.
    static QByteArray animationStartLine(int loops);
};
