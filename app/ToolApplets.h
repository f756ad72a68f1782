#pragma once

class ChipLink;

// Makes the seven tool applets in start-up order ("Logs", "EEPROMConfig",
// "SpiRaw", "SpiRaw4B", "SpiEEPROM", "DevicesDlg", "MainForm"), registering
// each in appletRegistry and setting its tool pointer right after making it.
// The SPI tools, the EEPROM editor and the board page get the chip link.
void createToolApplets(ChipLink *link);
