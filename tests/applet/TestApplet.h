#pragma once

#include <QList>
#include <QPair>
#include <QThread>
#include <QVariant>

#include <functional>

#include "applet/Applet.h"
#include "model/Register.h"
#include "model/Variable.h"

namespace Ui {
class TestApplet;
}

// A small applet with its own register table and form, recording what the
// framework asks of it.
class TestApplet : public Applet
{
    Q_OBJECT

public:
    explicit TestApplet(QWidget *parent = nullptr);
    ~TestApplet() override;

    QVariant run(const QString &command, QVariant &argument) override;
    bool sync(int direction, const QString &name) override;
    bool init() override;
    void refresh() override { ++refreshCalls; }
    void closeApplet() override { ++closeCalls; }

    Ui::TestApplet *ui;

    // The table: an 8-bit register with two fields, a real and a text variable,
    // and a read-only register.
    Register rega{QStringLiteral("LOW[4]#Low nibble;HIGH[4]#High nibble"), QStringLiteral("REGA")};
    Register status{QStringLiteral("FLAGS[4]#Status flags"), QStringLiteral("STATUS")};
    Variable freq{1000.0, QStringLiteral("FREQ"), QStringLiteral("Clock frequency"), 1, 60000};
    Variable label;

    struct SyncCall
    {
        int direction;
        QString name;
        int depth;
        QThread *thread;
    };
    QList<SyncCall> syncCalls;
    int depth = 0;
    int maxDepth = 0;
    // While set, a write of REGA stores this "reply" into REGA, which asks to
    // be written again from inside the sync.
    bool echoReply = false;
    uint echoValue = 0;
    // Names whose sync fails.
    QStringList failing;
    // Runs inside every sync, when set.
    std::function<void()> duringSync;

    struct RunCall
    {
        QString command;
        QVariant argument;
        bool interactive;
    };
    QList<RunCall> runCalls;
    int plainClicks = 0;
    int refreshCalls = 0;
    int closeCalls = 0;

    // The items the window withholds, REGA's fields whose figures it
    // withholds, and what restored states handed over (name, withheld).
    QStringList withheldItems;
    QStringList withheldRegaFields;
    QList<QPair<QString, bool>> restoredItems;
    // The items whose writes were taken, in order.
    QStringList writtenItems;
    // Fields (of any register) whose code a stored copy puts to 0.
    QStringList operationFields;

    void idleStoredOperations(const QString &, Register &reg) const override
    {
        for (const QString &field : operationFields) {
            if (reg.hasField(field))
                reg.setValue(field, 0);
        }
    }

protected:
    bool withholds(const QString &key) const override { return withheldItems.contains(key); }
    QStringList withheldFields(const QString &key) const override
    {
        return key == QLatin1String("REGA") ? withheldRegaFields : QStringList();
    }
    void itemRestored(const QString &name, bool withheld) override { restoredItems.append({ name, withheld }); }
    void itemWritten(const QString &key, bool taken) override
    {
        if (taken)
            writtenItems.append(key);
    }

private slots:
    void on_pbPlain_clicked();
};
