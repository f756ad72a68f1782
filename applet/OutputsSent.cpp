/*
 * Gathers an applet's distinct outputs through a lambda holding a bare this; the connection's
 * context is the applet, so the destructor must cut it.
 */
#include "applet/OutputsSent.h"

#include "applet/Applet.h"

#include <utility>

OutputsSent::OutputsSent(Applet &applet)
{
    connection = QObject::connect(&applet, &Applet::signal_outputSent, &applet, [this](const QString &output) {
        if (!outputs.contains(output))
            outputs.append(output);
    });
}

OutputsSent::~OutputsSent()
{
    QObject::disconnect(connection);
}

QStringList OutputsSent::take()
{
    QObject::disconnect(connection);
    return std::exchange(outputs, {});
}
