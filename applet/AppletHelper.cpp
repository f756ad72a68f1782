#include "applet/AppletHelper.h"
#include "applet/UserFile.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTabWidget>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>

#include <cmath>

#include "applet/Applet.h"
#include "applet/AppletLog.h"
#include "applet/ChipApplets.h"
#include "applet/LogRows.h"
#include "applet/OutputsSent.h"
#include "applet/RegisterConfigFile.h"
#include "controls/LineEdit.h"
#include "controls/RealEdit.h"
#include "model/Register.h"
#include "model/Variable.h"

using CustomControls::LineEdit;
using CustomControls::RealEdit;

namespace {

using LogRows::namesRow;

QString hex(quint32 value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper();
}

} // namespace

// What an Import's writes did, for an applet that keeps no record of what
// its chip holds: each register by its last write as its link layer told
// it, in the order they first went out. A chip applet's record tells it
// instead (ChipApplets::ChipAccounts).
struct AppletHelper::ImportWrites
{
    struct Last
    {
        bool taken = false;
        quint32 value = 0;
    };
    QStringList order;
    QMap<QString, Last> last;
    QStringList outputs;

    void note(const QString &name, bool taken, quint32 value)
    {
        if (!order.contains(name))
            order.append(name);
        last.insert(name, { taken, value });
    }

    // The same as the changes a record gives: the file's registers a
    // command writes that did not go out wait for a Write.
    ChipApplets::ChipChanges changes(Applet &applet, const QStringList &loaded,
                                     const QMap<QString, quint32> &fileValues) const
    {
        ChipApplets::ChipChanges told;
        // The file's registers first, then those it does not hold; each
        // compared in the bits its register has.
        QStringList names = loaded;
        for (const QString &name : order)
            if (!names.contains(name))
                names.append(name);
        for (const QString &name : std::as_const(names)) {
            if (!last.contains(name))
                continue;
            const Last &went = last.value(name);
            if (!went.taken) {
                told.refused.append(name);
                continue;
            }
            const ParameterEntry *entry = applet.parameter(name);
            const int bits = entry && entry->reg ? entry->reg->size() : 32;
            const quint32 width = bits >= 32 ? ~quint32(0) : (quint32(1) << bits) - 1;
            if (fileValues.contains(name) && ((went.value ^ fileValues.value(name)) & width))
                told.replaced.append({ name, hex(fileValues.value(name) & width), hex(went.value & width) });
            else
                told.wrote.append({ name, QString(), hex(went.value & width) });
        }
        for (const QString &name : loaded)
            if (!last.contains(name) && applet.writtenByCommand(name))
                told.waiting.append(name);
        return told;
    }
};

// The Import's rows for the log, each short enough to read whole in the
// log dock (a long list of names ends in a count), the first headed by the
// file: what the user must act on first (each write the chip did not
// take, with the word sent and the chip's, what the chip refused, what a
// write left not known, what the file gave whose word on the chip is not
// known, what waits for a Write and by which addresses a Write sends it,
// what the window alone keeps), then what
// reached the chip, each register or field the chip holds otherwise than
// the file gave it, with both, and the board outputs set. A file that held none of the applet's registers
// sent nothing.
QStringList AppletHelper::importReport(const QString &file, const QStringList &loaded,
                                       const ChipApplets::ChipChanges &changes, const QStringList &outputs) const
{
    const QString head = QStringLiteral("Import of %1: ").arg(file);
    if (loaded.isEmpty())
        return { head + QStringLiteral("no register of this chip in it; nothing sent") };

    const auto names = [](const QList<ChipApplets::ChipChanges::Part> &parts) {
        QStringList unique;
        for (const ChipApplets::ChipChanges::Part &part : parts)
            if (!unique.contains(part.name))
                unique.append(part.name);
        return unique;
    };
    // What the user must act on first: what the chip did not take, what is
    // not known, what waits for a Write, what the window alone holds; the
    // head row carries what comes first.
    QStringList rows;
    const auto add = [&rows, &head](const QStringList &partNames, const QString &tail) {
        rows << namesRow(rows.isEmpty() ? head : QString(), partNames, tail);
    };
    const auto itThem = [](const QStringList &partNames) {
        return partNames.size() == 1 ? QStringLiteral("it") : QStringLiteral("them");
    };
    for (const ChipApplets::ChipChanges::Part &part : changes.notTaken)
        rows << (rows.isEmpty() ? head : QString())
                    + QStringLiteral("%1 %2 not taken by the chip, which holds %3").arg(part.name, part.after, part.before);
    if (!changes.refused.isEmpty())
        add(changes.refused, QStringLiteral(" refused by the chip"));
    if (!changes.unsent.isEmpty())
        add(changes.unsent, QStringLiteral(" changed in the window, not sent to the chip"));
    if (!changes.unknown.isEmpty())
        add(names(changes.unknown), QStringLiteral(" not known on the chip: a write failed"));
    if (!changes.unread.isEmpty())
        add(changes.unread, QStringLiteral(" not known on the chip: a Read tells %1").arg(itThem(changes.unread)));
    if (!changes.waiting.isEmpty()) {
        add(changes.waiting,
            changes.waiting.size() == 1 ? QStringLiteral(" waits for a Write") : QStringLiteral(" wait for a Write"));
        // The addresses a Write sends them by, where a Write names them.
        if (!changes.writeAddresses.isEmpty())
            rows << LogRows::rowsTelling({}, LogRows::addressNames(changes.writeAddresses),
                                         LogRows::addressesTelling(QStringLiteral("a Write of "),
                                                                   QStringLiteral(" sends ") + itThem(changes.waiting)));
    }
    if (!changes.modelOnly.isEmpty())
        add(changes.modelOnly,
            QStringLiteral(" kept in the window only: no command sends %1 to the chip").arg(itThem(changes.modelOnly)));
    // Then what was written. A word sent is written whether or not the chip
    // held it already; those it held are told apart.
    QStringList written = names(changes.wrote);
    if (!changes.sentAsHeld.isEmpty())
        written.append(LogRows::addressesTelling(QStringLiteral("the window's words of "))(
            LogRows::addressNames(changes.sentAsHeld).join(QStringLiteral(", ")), changes.sentAsHeld.size() > 1));
    QList<ChipApplets::ChipChanges::Part> heldParts;
    for (const ChipApplets::ChipChanges::Part &part : changes.wrote)
        if (!part.before.isEmpty() && part.before == part.after)
            heldParts.append(part);
    const QStringList held = names(heldParts);
    if (!written.isEmpty())
        add(written, held.size() == written.size()
                         ? QStringLiteral(" written to the chip, which held %1 already").arg(itThem(held))
                         : QStringLiteral(" written to the chip"));
    else
        rows << (rows.isEmpty() ? head : QString())
                    + (changes.replaced.isEmpty() && changes.found.isEmpty() && changes.refused.isEmpty()
                                   && changes.notTaken.isEmpty()
                                   && changes.unknown.isEmpty()
                           ? QStringLiteral("nothing written to the chip")
                           : QStringLiteral("no register written as the file holds it"));
    if (!held.isEmpty() && held.size() < written.size())
        rows << namesRow(QStringLiteral("the chip held "), held, QStringLiteral(" already"));
    for (const ChipApplets::ChipChanges::Part &part : changes.replaced + changes.found)
        rows << QStringLiteral("%1 is %2 on the chip, not the file's %3").arg(part.name, part.after, part.before);
    if (!outputs.isEmpty())
        rows << namesRow(QStringLiteral("board outputs "), outputs, QStringLiteral(" set"));
    return rows;
}

namespace {

std::unique_ptr<AppletHelperDialogs> &installedDialogs()
{
    static std::unique_ptr<AppletHelperDialogs> dialogs;
    return dialogs;
}

QSpacerItem *rowSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void setLargeFont(QWidget *widget)
{
    QFont font = widget->font();
    font.setPointSize(15);
    widget->setFont(font);
}

QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

bool isIntegral(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

namespace {

// The window that holds the applet (the main window); none for an applet
// that is a window of its own.
QWidget *holdingWindow(Applet *applet)
{
    QWidget *window = applet ? applet->window() : nullptr;
    return window == applet ? nullptr : window;
}

} // namespace

// A tool window of the window that holds the applet, so it stays in front
// of it and goes with it.
AppletHelper::AppletHelper(Applet *applet, const QString &title)
    : QWidget(holdingWindow(applet), Qt::Tool)
    , m_applet(applet)
{
    createWidgets();
    setWindowTitle(title);
    teItemHelp->setReadOnly(true);
    teFunctionHelp->setReadOnly(true);
    setStyleSheet(QStringLiteral("QTextEdit{background: rgb(255,255,240)}"));
    leIntResult->setVisible(false);
    reRealResult->setVisible(false);
    leTextResult->setVisible(true);
    connect(pbUpdateAll, &QPushButton::clicked, this, &AppletHelper::slot_pbUpdateAll_clicked);
    connect(pbGet, &QPushButton::clicked, this, &AppletHelper::slot_pbGet_clicked);
    connect(pbSet, &QPushButton::clicked, this, &AppletHelper::slot_pbSet_clicked);
    connect(pbRun, &QPushButton::clicked, this, &AppletHelper::slot_pbRun_clicked);
    fillConfigurations();
}

AppletHelper::~AppletHelper() = default;

// To the right of the anchor when there is room on its screen, else to its
// left, else as near as the screen allows; never outside the screen's
// available area.
void AppletHelper::placeBeside(const QWidget *anchor)
{
    if (!anchor)
        return;
    constexpr int gap = 8;
    const QRect beside(anchor->mapToGlobal(QPoint(0, 0)), anchor->frameGeometry().size());
    const QScreen *screen = anchor->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    adjustSize();
    const QSize own = size().expandedTo(minimumSizeHint());
    QPoint at(beside.right() + gap, beside.top());
    if (area.isValid()) {
        if (at.x() + own.width() > area.right() && beside.left() - gap - own.width() >= area.left())
            at.setX(beside.left() - gap - own.width());
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - own.width())));
        at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - own.height())));
    }
    move(at);
}

Applet *AppletHelper::applet() const
{
    return m_applet;
}

void AppletHelper::install(std::unique_ptr<AppletHelperDialogs> dialogs)
{
    installedDialogs() = std::move(dialogs);
    Applet::setHelpPanelProvider([](Applet *applet, QWidget *existing) -> QWidget * {
        auto *panel = qobject_cast<AppletHelper *>(existing);
        if (!panel) {
            panel = new AppletHelper(applet, QStringLiteral("HELP:") + applet->windowTitle());
            // The applet's help slot rebuilds the panel and shows it again.
            connect(panel, SIGNAL(signal_update()), applet, SLOT(slot_showHelp()));
        }
        if (!panel->isVisible())
            panel->placeBeside(applet->container() && applet->container()->isVisible()
                                   ? applet->container()
                                   : applet);
        panel->showItemHelp(QStringLiteral("functions+nodes"));
        return panel;
    });
}

AppletHelperDialogs *AppletHelper::dialogs()
{
    std::unique_ptr<AppletHelperDialogs> &dialogs = installedDialogs();
    if (!dialogs)
        dialogs = std::make_unique<AppletHelperDialogs>();
    return dialogs.get();
}

void AppletHelper::createWidgets()
{
    cbConfigurations = new QComboBox(this);
    cbConfigurations->setObjectName(QStringLiteral("cbConfigurations"));
    panelLayout = new QGridLayout(this);
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));

    // Items page
    itemsPage = new QWidget;
    itemsLayout = new QGridLayout(itemsPage);
    itemRow = new QFrame(itemsPage);
    itemRow->setFrameShape(QFrame::StyledPanel);
    itemRow->setFrameShadow(QFrame::Raised);
    itemRowLayout = new QHBoxLayout(itemRow);
    cbItems = new QComboBox(itemRow);
    cbItems->setObjectName(QStringLiteral("cbItems"));
    cbItems->setEditable(true);
    cbItems->setMinimumWidth(200);
    lbEquals = new QLabel(QStringLiteral("="), itemRow);
    leValue = new LineEdit(itemRow);
    leValue->setObjectName(QStringLiteral("leValue"));
    // Room for a 12-digit value (a 32-bit word in binary groups, a long
    // decimal) whatever the row around it gets.
    leValue->setMinimumWidth(leValue->fontMetrics().horizontalAdvance(QString(12, QLatin1Char('0')))
                             + 2 * leValue->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8);
    leValue->setMaximumWidth(qMax(100, leValue->minimumWidth()));
    pbSet = button(tr("Set"), "pbSet", itemRow);
    pbGet = button(tr("Get"), "pbGet", itemRow);
    pbUpdateAll = button(tr("Update all"), "pbUpdateAll", itemsPage);
    teItemHelp = new QTextEdit(itemsPage);
    teItemHelp->setObjectName(QStringLiteral("teItemHelp"));

    itemRowLayout->addWidget(cbItems);
    itemRowLayout->addWidget(lbEquals);
    itemRowLayout->addWidget(leValue);
    itemRowLayout->addItem(rowSpacer());
    itemRowLayout->addWidget(pbSet);
    itemRowLayout->addWidget(pbGet);
    itemRowLayout->addItem(rowSpacer());

    QPushButton *pbExport = button(tr("Export"), "pbExport", itemsPage);
    QPushButton *pbImport = button(tr("Import"), "pbImport", itemsPage);
    itemsLayout->addWidget(itemRow, 0, 0, 1, 10);
    itemsLayout->addWidget(teItemHelp, 1, 0, 1, 10);
    itemsLayout->addWidget(pbExport, 2, 0);
    itemsLayout->addWidget(pbImport, 2, 1);
    itemsLayout->addWidget(new QLabel(tr("Configurations"), itemsPage), 2, 2);
    itemsLayout->addWidget(cbConfigurations, 2, 3, 1, 6);
    itemsLayout->addWidget(pbUpdateAll, 2, 9);

    // Functions page
    functionsPage = new QWidget;
    functionsLayout = new QGridLayout(functionsPage);
    functionRow = new QFrame(functionsPage);
    functionRow->setFrameShape(QFrame::StyledPanel);
    functionRow->setFrameShadow(QFrame::Raised);
    functionRowLayout = new QHBoxLayout(functionRow);
    cbFunctions = new QComboBox(functionRow);
    cbFunctions->setObjectName(QStringLiteral("cbFunctions"));
    cbFunctions->setEditable(true);
    cbFunctions->setMinimumWidth(150);
    lbOpen = new QLabel(QStringLiteral("("), functionRow);
    leArgument = new LineEdit(functionRow);
    leArgument->setObjectName(QStringLiteral("leArgument"));
    lbClose = new QLabel(QStringLiteral(")="), functionRow);
    leIntResult = new LineEdit(functionRow);
    leIntResult->setObjectName(QStringLiteral("leIntResult"));
    reRealResult = new RealEdit(functionRow);
    reRealResult->setObjectName(QStringLiteral("reRealResult"));
    leTextResult = new QLineEdit(functionRow);
    leTextResult->setObjectName(QStringLiteral("leTextResult"));
    pbRun = button(tr("Run"), "pbRun", functionRow);
    teFunctionHelp = new QTextEdit(functionsPage);
    teFunctionHelp->setObjectName(QStringLiteral("teFunctionHelp"));

    functionRowLayout->addWidget(cbFunctions);
    functionRowLayout->addWidget(lbOpen);
    functionRowLayout->addWidget(leArgument);
    functionRowLayout->addWidget(lbClose);
    functionRowLayout->addWidget(leIntResult);
    functionRowLayout->addWidget(reRealResult);
    functionRowLayout->addWidget(leTextResult);
    functionRowLayout->addItem(rowSpacer());
    functionRowLayout->addWidget(pbRun);
    functionRowLayout->addItem(rowSpacer());
    functionsLayout->addWidget(functionRow, 0, 0);
    functionsLayout->addWidget(teFunctionHelp, 1, 0);

    tabWidget->addTab(itemsPage, tr("Registers/Variables"));
    tabWidget->addTab(functionsPage, tr("Functions"));
    tabWidget->setCurrentIndex(0);
    panelLayout->addWidget(tabWidget, 0, 0);

    for (QWidget *w : {static_cast<QWidget *>(cbItems), static_cast<QWidget *>(cbFunctions),
                       static_cast<QWidget *>(lbEquals), static_cast<QWidget *>(lbOpen),
                       static_cast<QWidget *>(lbClose)})
        setLargeFont(w);
    resize(400, 400);

    connect(cbConfigurations, &QComboBox::currentIndexChanged, this, &AppletHelper::slot_ApplyFile);
    connect(pbExport, &QPushButton::clicked, this, &AppletHelper::slot_exportRegistersTo101);
    connect(pbImport, &QPushButton::clicked, this, &AppletHelper::slot_importRegistersFrom101);
}

QString AppletHelper::styleBlock()
{
    return QStringLiteral(
        "<style type=\"text/css\">p {font-family: Verdana;font-size:12px;margin-top:1px;"
        "color:#585858;}body {font-family: Calibri;}strong {font-weight: bold; "
        "background-color:#DAE3DC;}em {font-size:12px;font-style: italic;color:#BDBDBD;}"
        "h1 {font-weight: bold;background-color:#A8E39F;text-align:left;}"
        "div {font-size:12px;}ul {list-style-type: disc;}"
        "fu {font-style: italic;font-weight: bold;}</style>");
}

// ---------------------------------------------------------------------------
// Lists and help pages

void AppletHelper::showItemHelp(const QString &what)
{
    if (!m_applet)
        return;
    if (what.contains(QLatin1String("nodes")))
        fillItems();
    if (what.contains(QLatin1String("functions")))
        fillFunctions();
}

void AppletHelper::fillItems()
{
    const int scroll = teItemHelp->verticalScrollBar()->value();
    const QString chosen = cbItems->currentText();
    cbItems->clear();

    const QStringList names = m_applet->parameterNames();
    QStringList entries;
    for (const QString &name : names) {
        const ParameterEntry *entry = m_applet->parameter(name);
        if (!entry)
            continue;
        if (entry->kind == ParameterEntry::RegisterItem && entry->reg) {
            // "A;B;" gives REG[A], REG[B] and REG[] for the whole register.
            const QStringList fields = entry->reg->format(QStringLiteral("@purename;"), true, true, true)
                                           .split(u';', Qt::KeepEmptyParts);
            for (const QString &field : fields)
                entries.append(QStringLiteral("%1[%2]").arg(entry->reg->name(), field));
        } else if (entry->kind == ParameterEntry::VariableItem && entry->var) {
            entries.append(entry->var->name());
        }
    }
    cbItems->addItems(entries);

    m_helpText = styleBlock() + QStringLiteral("<body>");
    for (const QString &name : names) {
        const ParameterEntry *entry = m_applet->parameter(name);
        if (!entry)
            continue;
        if (entry->kind == ParameterEntry::RegisterItem && entry->reg) {
            const Register *reg = entry->reg;
            const QStringList parts = reg->format(QStringLiteral("@bitn;@name;@value;@descr;"), true, true, true)
                                          .split(u';', Qt::KeepEmptyParts);
            m_helpText += QStringLiteral("<p><strong><em>REG &nbsp;</em>%1[%2..0]</strong></p>")
                              .arg(reg->name())
                              .arg(reg->size() - 1);
            m_helpText += QStringLiteral("<ul>");
            // Groups of bit number, name, value and text that end before the last part.
            for (qsizetype i = 0; i + 4 < parts.size(); i += 4)
                m_helpText += QStringLiteral("<p><li><b>{%1}&nbsp; %2</b> = %3</li>%4</p>")
                                  .arg(parts.at(i), parts.at(i + 1), parts.at(i + 2), parts.at(i + 3));
            m_helpText += QStringLiteral("</ul><br>");
        } else if (entry->kind == ParameterEntry::VariableItem && entry->var) {
            const Variable *var = entry->var;
            m_helpText += QStringLiteral("<p><strong><em>VARIABLE  &nbsp;</em>%1 </strong><br>=%3<br>%2<p>")
                              .arg(var->name(), var->caption(), QString::number(var->value(), 'g', 6));
        }
    }
    m_helpText += QStringLiteral("</body>");

    teItemHelp->clear();
    teItemHelp->setHtml(m_helpText);
    teItemHelp->verticalScrollBar()->setValue(scroll);

    const int index = cbItems->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        cbItems->setCurrentIndex(index);
}

void AppletHelper::fillFunctions()
{
    const int scroll = teFunctionHelp->verticalScrollBar()->value();
    m_helpText.clear();
    cbFunctions->clear();
    m_helpText = styleBlock() + QStringLiteral("<body>");

    // Every applet enters its commands and their help texts when run() is called.
    QVariant none(0);
    m_applet->run(QString(), none);

    const QStringList names = m_applet->functions();
    const QMap<QString, QString> &help = m_applet->functionHelpTexts();
    for (const QString &name : names) {
        m_helpText += QStringLiteral("<p><strong><em>FUNCTION</em> %1</strong></p>").arg(name);
        m_helpText += QStringLiteral("<p>%1</p>").arg(help.value(name));
    }
    m_helpText += QStringLiteral("</body>");
    cbFunctions->addItems(names);
    teFunctionHelp->clear();
    teFunctionHelp->setHtml(m_helpText);
    teFunctionHelp->verticalScrollBar()->setValue(scroll);
}

// ---------------------------------------------------------------------------
// Set, Get, Run, Update all

void AppletHelper::slot_pbUpdateAll_clicked()
{
    emit signal_update();
    fillConfigurations();
}

void AppletHelper::slot_pbSet_clicked()
{
    if (!m_applet)
        return;
    // A text that is not a number writes nothing (the edit shows it red).
    double value = 0;
    if (!leValue->readValue(&value) || leValue->isArrayMode() || !std::isfinite(value)) {
        qCDebug(lcApplet) << "Help panel: not a number:" << leValue->text();
        return;
    }
    m_applet->setFromOutside(cbItems->currentText(), QVariant(value));
    showItemHelp(QStringLiteral("nodes"));
}

void AppletHelper::slot_pbGet_clicked()
{
    if (!m_applet)
        return;
    const QVariant result = m_applet->get(cbItems->currentText());
    bool ok = false;
    const double value = result.toDouble(&ok);
    // An unknown item shows nothing rather than a 0 it does not hold.
    if (ok)
        leValue->setValue(value);
    else
        leValue->setText(result.toString());
}

void AppletHelper::slot_pbRun_clicked()
{
    if (!m_applet)
        return;
    QVariant argument(leArgument->text());
    QVariant result;
    {
        // A click here is the user's own request: the command asks and shows
        // its boxes as it does from a button of the applet's form.
        const Applet::ControlScope click(m_applet);
        result = m_applet->run(cbFunctions->currentText(), argument);
    }

    const int type = result.metaType().id();
    const bool bytes = type == QMetaType::QByteArray;
    const bool real = type == QMetaType::Double || type == QMetaType::Float;
    const bool integral = isIntegral(result);
    leIntResult->setVisible(integral);
    reRealResult->setVisible(real);
    leTextResult->setVisible(!integral && !real);
    if (bytes)
        leTextResult->setText(QString::fromLatin1(result.toByteArray().toHex()));
    else if (real)
        reRealResult->setValue(result.toDouble());
    else if (integral)
        leIntResult->setValue(double(result.toLongLong()));
    else
        leTextResult->setText(result.toString());
}

// ---------------------------------------------------------------------------
// Register configuration files

std::optional<QStringList> AppletHelper::chooseRegisters()
{
    if (!m_applet)
        return std::nullopt;
    // A register file holds registers only: the list offers nothing else.
    QStringList names;
    for (const QString &name : m_applet->parameterNames()) {
        const ParameterEntry *entry = m_applet->parameter(name);
        if (entry && entry->kind == ParameterEntry::RegisterItem && entry->reg)
            names.append(name);
    }
    if (names.isEmpty())
        return std::nullopt;
    return dialogs()->chooseItems(QStringLiteral("REGISTER"), names);
}

void AppletHelper::exportFile()
{
    if (!m_applet)
        return;
    const std::optional<QStringList> chosen = chooseRegisters();
    if (!chosen)
        return;
    if (chosen->isEmpty()) {
        dialogs()->warning(tr("Export"), tr("No register was ticked: nothing was exported."));
        return;
    }
    QString directory;
    QString given;
    QString path;
    // A No (or Escape) at the question about a file that exists gives the
    // dialog back where the user was saving, with the name typed.
    for (;;) {
        if (!dialogs()->saveFileName(tr("Save file"), QStringLiteral("Files (*.101)"), &directory, &given))
            return;
        if (given.isEmpty())
            return;
        // The dialog hands over the folder the user chose and a bare name.
        // A name that still holds a separator or ".." was typed, not
        // chosen, and a typed name never becomes a path.
        if (!RegisterConfigFile::isAcceptableName(given)) {
            dialogs()->warning(tr("Save file"),
                               tr("The file name \"%1\" is refused: it may not contain a path "
                                  "separator or \"..\".")
                                   .arg(given));
            return;
        }
        // "cfg" is written as "cfg.101.<applet>", the name Import and the
        // Configurations box look for.
        const QString ending = QStringLiteral(".101");
        const QString stem = given.endsWith(ending) ? given : given + ending;
        path = QDir(directory).filePath(RegisterConfigFile::fileName(stem, m_applet->objectName()));
        if (!QFileInfo::exists(path) || dialogs()->askReplace(tr("Save file"), path))
            break;
    }

    // The file holds what the window shows: a register it shows as "-" (a
    // report of the chip's not read yet) has no word to hold, and is left
    // out, so that no Import reads a word the chip never gave.
    QByteArray content;
    QStringList leftOut;
    for (const QString &name : *chosen) {
        const ParameterEntry *entry = m_applet->parameter(name);
        if (entry && entry->kind == ParameterEntry::RegisterItem && entry->reg) {
            if (m_applet->withholdsItem(name)) {
                leftOut.append(name);
                continue;
            }
            Register stored(*entry->reg);
            m_applet->idleStoredOperations(name, stored);
            content += RegisterConfigFile::line(name, stored);
        }
    }

    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit()) {
        if (!leftOut.isEmpty())
            emit m_applet->signal_log(0, leftOut.size() == 1
                                             ? QStringLiteral("Export to %1: %2 left out: not known, it shows \"-\"")
                                                   .arg(QFileInfo(path).fileName(), leftOut.constFirst())
                                             : QStringLiteral("Export to %1: %2 registers left out: not known, they "
                                                              "show \"-\"")
                                                   .arg(QFileInfo(path).fileName())
                                                   .arg(leftOut.size()));
        return;
    }
    // Told where the user started it: a box for the panel's button, a log
    // line otherwise.
    const QString text = tr("The register file could not be written to %1.").arg(QDir::toNativeSeparators(path));
    if (m_applet->isInteractive())
        dialogs()->warning(tr("Save file"), text);
    else
        emit m_applet->signal_log(-1, text);
}

bool AppletHelper::importFile(const QString &fileName)
{
    if (fileName.isEmpty() || !m_applet)
        return false;
    const QString shownName = QFileInfo(fileName).fileName();
    QString why;
    const std::optional<QByteArray> read = UserFile::read(fileName, &why);
    if (!read) {
        emit m_applet->signal_log(-1, QStringLiteral("Error LOAD: Import of %1: the file cannot be read (%2); nothing "
                                                     "loaded")
                                          .arg(shownName, why));
        return false;
    }
    const QByteArray &content = *read;

    // A file sends nothing to a window that is not connected: its resume
    // tells what it keeps.
    const bool chip = ChipApplets::isChipApplet(m_applet);
    const bool unbound = chip && ChipApplets::hasChannelFields(m_applet) && !ChipApplets::isBound(m_applet);
    const bool connected = m_applet->isActive() && !unbound;
    // The account of a connected chip window takes the file's lines as
    // given by the user, and tells what the Import changed and sent.
    auto *accounts = dynamic_cast<ChipApplets::ChipAccounts *>(m_applet.data());
    if (accounts && connected)
        accounts->accountStarting();

    // Only registers of this applet are set, each line whole as a write of
    // its item (what follows a register in the applet follows the file), or
    // not at all and told. The chip's own reports are passed over.
    QStringList loaded;
    QStringList idled;
    QStringList passedOver;
    // Lines of this applet's registers not taken.
    int refused = 0;
    for (const RegisterConfigFile::Line &line : RegisterConfigFile::parse(content)) {
        switch (m_applet->loadRegisterLine(line, shownName)) {
        case Applet::FileLine::TakenIdled:
            if (!idled.contains(line.name))
                idled.append(line.name);
            [[fallthrough]];
        case Applet::FileLine::Taken:
            if (!loaded.contains(line.name))
                loaded.append(line.name);
            break;
        case Applet::FileLine::PassedOver:
            if (!passedOver.contains(line.name))
                passedOver.append(line.name);
            break;
        case Applet::FileLine::Refused:
            if (const ParameterEntry *entry = m_applet->parameter(line.name);
                line.wellFormed && entry && entry->kind == ParameterEntry::RegisterItem)
                ++refused;
            break;
        }
    }
    // What the file gave each register, its operation fields idle.
    QMap<QString, quint32> fileValues;
    for (const QString &name : std::as_const(loaded)) {
        if (const ParameterEntry *entry = m_applet->parameter(name); entry && entry->reg)
            fileValues.insert(name, entry->reg->toUInt(true));
    }

    showItemHelp(QStringLiteral("nodes"));
    m_applet->slot_updateAllControls();
    // A file that gave this applet nothing sends nothing either.
    const bool sending = !loaded.isEmpty() && connected;
    ImportWrites writes;
    if (accounts && connected && !sending)
        accounts->accountFinished();
    if (sending) {
        // What goes to the chip is what the applet's sync of its items
        // sends, which may be fewer registers than the file set, and other
        // words than it holds; the user is told what the chip holds now
        // against what the file gave, from the applet's record of the chip
        // (or, without one, from the writes its link layer told).
        OutputsSent outputs(*m_applet);
        QList<QMetaObject::Connection> told;
        if (!accounts) {
            told << connect(m_applet, &Applet::signal_registerSent, this,
                            [&writes](const QString &name, quint32 value) { writes.note(name, true, value); })
                 << connect(m_applet, &Applet::signal_registerRefused, this,
                            [&writes](const QString &name) { writes.note(name, false, 0); });
        }
        m_applet->writeAll(QStringLiteral("*"));
        for (const QMetaObject::Connection &connection : std::as_const(told))
            disconnect(connection);
        writes.outputs = outputs.take();
    }
    const QString head = QStringLiteral("Import of %1: ").arg(shownName);
    if (!chip) {
        // An applet of no chip keeps no account.
    } else if (loaded.isEmpty() && (refused > 0 || !passedOver.isEmpty())) {
        // Lines of this chip's registers, none of them taken: the file is
        // this chip's, and each line is told.
        emit m_applet->signal_log(0, head + QStringLiteral("no line of it taken; nothing sent"));
    } else if (!loaded.isEmpty() && unbound) {
        emit m_applet->signal_log(0, head + QStringLiteral("taken into a window bound to no board position: nothing "
                                                          "went to a chip; it resumes once a scan finds its chip"));
    } else if (!loaded.isEmpty() && !sending) {
        emit m_applet->signal_log(0, head + QStringLiteral("taken while suspended: nothing went to the chip; at "
                                                          "Connect the resume tells what it keeps"));
    } else {
        const ChipApplets::ChipChanges changes = accounts ? accounts->accountFinished()
                                                          : writes.changes(*m_applet, loaded, fileValues);
        for (const QString &row : importReport(shownName, loaded, changes, writes.outputs))
            emit m_applet->signal_log(0, row);
    }
    // After the account, what the file gave that was not taken as it is:
    // an operation code (a file never starts one), and once for all of
    // them the registers only the chip fills.
    if (!idled.isEmpty())
        emit m_applet->signal_log(0, namesRow(QString(), idled, QStringLiteral(" taken with the operation idle")));
    if (!passedOver.isEmpty())
        emit m_applet->signal_log(0, passedOver.size() == 1
                                         ? passedOver.constFirst() + QStringLiteral(" passed over: the chip's own report")
                                         : QStringLiteral("%1 registers passed over: the chip's own reports")
                                               .arg(passedOver.size()));
    return true;
}

void AppletHelper::fillConfigurations()
{
    if (!m_applet)
        return;
    const QStringList files = QDir::current().entryList(
        {RegisterConfigFile::nameFilter(m_applet->objectName())}, QDir::AllEntries,
        QDir::Name | QDir::IgnoreCase);

    // Refilling and restoring the choice apply nothing: a file is applied
    // only when the user picks it.
    const QSignalBlocker blocker(cbConfigurations);
    const QString chosen = cbConfigurations->currentText();
    cbConfigurations->clear();
    cbConfigurations->addItem(QString());
    cbConfigurations->addItems(files);
    const int index = cbConfigurations->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive);
    cbConfigurations->setCurrentIndex(qMax(index, 0));
}

void AppletHelper::slot_exportRegistersTo101()
{
    if (!m_applet)
        return;
    {
        // The panel's button is the user's own action.
        const Applet::ControlScope click(m_applet);
        exportFile();
    }
    fillConfigurations();
}

void AppletHelper::slot_importRegistersFrom101()
{
    if (!m_applet)
        return;
    // Lists what Export writes for this applet, so that a name typed there
    // is taken too (the dialog accepts only names its filter shows).
    const QString filter = QStringLiteral("Files (%1 *.101)")
                               .arg(RegisterConfigFile::nameFilter(m_applet->objectName()));
    importFile(dialogs()->openFileName(tr("Load file"), filter));
}

void AppletHelper::slot_ApplyFile()
{
    importFile(cbConfigurations->currentText());
}
