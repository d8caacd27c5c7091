/*
 * Holds a claim as an open descriptor with a non-blocking exclusive flock on it; -1 means nothing
 * is held. acquire() stores the descriptor only once the lock is taken, a move hands it on, and
 * release() or the destructor gives it up. isFree() tries the same lock through a descriptor of
 * its own.
 */
#include "device/hid/DeviceClaim.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

namespace {

OpenError ErrorFromErrno(int err)
{
    switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return OpenError::NotFound;
    case EACCES:
    case EPERM:
        return OpenError::PermissionDenied;
    default:
        return OpenError::Failed;
    }
}

int OpenRetrying(const QByteArray& name, int flags)
{
    int fd;
    do {
        fd = ::open(name.constData(), flags | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// On false, errno still tells why flock failed; both callers read it before making another call.
bool LockRetrying(int fd, int op)
{
    int rc;
    do {
        rc = ::flock(fd, op);
    } while (rc < 0 && errno == EINTR);
    return rc == 0;
}

} // namespace

DeviceClaim::~DeviceClaim()
{
    release();
}

DeviceClaim::DeviceClaim(DeviceClaim&& other) noexcept : fd_(other.fd_)
{
    other.fd_ = -1;
}

DeviceClaim& DeviceClaim::operator=(DeviceClaim&& other) noexcept
{
    if (this != &other) {
        release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

OpenError DeviceClaim::acquire(const QString& file, bool isDevice)
{
    release();
    if (file.isEmpty())
        return OpenError::NotFound;
    if (!isDevice)
        QDir().mkpath(QFileInfo(file).absolutePath());
    // A device node is opened without O_CREAT, so a vanished one gives NotFound instead of leaving
    // a plain file in its place.
    const int fd = OpenRetrying(QFile::encodeName(file), isDevice ? O_RDWR : (O_RDWR | O_CREAT));
    if (fd < 0)
        return ErrorFromErrno(errno);
    if (!LockRetrying(fd, LOCK_EX | LOCK_NB)) {
        // Saved first because close() may overwrite errno.
        const int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? OpenError::Busy : OpenError::Failed;
    }
    fd_ = fd;
    return OpenError::None;
}

void DeviceClaim::release()
{
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
}

bool DeviceClaim::isFree(const QString& file)
{
    if (file.isEmpty())
        return true;
    const int fd = OpenRetrying(QFile::encodeName(file), O_RDONLY);
    if (fd < 0)
        return true;
    // The lock belongs to the open file, not the process, so a claim held by this same process
    // also counts as taken. Closing fd drops a lock gained by the test.
    const bool free = LockRetrying(fd, LOCK_EX | LOCK_NB) || errno != EWOULDBLOCK;
    ::close(fd);
    return free;
}
