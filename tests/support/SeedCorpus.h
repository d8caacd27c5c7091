// Command line and file writing shared by the fuzz seed writers.
#pragma once

#include <cstdio>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// The corpus folder named by the only argument, created if missing. On a bad command
// line or a folder that cannot be made, prints why, sets *exitCode and returns "".
inline QString SeedCorpusDir(int argc, char** argv, int* exitCode)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s corpus-dir\n", argv[0]);
        *exitCode = 2;
        return QString();
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        *exitCode = 1;
        return QString();
    }
    return dir;
}

// Writes one seed file; prints the name and returns false when it cannot.
inline bool WriteSeed(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush())
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}
