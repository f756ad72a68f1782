#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

class Applet;
class ControlBoard;
class Logs;

// The one application object, made on the first call of instance() and kept
// for the whole run. It owns the board link and the option table; applets
// reach both through it.
class MainApp : public QObject
{
    Q_OBJECT

public:
    // Look-up modes of findApplet.
    enum FindMode { ByName = 0, ByShortcut = 1, First = 2 };

    static MainApp *instance();

    // The board link; null until it is made and after shut-down.
    ControlBoard *board() const { return m_board; }
    // False while there is no link.
    bool isConnected() const;
    // The log applet, or null.
    Logs *logs() const;
    int appletCount() const;
    // Skips the message boxes of the link and the shell; nothing sets it.
    bool quietMode() const { return m_quietMode; }

    // Walks the applet registry from index 0 (skipping empty slots): by
    // object name (case-sensitive), by shortcut key code, or the first one.
    static Applet *findApplet(const QVariant &key, int mode);

    // The option table: name to value (options.ini).
    QVariant option(const QString &name, const QVariant &defaultValue = QVariant()) const;
    void setOption(const QString &name, const QVariant &value);
    bool hasOption(const QString &name) const { return m_options.contains(name); }
    QStringList optionNames() const { return m_options.keys(); }

signals:
    void signal_log(int level, QString text);

private:
    MainApp();

    ControlBoard *m_board = nullptr;
    QMap<QString, QVariant> m_options;
    bool m_quietMode = false;
};
