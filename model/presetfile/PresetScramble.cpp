/*
 * XORs the caller's bytes in place; a block size of zero or less falls back to the default, which
 * keeps the modulo from dividing by zero.
 */
#include "model/presetfile/PresetScramble.h"

void ScramblePresetBytes(QByteArray& bytes, int blockSize)
{
    if (blockSize <= 0)
        blockSize = kPresetBlockSize;
    char* p = bytes.data();
    const int n = bytes.size();
    for (int i = 0; i < n; ++i)
        p[i] = char(uint8_t(p[i]) ^ uint8_t((i % blockSize) & 0xFF));
}
