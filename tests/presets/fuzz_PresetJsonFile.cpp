// libFuzzer target: the preset file reader over arbitrary file bytes, scrambled as on disk
// and, to reach the JSON checks quickly, also taken as plain text.
#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "model/ParameterModel.h"
#include "model/presetfile/PresetJsonFile.h"
#include "model/presetfile/PresetScramble.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitParameterModel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(PresetJsonFile::kMaxFileSize))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QByteArray plain = bytes;
    ScramblePresetBytes(plain);
    PresetJsonFile preset;
    for (bool single : {false, true}) {
        preset.LoadBytes(bytes, single);
        preset.LoadBytes(plain, single);
    }
    return 0;
}
