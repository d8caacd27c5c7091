#pragma once
// The top-level folders of the source tree that hold the program's own sources.
#include <QDir>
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
