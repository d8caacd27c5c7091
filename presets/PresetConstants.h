/*
 * Holds constants only, with no state or functions; a constexpr array at namespace scope has
 * internal linkage, so any source file may include this header without a separate definition and
 * without clashing at link time.
 */
#pragma once
// Names and texts that preset files carry or are checked against.

namespace PresetText {
constexpr char kModelName[] = "ZRV-K720M";
constexpr char kShortModelName[] = "ZRV-K720";
constexpr char kMcuVersionTag[] = "MPKV-FV2.00";
constexpr char kPcVersionTag[] = "PPKV-FV2.03";
constexpr char kClientBrandId[] = "2";
constexpr char kMakerAbbrev[] = "KV";
constexpr char kMakerWebAddress[] = "kv-audio.example.com";

constexpr char kSingleType[] = "single";
constexpr char kCompleteType[] = "complete";
constexpr char kSingleSuffix[] = ".jssh";
constexpr char kSingleFilter[] = "Config Files (*.jssh)";
constexpr char kCompleteSuffix[] = ".jsah";
constexpr char kCompleteFilter[] = "Config Files (*.jsah)";
} // namespace PresetText
