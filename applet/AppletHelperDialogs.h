#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>

// The dialogs of the applet help panel, behind one seam so that tests answer
// them without a modal window. The base shows the toolkit's file dialogs and
// message boxes; it has no check-box list of its own (that dialog lives with
// the application), so its chooseItems() chooses nothing. CheckListDialogs
// below adds one.
class AppletHelperDialogs
{
public:
    virtual ~AppletHelperDialogs();

    // A modal check-box list titled title with one box per name: the ticked
    // names in list order when accepted (none when nothing was ticked), no
    // list at all when cancelled.
    virtual std::optional<QStringList> chooseItems(const QString &title, const QStringList &names);
    // A save dialog: false when cancelled; otherwise the user's choice,
    // wherever it is: the directory of the chosen file (the one the dialog
    // shows, or the one a typed path names) and the file's bare name. It
    // opens in *directory with *name typed where they are given (the dialog
    // again after a No at askReplace). The dialog does not ask about a file
    // that exists: the caller asks (askReplace) about the file it writes.
    virtual bool saveFileName(const QString &title, const QString &filter,
                              QString *directory, QString *name);
    // Whether the file at path, which exists, may be replaced
    // (ReplaceQuestion): true only for Yes.
    virtual bool askReplace(const QString &title, const QString &path);
    // An open dialog: the chosen path, empty when cancelled.
    virtual QString openFileName(const QString &title, const QString &filter);
    virtual void warning(const QString &title, const QString &text);
};

// The help panel's dialogs with a check-box list of type CheckDialog: a
// QDialog default-constructible without arguments, with setItems(QStringList)
// and checkedItems(QStringList &) (the application's DialogCheckBoxes).
template <class CheckDialog>
class CheckListDialogs : public AppletHelperDialogs
{
public:
    std::optional<QStringList> chooseItems(const QString &title, const QStringList &names) override
    {
        CheckDialog dialog;
        dialog.setWindowTitle(title);
        dialog.setItems(names);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        QStringList checked;
        dialog.checkedItems(checked);
        return checked;
    }
};
