/*
 * Carries a change of one switch over to the others. Clicks arrive through signal_clicked,
 * software changes through setState or setStateByName, and both end in follow. The others are set
 * by setCurrentState, which emits no signal_clicked, so a change does not come back to the set as
 * a new click.
 */
#include "controls/MySwitchSet.h"

#include "controls/MySwitch.h"

#include <QSet>

namespace CustomControls {

MySwitchSet::MySwitchSet(int mode)
    : m_mode(mode)
{
}

MySwitchSet::~MySwitchSet()
{
    // A switch added twice is deleted once; one its parent already deleted is skipped.
    QSet<MySwitch *> deleted;
    for (const QPointer<MySwitch> &sw : std::as_const(m_switches)) {
        MySwitch *target = sw.data();
        if (!target || deleted.contains(target))
            continue;
        deleted.insert(target);
        delete target;
    }
}

void MySwitchSet::addSwitch(MySwitch *sw)
{
    if (!sw)
        return;
    m_switches.append(sw);
    connect(sw, &MySwitch::signal_clicked, this, &MySwitchSet::slot_SwitchClick);
}

MySwitch *MySwitchSet::switchAt(int position) const
{
    if (position < 0 || position >= m_switches.size())
        return nullptr;
    return m_switches.at(position).data();
}

void MySwitchSet::setState(int position, int value)
{
    if (MySwitch *sw = switchAt(position)) {
        sw->setCurrentState(value);
        follow(sw);
    }
}

void MySwitchSet::setStateByName(const QString &name, int value)
{
    for (const QPointer<MySwitch> &sw : std::as_const(m_switches)) {
        // The first switch of that name is set directly; others of the same name change only as
        // followers.
        if (sw && sw->name() == name) {
            sw->setCurrentState(value);
            follow(sw);
            return;
        }
    }
}

void MySwitchSet::slot_SwitchClick()
{
    if (auto *source = qobject_cast<MySwitch *>(sender()))
        follow(source);
}

void MySwitchSet::follow(MySwitch *source)
{
    // In any other mode the switches stay independent.
    if (m_mode != 1 && m_mode != 2)
        return;
    // The source has already changed when this is read. In mode 2 a click that moves it to value 3
    // sets the others to 3; one that has no state of that value stays as it is.
    const qint32 value = m_mode == 1 ? 0 : source->currentState();
    for (const QPointer<MySwitch> &sw : std::as_const(m_switches)) {
        if (sw && sw != source)
            sw->setCurrentState(value);
    }
}

} // namespace CustomControls
