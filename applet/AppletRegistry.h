#pragma once

#include <QList>
#include <QPointer>

class Applet;
class Logs;
class EEPROMConfig;
class SpiRaw;
class SpiRaw4B;
class SpiEEPROM;
class DevicesDlg;
class MainForm;
class Configuration;

// The process-wide table of applets in registration order: the tool applets,
// then the chip applets that the board page registers during its set-up,
// then the pixel-bus tools when they are switched on.
// Start-up, shut-down, suspend and resume, the state and workspace files and
// look-up walk it from index 0 while the index is below count(), reading the
// count afresh on every pass. It grows as needed; a null applet is refused
// with a warning. A deleted applet leaves an empty slot (walkers skip those).
// GUI thread only.
class AppletRegistry
{
public:
    // Appends the applet; returns its index, or -1 (with a warning) for null.
    int append(Applet *applet);
    int count() const { return int(m_applets.size()); }
    // The applet at the index, or null for an empty slot or a bad index.
    Applet *at(int index) const;
    // Shut-down: deletes every applet in registration order, then empties
    // the table.
    void deleteAll();
    // Empties the table without deleting anything.
    void clear() { m_applets.clear(); }

private:
    QList<QPointer<Applet>> m_applets;
};

extern AppletRegistry appletRegistry;

// Tool applets, set once at start-up right after each is registered, for
// the pipe and the menus; chip applets never transfer through them (they
// get the chip link handed in). They become null when their applet is
// deleted.
extern QPointer<Logs> logsApplet;
extern QPointer<EEPROMConfig> eepromConfigApplet;
extern QPointer<SpiRaw> spiRawApplet;
extern QPointer<SpiRaw4B> spiRaw4BApplet;
extern QPointer<SpiEEPROM> spiEEPROMApplet;
extern QPointer<DevicesDlg> devicesDlgApplet;
extern QPointer<MainForm> mainFormApplet;
// The pixel-bus Configuration tool, made only when options.ini switches the
// pixel-bus tools on; null otherwise. It is not the road to the bus (every
// pixel-bus applet is handed the pixel-bus core): the matrix applet's device
// rows open its window through its menu entry.
extern QPointer<Configuration> configurationApplet;
