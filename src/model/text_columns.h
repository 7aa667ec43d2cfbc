// Languages as columns. A language is an index (Language): the column it
// reads in every text table of the program: the captions of
// model/captions.cpp (and the named captions of model/captions.h), the
// messages and the file texts of panel/messages.cpp, the pairing window's
// texts (window/pairing_window.cpp), Qt's own translation of each
// (kQtTranslations, window/qt_prompts.h) and, on the remote's page, its own
// words (WORDS in remote/page/app.js, keyed by the language's code).
// kLanguages lists the languages in the order the language switch
// (panel/language.h) steps through them: a third language is one more entry
// there and one more column in each table, and nothing else changes. A
// column left null reads the first column's text: a caption that is the
// same in every language, which the switch leaves alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

namespace orvane {

class Control;
class MainWindow;

// A language of the panel: the index of its column in every text table.
enum class Language : std::uint8_t {};
inline constexpr Language kChinese{0};  // the language the panel starts in
inline constexpr Language kEnglish{1};  // also the language of orvane-ctl

// The languages, in the order the language switch steps through them.
struct LanguageEntry {
  const char* code;  // the remote's page keys its captions by it
};
inline constexpr LanguageEntry kLanguages[] = {{"zh"}, {"en"}};
inline constexpr std::size_t kLanguageCount = std::size(kLanguages);

constexpr std::size_t Column(Language l) { return static_cast<std::size_t>(l); }

// One text in each of `N` languages. A null column is the first column's
// text.
template <std::size_t N>
struct TextColumns {
  std::array<const char*, N> text{};

  constexpr const char* In(Language l) const {
    const char* own = Column(l) < N ? text[Column(l)] : nullptr;
    return own ? own : text[0];
  }
  // Whether the text differs from one language to another: only then does
  // the language switch set it.
  constexpr bool Switches() const {
    for (std::size_t i = 1; i < N; ++i) {
      if (text[i] != nullptr) return true;
    }
    return false;
  }
};
using Caption = TextColumns<kLanguageCount>;

// A text with blanks to fill: "%1" to "%9" stand for the arguments in
// order. Word order differs between languages, so a text is filled in, not
// put together.
std::string FillIn(std::string_view text, std::initializer_list<std::string_view> args);

// The captions of one control, in `N` languages.
template <std::size_t N>
struct CaptionRowIn {
  Control& (*control)(MainWindow&);
  TextColumns<N> text;
  // The page of the room's remote names each control by the full name of
  // what it sets, where the window's caption is an abbreviation or a heading
  // set off with blanks and a colon ("EchoDel", " MUS Sel:"); a null column
  // is the window's text of that language. The window never shows it.
  TextColumns<N> page{};
  // The caption the window is built with, where it is not the first column:
  // two design captions differ from what the switch back to Chinese writes.
  const char* built = nullptr;
  // What each model variant names the control where the variant layout
  // shows it; null: the built caption.
  std::array<const char*, 3> variants{};

  const char* Built() const { return built ? built : text.text[0]; }
  // What the window shows in language `l`: the built caption in the first
  // language and wherever the text is the same in every language.
  const char* Shown(Language l) const {
    return Column(l) == 0 || !text.Switches() ? Built() : text.In(l);
  }
  // The page's name of the control in language `l`; the variant's caption
  // where the window's is the same in every language.
  const char* OnPage(Language l, int variant) const {
    if (Column(l) < N && page.text[Column(l)]) return page.text[Column(l)];
    if (!text.Switches()) return InVariant(variant);
    return text.In(l);
  }
  const char* InVariant(int variant) const {
    const char* own = variants[variant - 1];
    return own ? own : Built();
  }
};
using CaptionRow = CaptionRowIn<kLanguageCount>;

}  // namespace orvane
