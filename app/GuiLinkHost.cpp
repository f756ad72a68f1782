#include "app/GuiLinkHost.h"

#include <QFileDialog>
#include <QMessageBox>

#include "app/MainApp.h"
#include "applet/IrreversibleQuestion.h"

QVariant GuiLinkHost::option(const QString &name) const
{
    MainApp *app = MainApp::instance();
    // Before the options are loaded the link's own defaults hold.
    if (!app->hasOption(name))
        return LinkHost::option(name);
    return app->option(name);
}

bool GuiLinkHost::quietMode() const
{
    return MainApp::instance()->quietMode();
}

bool GuiLinkHost::askContinueAfterErrors()
{
    QMessageBox box;
    box.setText(QObject::tr("Communication errors detected"));
    box.setInformativeText(QObject::tr("Do you want to continue(Ignore) or stop(Cancel)?"));
    box.setStandardButtons(QMessageBox::Ignore | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ignore;
}

bool GuiLinkHost::askFirmwareUpdate(const QString &text, const QString &informativeText)
{
    // Yes leads to rewriting the board's flash: No is the default.
    return askBeforeIrreversibleWrite(nullptr, QMessageBox::Warning, QStringLiteral("Lumatrix"), text,
                                      informativeText);
}

void GuiLinkHost::updateFirmware()
{
    MainApp::instance()->updateFirmware();
}

void GuiLinkHost::showMockupNotice(const QString &text)
{
    QMessageBox::information(nullptr, QString(), text, QMessageBox::Ok);
}

QString GuiLinkHost::askScriptPath()
{
    return QFileDialog::getOpenFileName(nullptr, QObject::tr("Script path"), QString(),
                                        QObject::tr("Files (*.py)"));
}
