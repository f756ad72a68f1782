/*
 * Drives the note dialog as a user would, by typing, choosing a category and clicking, then
 * compares the plain text and the HTML that a caller would store. init() gives every test function
 * and data row a fresh dialog, so notes and edits do not carry over. type() and button() find the
 * widgets by class, order and label, so a change to the form's layout or button texts has to be
 * matched there.
 */
#include "app/TodoDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

class tst_TodoDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void window();
    void noteLine_data();
    void noteLine();
    void appendKeepsEdits();
    void notesRoundTrip();

private:
    QPushButton* button(const QString& text) const;
    void type(const QString& author, const QString& text, int categoryIndex);

    std::unique_ptr<TodoDialog> m_dialog;
};

QPushButton* tst_TodoDialog::button(const QString& text) const
{
    for (QPushButton* b : m_dialog->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    // Null when no button has this label, which is what window() checks for.
    return nullptr;
}

void tst_TodoDialog::type(const QString& author, const QString& text, int categoryIndex)
{
    // Direct children only, so a line edit nested inside another child widget cannot shift the two
    // indexes below.
    const QList<QLineEdit*> edits = m_dialog->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
    // Built in this order: the note edit, then the author edit.
    edits.at(0)->setText(text);
    edits.at(1)->setText(author);
    m_dialog->findChild<QComboBox*>()->setCurrentIndex(categoryIndex);
}

void tst_TodoDialog::init()
{
    m_dialog = std::make_unique<TodoDialog>();
}

void tst_TodoDialog::window()
{
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("TodoDialog"));
    QCOMPARE(m_dialog->size(), QSize(604, 300));
    auto* box = m_dialog->findChild<QComboBox*>();
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->itemText(0), QStringLiteral("Idea"));
    QCOMPARE(box->itemText(1), QStringLiteral("Critical"));
    QCOMPARE(box->itemText(2), QStringLiteral("Other"));
    QVERIFY(button("Append"));
    QVERIFY(button("Close"));
}

void tst_TodoDialog::noteLine_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("idea") << 0 << "ann" << "faster scan" << "<font color=blue><b>ann::</b> faster scan</font>";
    QTest::newRow("critical") << 1 << "bob" << "CRC wrong" << "<font color=red><b>bob::</b> CRC wrong</font>";
    QTest::newRow("other") << 2 << "" << "" << "<font color=green><b>::</b> </font>";
    // Placeholders typed by the user are text, not filled in again.
    QTest::newRow("percent signs") << 0 << "%3" << "50%1 %2" << "<font color=blue><b>%3::</b> 50%1 %2</font>";
    // Index -1 is a combo box with nothing selected: the line is empty even though author and text
    // are given.
    QTest::newRow("no category") << -1 << "a" << "b" << "";
}

void tst_TodoDialog::noteLine()
{
    QFETCH(int, category);
    QFETCH(QString, author);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TodoDialog::noteLine(category, author, text), expected);
}

void tst_TodoDialog::appendKeepsEdits()
{
    type("bob", "CRC wrong", 1);
    button("Append")->click();
    // Nothing is typed between the clicks, so the same line appears twice only if Append leaves
    // the edits filled.
    button("Append")->click();
    auto* view = m_dialog->findChild<QTextEdit*>();
    QCOMPARE(view->toPlainText(), QStringLiteral("bob:: CRC wrong\nbob:: CRC wrong"));
    const QString html = m_dialog->notesHtml();
    QCOMPARE(html.count("<p "), 2);
    // The text document writes its own HTML, so bold and red come back as a weight of 700 and
    // #ff0000.
    QCOMPARE(html.count("font-weight:700; color:#ff0000;\">bob::</span>"), 2);
    QCOMPARE(m_dialog->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly).at(1)->text(),
             QStringLiteral("bob"));
}

void tst_TodoDialog::notesRoundTrip()
{
    // Must be gone after execWithNotes(), which replaces the text with the notes it is given.
    m_dialog->findChild<QTextEdit*>()->setPlainText("old content");
    type("ann", "idea", 0);
    // Queued beforehand because execWithNotes() blocks until the dialog closes; the timer fires
    // inside its event loop.
    QTimer::singleShot(0, this, [this] {
        button("Append")->click();
        button("Close")->click();
    });
    QCOMPARE(m_dialog->execWithNotes("<p>first note</p>"), int(QDialog::Rejected));

    auto* view = m_dialog->findChild<QTextEdit*>();
    QCOMPARE(view->toPlainText(), QStringLiteral("first note\nann:: idea"));
    const QString html = m_dialog->notesHtml();
    QVERIFY(!html.contains("charset"));
    QVERIFY(html.contains("color:#0000ff"));

    // What the caller stores comes back unchanged.
    TodoDialog again;
    // Without this the dialog would wait for a user and the test would hang.
    QTimer::singleShot(0, &again, &QDialog::reject);
    again.execWithNotes(html);
    QCOMPARE(again.findChild<QTextEdit*>()->toPlainText(), view->toPlainText());
}

QTEST_MAIN(tst_TodoDialog)
#include "tst_tododialog.moc"
