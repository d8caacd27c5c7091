#pragma once
// The built-in default sound data, whole-unit preset files in the resources: the one the
// factory-default file is copied from, and a second one in the same format that nothing reads.

constexpr char kSoundDataResourcePath[] = ":/Theme/Default/China_English_SoundData.jsah";
constexpr char kJapaneseSoundDataResourcePath[] = ":/Theme/Default/Japanese_SoundData.jsah";

#include "presets/PresetJsonFile.h"

// Registers the resource; needed once before use, since it lives in a static library.
void InitSoundDataResource();

// The built-in default sound data, read without touching the model; false when it cannot
// be read.
bool ReadSoundData(PresetJsonFile::Image& image);
