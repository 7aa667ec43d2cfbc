// The Orvane unit's tables by the short names the tests of that unit use:
// its parameter table's operations, its file layout and its upload. The
// program reaches them through Panel::profile; a test of what the Orvane
// unit's rows hold reads them here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "files/param_file.h"
#include "files/param_file_format.h"
#include "model/captions.h"
#include "params/param_table.h"
#include "session/orvane_unit.h"

namespace orvane {

inline const ParamTable& Params() { return OrvaneUnit().params; }
inline const ParamRow& Param(int number) { return Params()[number]; }
inline const ParamRow* FindParam(int number) { return Params().Find(number); }
inline std::span<const ParamRow> AllParams() { return Params().Rows(); }
inline std::span<const std::uint8_t> SliderParams() { return Params().Sliders(); }
inline std::span<const std::uint8_t> SelectorParams() { return Params().Selectors(); }
inline std::uint8_t ToWire(const MainWindow& w, int number) { return Params().ToWire(w, number); }
inline int FromWire(const MainWindow& w, int number, int wire) {
  return Params().FromWire(w, number, wire);
}
inline std::string LabelText(int number, int wire) { return Params().LabelText(number, wire); }
inline Slider* SliderOf(MainWindow& w, int number) { return Params().SliderOf(w, number); }
inline const Slider* SliderOf(const MainWindow& w, int number) {
  return Params().SliderOf(w, number);
}
inline Label* DisplayOf(MainWindow& w, int number) { return Params().DisplayOf(w, number); }

// The Orvane unit's numbers of the parameters the tests name most.
inline constexpr int kParamCount = 39;
inline constexpr std::uint8_t kSuperBassParam = 23;
inline constexpr std::uint8_t kSurroundModeParam = 25;
inline constexpr std::uint8_t kRecallPresetParam = 38;
inline constexpr std::uint8_t kStorePresetParam = 39;

// The status line's texts.
inline constexpr const char* kStatusOnlineZh = kStatusOnlineCaption.In(kChinese);
inline constexpr const char* kStatusOnlineEn = kStatusOnlineCaption.In(kEnglish);
inline constexpr const char* kStatusOfflineZh = kStatusOfflineCaption.In(kChinese);
inline constexpr const char* kStatusOfflineEn = kStatusOfflineCaption.In(kEnglish);

inline std::span<const ParamFileLine> FileLines() { return OrvaneFileLayout().lines; }
inline std::span<const UploadRow> UploadSteps() { return OrvaneUploadSequence().steps; }
inline ParamFileValues NoFileValues() { return ParamFileValues(kParamFileLines); }

}  // namespace orvane
