// A chip applet's sync runs its named steps: "*" runs the steps meant for a
// full sync in the order they were entered, a name runs its own steps (also
// those left out of "*"), every due step runs even after one failed, and the
// answer is all of their outcomes together. A model made from a chip table
// holds the table's registers and variables under their names.
#include "chips/common/ChipApplet.h"
#include "model/Register.h"
#include "model/Variable.h"

#include <QTest>

namespace {

class StepApplet : public ChipApplet
{
public:
    StepApplet()
    {
        step(QStringLiteral("A"), true);
        step(QStringLiteral("B"), false);
        step(QStringLiteral("C"), true, SyncStepRun::ByNameOnly);
        step(QStringLiteral("B"), true);
        makeModel({ { { QStringLiteral("REG0"), QStringLiteral("LOW[3:0]#Low nibble;HIGH[7:4]#High nibble;") } },
                    { QStringLiteral("@variable=FREQ@value=1000@min=1 @max=60000") } });
    }

    QStringList ran;
    using ChipApplet::register_;
    using ChipApplet::variable;

protected:
    QList<Register *> eepromRegisters() const override { return {}; }
    int bytesPerRegister() const override { return 2; }
    int parameterBlockSize() const override { return 0; }

private:
    void step(const QString &name, bool outcome, SyncStepRun run = SyncStepRun::InAll)
    {
        const QString label = name + QString::number(ran.size() + stepCount++);
        addSyncStep(name, [this, label, outcome] {
            ran << label;
            return outcome;
        }, run);
    }
    int stepCount = 0;
};

} // namespace

class tst_ChipSyncSteps : public QObject
{
    Q_OBJECT

private slots:
    void steps_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("ran");
        QTest::addColumn<bool>("answer");
        QTest::newRow("all in table order, a failure does not stop the rest")
            << 0 << "*" << QStringList { "A0", "B1", "B3" } << false;
        QTest::newRow("a name runs all its steps") << 0 << "B" << QStringList { "B1", "B3" } << false;
        QTest::newRow("a step kept out of the full sync") << 0 << "C" << QStringList { "C2" } << true;
        QTest::newRow("no step of that name") << 0 << "D" << QStringList {} << true;
        QTest::newRow("another direction runs nothing") << 1 << "*" << QStringList {} << true;
    }

    void steps()
    {
        QFETCH(int, direction);
        QFETCH(QString, name);
        QFETCH(QStringList, ran);
        QFETCH(bool, answer);
        StepApplet applet;
        QCOMPARE(applet.sync(direction, name), answer);
        QCOMPARE(applet.ran, ran);
    }

    void modelFromTable()
    {
        StepApplet applet;
        Register *reg = applet.register_(QStringLiteral("REG0"));
        QVERIFY(reg);
        QVERIFY(reg->setValue(QStringLiteral("[LOW]"), 0x5));
        QCOMPARE(reg->value(QStringLiteral("[LOW]")), 0x5u);
        QVERIFY(applet.variable(QStringLiteral("FREQ")));
        QCOMPARE(applet.variable(QStringLiteral("FREQ"))->value(), 1000.0);
    }
};

QTEST_MAIN(tst_ChipSyncSteps)
#include "tst_chipsyncsteps.moc"
