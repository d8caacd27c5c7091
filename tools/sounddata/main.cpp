// Writes the factory model as whole-unit preset files: the built-in default sound data.
//   zrv_sounddata_tool OUT.jsah...   the default sound data, once into each file named
//   zrv_sounddata_tool --seeds DIR   whole-unit and single-program seed files for fuzzing
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QStringList>

#include "model/presetfile/FactorySoundData.h"
#include "model/presetfile/PresetJsonFile.h"
#include "model/presetfile/PresetScramble.h"

namespace {

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    // Unbuffered, so that a short write is seen here and not lost in commit().
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size()
           && file.commit();
}

bool WriteSoundData(const QStringList& paths)
{
    PresetJsonFile preset;
    for (const QString& path : paths) {
        if (!preset.SaveFile(path, false)) {
            std::fprintf(stderr, "zrv_sounddata_tool: cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
}

bool WriteSeeds(const QString& dir)
{
    if (!QDir().mkpath(dir))
        return false;
    PresetJsonFile preset;
    for (bool single : {false, true}) {
        const QByteArray scrambled = preset.FileBytes(single);
        QByteArray plain = scrambled;
        ScramblePresetBytes(plain);
        const QString base = dir + (single ? QStringLiteral("/single") : QStringLiteral("/whole"));
        if (!WriteBytes(base + QStringLiteral(".bin"), scrambled)
            || !WriteBytes(base + QStringLiteral("_plain.bin"), plain))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    ApplyFactorySoundData();
    bool ok = false;
    if (!args.isEmpty() && !args[0].startsWith(QLatin1Char('-')))
        ok = WriteSoundData(args);
    else if (args.size() == 2 && args[0] == QLatin1String("--seeds")) {
        ok = WriteSeeds(args[1]);
        if (!ok)
            std::fprintf(stderr, "zrv_sounddata_tool: cannot write %s\n", qPrintable(args[1]));
    } else {
        std::fprintf(stderr, "usage: zrv_sounddata_tool OUT.jsah... | --seeds DIR\n");
        return 2;
    }
    return ok ? 0 : 1;
}
