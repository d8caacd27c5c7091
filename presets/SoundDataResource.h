#pragma once
// The built-in default sound data, a whole-unit preset file in the resources.

constexpr char kSoundDataResourcePath[] = ":/Theme/Default/China_English_SoundData.jsah";

// Registers the resource; needed once before use, since it lives in a static library.
void InitSoundDataResource();
