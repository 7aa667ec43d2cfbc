#include "ctl/settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <memory>

#include "model/selector.h"
#include "panel/language.h"
#include "panel/messages.h"
#include "params/offline.h"
#include "params/param_table.h"
#include "session/wiring.h"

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
    // Group and Preset rows come here, and so would a Command row; callers rule that one out with
    // Settable first.
    default:
      return row.group(w)[0];
  }
}

// What this build's panel on one unit shows, looked at once: an offline
// panel in each language, the captions of every selector row's buttons in
// each language, and the two names each row answers to, folded.
struct UnitView {
  explicit UnitView(const UnitProfile& unit);
  std::vector<std::unique_ptr<OfflinePanel>> panels;  // by language
  // By parameter number, button and language.
  std::vector<std::vector<std::vector<std::string>>> buttons;
  // By row: the setting's name and the control's; empty for a row `set`
  // does not reach.
  std::vector<std::array<std::string, 2>> names;
};

// The parameters `set` reaches: every control that sends its own parameter.
// Parameter 1 is the system channel; the presets are recall and store.
bool Settable(const ParamRow& row) {
  return row.kind != ParamKind::Command && row.kind != ParamKind::Preset;
}

UnitView::UnitView(const UnitProfile& unit) {
  const ParamTable& t = unit.params;
  for (std::size_t l = 0; l < kLanguageCount; ++l) {
    panels.push_back(std::make_unique<OfflinePanel>(unit));
    // The switch steps through the languages from the first.
    for (std::size_t i = 0; i < l; ++i) ChineseEnglishSwitch(panels.back()->p);
  }
  buttons.resize(static_cast<std::size_t>(t.Size()) + 1);
  for (const ParamRow& row : t.Rows()) {
    names.push_back(Settable(row) ? std::array<std::string, 2>{Fold(SettingName(t, row.number)),
                                                               Fold(row.control)}
                                  : std::array<std::string, 2>{});
    if (row.kind != ParamKind::Group && row.kind != ParamKind::Preset) continue;
    std::vector<std::vector<std::string>>& captions = buttons[row.number];
    captions.resize(row.group(panels[0]->p.w).size());
    for (const std::unique_ptr<OfflinePanel>& shown : panels) {
      const std::span<Button> row_buttons = row.group(shown->p.w);
      for (std::size_t i = 0; i < row_buttons.size(); ++i) {
        captions[i].push_back(row_buttons[i].Caption);
      }
    }
  }
}

const UnitView& ViewOf(const UnitProfile& unit) {
  static std::map<const UnitProfile*, std::unique_ptr<UnitView>> views;
  std::unique_ptr<UnitView>& view = views[&unit];
  if (!view) view = std::make_unique<UnitView>(unit);
  return *view;
}

// Whether this build's window shows the control: the variant's layout
// hides the ones its model does not have.
bool OnThisBuild(const UnitProfile& unit, const ParamRow& row) {
  return ControlOf(ViewOf(unit).panels[0]->p.w, row).Visible;
}

bool IsPitchRow(const ParamRow& row) { return row.select == &SelectPitch; }

// A button as orvane-ctl names it: its English caption.
std::string ButtonValue(const UnitProfile& unit, int param, int index) {
  const auto& captions = ViewOf(unit).buttons[static_cast<std::size_t>(param)];
  if (index < 0 || index >= static_cast<int>(captions.size())) return "none";
  // The key-change centre shows a picture, no caption.
  if (IsPitchRow(unit.params[param]) && index == kPitchCentre) return "0";
  return captions[static_cast<std::size_t>(index)][Column(kEnglish)];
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

std::optional<Setting> ParseValue(const UnitProfile& unit, const ParamRow& row,
                                  std::string_view typed, std::string& error) {
  const ParamTable& t = unit.params;
  const std::string name = SettingName(t, row.number);
  std::vector<std::string> allowed;
  const auto found = [&](int value, std::string shown) -> std::optional<Setting> {
    return Setting{row.number, name, value, std::move(shown)};
  };
  const std::string folded = Fold(typed);
  switch (row.kind) {
    case ParamKind::Slider:
    case ParamKind::Spin: {
      for (int wire = row.wireMin; wire <= row.wireMax; ++wire) {
        const std::string shown = t.LabelText(row.number, wire);
        if (SameLabel(folded, shown)) return found(wire, shown);
      }
      error = name + " shows " + t.LabelText(row.number, row.wireMin) + " to " +
              t.LabelText(row.number, row.wireMax);
      if (row.format == LabelFormat::BalancePercent) error += " in steps of 10%, 0 in the middle";
      if (const ParamRow* limit = t.LimitOf(row.number)) {
        error += ", up to its limit " + SettingName(t, limit->number);
      }
      break;
    }
    case ParamKind::Group: {
      const auto& captions = ViewOf(unit).buttons[row.number];
      for (std::size_t i = 0; i < captions.size(); ++i) {
        const int index = static_cast<int>(i);
        const std::string shown = ButtonValue(unit, row.number, index);
        // The button's caption in any language names it too.
        const bool named = folded == Fold(shown) ||
                           std::any_of(captions[i].begin(), captions[i].end(),
                                       [&](const std::string& c) { return folded == Fold(c); });
        if (named) {
          const bool autoInput = row.mapping == WireMapping::SourceCode && index == kAutoInput;
          return found(autoInput ? kAutoInputWire : index, shown);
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
      const MainWindow& view = ViewOf(unit).panels[0]->p.w;
      const std::array<std::string, 2> captions = {(view.*(row.options[0])).Caption,
                                                   (view.*(row.options[1])).Caption};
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
  const ParamTable& t = p.profile.params;
  Slider& slider = *t.SliderOf(p.w, s.param);
  if (!slider.Interactive()) return Locked(s);
  const int position = t.FromWire(p.w, s.param, s.value);
  if (position < slider.Min() || position > slider.Max()) {
    const ParamRow* limit = t.LimitOf(s.param);
    if (limit == nullptr) return Locked(s);
    return s.name + " " + s.shown + " is above its limit: " + limit->control + " " +
           std::to_string((p.w.*(limit->spin)).Value());
  }
  slider.UserScroll(position);
  return {};
}

std::string ApplySpin(Panel& p, const Setting& s) {
  SpinButton& spin = p.w.*(p.profile.params[s.param].spin);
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

OfflinePanel::OfflinePanel(const UnitProfile& unit) : p(unit, port, prompts) {
  LoadWindowWithoutPorts(p);
}

std::string SettingName(const ParamTable& params, int param) {
  const ParamRow* row = params.Find(param);
  if (row == nullptr || !Settable(*row)) return {};
  // The option pair's two buttons are SurroundMode1 and SurroundMode2.
  if (row->kind == ParamKind::OptionPair) return "SurroundMode";
  return row->control;
}

std::vector<std::string> SettableNames(const UnitProfile& unit) {
  std::vector<std::string> names;
  for (const ParamRow& row : unit.params.Rows()) {
    if (Settable(row) && OnThisBuild(unit, row))
      names.push_back(SettingName(unit.params, row.number));
  }
  return names;
}

std::optional<Setting> ParseSetting(const UnitProfile& unit, std::string_view text,
                                    std::string& error) {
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
  const std::vector<std::array<std::string, 2>>& names = ViewOf(unit).names;
  const std::string name = Fold(text.substr(0, eq));
  std::size_t index = 0;
  for (const ParamRow& row : unit.params.Rows()) {
    const std::array<std::string, 2>& folded = names[index++];
    if (!Settable(row)) continue;
    if (name != folded[0] && name != folded[1]) continue;
    if (!OnThisBuild(unit, row)) {
      error = SettingName(unit.params, row.number) + " is not on the panel of this model (" +
              unit.name + "-" + static_cast<char>('A' + Panel::kBuildVariant - 1) + ")";
      return std::nullopt;
    }
    return ParseValue(unit, row, text.substr(eq + 1), error);
  }
  error = "the panel has no control " + std::string(text.substr(0, eq)) +
          "; the names are: " + Join(SettableNames(unit));
  return std::nullopt;
}

std::string ShownValue(const Panel& p, int param) {
  const ParamRow& row = p.profile.params[param];
  auto& w = const_cast<MainWindow&>(p.w);  // the row accessors hand out mutable spans
  switch (row.kind) {
    case ParamKind::Slider:
    case ParamKind::Spin:
      return (w.*(row.display)).Caption;
    case ParamKind::Group:
    case ParamKind::Preset: {
      if (row.mapping != WireMapping::SourceCode) {
        return ButtonValue(p.profile, param, row.selected(w));
      }
      // The input row can light Auto beside the input the unit named.
      std::string lit;
      const std::span<Button> buttons = row.group(w);
      for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].BackColor == kButtonFace) continue;
        lit += (lit.empty() ? "" : "+") + ButtonValue(p.profile, param, static_cast<int>(i));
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
  const ParamRow& row = p.profile.params[s.param];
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

std::string CheckSettings(const UnitProfile& unit, std::span<const Setting> settings) {
  OfflinePanel offline(unit);
  for (const Setting& s : settings) {
    std::string why = ApplySetting(offline.p, s);
    if (!why.empty()) return why;
  }
  return {};
}

}  // namespace orvane::ctl
