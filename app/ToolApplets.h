#pragma once

class ChipLink;
class PixelBus;

// Makes the seven tool applets in start-up order ("Logs", "EEPROMConfig",
// "SpiRaw", "SpiRaw4B", "SpiEEPROM", "DevicesDlg", "MainForm"), registering
// each in appletRegistry and setting its tool pointer right after making it.
// The SPI tools, the EEPROM editor and the board page get the chip link.
void createToolApplets(ChipLink *link);

// Makes the pixel-bus core on the chip link (a child of the link), with the
// operator's side attached (OTP confirmation, CRC box), then the pixel-bus
// tools in start-up order ("Qvl", "Configuration", "Otp", "AutoAddressing")
// and the matrix-controller applet "L507", registering each in
// appletRegistry and setting the pointers of Configuration and L507 right
// after making them; each is
// handed the core, and L507 also the chip link for its board lines and the
// addresses that AutoAddressing assigns. L507 keeps the port box's text of
// this moment for its duty-cycle sends. Start-up calls it after every other
// applet is made and set up, so the others keep their registry positions and
// Ctrl numbers. Returns the core.
PixelBus *createPixelBusTools(ChipLink *link);
