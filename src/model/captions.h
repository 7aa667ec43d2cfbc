// Every caption of the panel, a column for each language, in one place: the
// texts the window is built with, what the language switch writes, the
// status line, and the window's title of each model variant. The layout,
// the language switch, the status line, the file dialogs and the message
// boxes read them here; nothing else spells a caption.
// Each text has a column per language (model/text_columns.h).
#pragma once

#include <array>
#include <span>
#include <string>

#include "model/text_columns.h"
#include "model/window_model.h"

namespace orvane {

// The language of the panel has no variable of its own: it is the column
// whose text the Open File item reads (ShownLanguage), so Chinese exactly
// while it reads "打开文件". The file dialogs keep the Chinese captions of
// their menu items in every language.
inline constexpr Caption kOpenFileCaption{"打开文件", "OpenFile"};
inline constexpr Caption kSaveFileCaption{"保存文件", "SaveFile"};
// The menu command that shows the remote's pairing window again; the menu
// bar has it only while the room's remote is on.
inline constexpr Caption kRemotePairingCaption{"遥控配对", "Remote"};
// The page of the remote on a phone opens with the host's controls of the
// evening (the volumes, echo and reverb, the key, the presets, Mute) in a
// group of their own, before the window's groups.
inline constexpr Caption kRemoteHostGroupCaption{"常用", "Quick controls"};
// The status line.
inline constexpr Caption kStatusOnlineCaption{"当前状态：联机", "Status：Connect"};
inline constexpr Caption kStatusOfflineCaption{"当前状态：脱机", "Status：offline"};

// The window's title for model variant 1, 2 or 3: the unit's name, which is
// also the title of every message box.
const char* VariantTitle(int variant);

// The caption table of the Orvane unit's window: every control that has a
// caption, the ones the language switch sets first, in the order it sets
// them. The unit's profile (panel/unit_profile.h) hands it on.
std::span<const CaptionRow> CaptionRows();

// The row of control `c` of `w` in `rows`; nullptr when it has no caption.
template <std::size_t N>
const CaptionRowIn<N>* CaptionRowOf(std::span<const CaptionRowIn<N>> rows, const MainWindow& w,
                                    const Control& c) {
  auto& window = const_cast<MainWindow&>(w);  // the accessors hand out mutable controls
  for (const CaptionRowIn<N>& r : rows) {
    if (&r.control(window) == &c) return &r;
  }
  return nullptr;
}

// The language the window shows: the column whose text the Open File item
// reads, the first that does. An item that reads none of them counts as
// the last language of the switch, so that the switch goes on to the
// first; a table without the item as the first language.
template <std::size_t N>
Language ShownLanguage(std::span<const CaptionRowIn<N>> rows, const MainWindow& w) {
  const CaptionRowIn<N>* open = CaptionRowOf(rows, w, w.MenuOpenFile);
  if (open == nullptr) return Language{0};
  const std::string& shown = w.MenuOpenFile.Caption;
  for (std::size_t i = 0; i < N; ++i) {
    if (shown == open->text.In(Language(i))) return Language(i);
  }
  return Language(N - 1);
}

// Sets every caption that differs between languages to its text in `l`, in
// the order of the table.
template <std::size_t N>
void ShowCaptions(std::span<const CaptionRowIn<N>> rows, MainWindow& w, Language l) {
  for (const CaptionRowIn<N>& r : rows) {
    if (r.text.Switches()) r.control(w).Caption = r.text.In(l);
  }
}

}  // namespace orvane
