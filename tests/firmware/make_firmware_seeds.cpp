// Writes the fuzz seed corpus: whole firmware files of both layouts and both tag families,
// each one a file the parser accepts.
#include <cstdio>

#include <QDir>
#include <QFile>

#include "tests/firmware/FirmwareFiles.h"

namespace {

struct Seed {
    const char* name;
    QByteArray (*make)(char family);
};

const Seed kSeeds[] = {
    {"small_mcu", [](char f) { return fw::SmallFile(200, -1, f); }},
    {"small_panel", [](char f) { return fw::SmallFile(-1, 100, f); }},
    {"small_mcu_panel", [](char f) { return fw::SmallFile(150, 120, f); }},
    {"small_mcu_empty_panel", [](char f) { return fw::SmallFile(20, 0, f); }},
    {"large_dsp", [](char f) { return fw::LargeFile(-1, -1, true, f); }},
    {"large_dsp_mcu", [](char f) { return fw::LargeFile(200, -1, true, f); }},
    {"large_dsp_panel", [](char f) { return fw::LargeFile(-1, 100, true, f); }},
    {"large_dsp_mcu_panel", [](char f) { return fw::LargeFile(150, 120, true, f); }},
    {"large_mcu_panel", [](char f) { return fw::LargeFile(150, 120, false, f); }},
};

bool Write(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s corpus-dir\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    for (const Seed& seed : kSeeds) {
        for (char family : {'W', 'D'}) {
            const QByteArray data = seed.make(family);
            const QString name = QStringLiteral("%1_%2.bin").arg(QChar(family)).arg(QLatin1String(seed.name));
            const FirmwareParse parse = ParseFirmware(data);
            if (!parse.ok() || parse.family != (family == 'W' ? kFamilyW : kFamilyD)) {
                std::fprintf(stderr, "seed %s is not a valid firmware file\n", qPrintable(name));
                return 1;
            }
            if (!Write(QDir(dir).filePath(name), data)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
                return 1;
            }
        }
    }
    return 0;
}
