#include "app/TodoDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

TodoDialog::TodoDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("TodoDialog"));
    resize(604, 300);

    layout = new QGridLayout(this);
    textLabel = new QLabel(tr("Text:"), this);
    category = new QComboBox(this);
    notesView = new QTextEdit(this);
    textEdit = new QLineEdit(this);
    appendButton = new QPushButton(tr("Append"), this);
    closeButton = new QPushButton(tr("Close"), this);
    authorEdit = new QLineEdit(this);
    authorLabel = new QLabel(tr("Author:"), this);

    layout->addWidget(notesView, 0, 0, 1, 4);
    layout->addWidget(authorLabel, 1, 0);
    layout->addWidget(authorEdit, 1, 1);
    layout->addWidget(textLabel, 2, 0);
    layout->addWidget(textEdit, 2, 1);
    layout->addWidget(category, 2, 2);
    layout->addWidget(appendButton, 2, 3);
    layout->addWidget(closeButton, 5, 1, 1, 3);

    category->addItems({tr("Idea"), tr("Critical"), tr("Other")});

    connect(closeButton, &QPushButton::clicked, this, &TodoDialog::slot_pbClose_clicked);
    connect(appendButton, &QPushButton::clicked, this, &TodoDialog::slot_pbAdd_clicked);
}

// The widgets are children of the dialog and go with it.
TodoDialog::~TodoDialog() = default;

int TodoDialog::execWithNotes(const QString& notes)
{
    notesView->setHtml(notes);
    return exec();
}

QString TodoDialog::notesHtml() const
{
    // The caller stores the text wherever it likes, so it carries no encoding of its own.
    QString html = notesView->toHtml();
    html.remove(QStringLiteral("<meta charset=\"utf-8\" />"));
    return html;
}

QString TodoDialog::noteLine(int categoryIndex, const QString& author, const QString& text)
{
    static const char* const colours[] = {"blue", "red", "green"};
    if (categoryIndex < 0 || categoryIndex > 2)
        return {};
    // Filled in one pass, so a "%1" typed into the author or the note stays as typed.
    // Author and note are rich text on purpose: markup in them takes effect.
    return QStringLiteral("<font color=%1><b>%2::</b> %3</font>")
        .arg(QLatin1String(colours[categoryIndex]), author, text);
}

void TodoDialog::slot_pbAdd_clicked()
{
    const QString line = noteLine(category->currentIndex(), authorEdit->text(), textEdit->text());
    if (line.isEmpty())
        return;
    notesView->append(line);
}

void TodoDialog::slot_pbClose_clicked()
{
    close();
}
