#pragma once
// The top-level folders of the source tree that hold the program's own sources.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QString>
#include <QStringList>

// Top-level folders of root that hold program sources: those with a CMakeLists.txt, apart
// from tests, benchmarks, tools, packaging and build folders.
inline QStringList ProgramFolders(const QString& root)
{
    static const QStringList skipped = {QStringLiteral("tests"), QStringLiteral("bench"), QStringLiteral("tools"),
                                        QStringLiteral("packaging"), QStringLiteral("cmake")};
    QStringList folders;
    const QDir dir(root);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (skipped.contains(name) || name.startsWith(QLatin1String("build")))
            continue;
        if (QFileInfo::exists(dir.filePath(name + QStringLiteral("/CMakeLists.txt"))))
            folders.append(name);
    }
    return folders;
}

// The program's C++ sources and headers below root, relative to it, in order.
inline QStringList ProgramSourceFiles(const QString& root)
{
    const QDir rootDir(root);
    QStringList files;
    for (const QString& folder : ProgramFolders(root)) {
        QDirIterator it(rootDir.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(rootDir.relativeFilePath(it.next()));
    }
    files.sort();
    return files;
}
