#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The ".script" text file of the matrix applet's animation list: one line per
// entry, "file" + index (from 0) + "=" + the step file's bare name, each
// ended by a line feed. Reading takes LF and CR LF line ends; a line's name
// is its text after the last "=" (the whole line without one), the keys are
// not read and the lines' order is the entries' order.
//
// Names that come from a script are used only as bare file names inside the
// script's own folder; names that users type for a script file carry no path
// separator and no "..".
namespace ScriptFile {

// The file's text for these step-file names, in order.
QByteArray text(const QStringList &fileNames);

// The step-file names of a script's text, in line order. Empty lines name
// nothing; a line "file3=" names the empty name.
QStringList names(const QByteArray &text);

// Whether a script name that the operator typed may become a file name:
// not empty, no "/" or "\\", no "..".
bool isSafeScriptName(const QString &name);

// Whether a step file's name can stand in a script and read back as itself:
// a bare file name without "=" and without a line end.
bool canName(const QString &name);

// Whether a name read from a script is a bare file name: not empty, no "/"
// or "\\", not "." or "..".
bool isBareFileName(const QString &name);

// The path of the step file `name` in `folder`: an existing, readable file
// that is a bare name whose canonical path lies directly in the folder's
// canonical path (a link that leads out of the folder does not). Otherwise
// none, with why in *reason.
std::optional<QString> entryPath(const QString &folder, const QString &name, QString *reason = nullptr);

} // namespace ScriptFile
