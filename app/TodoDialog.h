#pragma once

#include <QDialog>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// Keeps a list of categorised notes as rich text. The caller hands the notes in as
// HTML and takes them back afterwards; the dialog itself reads and writes no file.
class TodoDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TodoDialog(QWidget* parent = nullptr);
    ~TodoDialog() override;

    // Shows `notes` (HTML) in place of what was there and runs the dialog modally.
    int execWithNotes(const QString& notes);
    // The notes, with what was appended, as HTML.
    QString notesHtml() const;

    // One note line: the colour of `category` (0 Idea, 1 Critical, 2 Other), the
    // author in bold, two colons and the note. Empty for an unknown category.
    static QString noteLine(int category, const QString& author, const QString& text);

private slots:
    void slot_pbAdd_clicked();
    void slot_pbClose_clicked();

private:
    QGridLayout* layout = nullptr;
    QLabel* textLabel = nullptr;
    QComboBox* category = nullptr;
    QTextEdit* notesView = nullptr;
    QLineEdit* textEdit = nullptr;
    QPushButton* appendButton = nullptr;
    QPushButton* closeButton = nullptr;
    QLineEdit* authorEdit = nullptr;
    QLabel* authorLabel = nullptr;
};
