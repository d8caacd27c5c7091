#pragma once
// Writing a whole file so that it is either all there or not changed at all.
#include <QByteArray>
#include <QString>

// Writes the bytes to a temporary file beside the path and puts it in the path's place
// only when every byte is on the disk. False when any step fails (open, write, sync,
// rename); the older file then stays as it was and no temporary file is left. A folder,
// device or pipe at the path is never replaced.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);
