#include "ctl/settings.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "model/selector.h"
#include "panel/language.h"
#include "panel/messages.h"
#include "params/offline.h"
#include "params/param_table.h"
#include "session/session.h"

namespace orvane::ctl {
namespace {

// No name, caption or label text of the panel has a blank or a control
// character in it.
bool HasBlank(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

std::string Fold(std::string_view text) {
  std::string folded;
  for (char c : text) {
    // "SD\USB" on the button; a shell makes the backslash awkward to type.
    folded += c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return folded;
}

// The control a row stands for (the first button of a row, the first
// option of a pair).
Control& ControlOf(MainWindow& w, const ParamRow& row) {
  switch (row.kind) {
    case ParamKind::Slider:
      return w.*(row.slider);
    case ParamKind::Spin:
      return w.*(row.spin);
    case ParamKind::CheckBox:
      return w.*(row.check);
    case ParamKind::OptionPair:
      return w.*(row.options[0]);
    default:
      return row.group(w)[0];
  }
}

// Whether this build's window shows the control: the variant's layout
// hides the ones its model does not have.
bool OnThisBuild(const ParamRow& row) {
  static OfflinePanel offline;
  return ControlOf(offline.p.w, row).Visible;
}

// The parameters `set` reaches: every control that sends its own parameter.
// Parameter 1 is the system channel; the presets are recall and store.
bool Settable(const ParamRow& row) {
  return row.kind != ParamKind::Command && row.kind != ParamKind::Preset;
}

// The limit whose spin button governs a volume slider; nullptr for others.
const ParamRow* LimitOf(int volume) {
  for (const ParamRow& row : AllParams()) {
    if (row.kind == ParamKind::Spin && row.chained == volume) return &row;
  }
  return nullptr;
}

bool IsPitchRow(const ParamRow& row) { return row.select == &SelectPitch; }

// The captions of a selector row's buttons, Chinese and English, as this
// build's window shows them.
using Captions = std::vector<std::array<std::string, 2>>;
const Captions& RowCaptions(int param) {
  static const std::array<Captions, kParamCount + 1> all = [] {
    std::array<Captions, kParamCount + 1> rows;
    OfflinePanel chinese;
    OfflinePanel english;
    ChineseEnglishSwitch(english.p);
    for (const ParamRow& row : AllParams()) {
      if (row.kind != ParamKind::Group && row.kind != ParamKind::Preset) continue;
      const std::span<Button> zh = row.group(chinese.p.w);
      const std::span<Button> en = row.group(english.p.w);
      for (std::size_t i = 0; i < zh.size(); ++i) {
        rows[row.number].push_back({zh[i].Caption, en[i].Caption});
      }
    }
    return rows;
  }();
  return all[param];
}

std::string ButtonValue(int param, int index) {
  const Captions& captions = RowCaptions(param);
  if (index < 0 || index >= static_cast<int>(captions.size())) return "none";
  // The key-change centre shows a picture, no caption.
  if (IsPitchRow(Param(param)) && index == kPitchCentre) return "0";
  return captions[index][1];
}

// Whether a value as typed (and folded) is the label text `shown`; the unit
// ("dB", "Hz", "ms") and a leading "+" may be left off.
bool SameLabel(std::string_view typed, const std::string& shown) {
  const std::string folded = Fold(shown);
  std::string_view t = typed;
  std::string_view s = folded;
  for (const char* unit : {"db", "hz", "ms"}) {
    if (s.size() > 2 && s.ends_with(unit)) {
      s.remove_suffix(2);
      if (t.ends_with(unit)) t.remove_suffix(2);
    }
  }
  if (t.starts_with('+')) t.remove_prefix(1);
  if (s.starts_with('+')) s.remove_prefix(1);
  return !t.empty() && t == s;
}

std::string Join(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

std::optional<Setting> ParseValue(const ParamRow& row, std::string_view typed, std::string& error) {
  const std::string name = SettingName(row.number);
  std::vector<std::string> allowed;
  const auto found = [&](int value, std::string shown) -> std::optional<Setting> {
    return Setting{row.number, name, value, std::move(shown)};
  };
  const std::string folded = Fold(typed);
  switch (row.kind) {
    case ParamKind::Slider:
    case ParamKind::Spin: {
      for (int wire = row.wireMin; wire <= row.wireMax; ++wire) {
        const std::string shown = LabelText(row.number, wire);
        if (SameLabel(folded, shown)) return found(wire, shown);
      }
      error = name + " shows " + LabelText(row.number, row.wireMin) + " to " +
              LabelText(row.number, row.wireMax);
      if (row.format == LabelFormat::BalancePercent) error += " in steps of 10%, 0 in the middle";
      if (row.number == 32 || row.number == 33) {
        error += ", up to its limit " +
                 std::string(row.number == 32 ? "MaxMusicVolume" : "MaxMicVolume");
      }
      break;
    }
    case ParamKind::Group: {
      const Captions& captions = RowCaptions(row.number);
      for (std::size_t i = 0; i < captions.size(); ++i) {
        const std::string shown = ButtonValue(row.number, static_cast<int>(i));
        if (folded == Fold(shown) || folded == Fold(captions[i][0])) {
          const int index = static_cast<int>(i);
          const int wire =
              row.mapping == WireMapping::SourceCode && index == kAutoInput ? 8 : index;
          return found(wire, shown);
        }
        allowed.push_back(shown);
      }
      error = name + " shows one of " + Join(allowed);
      break;
    }
    case ParamKind::CheckBox: {
      if (folded == "on" || folded == "1") return found(1, "on");
      if (folded == "off" || folded == "0") return found(0, "off");
      error = name + " is on or off";
      break;
    }
    case ParamKind::OptionPair: {
      static const OfflinePanel view;
      const std::array<std::string, 2> captions = {(view.p.w.*(row.options[0])).Caption,
                                                   (view.p.w.*(row.options[1])).Caption};
      for (int i = 0; i < 2; ++i) {
        if (folded == Fold(captions[i])) return found(i, captions[i]);
      }
      error = name + " shows one of " + Join({captions[0], captions[1]});
      break;
    }
    case ParamKind::Command:
    case ParamKind::Preset:
      break;
  }
  error = "\"" + std::string(typed) + "\" is not a value of " + name + ": " + error;
  return std::nullopt;
}

// A control that sends only when its value changes is set silently to
// `other` first (its handler sees it disabled and does nothing).
template <typename C, typename V>
void SetSilently(C& control, V other) {
  const bool enabled = control.Enabled;
  control.Enabled = false;
  control.SetValue(other);
  control.Enabled = enabled;
}

std::string Locked(const Setting& s) { return "the panel does not take " + s.name + " now"; }

std::string ApplySlider(Panel& p, const Setting& s) {
  Slider& slider = *SliderOf(p.w, s.param);
  if (!slider.Interactive()) return Locked(s);
  const int position = FromWire(p.w, s.param, s.value);
  if (position < slider.Min() || position > slider.Max()) {
    const ParamRow* limit = LimitOf(s.param);
    if (limit == nullptr) return Locked(s);
    return s.name + " " + s.shown + " is above its limit: " + limit->control + " " +
           std::to_string((p.w.*(limit->spin)).Value());
  }
  slider.UserScroll(position);
  return {};
}

std::string ApplySpin(Panel& p, const Setting& s) {
  SpinButton& spin = p.w.*(Param(s.param).spin);
  if (!spin.Interactive()) return Locked(s);
  // One press of an arrow that lands on the value.
  const bool up = s.value > spin.Min;
  SetSilently(spin, up ? s.value - 1 : s.value + 1);
  if (up) {
    spin.UserUp();
  } else {
    spin.UserDown();
  }
  return {};
}

}  // namespace

OfflinePanel::OfflinePanel() { LoadWindowWithoutPorts(p); }

std::string SettingName(int param) {
  const ParamRow* row = FindParam(param);
  if (row == nullptr || !Settable(*row)) return {};
  // The option pair's two buttons are SurroundMode1 and SurroundMode2.
  if (row->kind == ParamKind::OptionPair) return "SurroundMode";
  return row->control;
}

std::vector<std::string> SettableNames() {
  std::vector<std::string> names;
  for (const ParamRow& row : AllParams()) {
    if (Settable(row) && OnThisBuild(row)) names.push_back(SettingName(row.number));
  }
  return names;
}

std::optional<Setting> ParseSetting(std::string_view text, std::string& error) {
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    error = "\"" + std::string(text) + "\" is not NAME=VALUE";
    return std::nullopt;
  }
  // "EchoDelay=12 0" is a typing slip or a script's unquoted expansion, and
  // no value the panel shows: refused, never read as 120.
  if (HasBlank(text)) {
    error = "\"" + std::string(text) + "\" has a blank in it: NAME=VALUE, as the panel shows " +
            "the value, with no blank";
    return std::nullopt;
  }
  // The names each row answers to, folded once: its setting's name and its control's.
  static const std::vector<std::array<std::string, 2>> names = [] {
    std::vector<std::array<std::string, 2>> all;
    for (const ParamRow& row : AllParams()) {
      if (Settable(row)) {
        all.push_back({Fold(SettingName(row.number)), Fold(row.control)});
      } else {
        all.emplace_back();  // answers to no name
      }
    }
    return all;
  }();
  const std::string name = Fold(text.substr(0, eq));
  std::size_t index = 0;
  for (const ParamRow& row : AllParams()) {
    const std::array<std::string, 2>& folded = names[index++];
    if (!Settable(row)) continue;
    if (name != folded[0] && name != folded[1]) continue;
    if (!OnThisBuild(row)) {
      error = SettingName(row.number) + " is not on the panel of this model (" + "Orvane-" +
              static_cast<char>('A' + Panel::kBuildVariant - 1) + ")";
      return std::nullopt;
    }
    return ParseValue(row, text.substr(eq + 1), error);
  }
  error = "the panel has no control " + std::string(text.substr(0, eq)) +
          "; the names are: " + Join(SettableNames());
  return std::nullopt;
}

std::string ShownValue(const MainWindow& cw, int param) {
  const ParamRow& row = Param(param);
  auto& w = const_cast<MainWindow&>(cw);  // the row accessors hand out mutable spans
  switch (row.kind) {
    case ParamKind::Slider:
    case ParamKind::Spin:
      return (w.*(row.display)).Caption;
    case ParamKind::Group:
    case ParamKind::Preset: {
      if (row.mapping != WireMapping::SourceCode) return ButtonValue(param, row.selected(w));
      // The input row can light Auto beside the input the unit named.
      std::string lit;
      const std::span<Button> buttons = row.group(w);
      for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].BackColor == kButtonFace) continue;
        lit += (lit.empty() ? "" : "+") + ButtonValue(param, static_cast<int>(i));
      }
      return lit.empty() ? "none" : lit;
    }
    case ParamKind::CheckBox:
      return (w.*(row.check)).Value() != 0 ? "on" : "off";
    case ParamKind::OptionPair:
      return (w.*(row.options[(w.*(row.options[0])).Value() ? 0 : 1])).Caption;
    case ParamKind::Command:
      break;
  }
  return {};
}

std::string ApplySetting(Panel& p, const Setting& s) {
  MainWindow& w = p.w;
  const ParamRow& row = Param(s.param);
  switch (row.kind) {
    case ParamKind::Slider:
      return ApplySlider(p, s);
    case ParamKind::Spin:
      return ApplySpin(p, s);
    case ParamKind::Group: {
      const bool autoInput = row.mapping == WireMapping::SourceCode && s.value == kAutoInputWire;
      Button& button = row.group(w)[autoInput ? kAutoInput : s.value];
      if (!button.Interactive()) return Locked(s);
      button.UserClick();
      return {};
    }
    case ParamKind::CheckBox: {
      CheckBox& box = w.*(row.check);
      if (!box.Interactive()) return Locked(s);
      if (box.Value() == s.value) SetSilently(box, s.value == 0 ? 1 : 0);
      box.UserClick();
      return {};
    }
    case ParamKind::OptionPair: {
      OptionButton& chosen = w.*(row.options[s.value == 0 ? 0 : 1]);
      OptionButton& other = w.*(row.options[s.value == 0 ? 1 : 0]);
      if (!chosen.Interactive()) return Locked(s);
      if (chosen.Value()) SetSilently(other, true);
      chosen.UserClick();
      return {};
    }
    case ParamKind::Command:
    case ParamKind::Preset:
      break;
  }
  return Locked(s);
}

std::string CheckSettings(std::span<const Setting> settings) {
  OfflinePanel offline;
  for (const Setting& s : settings) {
    const std::string why = ApplySetting(offline.p, s);
    if (!why.empty()) return why;
  }
  return {};
}

}  // namespace orvane::ctl
