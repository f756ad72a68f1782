#pragma once

class ChipLink;

// Makes the seven tool applets in start-up order ("Logs", "EEPROMConfig",
// "SpiRaw", "SpiRaw4B", "SpiEEPROM", "DevicesDlg", "MainForm"), registering
// each in appletRegistry and setting its tool pointer right after making it.
// The SPI tools, the EEPROM editor and the board page get the chip link.
void createToolApplets(ChipLink *link);

// Makes the pixel-bus tools in start-up order ("Qvl", then "Configuration"),
// then the matrix-controller applet "L507", registering each in
// appletRegistry and setting its pointer right after making it; Qvl gets the
// chip link, whose pixel bus every tool and L507 use through it. L507 keeps
// the port box's text of this moment for its duty-cycle sends. Start-up calls it after every other applet is made and set up, so the
// others keep their registry positions and Ctrl numbers.
void createPixelBusTools(ChipLink *link);
