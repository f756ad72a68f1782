/*
 * Puts an applet's notices and questions on screen as modal Qt dialogs and turns a reply, where
 * there is one, into a plain bool, optional or string. No call keeps anything for the next one,
 * and a dialog or pause blocks its caller until it ends. The methods are reached through a virtual
 * interface, so a substitute can answer in their place.
 */
#include "pixelbus/OperatorPrompts.h"

#include "applet/IrreversibleQuestion.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QThread>

void OperatorPrompts::information(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

void OperatorPrompts::warning(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

void OperatorPrompts::critical(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

bool OperatorPrompts::question(QWidget *parent, const QString &title, const QString &text)
{
    return askBeforeIrreversibleWrite(parent, QMessageBox::Question, title, text);
}

std::optional<int> OperatorPrompts::integer(QWidget *parent, const QString &title, const QString &label,
                                            int value, int min, int max, int step)
{
    // getInt returns a number after a cancel too, so only ok tells a cancel from a choice of that
    // same number.
    bool ok = false;
    const int chosen = QInputDialog::getInt(parent, title, label, value, min, max, step, &ok);
    if (!ok)
        return std::nullopt;
    return chosen;
}

void OperatorPrompts::pause(int milliseconds)
{
    // The value becomes unsigned, so a negative wait such as -5 is first raised to 0; converted
    // directly it would be a huge sleep.
    QThread::msleep(ulong(qMax(0, milliseconds)));
}

QString OperatorPrompts::openFileName(QWidget *parent, const QString &caption, const QString &directory,
                                     const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

QString OperatorPrompts::existingDirectory(QWidget *parent, const QString &caption, const QString &directory)
{
    return QFileDialog::getExistingDirectory(parent, caption, directory,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

bool OperatorPrompts::runDialog(QDialog &dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

OperatorPrompts &OperatorPrompts::standard()
{
    // Built on the first call and kept until the program ends, so callers may hold its address.
    static OperatorPrompts prompts;
    return prompts;
}
