#include "chips/common/ChipApplet.h"

#include "applet/AppletRegistry.h"
#include "applet/EepromWriteProblem.h"
#include "applet/IrreversibleQuestion.h"
#include "chips/common/ChipLog.h"
#include "controls/LineEdit.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "link/ChipLink.h"
#include "link/EepromBlock.h"
#include "link/McuNames.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <algorithm>
#include <limits>
#include <utility>
#include <type_traits>
#include <variant>

namespace {

// Names the request while it lives, unless an outer request is named
// already (a command that runs others, a sync inside a command).
class RequestScope
{
public:
    RequestScope(QString &served, const QString &request)
        : name(served)
        , outermost(served.isEmpty())
    {
        if (outermost)
            name = request;
    }
    ~RequestScope()
    {
        if (outermost)
            name.clear();
    }
    RequestScope(const RequestScope &) = delete;
    RequestScope &operator=(const RequestScope &) = delete;

private:
    QString &name;
    const bool outermost;
};

const QString SpiField = QStringLiteral("leSPIChannel");
const QString EepromField = QStringLiteral("leEEPROMChannel");

} // namespace

ChipApplet::ChipApplet(QWidget *parent)
    : Applet(parent)
{
    // The chip's report fields are those the figure fields hold as reports.
    setItemRules(&figures);
}

ChipApplet::~ChipApplet() = default;

bool ChipApplet::withholds(const QString &key) const
{
    return figures.isWithheld(key);
}

QStringList ChipApplet::withheldFields(const QString &key) const
{
    return Applet::withheldFields(key) + figures.withheldReports(key);
}

bool ChipApplet::showInControl(const QString &key, CustomControls::UniversalControl *control)
{
    return figures.show(key, control);
}

QString ChipApplet::figureText(const QString &key) const
{
    return figures.figureText(key);
}

WriteOutcome ChipApplet::deviceOutcome(const std::function<void()> &commit, QStringList *notTaken)
{
    const qint64 mark = heldWords.mark();
    commit();
    const QMap<quint32, WriteOutcome> outcomes = heldWords.writeOutcomesSince(mark);
    WriteOutcome worst = WriteOutcome::Done;
    for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it) {
        worst = WriteOutcomes::worst(worst, it.value());
        if (notTaken && keptWords && it.value() == WriteOutcome::NotTaken) {
            for (const auto &[name, value] : keptWords->parts(it.key(), 0))
                if (!notTaken->contains(name))
                    notTaken->append(name);
        }
    }
    return worst;
}

void ChipApplet::itemWritten(const QString &key, bool taken)
{
    figures.written(key, taken);
    if (!taken)
        return;
    // What follows the item is worked out from it, not given.
    if (account)
        account->following(true);
    const auto followed = qScopeGuard([this] {
        if (account)
            account->following(false);
    });
    // A variable that stands for a field sets it first: what follows the
    // variable sees the field in line.
    fieldVars.variableWritten(key, restoring ? &*restoring : nullptr);
    followWrite(key);
}

void ChipApplet::followWrite(const QString &key)
{
    QMutexLocker locker(itemLock());
    runItemFollowers(key);
    inputs.itemWritten(key);
}

void ChipApplet::followItem(const QString &key, const QString &name, std::function<void()> follower)
{
    itemFollowers[key].insert(name, std::move(follower));
}

void ChipApplet::runFollowers(const QString &key)
{
    QMutexLocker locker(itemLock());
    runItemFollowers(key);
    inputs.registerSent(key);
}

void ChipApplet::runItemFollowers(const QString &key)
{
    // A copy: a follower may enter followers (a window it builds).
    const QMap<QString, std::function<void()>> followers = itemFollowers.value(key);
    for (const std::function<void()> &follower : followers)
        follower();
}

bool ChipApplet::restoreState(const QByteArray &state)
{
    // A load into a connected window tells from the record what it did to
    // the chip and what it left in the model alone; one into a window that
    // is not connected sends nothing, as its loader tells, and the resume
    // tells the rest. A road that loads as a part of it tells it whole.
    const bool told = isActive() && account && !account->underWay();
    if (told)
        account->starting(false);
    // The board outputs the load set, named in its row as an Import names
    // them.
    std::optional<OutputsSent> outputsSet;
    if (told)
        outputsSet.emplace(*this);
    restoring.emplace();
    fieldVars.beginRestore();
    const bool restored = Applet::restoreState(state);
    // A variable's line that went to the chip before a later line changed
    // its field: the field's road runs again, so the chip gets the field.
    const QStringList again = fieldVars.endRestore();
    restoring.reset();
    if (isActive()) {
        for (const QString &name : again)
            sync(0, name);
    }
    if (told) {
        const QStringList outputs = outputsSet->take();
        // A load has no set-up: what its own steps changed is told as its
        // writes'.
        for (const QString &row : ChipAccount::rows(windowTitle() + QStringLiteral(" load: "), account->finished(),
                                                    outputs, false))
            emit signal_log(0, row);
    }
    return restored;
}

FigureInputs::ItemValue ChipApplet::figureItem(const QString &input) const
{
    const QString item = FigureInputs::itemOf(input);
    if (Register *reg = register_(item))
        return { true, double(item == input ? reg->toUInt(true) : reg->value(input)) };
    if (const Variable *held = variable(item)) {
        if (figures.isWithheld(item))
            return { true, std::nullopt };
        return { true, held->value() };
    }
    return {};
}

bool ChipApplet::keepsGivenFigure(const QString &item) const
{
    return buildingWindow || (restoring && restoring->contains(item));
}

std::optional<double> ChipApplet::followFigure(const QString &item, std::optional<double> figure)
{
    inputs.noteFigure(item);
    // A figure worked out is the applet's own, never a value given to it.
    if (account)
        account->following(true);
    const auto followed = qScopeGuard([this] {
        if (account)
            account->following(false);
    });
    if (!keepsGivenFigure(item) && (!figure || !set(item, *figure)))
        figures.withhold(item);
    const Variable *held = variable(item);
    if (!held || figures.isWithheld(item))
        return std::nullopt;
    return held->value();
}

void ChipApplet::itemRestored(const QString &name, bool withheld)
{
    // A line of "-" gives the item too: no follower of a later line shows
    // a figure the state withholds.
    if (restoring)
        restoring->insert(name);
    if (!withheld)
        return;
    figures.withhold(name);
    // Only an item that can be withheld: what follows it works its figures
    // out again, active or not; nothing goes to the board.
    if (figures.isWithheld(name)) {
        QMutexLocker locker(itemLock());
        runItemFollowers(name);
        inputs.itemWritten(name);
    }
}

void ChipApplet::keepAccount(const ChipWords *words)
{
    heldWords.setListener({});
    account.reset();
    keptWords = words;
    if (!words)
        return;
    maskRecord();
    account = std::make_unique<ChipAccount>(heldWords, *words, [this](const QString &item) -> std::optional<QString> {
        ParameterEntry *entry = parameter(item);
        if (!entry || entry->kind != ParameterEntry::VariableItem || withholdsItem(item))
            return std::nullopt;
        if (entry->var->type() == Variable::String)
            return u'"' + QString::fromLatin1(entry->var->text()) + u'"';
        // As its field shows it; without a window, to six digits.
        for (CustomControls::UniversalControl *control : std::as_const(entry->controls)) {
            if (const auto *field = dynamic_cast<const QLineEdit *>(control))
                return field->text().trimmed();
        }
        return QString::number(entry->var->value(), 'g', 6);
    }, [this](const QString &part) { return namesReport(part); });
}

void ChipApplet::itemChanged(const QString &key, bool outside)
{
    // What a control's handler changes is the user's, as a control's edit
    // of its item is; what the applet's own steps change (OwnChanges) is
    // nobody's, whoever started them.
    if (account)
        account->modelChanged(key, (outside || isInteractive()) && ownChanges == 0);
}

void ChipApplet::outsideChangeStarting()
{
    if (account)
        account->ownChangesUntilNow();
}

void ChipApplet::resumeStarting()
{
    // The link dropped or the board was away: the chip may have lost power,
    // or another board sits in its place. Whatever it was last seen to hold
    // is not known now, and the resume's writes are told over that.
    heldWords.forget();
    if (account)
        account->starting(true);
    // The board outputs its set-up sets, named in its account as an
    // Import's are.
    resumeOutputs.emplace(*this);
}

void ChipApplet::resumeFinished()
{
    const QStringList outputs = resumeOutputs ? resumeOutputs->take() : QStringList();
    resumeOutputs.reset();
    for (const QString &row : ChipAccount::rows(windowTitle() + QStringLiteral(" resume: "), accountFinished(), outputs))
        emit signal_log(0, row);
}

void ChipApplet::accountStarting()
{
    if (account)
        account->starting(false);
}

ChipApplets::ChipChanges ChipApplet::accountFinished()
{
    return account ? account->finished() : ChipApplets::ChipChanges();
}

QVariant ChipApplet::run(const QString &command, QVariant &argument)
{
    const auto it = commands.constFind(command);
    if (it == commands.constEnd())
        return false;
    // Commands read their argument through commandArgument(); a command that
    // runs another one gets its own argument back afterwards.
    const QString outer = argumentText;
    argumentText = argument.typeId() == QMetaType::QByteArray ? QString::fromLatin1(argument.toByteArray())
                                                               : argument.toString();
    const RequestScope request(servedRequest, QStringLiteral("run ") + command);
    const bool result = it.value()();
    argumentText = outer;
    return result;
}

void ChipApplet::addCommand(const QString &name, const QString &help, Action action)
{
    if (commands.contains(name))
        commandRepeats.append(name);
    commands.insert(name, std::move(action));
    functionHelp.insert(name, help);
}

void ChipApplet::addSyncStep(const QString &name, Action action, SyncStepRun run)
{
    syncSteps.push_back({ name, std::move(action), run });
}

bool ChipApplet::hasSyncStep(const QString &name) const
{
    return std::any_of(syncSteps.cbegin(), syncSteps.cend(), [&name](const SyncStep &step) { return step.name == name; });
}

bool ChipApplet::sync(int direction, const QString &name)
{
    if (direction != 0)
        return true;
    // An output step clearing this variable, or a variable following its
    // register field: its own step must not run.
    if (isBeingCleared(name) || fieldVars.isFollowing(name))
        return true;
    const RequestScope request(servedRequest, QStringLiteral("set ") + name);
    return runSyncSteps(name);
}

bool ChipApplet::runSyncSteps(const QString &name)
{
    const bool all = name == QLatin1String("*");
    bool worked = true;
    for (const SyncStep &step : syncSteps) {
        const bool due = all ? step.run == SyncStepRun::InAll : step.name == name;
        if (due)
            worked = step.action() && worked;
    }
    return worked;
}

Register *ChipApplet::makeRegister(const QString &description, const QString &name)
{
    registers.push_back(std::make_unique<Register>(description, name));
    return registers.back().get();
}

Variable *ChipApplet::makeVariable(const QString &description)
{
    variables.push_back(std::make_unique<Variable>(description));
    return variables.back().get();
}

void ChipApplet::makeModel(const ChipTable &table)
{
    for (const ChipTable::Entry &entry : table.registers)
        makeRegister(entry.description, entry.name);
    for (const QString &text : table.variables)
        makeVariable(text);
    standFor(table.fieldVariables);
    reportedByChip(table.reports);
}

void ChipApplet::reportedByChip(const QStringList &names)
{
    // A map holds a thousand bits and dozens of reports: the field names of
    // each register are gathered once.
    QHash<const Register *, QSet<QString>> fieldsOf;
    for (const QString &name : names) {
        const qsizetype open = name.indexOf(u'[');
        Register *reg = register_(name.left(open));
        if (!reg)
            continue;
        if (open < 0) {
            reg->setReadOnly(true);
        } else {
            auto known = fieldsOf.find(reg);
            if (known == fieldsOf.end()) {
                const QStringList fields = reg->fieldNames();
                known = fieldsOf.insert(reg, QSet<QString>(fields.cbegin(), fields.cend()));
            }
            if (!name.endsWith(u']') || !known->contains(name.sliced(open + 1).chopped(1)))
                continue;
        }
        figures.addReport(name);
    }
}

void ChipApplet::reportReceived(const QString &key, const QStringList &fields, bool known)
{
    const QStringList reports = figures.deviceFilledFields(key);
    for (const QString &field : fields) {
        if (!reports.contains(field))
            continue;
        const QString item = key + u'[' + field + u']';
        if (known)
            figures.written(item, true);
        else
            figures.withhold(item);
    }
}

void ChipApplet::showText(const QString &objectName, const QString &text)
{
    if (!windowBuilt()) {
        setFormProperty(objectName, "text", text);
        return;
    }
    if (auto *edit = findChild<QLineEdit *>(objectName))
        edit->setText(text);
}

// --- the window ----------------------------------------------------------------

bool ChipApplet::windowBuilt() const
{
    // A subclass whose constructor made its form has it from the start.
    return formState == FormState::Built
        || (formState == FormState::NotBuilt && findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
}

void ChipApplet::ensureWindow()
{
    if (formState != FormState::NotBuilt || windowBuilt())
        return;
    formState = FormState::Building;
    const QScopedValueRollback<bool> building(buildingWindow, true);
    // What the form shows as it is built moves no figure: the road that
    // built it works out what changed.
    inputs.hold(true);
    const auto released = qScopeGuard([this] { inputs.hold(false); });
    // The form's own title gives way to the one the applet was given.
    const QString title = windowTitle();
    buildWindow();
    setWindowTitle(title);
    formState = FormState::Built;
    // The withheld fields show "-" before the model is shown in the form.
    figures.attach();
    attachChannelEdits();
    connectOutputBoxes();
    bindForm();
    // What the window was to show meanwhile, in the order it came.
    const QList<KeptProperty> kept = std::exchange(keptProperties, {});
    for (const KeptProperty &item : kept) {
        if (QWidget *widget = findChild<QWidget *>(item.objectName))
            widget->setProperty(item.property.constData(), item.value);
    }
    if (keptParts) {
        const BoardParts parts = *keptParts;
        keptParts.reset();
        showBoardParts(parts);
    }
    fitContainer();
}

void ChipApplet::setFormProperty(const QString &objectName, const char *property, const QVariant &value)
{
    if (windowBuilt()) {
        if (QWidget *widget = findChild<QWidget *>(objectName))
            widget->setProperty(property, value);
        return;
    }
    takeKeptProperty(objectName, property);
    keptProperties.append({ objectName, property, value });
}

QVariant ChipApplet::takeKeptProperty(const QString &objectName, const QByteArray &property)
{
    for (qsizetype i = 0; i < keptProperties.size(); ++i) {
        if (keptProperties.at(i).objectName == objectName && keptProperties.at(i).property == property)
            return keptProperties.takeAt(i).value;
    }
    return {};
}

QString ChipApplet::fieldText(const QString &objectName) const
{
    if (windowBuilt()) {
        if (const auto *edit = findChild<QLineEdit *>(objectName))
            return edit->text();
        if (const auto *label = findChild<QLabel *>(objectName))
            return label->text();
        return {};
    }
    for (const KeptProperty &item : keptProperties) {
        if (item.objectName == objectName && item.property == "text")
            return item.value.toString();
    }
    return objectName == SpiField || objectName == EepromField ? QStringLiteral("0") : QString();
}

void ChipApplet::setFieldText(const QString &objectName, const QString &text)
{
    if (windowBuilt()) {
        if (auto *edit = findChild<QLineEdit *>(objectName))
            edit->setText(text);
        else if (auto *label = findChild<QLabel *>(objectName))
            label->setText(text);
        return;
    }
    const bool spi = objectName == SpiField;
    const bool eeprom = objectName == EepromField;
    const bool changed = fieldText(objectName) != text;
    setFormProperty(objectName, "text", text);
    if (!spi && !eeprom)
        return;
    // As the edit would: the channel follows its text, and a change is told.
    followsChannels = true;
    if (spi)
        takeChannel(text, &spiChan, &spiOk);
    else
        takeChannel(text, &eepromChan, &eepromOk);
    if (changed)
        channelsChanged();
}

bool ChipApplet::hasField(const QString &objectName) const
{
    if (windowBuilt())
        return findChild<QWidget *>(objectName) != nullptr;
    // The form is to come: what is written is kept for it.
    return true;
}

void ChipApplet::presentBoardParts(const BoardParts &parts)
{
    takeBoardParts(parts);
    if (windowBuilt())
        showBoardParts(parts);
    else
        keptParts = parts;
}

double ChipApplet::fieldValue(const QLineEdit *edit)
{
    if (const auto *number = qobject_cast<const CustomControls::LineEdit *>(edit))
        return number->value();
    bool ok = false;
    const double value = edit->text().toDouble(&ok);
    return ok ? value : std::numeric_limits<double>::quiet_NaN();
}

void ChipApplet::showChoice(QComboBox *box, int index)
{
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(index);
}

Variable *ChipApplet::itemVariable(const QString &name)
{
    ParameterEntry *entry = parameter(name);
    return entry ? entry->var : nullptr;
}

Register *ChipApplet::fieldRegister(const QString &name)
{
    Register *item = appletItemRegister(*this, name);
    return item ? item : register_(name);
}

Variable *ChipApplet::fieldVariable(const QString &name)
{
    Variable *item = appletItemVariable(*this, name);
    return item ? item : variable(name);
}

void ChipApplet::variableFollowed(const QString &name)
{
    // What shows or follows the variable; nothing goes to the board.
    QMetaObject::invokeMethod(this, [this, name] { slot_updateControls(name); });
    followWrite(name);
}

Register *ChipApplet::register_(const QString &name) const
{
    for (const auto &reg : registers) {
        if (reg->name() == name)
            return reg.get();
    }
    return nullptr;
}

Variable *ChipApplet::variable(const QString &name) const
{
    for (const auto &var : variables) {
        if (var->name() == name)
            return var.get();
    }
    return nullptr;
}

void ChipApplet::setLink(ChipLink *link)
{
    disconnect(outputsTold);
    if (chipLink)
        chipLink->watchAround(this, -1, {});
    chipLink = link;
    if (!link)
        return;
    watchChannel();
    // The link is the board's, shared by every position: an output set for
    // another position is another applet's.
    outputsTold = connect(
        link, &ChipLink::outputSet, this,
        [this](int position, const QString &output) {
            if (drivesPosition(position))
                emit signal_outputSent(output);
        },
        Qt::DirectConnection);
}

void ChipApplet::watchChannel()
{
    if (!chipLink)
        return;
    // A word another tool sent on the applet's channel may have changed
    // anything on the chip: what the record held of it is not known.
    chipLink->watchAround(this, spiOk ? spiChan : -1, [this] {
        if (channelValid())
            heldWords.forget();
    });
}

bool ChipApplet::drivesPosition(int position) const
{
    if (position < 0)
        return false;
    if (channelValid() && position == spiChannel())
        return true;
    return std::any_of(outputRows.cbegin(), outputRows.cend(),
                       [position](const OutputChannel &row) { return row.position == position; });
}

ChipLink *ChipApplet::link() const
{
    return chipLink.data();
}

// --- channels ----------------------------------------------------------------

void ChipApplet::attachChannelEdits()
{
    const auto attach = [this](const QString &name, QPointer<QLineEdit> &attached, quint8 *channel, bool *ok) {
        auto *edit = findChild<QLineEdit *>(name);
        if (!edit || edit == attached)
            return;
        attached = edit;
        // A channel written before the form existed goes into its edit.
        const QVariant kept = takeKeptProperty(name, "text");
        if (kept.isValid())
            edit->setText(kept.toString());
        followsChannels = true;
        takeChannel(edit->text(), channel, ok);
        connect(edit, &QLineEdit::textChanged, this, [this, channel, ok](const QString &text) {
            takeChannel(text, channel, ok);
            channelsChanged();
        });
    };
    attach(SpiField, spiEdit, &spiChan, &spiOk);
    attach(EepromField, eepromEdit, &eepromChan, &eepromOk);
}

void ChipApplet::takeChannel(const QString &text, quint8 *channel, bool *ok)
{
    const quint8 before = *channel;
    const bool wasOk = *ok;
    bool number = false;
    const uint value = text.trimmed().toUInt(&number);
    *ok = number && value <= 15;
    *channel = *ok ? quint8(value) : 0;
    // Another chip may sit on the new channel.
    if (channel == &spiChan && (*channel != before || *ok != wasOk)) {
        heldWords.forget();
        watchChannel();
    }
    if (!*ok)
        qCWarning(lcChip).noquote() << objectName() << "channel refused:" << text;
    // The descriptor belongs to the board of the channel it was read on: a
    // copy must never reach another board's EEPROM with it.
    if (channel == &eepromChan && (*channel != before || *ok != wasOk) && config.valid) {
        config = DeviceConfig();
        descriptorDropped = true;
        qCDebug(lcChip).noquote() << objectName() << "EEPROM channel changed: board descriptor dropped";
    }
}

bool ChipApplet::mockupLink() const
{
    return chipLink && chipLink->isMockup();
}

// --- descriptor ----------------------------------------------------------------

bool ChipApplet::readDeviceConfig()
{
    descriptorDropped = false;
    config = chipLink && eepromOk && isBound() ? chipLink->eeprom().readDeviceConfig(eepromChan) : DeviceConfig();
    tellBoard();
    return config.valid;
}

void ChipApplet::tellBoard()
{
    figureInputs().tell(QStringLiteral("phases"), config.phases);
    figureInputs().tell(QStringLiteral("board valid"), config.valid && partsValid ? 1 : 0);
}

bool ChipApplet::readBoardParts(const BoardPartsSource &source)
{
    partsValid = false;
    const auto refuse = [&](const QString &problem) {
        if (source.defaults)
            presentBoardParts(*source.defaults);
        if (!problem.isEmpty())
            report(QMessageBox::Warning, windowTitle(), problem);
        return false;
    };
    if (!config.valid) {
        tellBoard();
        return refuse(source.configProblem);
    }
    BoardParts parts;
    if (chipLink && eepromOk) {
        std::visit(
            [&](auto layout) {
                using Layout = decltype(layout);
                using Record = std::conditional_t<std::is_same_v<Layout, DeviceParams::BuckLayout>, BuckParams,
                               std::conditional_t<std::is_same_v<Layout, DeviceParams::BoostLayout>, BoostParams,
                                                  BuckBoostParams>>;
                Record record;
                partsValid = chipLink->eeprom().readParams(eepromChan, config, layout, &record) && record.valid;
                parts = BoardParts::from(record, source.channels);
            },
            source.layout);
    }
    showDeviceInfo();
    tellBoard();
    if (!partsValid)
        return refuse(source.blockProblem);
    presentBoardParts(parts);
    return true;
}

void ChipApplet::showDeviceInfo()
{
    const McuNames names;
    const auto date = [](qint32 packed) {
        return QStringLiteral("%1/%2/%3").arg(packed & 0xFF).arg((packed >> 8) & 0xFF).arg((packed >> 16) & 0xFF);
    };
    const QList<QPair<const char *, QString>> labels = {
        { "lbRelease", tr("Release: ") + names.releaseName(config.release) },
        { "lbBoard", tr("Board: ") + names.boardTypeName(config.boardType) },
        { "lbPhase", tr("Phase: ") + names.phaseName(config.phases) },
        { "lbDevice", tr("Device: ") + names.deviceName(config.deviceCode) },
        { "lbManufactured", tr("Manufactured date: ") + date(config.manufactured) },
        { "lbUpdate", tr("Last update: ") + date(config.lastUpdate) },
    };
    for (const auto &label : labels)
        setFormProperty(QLatin1String(label.first), "text", label.second);
}

// --- board-EEPROM copy ----------------------------------------------------------

QByteArray ChipApplet::encodeWords(const QList<quint32> &words, int bytesPerWord)
{
    QByteArray bytes;
    for (const quint32 word : words) {
        for (int j = 0; j < bytesPerWord; ++j)
            bytes.append(char((word >> (8 * j)) & 0xFF));
    }
    return bytes;
}

QList<quint32> ChipApplet::decodeWords(const QByteArray &bytes, int bytesPerWord)
{
    QList<quint32> words;
    if (bytesPerWord <= 0)
        return words;
    for (int k = 0; k + bytesPerWord <= bytes.size(); k += bytesPerWord) {
        quint32 word = 0;
        for (int j = 0; j < bytesPerWord; ++j)
            word |= quint32(quint8(bytes.at(k + j))) << (8 * j);
        words.append(word);
    }
    return words;
}

bool ChipApplet::copyPlacementValid(int address, int count, int bytesPerWord, int parameterAddress,
                                    int parameterBlockSize)
{
    const int length = count * bytesPerWord;
    if (count <= 0 || bytesPerWord <= 0 || length > EepromBlock::MaxLength)
        return false;
    if (!EepromBlock::placementValid(address, length) || address == EepromBlock::DescriptorAddress)
        return false;
    // The copy (length byte and data) must not reach into the parameter
    // block (its length byte and data), nor the other way round.
    const int copyEnd = address + length;                              // last byte
    const int paramEnd = parameterAddress + parameterBlockSize;        // last byte
    return copyEnd < parameterAddress || paramEnd < address;
}

bool ChipApplet::byteCountFits(int byteCount) const
{
    const int fixed = bytesPerRegister();
    return fixed == 0 ? byteCount >= 1 && byteCount <= 4 : byteCount == fixed;
}

bool ChipApplet::copyFits(int available)
{
    QString problem;
    if (!config.valid && descriptorDropped) {
        problem = tr("The EEPROM channel changed after the board descriptor was read: "
                     "nothing is copied until the descriptor of the board on channel %1 is read.")
                      .arg(eepromChan);
    } else if (!config.valid) {
        problem = tr("EEPROM is not connected or data are not valid!");
    } else if (config.controlRegisterCount > available || !byteCountFits(config.byteCount)
               || !copyPlacementValid(config.controlRegistersAddress, config.controlRegisterCount,
                                      config.byteCount, config.deviceParamsAddress, parameterBlockSize())) {
        problem = tr("The board descriptor gives no room for the control registers.");
    } else {
        return true;
    }
    qCDebug(lcChip).noquote() << problem;
    report(QMessageBox::Warning, windowTitle(), problem);
    return false;
}

void ChipApplet::maskRecord()
{
    if (!keptWords)
        return;
    for (const quint32 address : keptWords->chipAddresses())
        heldWords.setMask(address, keptWords->wordMask(address));
}

void ChipApplet::setOperationField(const OperationField &field)
{
    operationFields.removeIf([&field](const OperationField &entered) { return entered.registerName == field.registerName; });
    operationFields.append(field);
    operationBitsOf.clear();
    // The word layers leave its bits out of what the record keeps.
    maskRecord();
}

void ChipApplet::putOperationIdle(const OperationField &field)
{
    set(field.registerName + field.field, field.idle);
}

bool ChipApplet::isOperationField(const QString &registerName, const QString &field) const
{
    return std::any_of(operationFields.cbegin(), operationFields.cend(), [&](const OperationField &operation) {
        return operation.registerName == registerName && operation.field.size() == field.size() + 2
               && QStringView(operation.field).sliced(1, field.size()) == field;
    });
}

quint32 ChipApplet::operationBits(const Register &reg) const
{
    // Asked for every word the record and the accounts weigh: worked out
    // once per register.
    if (const auto known = operationBitsOf.constFind(reg.name()); known != operationBitsOf.constEnd())
        return *known;
    quint32 bits = 0;
    if (std::any_of(operationFields.cbegin(), operationFields.cend(),
                    [&reg](const OperationField &operation) { return operation.registerName == reg.name(); })) {
        Register probe(reg);
        probe.setUInt(0, true);
        for (const OperationField &operation : operationFields) {
            if (operation.registerName == reg.name() && reg.referenceWidth(operation.field) > 0)
                probe.setValue(operation.field, ~0u);
        }
        bits = quint32(probe.toUInt(true));
    }
    operationBitsOf.insert(reg.name(), bits);
    return bits;
}

namespace {

// The code a word of an operation's register (`sent`, a copy set to that
// word) carries in its field; none where the register has no such field.
std::optional<uint> codeIn(Register &sent, const ChipApplet::OperationField &operation)
{
    if (sent.referenceWidth(operation.field) <= 0)
        return std::nullopt;
    return sent.value(operation.field);
}

} // namespace

bool ChipApplet::carriesOperation(const Register &reg, quint32 word) const
{
    Register sent(reg);
    sent.setUInt(word, true);
    return std::any_of(operationFields.cbegin(), operationFields.cend(), [&](const OperationField &operation) {
        if (operation.registerName != reg.name())
            return false;
        const std::optional<uint> code = codeIn(sent, operation);
        return code && *code != operation.idle;
    });
}

WriteOutcome ChipApplet::operationSent(const QString &registerName,
                                       const std::function<std::optional<uint>(const OperationField &)> &codeOf,
                                       WriteOutcome frame)
{
    WriteOutcome outcome = frame;
    for (const OperationField &operation : std::as_const(operationFields)) {
        if (operation.registerName != registerName)
            continue;
        const std::optional<uint> code = codeOf(operation);
        if (!code || *code == operation.idle)
            continue;
        const bool acts = operation.idledOnceSent(*code);
        // Sent once: the model holds no operation again, whoever set it.
        if (acts) {
            const OwnChanges own(*this);
            putOperationIdle(operation);
        }
        const bool programming = acts && operation.programming.contains(*code);
        // What the chip did with a programming only its effect tells.
        if (programming)
            outcome = operation.effect ? operation.effect(*code) : WriteOutcome::NotKnown;
        if (!operation.describe || (programming && operation.effect))
            continue;
        // The family tells its codes: what the code asked and what came of it.
        const QString field = operation.field.mid(1).chopped(1);
        QString told;
        if (programming)
            told = tr("whether the chip acted is not known, and nothing the program reads tells it");
        else if (outcome == WriteOutcome::Done)
            told = tr("the chip took it");
        else if (outcome == WriteOutcome::NotTaken)
            told = tr("the chip did not take it");
        else
            told = tr("whether the chip acted is not known");
        QString row = tr("%1: %2 %3 sent to %4 (%5): %6")
                          .arg(objectName(), field)
                          .arg(*code)
                          .arg(registerName, operation.describe(*code), told);
        if (acts)
            row += tr("; %1 is back to %2 in the model, so no later Write repeats it").arg(field).arg(operation.idle);
        emit signal_log(outcome == WriteOutcome::Done ? 0 : -1, row);
    }
    return outcome;
}

WriteOutcome ChipApplet::registerSent(const Register *reg, quint32 word, WriteOutcome frame)
{
    if (!reg)
        return frame;
    Register sent(*reg);
    sent.setUInt(word, true);
    return operationSent(reg->name(), [&sent](const OperationField &operation) { return codeIn(sent, operation); },
                         frame);
}

void ChipApplet::operationsRead(const Register &reg)
{
    for (const OperationField &operation : std::as_const(operationFields)) {
        if (operation.registerName == reg.name() && reg.referenceWidth(operation.field) > 0
            && operation.acts(Register(reg).value(operation.field))) {
            const OwnChanges own(*this);
            putOperationIdle(operation);
        }
    }
}

void ChipApplet::idleStoredOperations(const QString &name, Register &reg) const
{
    for (const OperationField &operation : operationFields) {
        if (operation.registerName == name && reg.referenceWidth(operation.field) > 0)
            reg.setValue(operation.field, operation.idle);
    }
}

quint32 ChipApplet::storedWord(const QString &name, const Register &shape, quint32 word) const
{
    Register stored(shape);
    stored.setUInt(word, true);
    idleStoredOperations(name, stored);
    return stored.toUInt(true);
}

quint32 ChipApplet::settingBits(const Register &reg) const
{
    // The bits left out, set in a probe of the register's shape.
    Register probe(reg);
    probe.setUInt(0, true);
    for (const QString &field : figures.deviceFilledFields(reg.name()))
        probe.setValue(u'[' + field + u']', ~0u);
    const quint32 width = reg.size() >= 32 ? ~quint32(0) : (quint32(1) << reg.size()) - 1;
    return width & ~quint32(probe.toUInt(true)) & ~operationBits(reg);
}

bool ChipApplet::writeRegistersToEeprom()
{
    const QList<Register *> regs = eepromRegisters();
    if (!copyFits(int(regs.size())))
        return false;
    QList<quint32> words;
    QStringList labels;
    for (int k = 0; k < config.controlRegisterCount; ++k) {
        const Register &reg = *regs.at(k);
        words.append(storedWord(reg.name(), reg, reg.toUInt(true)));
        labels.append(regs.at(k)->name());
    }
    qCDebug(lcChip).noquote() << "ConRegs" << words;
    if (!copyWordsFit(words, labels) || !chipLink || !eepromOk || !isBound())
        return false;
    return writeCopy(encodeWords(words, config.byteCount));
}

bool ChipApplet::readRegistersFromEeprom()
{
    const QList<Register *> regs = eepromRegisters();
    if (!copyFits(int(regs.size())))
        return false;
    if (!chipLink || !eepromOk || !isBound())
        return false;
    QByteArray stored;
    // A copy that looks erased (data and complements both start FF FF) is
    // read once more before it is judged.
    if (!readCopy(config.controlRegisterCount * config.byteCount, true, &stored)) {
        report(QMessageBox::Warning, windowTitle(), tr("EEPROM is not connected or data are not valid!"));
        return false;
    }
    const QList<quint32> words = decodeWords(stored, config.byteCount);
    QList<int> widths;
    QStringList labels;
    for (int k = 0; k < words.size(); ++k) {
        widths.append(regs.at(k)->size());
        labels.append(regs.at(k)->name());
    }
    if (!copyWordsLoadable(words, widths, labels))
        return false;
    // A copy stored before its operation codes were left out gives back
    // none of them either.
    for (int k = 0; k < words.size(); ++k) {
        const Register &reg = *regs.at(k);
        set(reg.name() + QStringLiteral("[]"), uint(storedWord(reg.name(), reg, words.at(k))));
    }
    return true;
}

bool ChipApplet::readCopy(int length, bool rereadErased, QByteArray *bytes)
{
    if (!chipLink || !isBound())
        return false;
    BoardEeprom::BlockReading how;
    how.length = length;
    how.lengthByte = false;
    how.rereadErased = rereadErased;
    const BoardEeprom::BlockRead read = chipLink->eeprom().readBlock(eepromChan, config.controlRegistersAddress, how);
    if (read.result != BoardEeprom::Block::Ok)
        return false;
    *bytes = read.data;
    return true;
}

bool ChipApplet::copyWordsFit(const QList<quint32> &words, const QStringList &labels)
{
    const quint64 limit = (quint64(1) << (8 * config.byteCount)) - 1;
    for (int k = 0; k < words.size(); ++k) {
        if (words.at(k) <= limit)
            continue;
        report(QMessageBox::Warning, windowTitle(),
               tr("%1 holds 0x%2, more than %3 byte(s) of the board EEPROM copy hold: nothing saved.")
                   .arg(labels.value(k))
                   .arg(words.at(k), 0, 16)
                   .arg(config.byteCount));
        return false;
    }
    return true;
}

bool ChipApplet::copyWordsLoadable(const QList<quint32> &words, const QList<int> &widths, const QStringList &labels)
{
    for (int k = 0; k < words.size(); ++k) {
        const int width = widths.value(k);
        if (width >= 32 || quint64(words.at(k)) < (quint64(1) << width))
            continue;
        report(QMessageBox::Warning, windowTitle(),
               tr("%1 is %2 bit(s) wide, the board EEPROM copy holds 0x%3 for it: nothing loaded.")
                   .arg(labels.value(k))
                   .arg(width)
                   .arg(words.at(k), 0, 16));
        return false;
    }
    return true;
}

bool ChipApplet::writeCopy(const QByteArray &bytes)
{
    if (chipLink && isBound()) {
        // The copy is checked and ready: the one question before it replaces
        // what the board EEPROM holds.
        const QString what = tr("Write the register copy to the board EEPROM on channel %1").arg(eepromChan);
        if (!confirmIrreversibleWrite(*this, windowTitle(), what))
            return false;
        if (chipLink->eeprom().writeBlock(eepromChan, config.controlRegistersAddress, bytes))
            return true;
    }
    reportEepromWriteProblem(*this, isInteractive());
    return false;
}

// --- messages -------------------------------------------------------------------

void ChipApplet::report(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    if (isInteractive()) {
        QMessageBox box(icon, title, text, QMessageBox::Ok);
        box.exec();
        return;
    }
    emit signal_log(icon == QMessageBox::Information ? 0 : -1, objectName() + QStringLiteral(": ") + text);
}

bool ChipApplet::ask(const QString &title, const QString &text, bool automationAnswer)
{
    if (!isInteractive())
        return automationAnswer;
    return askBeforeIrreversibleWrite(nullptr, QMessageBox::Warning, title, text);
}
