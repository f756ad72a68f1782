// A second program on the same pipe name: start-up asks whether to use
// another name, ends cleanly when the user declines, and serves the other
// name when the user gives one.
#include <QtTest>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include "app/MainApp.h"
#include "app/MainWindow.h"
#include "app/PipeNamePrompt.h"
#include "applet/AppletRegistry.h"

namespace {

// Stands in for the start-up dialogs: it answers with the values preset in its fields and appends
// each text it is given to questions, in call order. Failure texts go into the same list, so
// comparing the whole list also shows that no failure was reported.
class AnsweringPrompt : public PipeNamePrompt
{
public:
    bool useAnother = false;
    QString otherName;
    QStringList questions;

    bool askUseAnotherName(const QString &question) override
    {
        questions.append(question);
        return useAnother;
    }
    QString askPipeName(const QString &label) override
    {
        questions.append(label);
        return otherName;
    }
    void showStartFailure(const QString &, const QString &text) override { questions.append(text); }
};

} // namespace

class TestSecondInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void declinedEndsStartUp();
    void anotherNameIsServed();

private:
    // Declared before the server, so it is destroyed after it: the socket is closed before its
    // directory is removed.
    QTemporaryDir temp;
    QLocalServer first;
};

void TestSecondInstance::initTestCase()
{
    QVERIFY(temp.isValid());
    // On Unix, Qt puts a local socket with a plain name in the temporary directory, so this must
    // be set before listen() and before a client connects.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    MainApp::instance()->setFileDirectory(temp.path());
    // The first program.
    QVERIFY(first.listen(QStringLiteral("Lumatrix")));
}

void TestSecondInstance::declinedEndsStartUp()
{
    AnsweringPrompt prompt;
    MainApp *app = MainApp::instance();
    app->setPipeNamePrompt(&prompt);
    QVERIFY(!app->init());
    QCOMPARE(prompt.questions,
             QStringList{QStringLiteral("Pipe is already used by another software\nUse another pipename?(Yes)")});
    // The next test calls init() again on this same MainApp, so a declined start must leave
    // nothing half made.
    QVERIFY(!app->mainWindow());
    QVERIFY(!app->board());
    QCOMPARE(appletRegistry.count(), 0);
    QVERIFY(!QFile::exists(app->optionsFile()));
    // The first program's pipe is untouched.
    QVERIFY(first.isListening());
    QLocalSocket probe;
    probe.connectToServer(QStringLiteral("Lumatrix"));
    QVERIFY(probe.waitForConnected(1000));
    // The prompt lives on this function's stack, the MainApp instance beyond it.
    app->setPipeNamePrompt(nullptr);
}

void TestSecondInstance::anotherNameIsServed()
{
    AnsweringPrompt prompt;
    prompt.useAnother = true;
    prompt.otherName = QStringLiteral("Lumatrix2");
    MainApp *app = MainApp::instance();
    app->setPipeNamePrompt(&prompt);
    QVERIFY(app->init());
    app->start();
    // Two entries: the yes/no question, then the label of the name field.
    QCOMPARE(prompt.questions.size(), 2);
    QCOMPARE(prompt.questions.at(1), QStringLiteral("Pipename"));

    QLocalSocket client;
    client.connectToServer(QStringLiteral("Lumatrix2"));
    QVERIFY(client.waitForConnected(1000));
    client.write("get\tversion\n");
    client.flush();
    // The server runs in this process and needs the event loop, which this wait keeps turning;
    // once the connection has closed, the whole reply can be read.
    QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(client.readAll(), QByteArray("i1"));

    app->shutdown();
    QVERIFY(QFile::exists(app->optionsFile()));
    app->setPipeNamePrompt(nullptr);
}

QTEST_MAIN(TestSecondInstance)
#include "tst_secondinstance.moc"
