#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Stands where an applet takes a model item's update connections: records
// the names its set and get slots are called with, in order.
class UpdateReceiver : public QObject
{
    Q_OBJECT
public:
    QStringList sets;
    QStringList gets;
public slots:
    void slot_updateSet(QString name) { sets << name; }
    void slot_updateGet(QString name) { gets << name; }
};
