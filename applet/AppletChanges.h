#pragma once

#include <QMutexLocker>
#include <QThread>

#include "applet/Applet.h"

// The changes of an applet's items under way, shared by the applet's roads
// of a value into its model (a set, a control's edit, a restored state, a
// register file).

// A change of one item under way: from its construction until finish() (or
// its end), the item's own write requests in this thread are taken by it,
// so that the change reaches the board once, when it is committed.
class Applet::ItemChange
{
public:
    ItemChange(Applet &owner, const QString &name)
        : applet(owner)
        , key(name)
        , changeThread(QThread::currentThread())
    {
        QMutexLocker lock(&applet.busyLock);
        applet.changes.append(this);
    }

    ~ItemChange() { finish(); }

    ItemChange(const ItemChange &) = delete;
    ItemChange &operator=(const ItemChange &) = delete;

    // The item's requests are served again from here on.
    void finish()
    {
        QMutexLocker lock(&applet.busyLock);
        applet.changes.removeOne(this);
    }

    Applet &applet;
    const QString key;
    QThread *const changeThread;
};

// A change from outside the applet's own code under way: what the applet
// changes meanwhile (what follows the value) counts as the outside's.
class Applet::OutsideChange
{
public:
    explicit OutsideChange(Applet &owner)
        : applet(owner)
    {
        if (applet.outsideChanges++ == 0)
            applet.outsideChangeStarting();
    }
    ~OutsideChange() { --applet.outsideChanges; }
    OutsideChange(const OutsideChange &) = delete;
    OutsideChange &operator=(const OutsideChange &) = delete;

private:
    Applet &applet;
};
