// The controls of the panel as plain state, with the event rules of the
// window toolkit that the panel's behaviour depends on:
//  - setting a slider's Value or Max from code clamps to the range and raises
//    nothing; only the user's moves raise Scroll;
//  - setting a check box's or option button's Value from code raises Click
//    when the value changes; choosing one option clears the others of its pair;
//  - setting a spin button's Value from code raises its Change when the value
//    changes;
//  - selecting a list entry from code raises the list's Click;
//  - captions, colours, positions, pictures, Enabled and Visible raise nothing.
// The User* entry points are what the window calls for a person's action;
// they do nothing while the control or its window is disabled.
//
// Every property the view draws is set through the model, and every setting
// that changes one counts a change of the window (WindowState::Changes) and
// stamps the property, and its control, with that count. A view remembers only
// the count it last drew at: a sync that finds the same count looks at
// nothing, and one that finds a higher count sets exactly what was stamped
// since, without a copy of what it showed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvane {

// Colours as the window stores them: 0x00BBGGRR for RGB values, and the
// system colours as flagged indices, resolved by the view.
using Color = std::uint32_t;
constexpr Color Rgb(int r, int g, int b) {
  return static_cast<Color>(r) | (static_cast<Color>(g) << 8) | (static_cast<Color>(b) << 16);
}
inline constexpr Color kSystemColorFlag = 0x80000000u;
inline constexpr Color kButtonFace = kSystemColorFlag | 15;
inline constexpr Color kMenuText = kSystemColorFlag | 7;
inline constexpr Color kHighlightText = kSystemColorFlag | 14;
inline constexpr Color kWindowText = kSystemColorFlag | 8;
inline constexpr Color kRed = Rgb(255, 0, 0);
inline constexpr Color kGreen = Rgb(0, 255, 0);
inline constexpr Color kTeal = Rgb(0, 128, 128);
inline constexpr Color kBlack = Rgb(0, 0, 0);
inline constexpr Color kWhite = Rgb(255, 255, 255);
constexpr bool IsSystemColor(Color c) { return (c & kSystemColorFlag) != 0; }
constexpr int RedOf(Color c) { return c & 0xFF; }
constexpr int GreenOf(Color c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(Color c) { return (c >> 16) & 0xFF; }

// Pictures of the image list, as a button's Picture. Compared by handle.
enum class Picture : std::uint8_t { None = 0, PitchPY = 1, PitchPG = 2 };

enum class Align : std::uint8_t { Left, Center };

enum class ControlKind : std::uint8_t {
  Label,
  Button,
  CheckBox,
  OptionButton,
  SpinButton,
  Slider,
  ComboBox,
  Line,
  Shape,
  PictureBox,
  MenuItem,
};

struct Font {
  double points = 9.0;  // 0: the toolkit's default
  bool bold = false;
  bool operator==(const Font&) const = default;
};

// The count of a window's changes at which something last changed: 0 for
// what has not changed since it was made.
using ChangeStamp = std::uint64_t;

// A property the view draws. It reads as its value; setting it to a value
// other than the one it holds tells its owner, which counts the change, and
// keeps the owner's count as its stamp.
template <class T, class Owner>
class Tracked {
 public:
  explicit Tracked(Owner* owner, T value = T()) : value_(std::move(value)), owner_(owner) {}
  Tracked(const Tracked&) = delete;
  // Takes the other's value (its owner and stamp stay this one's).
  Tracked& operator=(const Tracked& other) {
    if (this != &other) *this = other.value_;
    return *this;
  }
  Tracked& operator=(T value) {
    if (!(value_ == value)) {
      value_ = std::move(value);
      stamp_ = owner_->Touch();
    }
    return *this;
  }
  // Whether the value changed after the owner's count was `shown`.
  bool ChangedSince(ChangeStamp shown) const { return stamp_ > shown; }
  ChangeStamp Stamp() const { return stamp_; }
  operator const T&() const { return value_; }
  operator std::string_view() const requires std::is_same_v<T, std::string> { return value_; }
  const T& Get() const { return value_; }
  const T* operator->() const { return &value_; }
  template <class U>
  bool operator==(const U& other) const {
    return value_ == other;
  }

 private:
  T value_;
  Owner* owner_;
  ChangeStamp stamp_ = 0;
};

class Control;

// Whether the whole window takes input, which every control asks; the count
// of changes to anything the view draws, which every control tells; and the
// controls that changed since a count, so that a view finds them without
// looking at the others.
class WindowState {
 public:
  WindowState() = default;
  WindowState(const WindowState&) = delete;
  WindowState& operator=(const WindowState&) = delete;

  Tracked<bool, WindowState> Enabled{this, true};
  ChangeStamp Changes() const { return changes_; }
  // Counts a change; returns the count, the stamp of what changed.
  ChangeStamp Touch() { return ++changes_; }

  // The controls stamped after ChangedFrom(), each once, in the order they first changed.
  const std::vector<Control*>& ChangedControls() const { return changed_; }
  ChangeStamp ChangedFrom() const { return changedFrom_; }
  // The view has drawn everything up to now: the list starts afresh.
  void ForgetChanges() {
    changed_.clear();
    changedFrom_ = changes_;
  }
  // A control whose stamp was `before` changed (Control::Touch tells).
  void Changed(Control* c, ChangeStamp before) {
    if (before <= changedFrom_) changed_.push_back(c);
  }

 private:
  ChangeStamp changes_ = 0;
  // Every control whose stamp is above changedFrom_, and no other: at most one entry each.
  std::vector<Control*> changed_;
  ChangeStamp changedFrom_ = 0;
};

class Control {
 public:
  explicit Control(ControlKind kind) : kind_(kind) {}
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  ControlKind Kind() const { return kind_; }
  // Whether a person can act on the control now.
  bool Interactive() const {
    return Enabled && Visible && (window_ == nullptr || window_->Enabled);
  }
  // The window whose changes the control counts (none: the control alone,
  // which then counts its own); the stamps start from the window's.
  void AttachWindow(WindowState* window) {
    window_ = window;
    stamp_ = 0;
  }
  // Counts a change of something the view draws; returns its stamp.
  ChangeStamp Touch() {
    if (!window_) return ++stamp_;
    const ChangeStamp before = stamp_;
    stamp_ = window_->Touch();
    window_->Changed(this, before);
    return stamp_;
  }
  // The stamp of the control's last change of anything the view draws: its
  // properties and its value (a slider's range and value, what is checked,
  // a list's entries and choice), which have no stamp of their own.
  ChangeStamp Stamp() const { return stamp_; }
  bool ChangedSince(ChangeStamp shown) const { return stamp_ > shown; }

  template <class T>
  using Property = Tracked<T, Control>;

  std::string Name;
  Property<std::string> Caption{this};
  Property<Color> BackColor{this, kButtonFace};
  Property<Color> ForeColor{this, kWindowText};
  Property<bool> Enabled{this, true};
  Property<bool> Visible{this, true};
  Property<int> Left{this}, Top{this}, Width{this}, Height{this};  // twips
  Property<Font> TextFont{this};
  Property<Align> Alignment{this, Align::Center};
  Property<bool> Border{this};
  Property<bool> Transparent{this};
  // What a screen reader says: the caption of SpokenBy names the control
  // (its own caption when null), the caption of DescribedBy describes it.
  // Both point at labels, so they follow the language switch.
  const Control* SpokenBy = nullptr;
  const Control* DescribedBy = nullptr;

 private:
  ControlKind kind_;
  WindowState* window_ = nullptr;
  ChangeStamp stamp_ = 0;
};

// A caption as a screen reader should say it: without the blanks and the
// colon that set a heading off on the screen.
std::string Spoken(const std::string& caption);
// The spoken name and description of a control (see SpokenBy, DescribedBy).
// A button that shows only a picture (the pitch centre) is named by its sign.
std::string SpokenName(const Control& c);
std::string SpokenDescription(const Control& c);

class Label : public Control {
 public:
  Label() : Control(ControlKind::Label) {}
};

// A graphical command button: its back colour and picture show.
class Button : public Control {
 public:
  Button() : Control(ControlKind::Button) {}
  Property<Picture> Pic{this, Picture::None};
  std::function<void()> OnClick;
  void UserClick() {
    if (Interactive() && OnClick) OnClick();
  }
};

class CheckBox : public Control {
 public:
  CheckBox() : Control(ControlKind::CheckBox) {}
  int Value() const { return value_; }
  // Raises Click when the value changes.
  void SetValue(int v) {
    v = v != 0 ? 1 : 0;
    if (v == value_) return;
    value_ = v;
    Touch();
    if (OnClick) OnClick();
  }
  void UserClick() {
    if (Interactive()) SetValue(value_ == 0 ? 1 : 0);
  }
  std::function<void()> OnClick;

 private:
  int value_ = 0;
};

class OptionButton : public Control {
 public:
  OptionButton() : Control(ControlKind::OptionButton) {}
  bool Value() const { return value_; }
  // Choosing an option clears the others of its group and raises its Click;
  // choosing the chosen one raises nothing. Clearing raises nothing.
  void SetValue(bool v);
  void UserClick() {
    if (Interactive()) SetValue(true);
  }
  void JoinGroup(std::vector<OptionButton*> group) { group_ = std::move(group); }
  std::function<void()> OnClick;

 private:
  bool value_ = false;
  std::vector<OptionButton*> group_;
};

class SpinButton : public Control {
 public:
  SpinButton() : Control(ControlKind::SpinButton) {}
  int Value() const { return value_; }
  Property<int> Min{this, 0}, Max{this, 100};
  Property<int> RepeatDelayMs{this, 100};
  // Clamps to Min..Max; raises Change when the value changes.
  void SetValue(int v) {
    v = v < Min ? Min.Get() : (v > Max ? Max.Get() : v);
    if (v == value_) return;
    value_ = v;
    Touch();
    if (OnChange) OnChange();
  }
  // Sets the value as the unit reports it, even below Min, raising Change
  // when it changes (the caller disables the control around it).
  void SetReportedValue(int v) {
    if (v == value_) return;
    value_ = v;
    Touch();
    if (OnChange) OnChange();
  }
  void UserUp() {
    if (Interactive()) SetValue(value_ + 1);
  }
  void UserDown() {
    if (Interactive() && value_ > Min) SetValue(value_ - 1);
  }
  std::function<void()> OnChange;

 private:
  int value_ = 0;
};

// A vertical slider: Min at the top end, Max at the bottom end.
class Slider : public Control {
 public:
  Slider() : Control(ControlKind::Slider) {}
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Value() const { return value_; }
  Property<std::string> ToolTipText{this};
  // From code: clamps to the range, raises nothing.
  void SetValue(int v) { Set(min_, max_, v); }
  void SetMin(int v) { Set(v, max_, value_); }
  void SetMax(int v) { Set(min_, v, value_); }
  // A person moved the thumb (drag, track click, keys): raises Scroll.
  void UserScroll(int v) {
    if (!Interactive()) return;
    Set(min_, max_, v);
    if (OnScroll) OnScroll();
  }
  std::function<void()> OnScroll;

 private:
  void Set(int min, int max, int value) {
    value = value < min ? min : (value > max ? max : value);
    if (min == min_ && max == max_ && value == value_) return;
    min_ = min;
    max_ = max;
    value_ = value;
    Touch();
  }
  int min_ = 0, max_ = 10, value_ = 0;
};

// A drop-down list whose text is always one of its entries.
class ComboBox : public Control {
 public:
  ComboBox() : Control(ControlKind::ComboBox) {}
  struct Entry {
    std::string Text;
    std::string ToolTip;
  };
  const std::vector<Entry>& Entries() const { return entries_; }
  int ListIndex() const { return index_; }
  std::string Text() const {
    return index_ >= 0 && index_ < static_cast<int>(entries_.size()) ? entries_[index_].Text : "";
  }
  void Clear() {
    entries_.clear();
    index_ = -1;
    entriesStamp_ = Touch();
  }
  void AddItem(std::string text, std::string tooltip = {}) {
    entries_.push_back({std::move(text), std::move(tooltip)});
    entriesStamp_ = Touch();
  }
  // The stamp of the entries' last change (a choice alone leaves it).
  ChangeStamp EntriesStamp() const { return entriesStamp_; }
  // Selecting an entry, from code or by a person, raises Click.
  void Select(int index) {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return;
    if (index != index_) Touch();
    index_ = index;
    if (OnClick) OnClick();
  }
  void UserSelect(int index) {
    if (Interactive()) Select(index);
  }
  // A person opened the list; the handler refills it before it shows.
  void UserDropDown() {
    if (Interactive() && OnDropDown) OnDropDown();
  }
  std::function<void()> OnClick;
  std::function<void()> OnDropDown;

 private:
  std::vector<Entry> entries_;
  int index_ = -1;
  ChangeStamp entriesStamp_ = 0;
};

class Line : public Control {
 public:
  Line() : Control(ControlKind::Line) {}
  Property<int> X1{this}, Y1{this}, X2{this}, Y2{this};
  Property<int> BorderWidth{this, 2};
};

class Shape : public Control {
 public:
  Shape() : Control(ControlKind::Shape) {}
  Property<Color> FillColor{this, kTeal};
  Property<Color> BorderColor{this, kHighlightText};
  Property<int> BorderWidth{this, 2};
};

class PictureBox : public Control {
 public:
  PictureBox() : Control(ControlKind::PictureBox) {}
};

class MenuItem : public Control {
 public:
  MenuItem() : Control(ControlKind::MenuItem) {}
  std::function<void()> OnClick;
  void UserClick() {
    if (Interactive() && OnClick) OnClick();
  }
};

}  // namespace orvane
