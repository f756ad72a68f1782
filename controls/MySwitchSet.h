#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

namespace CustomControls {

class MySwitch;

// Switches that follow each other: a click on one sets the others, to 0 in
// mode 1 (one of many) or to the clicked switch's value in mode 2 (all alike).
// The set owns its switches and deletes each one once; a switch already
// deleted elsewhere is skipped.
class MySwitchSet : public QObject
{
    Q_OBJECT

public:
    explicit MySwitchSet(int mode);
    ~MySwitchSet() override;

    void addSwitch(MySwitch *sw);          // null is ignored
    MySwitch *switchAt(int position) const;    // null out of range
    int count() const { return int(m_switches.size()); }
    int mode() const { return m_mode; }

    void setState(int position, int value);
    void setStateByName(const QString &name, int value);

public slots:
    void slot_SwitchClick();

private:
    void follow(MySwitch *source);

    int m_mode;
    QList<QPointer<MySwitch>> m_switches;
};

} // namespace CustomControls
