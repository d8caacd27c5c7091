// Writes the fuzz seed corpus: whole firmware files of both layouts and both tag families,
// each one a file the parser accepts.
#include "tests/firmware/FirmwareFiles.h"
#include "tests/support/SeedCorpus.h"

namespace {

struct Seed {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    QByteArray (*make)(char family);
};

// A size of -1 leaves the section out, while 0 writes its tag with no image behind it. The nine
// entries, made once per family, give 18 files.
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

}  // namespace

int main(int argc, char** argv)
{
    int exitCode = 0;
    const QString dir = SeedCorpusDir(argc, argv, &exitCode);
    // No folder means there is nothing to write; the exit code is the one SeedCorpusDir has set.
    if (dir.isEmpty())
        return exitCode;
    for (const Seed& seed : kSeeds) {
        for (char family : {'W', 'D'}) {
            const QByteArray data = seed.make(family);
            // The family letter keeps the two variants apart, as in W_small_mcu.bin and
            // D_small_mcu.bin.
            const QString name = QStringLiteral("%1_%2.bin").arg(QChar(family)).arg(QLatin1String(seed.name));
            const FirmwareParse parse = ParseFirmware(data);
            // Checked before writing, so a refused seed ends the run with 1 and does not get into
            // the corpus.
            if (!parse.ok() || parse.family != (family == 'W' ? kFamilyW : kFamilyD)) {
                std::fprintf(stderr, "seed %s is not a valid firmware file\n", qPrintable(name));
                return 1;
            }
            if (!WriteSeed(QDir(dir).filePath(name), data))
                return 1;
        }
    }
    return 0;
}
