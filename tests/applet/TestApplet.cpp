/*
 * Sets up the applet's form and register table and records the run, sync and click calls it
 * receives, for tests to compare afterwards. Tests steer sync() through the public fields.
 */
#include "tests/applet/TestApplet.h"

#include "ui_TestApplet.h"

TestApplet::TestApplet(QWidget *parent)
    : Applet(parent)
    , ui(new Ui::TestApplet)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TestApplet"));
    label.setName(QStringLiteral("LABEL"));
    label.setType(Variable::String);
    status.setReadOnly(true);
}

TestApplet::~TestApplet()
{
    delete ui;
}

bool TestApplet::init()
{
    addRegister(&rega, 8);
    addRegister(&status, 4);
    addVariable(&freq);
    addVariable(&label);
    return true;
}

QVariant TestApplet::run(const QString &command, QVariant &argument)
{
    functionHelp.insert(QStringLiteral("DoThing"), QStringLiteral("Does the thing"));
    functionHelp.insert(QStringLiteral("abort"), QStringLiteral("Stops"));
    runCalls.append({command, argument, interactive});
    return true;
}

bool TestApplet::sync(int direction, const QString &name)
{
    ++depth;
    maxDepth = qMax(maxDepth, depth);
    // Recorded after the increment, so an outermost call has depth 1 and one made from inside it
    // depth 2.
    syncCalls.append({direction, name, depth, QThread::currentThread()});
    if (duringSync)
        duringSync();
    // Done before depth drops, so a sync this triggers directly counts as nested.
    if (echoReply && direction == 0 && name == rega.name())
        rega.setUInt(echoValue, true);
    --depth;
    return !failing.contains(name);
}

void TestApplet::on_pbPlain_clicked()
{
    ++plainClicks;
}
