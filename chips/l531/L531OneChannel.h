#pragma once

namespace Ui {
class SpiL531;
}

// The one-channel KXL40519 look of the KXL40531 form. The KXL40519 is the
// KXL40531's channel 2 alone: its fields are those named BUCK2_ and LED2.
namespace L531OneChannel {

// Hides every control of channel 1 (register fields and groups, the side
// panel's LEDCTRL1 group and the Application page's channel-1 widgets),
// names the channel-2 fields (and diagnostic flags, for assistive tools)
// without their channel digit, moves the
// remaining register groups and fields up into the gaps and shows the
// one-channel schematic. Touches the form only; the same result however
// often it runs.
//
// A group whose content has a layout is frozen first where it stands (its
// layout placed once, then switched off), so that the fields hidden leave
// their gaps and the fields moved stay where they were put. A container
// placed by its geometry grows to hold what was moved within it.
void reshape(Ui::SpiL531 &ui);

} // namespace L531OneChannel
