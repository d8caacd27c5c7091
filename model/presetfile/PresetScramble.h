#pragma once
// The keyless byte transform of preset files: byte k of each block XOR (k mod 256).
// Applying it twice restores the input.
#include <QByteArray>

constexpr int kPresetBlockSize = 32768;

void ScramblePresetBytes(QByteArray& bytes, int blockSize = kPresetBlockSize);
