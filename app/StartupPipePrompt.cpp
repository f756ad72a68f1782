/*
 * Shows each question in a modal box that has no parent, so no main window is needed, and blocks
 * the caller until the user has answered.
 */
#include "app/StartupPipePrompt.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

bool StartupPipePrompt::askUseAnotherName(const QString &question)
{
    // Comparing with Yes makes every other way out of the box count as giving up.
    return QMessageBox::question(nullptr, QString(), question, QMessageBox::Yes | QMessageBox::Close)
           == QMessageBox::Yes;
}

QString StartupPipePrompt::askPipeName(const QString &label)
{
    bool ok = false;
    const QString name = QInputDialog::getText(nullptr, QString(), label, QLineEdit::Normal,
                                               QString(), &ok);
    return ok ? name : QString();
}

void StartupPipePrompt::showStartFailure(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::NoButton);
    box.exec();
}
