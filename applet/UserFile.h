#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The whole content of a file a user names for the program to load (a
// workspace, the program's state file, a register file). Only a regular
// file, or a link to one, is read. Anything else is refused before a byte
// of it is read, with the reason: a folder, and a named pipe, a device or
// a socket, whose reading would wait for a writer and hold the program
// until one came. Opening never waits either. Any thread.
namespace UserFile {

// The file's content; none when it cannot be read, with the reason in a
// user's words in why ("a named pipe, not a regular file", "No such file
// or directory").
std::optional<QByteArray> read(const QString &path, QString *why);

} // namespace UserFile
