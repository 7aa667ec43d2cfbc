// Every caption of the panel in both languages, in one place: the texts the
// window is built with, what the language switch writes, the status line,
// and the window's title of each model variant. The layout, the language
// switch, the status line, the file dialogs and the message boxes read them
// here; nothing else spells a caption.
#pragma once

#include <array>
#include <span>

#include "model/window_model.h"

namespace orvane {

// A caption in Chinese and in English; `en` null: the same text in both
// languages, which the language switch leaves alone.
struct Caption {
  const char* zh;
  const char* en = nullptr;
};

// The language of the panel has no variable of its own: it is Chinese
// exactly while the Open File item reads kOpenFileCaption.zh. The file
// dialogs keep the Chinese captions of their menu items in either language.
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

// The captions of one control.
struct CaptionRow {
  Control& (*control)(MainWindow&);
  Caption text;
  // The page of the room's remote names each control by the full name of
  // what it sets, where the window's caption is an abbreviation or a heading
  // set off with blanks and a colon ("EchoDel", " MUS Sel:"); a null half
  // is the window's text of that language. The window never shows it.
  Caption page{nullptr};
  // The caption the window is built with, where it is not text.zh: two
  // design captions differ from what the switch back to Chinese writes.
  const char* built = nullptr;
  // What each model variant names the control where the variant layout
  // shows it; null: the built caption.
  std::array<const char*, 3> variants{};

  const char* Built() const { return built ? built : text.zh; }
  // The page's name of the control in Chinese or English; the variant's
  // caption where the window's is the same in both languages.
  const char* OnPage(bool chinese, int variant) const {
    if (const char* own = chinese ? page.zh : page.en) return own;
    if (text.en == nullptr) return InVariant(variant);
    return chinese ? text.zh : text.en;
  }
  const char* InVariant(int variant) const {
    const char* own = variants[variant - 1];
    return own ? own : Built();
  }
};

// Every control that has a caption, the ones the language switch sets
// first, in the order it sets them.
std::span<const CaptionRow> CaptionRows();
// The row of control `c` of `w`; nullptr when it has no caption.
const CaptionRow* CaptionRowOf(MainWindow& w, const Control& c);

}  // namespace orvane
