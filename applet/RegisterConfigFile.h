#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class Register;

// The register configuration file (".101"): one line per register, its name,
// "::" and its bits as "0"/"1" with bit 0 first, ended by a line feed. A line
// carries the register's whole word: one with fewer bits (cut), more bits or
// other characters is no word of the register (Applet::loadRegisterBits). The
// file of an applet is the name the user gives plus "." and the applet's
// object name, so "cfg.101" of SpiL552 is "cfg.101.SpiL552".
class RegisterConfigFile
{
public:
    struct Line
    {
        QString name;
        QByteArray bits;
        // False for a line that is not name "::" bits (no "::", or two of
        // them): name then holds the line's text as the file has it.
        bool wellFormed = true;
    };

    // "name::bits\n" of a register.
    static QByteArray line(const QString &name, const Register &reg);
    // Every line of a file's content that is not blank: the content up to
    // its first zero byte, split at line feeds, a carriage return before the
    // line feed dropped, the name and the bits without the blanks around
    // them. A line without "::" or with two of them (a broken
    // or cut line) comes back not well formed, so that its reader can tell
    // it; nothing of the file is dropped unseen.
    static QList<Line> parse(const QByteArray &content);

    // The directory-listing pattern of an applet's files: "*.101." + object name.
    static QString nameFilter(const QString &objectName);
    // The file written for a name given in the save dialog.
    static QString fileName(const QString &given, const QString &objectName);
    // A name a user typed may become a file name only when it is not empty
    // and holds no path separator and no "..".
    static bool isAcceptableName(const QString &given);
};
