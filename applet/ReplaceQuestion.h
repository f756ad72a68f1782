#pragma once

#include <QString>

class QWidget;

// The one question asked before a save replaces a file that exists: a
// workspace, a register file. The program asks it itself, for the file it
// is about to write (which may differ from the name typed, when an ending
// is added), so a file dialog is told not to ask its own
// (QFileDialog::DontConfirmOverwrite). The box has Yes and No, No the
// default; it is wide enough that its title shows whole beside the title
// bar's buttons. True only for Yes. GUI thread only.
namespace ReplaceQuestion {

// The width kept beside the title's text for the title bar's icon and
// buttons.
inline constexpr int TitleBarButtonsRoom = 160;

bool ask(QWidget *parent, const QString &title, const QString &path);

} // namespace ReplaceQuestion
