// The language switch: each click of MenuChineseEnglish shows the next
// language of kLanguages (model/text_columns.h), after the last the first
// again; with Chinese and English that is CN/EN back and forth. Every
// caption that differs between languages takes its text in the new
// language from the caption table of the unit's profile, and the status
// line its text by the link state. The language has no variable of its
// own: it is the column the Open File item reads (Panel::CurrentLanguage).
// Two texts of the switch back to Chinese differ from the captions the
// window is built with ("断开设备", and "消歌声模式：" without its leading
// blank).
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "model/captions.h"
#include "panel/panel.h"

namespace orvane {

void ChineseEnglishSwitch(Panel& p);

// The language after `l` in the switch of `N` languages.
template <std::size_t N>
constexpr Language NextLanguage(Language l) {
  return Language((Column(l) + 1) % N);
}

// The status line after a switch from `from` to `to`: the offline text of
// `to` where it read the offline text of `from`, otherwise the online text
// of `to` (any other text counts as online).
template <std::size_t N>
std::string StatusAfterSwitch(const std::string& status, Language from, Language to,
                              const TextColumns<N>& online, const TextColumns<N>& offline) {
  return status == offline.In(from) ? offline.In(to) : online.In(to);
}

// One click of the switch on a window whose captions are `rows`: the
// captions in the language after the one shown, then the status line.
// Returns the language now shown.
template <std::size_t N>
Language SwitchLanguage(std::span<const CaptionRowIn<N>> rows, MainWindow& w,
                        const TextColumns<N>& online, const TextColumns<N>& offline) {
  const Language from = ShownLanguage(rows, w);
  const Language to = NextLanguage<N>(from);
  ShowCaptions(rows, w, to);
  w.StatusDisplay.Caption = StatusAfterSwitch(w.StatusDisplay.Caption, from, to, online, offline);
  return to;
}

}  // namespace orvane
