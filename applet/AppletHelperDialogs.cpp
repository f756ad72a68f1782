#include "applet/AppletHelperDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

AppletHelperDialogs::~AppletHelperDialogs() = default;

QStringList AppletHelperDialogs::chooseItems(const QString &, const QStringList &)
{
    return {};
}

bool AppletHelperDialogs::saveFileName(const QString &title, const QString &filter,
                                       QString *directory, QString *name)
{
    QFileDialog dialog(nullptr, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QDir shown = dialog.directory();
    *directory = shown.absolutePath();
    // A name typed with a path ("sub/cfg", "../cfg") stays a path here.
    *name = shown.relativeFilePath(dialog.selectedFiles().constFirst());
    return true;
}

QString AppletHelperDialogs::openFileName(const QString &title, const QString &filter)
{
    return QFileDialog::getOpenFileName(nullptr, title, QString(), filter);
}

void AppletHelperDialogs::warning(const QString &title, const QString &text)
{
    QMessageBox::warning(nullptr, title, text);
}
