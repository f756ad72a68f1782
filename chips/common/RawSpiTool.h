#pragma once

// The "SPI" button of a chip applet's side panel: shows the raw SPI tool's
// window. The chip does not talk through it; a program without the tool
// shows nothing.
namespace RawSpiTool {
void show();
}
