#pragma once
// Texts of the preset files beside the program-wide constants of model/GlobalConstants.h.

namespace PresetText {
// The older model name that preset files may also carry.
constexpr char kShortModelName[] = "ZRV-K720";
constexpr char kSingleType[] = "single";
constexpr char kCompleteType[] = "complete";
} // namespace PresetText
