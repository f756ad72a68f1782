/*
 * Puts the panel's questions to the user through parentless modal Qt dialogs, each call blocking
 * until it is answered. Saving takes two steps: saveFileName only settles a path, and the caller
 * then puts an existing file to askReplace before writing it.
 */
#include "applet/AppletHelperDialogs.h"

#include "applet/ReplaceQuestion.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

AppletHelperDialogs::~AppletHelperDialogs() = default;

std::optional<QStringList> AppletHelperDialogs::chooseItems(const QString &, const QStringList &)
{
    return std::nullopt;
}

bool AppletHelperDialogs::saveFileName(const QString &title, const QString &filter,
                                       QString *directory, QString *name)
{
    QFileDialog dialog(nullptr, title, *directory, filter);
    if (!name->isEmpty())
        dialog.selectFile(*name);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Without this option Qt would ask about an existing file itself, and the user would meet the
    // question twice.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The caller's directory and name are written only past this check, so a cancelled dialog
    // leaves both as they were.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // A path typed in the dialog ("sub/cfg", "/elsewhere/cfg") is a
    // choice made there too: its directory is where the file goes.
    const QFileInfo chosen(dialog.selectedFiles().constFirst());
    *directory = chosen.absolutePath();
    *name = chosen.fileName();
    return true;
}

bool AppletHelperDialogs::askReplace(const QString &title, const QString &path)
{
    return ReplaceQuestion::ask(nullptr, title, path);
}

QString AppletHelperDialogs::openFileName(const QString &title, const QString &filter)
{
    return QFileDialog::getOpenFileName(nullptr, title, QString(), filter);
}

void AppletHelperDialogs::warning(const QString &title, const QString &text)
{
    QMessageBox::warning(nullptr, title, text);
}
