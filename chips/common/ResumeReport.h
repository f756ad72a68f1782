#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class ChipApplet;

// What a chip applet's resume did to the values a user gave it, told in one
// log line. A resume (Connect, an automatic reconnection) runs the family's
// own steps as they are: a default set-up that puts its values over loaded
// ones, a read that puts the chip's, or nothing at all, so that what was
// loaded waits for a Write. The report notes, until the next resume:
//   given  every item whose value came from outside the applet's own code (a
//          restored state, the pipe, a control's edit, a register file) and
//          what the applet changed while such a value went in; an own
//          change of the item outside that (a read, a figure worked out
//          again) makes it the applet's again;
//   sent   every register that went to the chip outside a resume (a user's
//          box or dial writes at once).
// At the resume it compares what those items show before and after its
// steps: a changed one was replaced; a given register that kept its value,
// has a Write command and went to the chip neither since it was given nor
// in the resume waits for a Write, and is noted on until it goes.
class ResumeReport
{
public:
    explicit ResumeReport(ChipApplet &applet);

    void changed(const QString &key, bool outside);
    void sent(const QString &registerName);
    void starting();
    // The line to log after the resume; empty when nothing given or sent
    // was noted and no load reached the suspended applet. hasWrite says
    // whether a register has a Write command.
    QString finished(const std::function<bool(const QString &)> &hasWrite);

private:
    // What an item shows, part by part: the item itself ("0x1f", "34.5",
    // "-" when withheld), or each named field of a register wider than a
    // word.
    QMap<QString, QString> shown(const QString &item) const;
    QStringList noted() const;

    ChipApplet &applet;
    QStringList given;
    QSet<QString> unsent;
    QStringList sentSince;
    QSet<QString> sentInResume;
    QMap<QString, QMap<QString, QString>> before;
    bool resuming = false;
    bool givenWhileSuspended = false;
};
