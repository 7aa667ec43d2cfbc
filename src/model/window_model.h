// The panel model of the window: every control of the panel with its state,
// laid out from the design tables (window_layout.cpp), with what a screen
// reader says and the Tab order (window_reading.cpp), so that all the logic
// runs and is tested without a screen. The window in window/ draws it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/controls.h"
#include "model/text_columns.h"

namespace orvane {

// The 26 sliders, each with its value label <name>Display, in the order of
// the window's slider table.
#define ORVANE_SLIDERS(X) \
  X(MusicTreble)          \
  X(MusicMid)             \
  X(MusicBass)            \
  X(MusicBalance)         \
  X(MusicInputGain)       \
  X(SubwoofLpf)           \
  X(MicVolume)            \
  X(MusicVolume)          \
  X(SubwoofVolume)        \
  X(BgmVolume)            \
  X(CenterVolume)         \
  X(SurroundVolume)       \
  X(MicEQ100Hz)           \
  X(MicEQ300Hz)           \
  X(MicEQ900Hz)           \
  X(MicEQ2k7Hz)           \
  X(MicEQ8kHz)            \
  X(MicExciter)           \
  X(MicNoiseGate)         \
  X(SingSubwoofVolume)    \
  X(FeedbackTime)         \
  X(EchoDelay)            \
  X(EchoRepat)            \
  X(ReverbDelay)          \
  X(ReverbLevel)          \
  X(EffectLevel)

// Caption labels, top to bottom as the design lists them.
// clang-format off
#define ORVANE_CAPTION_LABELS(X)                                                          \
  X(Label100) X(Label200) X(Label300) X(Label400) X(Label500) X(Label800) X(Label900)     \
  X(Label600) X(Label700) X(Label45) X(Label1000) X(Label46) X(Label1100) X(Label1200)    \
  X(Label1300) X(Label1400) X(Label2) X(Label1500) X(Label1600) X(Label1700) X(Label2100) \
  X(Label1800) X(Label1900) X(Label2000) X(Label2200) X(Label2300) X(Label2400)           \
  X(Label12) X(Label13) X(Label14) X(Label15) X(Label16) X(Label2500) X(Label2600)        \
  X(Label2700) X(Label2800) X(Label2900) X(Label3000) X(Label3100) X(Label3200)           \
  X(Label3300) X(Label3400) X(Label3500) X(Label3600) X(Label3700) X(Label3800)

#define ORVANE_MENU_ITEMS(X)                                                 \
  X(MenuOpenFile) X(MenuSaveFile) X(MenuConnect) X(MenuOffline) X(MenuReset) \
  X(MenuChineseEnglish) X(MenuExit)
// clang-format on

// The window in twips: client area and the twips of one pixel at 96 dpi.
inline constexpr int kClientWidthTwips = 15150;
inline constexpr int kClientHeightTwips = 9780;
inline constexpr int kTwipsPerPixel = 15;

class MainWindow {
 public:
  // Builds every control from the design tables: positions, captions,
  // fonts, colours, design ranges; then applies `variant`'s layout. The
  // captions are the Orvane unit's table (model/captions.h) unless a unit's
  // profile gives its own.
  explicit MainWindow(int variant = 3);
  MainWindow(int variant, std::span<const CaptionRow> captions);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The window itself.
  WindowState Window;  // Window.Enabled: the whole window takes input
  Tracked<std::string, WindowState> Caption{&Window};
  Color BackColor = kBlack;

  // Menu bar, in order.
#define ORVANE_DECLARE(name) MenuItem name;
  ORVANE_MENU_ITEMS(ORVANE_DECLARE)
#undef ORVANE_DECLARE

  // Selector rows.
  std::array<Button, 6> MusicSelect;
  std::array<Button, 4> MusicVocal;
  std::array<Button, 11> MusicPitch;
  std::array<Button, 4> FeedbackMode;
  std::array<Button, 5> KaraokeMode;
  std::array<Button, 4> EchoMode;
  std::array<Button, 5> RunMode;

  // Other controls.
  Button Mute;
  Button SaveMode;
  CheckBox SuperBass;
  OptionButton SurroundMode1;
  OptionButton SurroundMode2;
  SpinButton MaxMusicVolume;
  SpinButton MaxMicVolume;
  Label MaxMusicVolumeDisplay;
  Label MaxMicVolumeDisplay;
  ComboBox ComSelect;
  CheckBox LoadFile;  // never visible: the online flag the file loader reads

  // Sliders and their value labels.
#define ORVANE_DECLARE(name) \
  Slider name;               \
  Label name##Display;
  ORVANE_SLIDERS(ORVANE_DECLARE)
#undef ORVANE_DECLARE

  // Caption labels.
#define ORVANE_DECLARE(name) Label name;
  ORVANE_CAPTION_LABELS(ORVANE_DECLARE)
#undef ORVANE_DECLARE

  // Status area, picture area, ground and lines.
  Label Label1;         // the green box behind the status line
  Label StatusDisplay;  // the status line
  Label Label47;        // the grey box behind the picture
  PictureBox Image1;
  Shape Shape1;                // the teal ground
  std::array<Line, 22> Lines;  // Line1 .. Line22 at index 0 .. 21

  // Every control, each once, in drawing order (ground first).
  const std::vector<Control*>& AllControls() const { return all_; }
  Control* FindControl(const std::string& name) const;
  Line& LineN(int n) { return Lines.at(n - 1); }

  // Lays the window out for a model variant (1, 2 or 3): caption, shown and
  // hidden controls, the positions that move, the karaoke buttons.
  void ApplyVariantLayout(int variant);

  // The controls in the order of the Tab key, each row of buttons in the
  // order its buttons stand now (window_reading.cpp).
  std::vector<const Control*> TabOrder() const;

  // The caption table the window was built from.
  std::span<const CaptionRow> Captions() const { return captions_; }

 private:
  void Register(Control& c, std::string name);
  // Points every control's SpokenBy and DescribedBy at the captions that
  // name and describe it (window_reading.cpp).
  void LinkSpeech();
  std::span<const CaptionRow> captions_;
  std::vector<Control*> all_;
};

}  // namespace orvane
