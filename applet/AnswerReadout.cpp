/*
 * Tracks with a single flag whether one named item has a value to show; withholds() and
 * showInControl() both judge by it.
 */
#include "applet/AnswerReadout.h"

#include <QAbstractButton>
#include <QLineEdit>

#include "controls/UniversalControl.h"

AnswerReadout::AnswerReadout(QString item)
    : name(std::move(item))
{
}

bool AnswerReadout::withholds(const QString &key) const
{
    // Without a name nothing is withheld, even for an empty key.
    return !name.isEmpty() && key == name && !shown;
}

void AnswerReadout::restored(const QString &key, bool withheld)
{
    if (!name.isEmpty() && key == name)
        shown = !withheld;
}

bool AnswerReadout::showInControl(const QString &key, CustomControls::UniversalControl *control) const
{
    if (!withholds(key))
        return false;
    // A control of neither kind stays as it is, but true is still returned.
    if (auto *edit = dynamic_cast<QLineEdit *>(control))
        edit->setText(QStringLiteral("-"));
    else if (auto *box = dynamic_cast<QAbstractButton *>(control))
        box->setChecked(false);
    return true;
}
