#pragma once

// Makes the seven tool applets in start-up order ("Logs", "EEPROMConfig",
// "SpiRaw", "SpiRaw4B", "SpiEEPROM", "DevicesDlg", "MainForm"), registering
// each in appletRegistry and setting its tool pointer right after making it.
void createToolApplets();
