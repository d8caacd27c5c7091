#include "model/AtomicFileWrite.h"

#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

bool WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return false;
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return false;
    // Unbuffered, so that each write reaches the file here and a short one is seen: a
    // buffered rest would be written by commit(), which does not notice when that fails.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size() || ::fsync(file.handle()) != 0) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
