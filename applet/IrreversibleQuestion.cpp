#include "applet/IrreversibleQuestion.h"

bool askBeforeIrreversibleWrite(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                const QString &text, const QString &informativeText)
{
    QMessageBox box(icon, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setInformativeText(informativeText);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
