#include "applet/Logs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColor>
#include <QFile>
#include <QGridLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QToolButton>

#include "board/Beeper.h"
#include "controls/HtmlListBox.h"

namespace {

bool isTrafficLevel(int level)
{
    return level >= 101 && level <= 119;
}

// The entities QString::toHtmlEscaped writes, back to characters.
QString unescaped(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// How long the error tones sound, in milliseconds.
int errorTonesLength()
{
    static const int length = [] {
        QList<Beeper::Tone> tones;
        Beeper::parse(QString::fromLatin1(Logs::ErrorTones), &tones);
        int sum = 0;
        for (const Beeper::Tone &tone : std::as_const(tones))
            sum += tone.duration;
        return sum;
    }();
    return length;
}

const char *const StatusAlarmStyle =
    "background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #f4a3a3,stop: 1 #cc1212);"
    "border-width: 1px;border-color: #d91414;padding: 1px;border-radius: 3px;color:#000;";

} // namespace

Logs::Logs(QWidget *parent)
    : Applet(parent)
    , logFileName(fileNameFor(QDate::currentDate()))
{
    setObjectName(QStringLiteral("Logs"));
    setWindowTitle(QStringLiteral("Logs"));
    setWindowIcon(QIcon(QStringLiteral(":/buttons/log")));
    resize(535, 367);

    gridLayout = new QGridLayout(this);
    cbSaveLog = new QCheckBox(logFileName, this);
    cbSaveLog->setObjectName(QStringLiteral("cbSaveLog"));
    logList = new CustomControls::HtmlListBox(this);
    logList->setObjectName(QStringLiteral("logList"));
    logList->clear();
    logList->setRowLimit(HeldLines);
    logList->setContextMenuPolicy(Qt::CustomContextMenu);
    pbClear = new QPushButton(tr("Clear"), this);
    pbClear->setObjectName(QStringLiteral("pbClear"));
    gridLayout->addWidget(cbSaveLog, 0, 0);
    gridLayout->addWidget(logList, 1, 0);
    gridLayout->addWidget(pbClear, 2, 0);

    contextMenu = new QMenu(this);
    QAction *copy = contextMenu->addAction(tr("Copy"));
    QAction *copyAll = contextMenu->addAction(tr("Copy All"));
    copyAll->setEnabled(true);

    statusButton = new QToolButton;
    statusButton->setFixedWidth(100);
    soundButton = new QPushButton;
    soundButton->setIcon(QIcon(QStringLiteral(":/buttons/horn")));
    soundButton->setCheckable(true);
    soundButton->setChecked(true);
    soundButton->setFixedSize(23, 23);

    connect(copy, &QAction::triggered, this, &Logs::slot_ActionCopy);
    connect(copyAll, &QAction::triggered, this, &Logs::slot_ActionCopyAll);
    connect(statusButton, &QToolButton::clicked, this, &Logs::slot_ButtonClicked);
    connect(pbClear, &QPushButton::clicked, this, &Logs::slot_pbClear_clicked);
    connect(cbSaveLog, &QCheckBox::toggled, this, &Logs::slot_cbSaveLog_toggled);
    connect(logList, &QWidget::customContextMenuRequested, this, &Logs::slot_LogContextMenu);

    // The main window takes the dock into its right area when it adds it.
    createContainer(DockWidget, nullptr);
    statusButton->setDefaultAction(action());
}

Logs::~Logs()
{
    delete statusButton.data();
    delete soundButton.data();
    if (logFile)
        logFile->close();
    delete logFile;
}

QSize Logs::sizeHint() const
{
    // A typical row (an error with a register reference) runs to about 80
    // characters; longer rows wrap.
    constexpr int typicalLine = 80;
    QSize size = Applet::sizeHint();
    size.setWidth(qMax(size.width(), fontMetrics().averageCharWidth() * typicalLine));
    return size;
}

QPushButton *Logs::sound() const
{
    return soundButton;
}

QToolButton *Logs::status() const
{
    return statusButton;
}

QVariant Logs::run(const QString &command, QVariant &argument)
{
    functionHelp.insert(QStringLiteral("log"), tr("Adds the argument as a line to the log"));
    if (command.isEmpty() || argument.isNull()
        || command.compare(QLatin1String("log"), Qt::CaseInsensitive) != 0)
        return false;
    // The argument comes from a script or the pipe: shown as plain text.
    slot_addText(0, argument.toString());
    return true;
}

bool Logs::addStatusButtons(const QString &text)
{
    statusButton->setText(text);
    QWidget *box = container();
    if (auto *window = qobject_cast<QMainWindow *>(box ? box->parentWidget() : nullptr)) {
        window->statusBar()->addWidget(statusButton);
        window->statusBar()->addWidget(soundButton);
    }
    logList->clear();
    return true;
}

QString Logs::levelColour(int level)
{
    if (level < 0)
        return QStringLiteral("red");
    if (level == 0)
        return QStringLiteral("black");
    if (level <= 100)
        return QString();
    if (level <= 119)
        return QColor(Qt::GlobalColor(level - 100)).name();
    return QStringLiteral("#800000");
}

QString Logs::rowText(int level, const QString &html, const QDateTime &when)
{
    QString row = QStringLiteral("<font color=\"%1\"> %2</font>").arg(levelColour(level), html);
    // What the row says comes first; an error's level, date and time follow
    // it, so that in a narrow dock they never push the message out of sight.
    if (level < 0)
        row += QStringLiteral(" <font color=\"%1\">C(%2) [%3]</font>")
                   .arg(QLatin1String(StampColour))
                   .arg(level)
                   .arg(when.toString(Qt::TextDate));
    return row;
}

QByteArray Logs::fileLine(int level, const QString &text)
{
    return QStringLiteral("C(%1) %2 ::: %3 \n").arg(level).arg(QString(), text).toLatin1();
}

QString Logs::fileNameFor(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
}

void Logs::slot_addLog(int type, QString text)
{
    if (isTrafficLevel(type))
        addRow(type, text.toHtmlEscaped(), text);
    else
        addRow(type, text, text);
}

void Logs::slot_addText(int type, QString text)
{
    addRow(type, text.toHtmlEscaped(), text);
}

void Logs::addRow(int type, const QString &html, const QString &plain)
{
    // Rows are widgets: a line from another thread is added in the GUI thread.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, type, html, plain] { addRow(type, html, plain); },
            Qt::QueuedConnection);
        return;
    }

    // Fire and forget: the tones play on the beeper's own worker. Once at a
    // time: tones queued for each line of a burst would sound long after it
    // and hold memory for every line.
    if (type < 0 && soundButton && soundButton->isChecked()
        && (!tonesBegan.isValid() || tonesBegan.elapsed() >= errorTonesLength())) {
        Beeper::play(QString::fromLatin1(ErrorTones));
        tonesBegan.start();
    }
    const QString row = rowText(type, html, QDateTime::currentDateTime());

    if (logFile && logFile->isOpen()) {
        // One write per line on an unbuffered append: a crash leaves whole lines.
        logFile->write(fileLine(type, plain));
        logFile->flush();
    }

    // The row goes in with the rest of the turn's lines, and the list moves
    // to the newest once then, however many lines a batch brings.
    logList->addItem(row);
    logList->followLastRow();

    // Set once: each setting parses the style sheet and restyles the button.
    const QString alarm = QString::fromLatin1(StatusAlarmStyle);
    if (!isVisible() && statusButton && statusButton->styleSheet() != alarm)
        statusButton->setStyleSheet(alarm);
}

void Logs::slot_ButtonClicked()
{
    statusButton->setStyleSheet(QString());
    if (QAction *act = action())
        statusButton->setChecked(act->isChecked());
}

void Logs::slot_pbClear_clicked()
{
    logList->clear();
}

void Logs::slot_cbSaveLog_toggled(bool checked)
{
    if (!logFile)
        logFile = new QFile(cbSaveLog->text());
    if (checked) {
        if (!logFile->isOpen())
            logFile->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
    } else {
        logFile->close();
    }
}

void Logs::slot_LogContextMenu(QPoint point)
{
    contextMenu->exec(logList->mapToGlobal(point));
}

// The line's text between the font tag's ">" and the first "</", with the
// entities of escaped outside text turned back into characters.
QString Logs::copiedText(const QString &row)
{
    const qsizetype open = row.indexOf(u'>');
    if (open < 0)
        return QString();
    const qsizetype close = row.indexOf(QLatin1String("</"));
    const qsizetype end = close < 0 ? row.size() : close;
    if (end <= open)
        return QString();
    return unescaped(row.mid(open + 1, end - open - 1));
}

// The row the user sees current, also one that the rows of this turn push
// out of the list at its next flush.
void Logs::slot_ActionCopy()
{
    const QModelIndex current = logList->currentIndex();
    if (!current.isValid())
        return;     // nothing to copy
    QApplication::clipboard()->setText(copiedText(current.data(Qt::DisplayRole).toString()));
}

// Every row the window holds, those of this turn too.
void Logs::slot_ActionCopyAll()
{
    QString all;
    for (int row = 0; row < logList->count(); ++row)
        all += copiedText(logList->itemText(row)) + QLatin1Char('\n');
    QApplication::clipboard()->setText(all);
}
