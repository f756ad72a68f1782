#pragma once

#include <optional>

#include "applet/Applet.h"

// Runs the handler of a widget the applet connected itself (not a bound
// control, whose edits the applet already serves as the user's) as the
// user's action: what it asks or reports goes to the user as a box. Inside a
// request already being served (a pipe line, a script, a command) the
// request's own scope stays, so automation still opens no box.
template<typename Handler>
decltype(auto) asUserAction(Applet &applet, Handler &&handler)
{
    std::optional<Applet::ControlScope> click;
    if (!Applet::InteractiveScope::innermost())
        click.emplace(&applet);
    return handler();
}
