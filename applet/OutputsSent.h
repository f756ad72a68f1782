#pragma once

#include <QMetaObject>
#include <QStringList>

class Applet;

// The board outputs an applet sends while one road runs (a load, a resume,
// an Import), gathered from its signal_outputSent in the order they first
// went, each once, so that the road's row can name them. Gathers from
// construction until take() or destruction. GUI thread.
class OutputsSent
{
public:
    explicit OutputsSent(Applet &applet);
    ~OutputsSent();
    OutputsSent(const OutputsSent &) = delete;
    OutputsSent &operator=(const OutputsSent &) = delete;

    // Stops gathering and hands over what was gathered.
    QStringList take();

private:
    QMetaObject::Connection connection;
    QStringList outputs;
};
