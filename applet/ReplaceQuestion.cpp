/*
 * Shows a modal box that names the file without its folder, and blocks the caller until the user
 * answers.
 */
#include "applet/ReplaceQuestion.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

bool ReplaceQuestion::ask(QWidget *parent, const QString &title, const QString &path)
{
    QMessageBox box(QMessageBox::Question, title,
                    QCoreApplication::translate("ReplaceQuestion", "%1 already exists.\nDo you want to replace it?")
                        .arg(QFileInfo(path).fileName()),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        QFont titleFont = box.font();
        titleFont.setBold(true);
        const int room = QFontMetrics(titleFont).horizontalAdvance(title) + TitleBarButtonsRoom;
        // A spacer of no height in a new row across all columns: its minimum width keeps the grid,
        // and so the box, at least room pixels wide.
        grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    // Escape or closing the box counts as No, so it gives false too.
    return box.exec() == QMessageBox::Yes;
}
