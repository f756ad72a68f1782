/*
 * Forwards the link's requests to the MainApp singleton or puts them to the user in dialogs. The
 * MainApp instance has to exist before the forwarding calls, which use it untested.
 * askFirmwareUpdate() and withdrawFirmwareQuestion() work together through m_openQuestion, which
 * holds a text only while the question is being asked.
 */
#include "app/GuiLinkHost.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QScopeGuard>

#include <utility>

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
    // Escape counts as Cancel, so only a deliberate Ignore returns true.
    return box.exec() == QMessageBox::Ignore;
}

bool GuiLinkHost::askFirmwareUpdate(const QString &text, const QString &informativeText)
{
    // Yes leads to rewriting the board's flash: No is the default.
    m_openQuestion = text;
    // Clears the text on every way out, so a later withdrawal finds no question open.
    const auto asked = qScopeGuard([this] { m_openQuestion.clear(); });
    return askBeforeIrreversibleWrite(nullptr, QMessageBox::Warning, QStringLiteral("Lumatrix"), text,
                                      informativeText);
}

// The question's box is the parentless message box with its text.
void GuiLinkHost::withdrawFirmwareQuestion()
{
    // An empty text would otherwise match any visible message box that has no text.
    if (m_openQuestion.isEmpty())
        return;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(window);
        // A box already hidden but not yet destroyed is passed over.
        if (box && box->isVisible() && box->text() == m_openQuestion)
            box->done(QMessageBox::No);
    }
}

void GuiLinkHost::updateFirmware(std::function<void()> closed)
{
    MainApp::instance()->updateFirmware(std::move(closed));
}

void GuiLinkHost::showMockupNotice(const QString &text)
{
    QMessageBox::information(nullptr, QString(), text, QMessageBox::Ok);
}

// Returns an empty string when the user cancels.
QString GuiLinkHost::askScriptPath()
{
    return QFileDialog::getOpenFileName(nullptr, QObject::tr("Script path"), QString(),
                                        QObject::tr("Files (*.py)"));
}
