#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class Register;

// The register configuration file (".101"): one line per register, its name,
// "::" and its bits as "0"/"1" with bit 0 first, ended by a line feed. The
// file of an applet is the name the user gives plus "." and the applet's
// object name, so "cfg.101" of SpiL552 is "cfg.101.SpiL552".
class RegisterConfigFile
{
public:
    struct Line
    {
        QString name;
        QByteArray bits;
    };

    // "name::bits\n" of a register.
    static QByteArray line(const QString &name, const Register &reg);
    // The lines of a file's content that have the form name "::" bits: the
    // content up to its first zero byte, split at line feeds, a carriage
    // return before the line feed dropped; lines without "::" or with two of
    // them are skipped.
    static QList<Line> parse(const QByteArray &content);
    // Sets the register from the bits of a line: character i sets bit i; a
    // character other than "0" and "1" keeps its bit but counts as a position.
    static void apply(const Line &line, Register &reg);

    // The directory-listing pattern of an applet's files: "*.101." + object name.
    static QString nameFilter(const QString &objectName);
    // The file written for a name given in the save dialog.
    static QString fileName(const QString &given, const QString &objectName);
    // A name a user typed may become a file name only when it is not empty
    // and holds no path separator and no "..".
    static bool isAcceptableName(const QString &given);
};
