#pragma once

namespace CustomControls {

// Makes an assistive tool's "Toggle" of a check box or radio button act as
// the user's click: the box changes and then says it was clicked, as it does
// for a mouse click or the space key. Qt's own toggle only changes the box,
// so a box whose change runs on its click (a bound control, a page's
// enable box) would show a state its model never took. The boxes keep
// their role, name, description and states. Installed once at start-up,
// before any window is shown; a second call changes nothing.
void installAccessibleToggles();

} // namespace CustomControls
