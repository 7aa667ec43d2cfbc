// The design of the window as tables: every control's place, size, caption,
// font and colours, and the layout of each model variant. MainWindow's
// constructor walks them; nothing else places a control.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <tuple>

#include "model/window_model.h"

namespace orvane {
namespace {

using W = MainWindow;

// Plain numbers, so the fonts below can be constants; Place turns one into the control's Font.
struct FontSpec {
  double points;
  bool bold;
};
// The names spell the size without its decimal point, with b for bold: k975b is 9.75 points bold,
// k105 is 10.5 points regular. kDefault has 0 points, which Font takes as the toolkit's default.
constexpr FontSpec k975b{9.75, true}, k12b{12, true}, k1425b{14.25, true}, k1125b{11.25, true},
    k975{9.75, false}, k105{10.5, false}, k105b{10.5, true}, k1125{11.25, false},
    k1575b{15.75, true}, kDefault{0, false};

// Place and size are in twips. Every assignment counts a change of the window if the value differs
// and the control is attached, which is why the constructor calls Register before Place.
void Place(Control& c, int left, int top, int width, int height, FontSpec font) {
  c.Left = left;
  c.Top = top;
  c.Width = width;
  c.Height = height;
  c.TextFont = {font.points, font.bold};
}

// Selector rows.
struct SelectorRow {
  // A function and not a pointer to member, because the button is an element of an array member
  // and a pointer to member cannot name one element.
  Button& (*button)(W&);
  const char* name;
  const char* caption;
  int left, top, width, height;
  FontSpec font;
  // Set for MusicSelect(4) alone. Its place, 4860 to 5895, overlaps the BGM and CD buttons, so
  // showing it means moving something first.
  bool hidden;
};
// Fills the first two fields of a row at once: ORVANE_B(MusicSelect, 0) gives a function returning
// w.MusicSelect[0] and the name "MusicSelect(0)", so index and name cannot drift apart.
#define ORVANE_B(group, i) [](W& w) -> Button& { return w.group[i]; }, #group "(" #i ")"
// The index within a group identifies a button, not its place on the screen: MusicSelect(5) stands
// leftmost at 1500, and MusicSelect(0) at 4380. Rows may change place freely, but this order is
// also the order of registration. The KaraokeMode buttons get their final place and caption from
// kVariantRows.
const SelectorRow kSelectorRows[] = {
    {ORVANE_B(MusicSelect, 0), "BGM", 4380, 180, 735, 375, k975b, false},
    {ORVANE_B(MusicSelect, 1), "CD", 5340, 180, 735, 375, k975b, false},
    {ORVANE_B(MusicSelect, 2), "VCR", 3420, 180, 735, 375, k975b, false},
    {ORVANE_B(MusicSelect, 3), "DVD", 2460, 180, 735, 375, k975b, false},
    {ORVANE_B(MusicSelect, 4), "SD\\USB", 4860, 180, 1035, 375, k975b, true},
    {ORVANE_B(MusicSelect, 5), "Auto", 1500, 180, 735, 375, k975b, false},
    {ORVANE_B(MusicVocal, 0), "L+R", 8220, 180, 735, 375, k975b, false},
    {ORVANE_B(MusicVocal, 1), "L+L", 9180, 180, 735, 375, k975b, false},
    {ORVANE_B(MusicVocal, 2), "R+R", 10140, 180, 735, 375, k975b, false},
    {ORVANE_B(MusicVocal, 3), "L-R", 11100, 180, 735, 375, k975b, false},
    {ORVANE_B(MusicPitch, 0), "b5", 1500, 750, 735, 375, k12b, false},
    {ORVANE_B(MusicPitch, 1), "b4", 2460, 750, 735, 375, k12b, false},
    {ORVANE_B(MusicPitch, 2), "b3", 3420, 750, 735, 375, k12b, false},
    {ORVANE_B(MusicPitch, 3), "b2", 4380, 750, 735, 375, k12b, false},
    {ORVANE_B(MusicPitch, 4), "b1", 5340, 750, 735, 375, k12b, false},
    {ORVANE_B(MusicPitch, 5), "", 6300, 750, 735, 375, k975b, false},
    {ORVANE_B(MusicPitch, 6), "#1", 7260, 750, 735, 375, k12b, false},
    {ORVANE_B(MusicPitch, 7), "#2", 8220, 750, 735, 375, k12b, false},
    {ORVANE_B(MusicPitch, 8), "#3", 9180, 750, 735, 375, k12b, false},
    {ORVANE_B(MusicPitch, 9), "#4", 10140, 750, 735, 375, k12b, false},
    {ORVANE_B(MusicPitch, 10), "#5", 11100, 750, 735, 375, k12b, false},
    {ORVANE_B(FeedbackMode, 0), "OFF", 8940, 5370, 855, 405, k12b, false},
    {ORVANE_B(FeedbackMode, 1), "1", 8940, 6210, 855, 405, k1425b, false},
    {ORVANE_B(FeedbackMode, 2), "2", 8940, 7050, 855, 405, k1425b, false},
    {ORVANE_B(FeedbackMode, 3), "3", 8940, 7860, 855, 405, k1425b, false},
    {ORVANE_B(KaraokeMode, 0), "L-R", 2130, 8700, 735, 315, k975b, false},
    {ORVANE_B(KaraokeMode, 1), "C", 3180, 8700, 735, 315, k975b, false},
    {ORVANE_B(KaraokeMode, 2), "L-C-R", 4260, 8700, 915, 315, k975b, false},
    {ORVANE_B(KaraokeMode, 3), "SL-C-SR", 5520, 8700, 1155, 315, k975b, false},
    {ORVANE_B(KaraokeMode, 4), "L-SL-C-SR-R", 7020, 8700, 1515, 315, k975b, false},
    {ORVANE_B(EchoMode, 0), "单声道", 10110, 8700, 1005, 315, k975b, false},
    {ORVANE_B(EchoMode, 1), "单声道+", 11340, 8700, 1005, 315, k975b, false},
    {ORVANE_B(EchoMode, 2), "立体声", 12570, 8700, 1005, 315, k975b, false},
    {ORVANE_B(EchoMode, 3), "立体声+", 13770, 8700, 1005, 315, k975b, false},
    {ORVANE_B(RunMode, 0), "效果1", 1290, 9240, 975, 315, k975b, false},
    {ORVANE_B(RunMode, 1), "效果2", 2490, 9240, 975, 315, k975b, false},
    {ORVANE_B(RunMode, 2), "效果3", 3690, 9240, 975, 315, k975b, false},
    {ORVANE_B(RunMode, 3), "效果4", 4890, 9240, 975, 315, k975b, false},
    {ORVANE_B(RunMode, 4), "效果5", 6090, 9240, 975, 315, k975b, false},
};
#undef ORVANE_B

// Sliders: 645 x 2595, value label above at the same Left, 645 x 255.
enum class Scheme { Green, White, Blue };
// One row makes two controls, the slider and the label showing its value. The label has no place
// of its own here: the constructor derives it from left and top. The slider also starts at min.
struct SliderRow {
  Slider W::*slider;
  Label W::*display;
  const char* name;
  int left, top, min, max;
  Scheme scheme;
};
// From one name come the slider, its label and the slider's name, so MainWindow needs a member
// with the same name plus "Display" for every row.
#define ORVANE_S(name) &W::name, &W::name##Display, #name
// For the volume sliders of the upper row this place may be provisional, as kVariantRows is
// applied later: BgmVolume is put at 12300 here, and variant 1 moves it to 11340.
const SliderRow kSliderRows[] = {
    {ORVANE_S(MusicTreble), 330, 1980, 0, 20, Scheme::Green},
    {ORVANE_S(MusicMid), 1200, 1980, 0, 20, Scheme::Green},
    {ORVANE_S(MusicBass), 2070, 1980, 0, 20, Scheme::Green},
    {ORVANE_S(MusicBalance), 3210, 1980, 0, 20, Scheme::White},
    {ORVANE_S(MusicInputGain), 4140, 1980, 0, 31, Scheme::White},
    {ORVANE_S(SubwoofLpf), 5070, 1980, 40, 160, Scheme::White},
    {ORVANE_S(MicVolume), 8910, 1980, 0, 42, Scheme::Blue},
    {ORVANE_S(MusicVolume), 10110, 1980, 0, 62, Scheme::Blue},
    {ORVANE_S(SubwoofVolume), 11340, 1980, 0, 20, Scheme::Blue},
    {ORVANE_S(BgmVolume), 12300, 1980, 0, 62, Scheme::Blue},
    {ORVANE_S(CenterVolume), 13260, 1980, 0, 20, Scheme::Blue},
    {ORVANE_S(SurroundVolume), 14220, 1980, 0, 20, Scheme::Blue},
    {ORVANE_S(MicEQ100Hz), 330, 5670, 0, 20, Scheme::Green},
    {ORVANE_S(MicEQ300Hz), 1200, 5670, 0, 20, Scheme::Green},
    {ORVANE_S(MicEQ900Hz), 2070, 5670, 0, 20, Scheme::Green},
    {ORVANE_S(MicEQ2k7Hz), 2940, 5670, 0, 20, Scheme::Green},
    {ORVANE_S(MicEQ8kHz), 3810, 5670, 0, 20, Scheme::Green},
    {ORVANE_S(MicExciter), 4950, 5670, 0, 40, Scheme::White},
    {ORVANE_S(MicNoiseGate), 5940, 5670, 0, 40, Scheme::White},
    {ORVANE_S(SingSubwoofVolume), 6930, 5670, 0, 20, Scheme::White},
    {ORVANE_S(FeedbackTime), 7920, 5670, 80, 120, Scheme::White},
    {ORVANE_S(EchoDelay), 10350, 5670, 0, 250, Scheme::White},
    {ORVANE_S(EchoRepat), 11340, 5670, 0, 40, Scheme::White},
    {ORVANE_S(ReverbDelay), 12300, 5670, 0, 40, Scheme::White},
    {ORVANE_S(ReverbLevel), 13260, 5670, 0, 40, Scheme::White},
    {ORVANE_S(EffectLevel), 14220, 5670, 0, 40, Scheme::Blue},
};
#undef ORVANE_S

// Caption labels: transparent, centred, default colour unless noted.
struct CaptionRow {
  // These labels are single members, so a pointer to member is enough here, where the selector
  // rows need a function.
  Label W::*label;
  const char* name;
  const char* caption;
  int left, top, width, height;
  FontSpec font;
  bool leftAligned;
  Color fore;
};
// Gives the member and its name from one word, so the two stay equal.
#define ORVANE_L(name) &W::name, #name
// Text colour of every row but Label45 and Label46, the red L and R marks.
constexpr Color kDef = kWindowText;
// The blanks and colons in these texts are for the eye. A label that names another control through
// SpokenBy is read without them, since Spoken strips the leading blank and the closing full-width
// colon.
const CaptionRow kCaptionRows[] = {
    {ORVANE_L(Label100), " 音乐输入：", 210, 240, 1365, 315, k1125b, true, kDef},
    {ORVANE_L(Label200), " 消歌声模式：", 6480, 270, 1755, 315, k1125b, false, kDef},
    {ORVANE_L(Label300), "音乐变调：", 300, 810, 1335, 255, k1125b, false, kDef},
    {ORVANE_L(Label400), "音乐均衡", 630, 1320, 1815, 285, k1125b, false, kDef},
    {ORVANE_L(Label500), "音乐其它功能", 3030, 1320, 5265, 315, k1125b, false, kDef},
    {ORVANE_L(Label800), "总音量", 8580, 1320, 2475, 255, k1125b, false, kDef},
    {ORVANE_L(Label900), "音量调整", 12180, 1320, 1905, 255, k1125b, false, kDef},
    {ORVANE_L(Label600), "最大音乐", 5940, 1710, 1095, 255, k1125, false, kDef},
    {ORVANE_L(Label700), "最大话筒", 7230, 1710, 1095, 255, k1125, false, kDef},
    {ORVANE_L(Label45), "L", 3000, 2040, 195, 255, k1125b, true, kRed},
    {ORVANE_L(Label1000), "环绕模式", 6360, 3780, 1485, 255, k975, false, kDef},
    {ORVANE_L(Label46), "R", 3000, 4260, 195, 255, k1125b, true, kRed},
    {ORVANE_L(Label1100), "高音", 210, 4620, 975, 255, k975, false, kDef},
    {ORVANE_L(Label1200), "中音", 1020, 4620, 975, 255, k975, false, kDef},
    {ORVANE_L(Label1300), "低音", 1890, 4620, 975, 255, k975, false, kDef},
    {ORVANE_L(Label1400), "音乐平衡", 3030, 4620, 975, 255, k975, false, kDef},
    {ORVANE_L(Label2), "输入增益", 3960, 4620, 975, 255, k975, false, kDef},
    {ORVANE_L(Label1500), "超低频率", 4920, 4620, 975, 255, k975, false, kDef},
    {ORVANE_L(Label1600), "话筒音量", 8730, 4620, 975, 255, k975, false, kDef},
    {ORVANE_L(Label1700), "音乐音量", 9930, 4620, 975, 255, k975, false, kDef},
    {ORVANE_L(Label2100), "背景音量", 11220, 4620, 975, 255, k975, false, kDef},
    {ORVANE_L(Label1800), "超低音量", 12120, 4620, 975, 255, k975, false, kDef},
    {ORVANE_L(Label1900), "中置音量", 13110, 4620, 975, 255, k975, false, kDef},
    {ORVANE_L(Label2000), "环绕音量", 14040, 4620, 975, 255, k975, false, kDef},
    {ORVANE_L(Label2200), "话筒均衡", 1290, 5040, 2175, 315, k1125b, false, kDef},
    {ORVANE_L(Label2300), "话筒其它功能", 4800, 5040, 5175, 315, k1125b, false, kDef},
    {ORVANE_L(Label2400), "话筒效果", 11550, 5040, 2115, 375, k1125b, false, kDef},
    {ORVANE_L(Label12), "100Hz", 150, 8310, 975, 255, k975, false, kDef},
    {ORVANE_L(Label13), "300Hz", 1020, 8310, 975, 255, k975, false, kDef},
    {ORVANE_L(Label14), "900Hz", 1890, 8310, 975, 255, k975, false, kDef},
    {ORVANE_L(Label15), "2.7kHz", 2760, 8310, 975, 255, k975, false, kDef},
    {ORVANE_L(Label16), "8kHz", 3630, 8310, 975, 255, k975, false, kDef},
    {ORVANE_L(Label2500), "激励", 4770, 8310, 975, 255, k975, false, kDef},
    {ORVANE_L(Label2600), "噪声门", 5730, 8310, 1035, 255, k975, false, kDef},
    {ORVANE_L(Label2700), "演唱超低量", 6750, 8310, 1065, 255, k975, false, kDef},
    {ORVANE_L(Label2800), "抑制时间", 7740, 8310, 1185, 255, k975, false, kDef},
    {ORVANE_L(Label2900), "反馈抑制", 8880, 8310, 975, 255, k975, false, kDef},
    {ORVANE_L(Label3000), "回声时间", 10230, 8310, 975, 255, k975, false, kDef},
    {ORVANE_L(Label3100), "回声重复", 11220, 8310, 975, 255, k975, false, kDef},
    {ORVANE_L(Label3200), "混响时间", 12180, 8310, 975, 255, k975, false, kDef},
    {ORVANE_L(Label3300), "混响电平", 13140, 8310, 975, 255, k975, false, kDef},
    {ORVANE_L(Label3400), "效果电平", 14070, 8310, 975, 255, k975, false, kDef},
    {ORVANE_L(Label3500), "Karaoke模式：", 210, 8730, 2025, 315, k1125b, false, kDef},
    {ORVANE_L(Label3600), "回声模式：", 8760, 8730, 1365, 315, k1125b, false, kDef},
    {ORVANE_L(Label3700), "模式：", 240, 9270, 1065, 285, k1125b, false, kDef},
    {ORVANE_L(Label3800), "串口选择：", 8760, 9270, 1335, 315, k1125b, false, kDef},
};
#undef ORVANE_L

// The two ends in twips, in either direction; the constructor sorts them when it works out the
// line's box.
struct LineRow {
  int x1, y1, x2, y2;
  Color color;
};
constexpr Color kSilver = Rgb(192, 192, 192), kGrey = Rgb(128, 128, 128);
// Row i belongs to Lines[i], which is named one higher: row 13 is Line14. Inserting a row in the
// middle would shift the lines that kVariantRows addresses by index. Lines[17] to Lines[21] frame
// the surround options, with a gap in the top edge from 6270 to 7740 for the heading Label1000.
const LineRow kLineRows[22] = {
    {11970, 660, 90, 660, kSilver},     {90, 9120, 15090, 9120, kWhite},
    {90, 4890, 15060, 4890, kWhite},    {7350, 9150, 7350, 9650, kSilver},
    {8730, 9150, 8730, 9650, kSilver},  {11670, 9120, 11670, 9660, kWhite},
    {90, 8580, 15060, 8580, kSilver},   {8730, 9090, 8730, 8580, kSilver},
    {4710, 4910, 4710, 8580, kSilver},  {10080, 4910, 10080, 8580, kSilver},
    {90, 1200, 12000, 1200, kSilver},   {6390, 120, 6390, 660, kSilver},
    {8610, 4860, 8610, 1200, kSilver},  {11040, 4860, 11040, 1200, kSilver},
    {2940, 4860, 2940, 1200, kSilver},  {12000, 90, 12000, 1200, kWhite},
    {12000, 1200, 15090, 1200, kWhite}, {7740, 3840, 8340, 3840, kGrey},
    {5940, 3870, 5940, 4680, kGrey},    {5940, 4680, 8340, 4680, kGrey},
    {8340, 3840, 8340, 4680, kGrey},    {5940, 3840, 6270, 3840, kGrey},
};

// The variant layout. A cell may move a control, size it, caption it, show
// or hide it; an empty cell leaves it alone.
struct Cell {
  // Optional, so that "leave alone" differs from a real 0 or false. The caption uses null for the
  // same purpose; an empty string would blank the caption.
  std::optional<int> left, top, width, height;
  std::optional<bool> visible;
  const char* caption = nullptr;
};
// Moves a control and leaves its size, caption and visibility as they were. A control that was
// hidden stays hidden.
Cell At(int l, int t) { return Cell{l, t, {}, {}, {}, nullptr}; }
// For the KaraokeMode buttons, whose height is 315 in the design too; width and caption vary with
// the variant, as other choices stand on the same buttons.
Cell Btn(int l, int t, int wdt, const char* cap) { return Cell{l, t, wdt, 315, {}, cap}; }
// Visibility alone; place and size stay as the design set them.
const Cell kShown{{}, {}, {}, {}, true, nullptr};
const Cell kHidden{{}, {}, {}, {}, false, nullptr};
const Cell kSame{};

struct VariantRow {
  // Returns the base class, so one table can hold labels, lines, sliders and buttons. A cell can
  // therefore set only what every Control has.
  Control& (*control)(W&);
  // Indexed by variant minus 1: cells[0] is variant 1.
  Cell cells[3];
};
// Takes a whole expression, so it serves single members and array elements such as Lines[17]
// alike.
#define ORVANE_C(expr) [](W& w) -> Control& { return w.expr; }
// A slider, its value label and its caption label are three separate rows and must be moved
// together. In variant 2 BgmVolume stands at 11573, its display at the same Left with Top 1680,
// and Label2100 at 11393, further left because it is wider. Variant 2 shows three KaraokeMode
// buttons, with captions of its own on indices 0 to 2, and variant 3 shows none. A control without
// a row keeps its design place in every variant, Line14 excepted.
const VariantRow kVariantRows[] = {
    {ORVANE_C(Label1000), {kShown, kHidden, kHidden}},
    {ORVANE_C(Lines[17]), {kShown, kHidden, kHidden}},
    {ORVANE_C(Lines[18]), {kShown, kHidden, kHidden}},
    {ORVANE_C(Lines[19]), {kShown, kHidden, kHidden}},
    {ORVANE_C(Lines[20]), {kShown, kHidden, kHidden}},
    {ORVANE_C(Lines[21]), {kShown, kHidden, kHidden}},
    {ORVANE_C(SurroundMode1), {kShown, kHidden, kHidden}},
    {ORVANE_C(SurroundMode2), {kShown, kHidden, kHidden}},
    {ORVANE_C(Label800), {At(8580, 1320), At(8580, 1320), At(9110, 1320)}},
    {ORVANE_C(MicVolumeDisplay), {At(8910, 1680), At(8910, 1680), At(9160, 1680)}},
    {ORVANE_C(MicVolume), {At(8910, 1980), At(8910, 1980), At(9160, 1980)}},
    {ORVANE_C(Label1600), {At(8730, 4620), At(8730, 4620), At(8980, 4620)}},
    {ORVANE_C(MusicVolumeDisplay), {At(10110, 1680), At(10110, 1680), At(10910, 1680)}},
    {ORVANE_C(MusicVolume), {At(10110, 1980), At(10110, 1980), At(10910, 1980)}},
    {ORVANE_C(Label1700), {At(9930, 4620), At(9930, 4620), At(10730, 4620)}},
    {ORVANE_C(Label900), {At(12180, 1320), At(12180, 1320), At(12600, 1320)}},
    {ORVANE_C(BgmVolumeDisplay), {At(11340, 1680), At(11573, 1680), At(12420, 1680)}},
    {ORVANE_C(BgmVolume), {At(11340, 1980), At(11573, 1980), At(12420, 1980)}},
    {ORVANE_C(Label2100), {At(11160, 4620), At(11393, 4620), At(12300, 4620)}},
    {ORVANE_C(SubwoofVolumeDisplay), {At(12300, 1680), At(12733, 1680), At(14040, 1680)}},
    {ORVANE_C(SubwoofVolume), {At(12300, 1980), At(12733, 1980), At(14040, 1980)}},
    {ORVANE_C(Label1800), {At(12150, 4620), At(12583, 4620), At(13890, 4620)}},
    {ORVANE_C(CenterVolumeDisplay), {At(13260, 1680), At(13893, 1680), kHidden}},
    {ORVANE_C(CenterVolume), {At(13260, 1980), At(13893, 1980), kHidden}},
    {ORVANE_C(Label1900), {At(13100, 4620), At(13733, 4620), kHidden}},
    {ORVANE_C(SurroundVolumeDisplay), {At(14220, 1680), kHidden, kHidden}},
    {ORVANE_C(SurroundVolume), {At(14220, 1980), kHidden, kHidden}},
    {ORVANE_C(Label2000), {At(14040, 4620), kHidden, kHidden}},
    {ORVANE_C(Label3500), {kSame, kSame, kHidden}},
    {ORVANE_C(KaraokeMode[0]),
     {Btn(2130, 8700, 735, "L-R"), Btn(2130, 8700, 1485, "Mic+MusAuto"), kHidden}},
    {ORVANE_C(KaraokeMode[1]), {Btn(3180, 8700, 735, "C"), Btn(4080, 8700, 915, "Music"), kHidden}},
    {ORVANE_C(KaraokeMode[2]),
     {Btn(4260, 8700, 915, "L-C-R"), Btn(5460, 8700, 915, "Mic"), kHidden}},
    {ORVANE_C(KaraokeMode[3]), {Btn(5520, 8700, 1155, "SL-C-SR"), kHidden, kHidden}},
    {ORVANE_C(KaraokeMode[4]), {Btn(7020, 8700, 1515, "L-SL-C-SR-R"), kHidden, kHidden}},
};
#undef ORVANE_C

// Line14 moves as a whole: both ends at X, from Y 4860 to Y 1200.
constexpr int kLine14X[3] = {11040, 11040, 12000};
// Indexed by variant minus 1, like the cells.
const char* const kVariantCaptions[3] = {"Orvane-A V1.0", "Orvane-B V1.0", "Orvane-C V1.0"};

}  // namespace

// Attaching the window here makes later property settings count as changes. The list keeps the
// control's address, not a copy, and its order is the order of these calls. Registering a control
// twice would list it twice.
void MainWindow::Register(Control& c, const char* name) {
  c.Name = name;
  c.AttachWindow(&Window);
  all_.push_back(&c);
}

// Builds the design common to all variants first and applies the variant last, because the
// variant's cells overwrite places, captions and visibility set from the tables. Each control is
// registered before its properties are set. A variant outside 1 to 3 leaves the plain design.
MainWindow::MainWindow(int variant) {
  Register(Shape1, "Shape1");
  Place(Shape1, 90, 90, 15015, 9615, kDefault);
  Shape1.FillColor = kTeal;
  Shape1.BorderColor = kHighlightText;
  Shape1.BorderWidth = 2;

  // The count 22 is shared by Lines, kLineRows and the names below; a new line needs all of them
  // changed.
  for (int i = 0; i < 22; ++i) {
    static const char* const kNames[22] = {
        "Line1",  "Line2",  "Line3",  "Line4",  "Line5",  "Line6",  "Line7",  "Line8",
        "Line9",  "Line10", "Line11", "Line12", "Line13", "Line14", "Line15", "Line16",
        "Line17", "Line18", "Line19", "Line20", "Line21", "Line22"};
    Line& l = Lines[i];
    Register(l, kNames[i]);
    const LineRow& r = kLineRows[i];
    l.X1 = r.x1, l.Y1 = r.y1, l.X2 = r.x2, l.Y2 = r.y2;
    // A Line has no colour property of its own, so the row's colour goes into ForeColor.
    l.ForeColor = r.color;
    l.BorderWidth = 2;
    // The box around both ends, which may be given in either order: the first row runs from 11970
    // to 90, so Left is 90 and Width 11880. Its two Y values are equal, so Height is 0.
    l.Left = std::min(r.x1, r.x2);
    l.Top = std::min(r.y1, r.y2);
    l.Width = std::abs(r.x2 - r.x1);
    l.Height = std::abs(r.y2 - r.y1);
  }

  Register(Label1, "Label1");
  Place(Label1, 11700, 9150, 3375, 525, kDefault);
  Label1.BackColor = Rgb(0, 192, 0);
  Label1.Border = true;
  Register(Label47, "Label47");
  Place(Label47, 12000, 120, 3075, 1065, kDefault);
  // The backing of Image1, whose rectangle lies wholly inside this one.
  Label47.BackColor = Rgb(209, 211, 210);
  Label47.Border = true;
  Register(Image1, "Image1");
  Place(Image1, 12210, 330, 2730, 630, kDefault);

  // This row type is the one from the unnamed namespace above. captions.h declares another
  // CaptionRow in orvane, and including it here would make the name ambiguous.
  for (const CaptionRow& r : kCaptionRows) {
    Label& l = this->*r.label;
    Register(l, r.name);
    Place(l, r.left, r.top, r.width, r.height, r.font);
    l.Caption = r.caption;
    l.Transparent = true;
    l.Alignment = r.leftAligned ? Align::Left : Align::Center;
    l.ForeColor = r.fore;
  }

  Register(StatusDisplay, "StatusDisplay");
  Place(StatusDisplay, 11730, 9240, 3315, 345, k1425b);
  // The text lies inside the rectangle of Label1, and being transparent it lets that label's green
  // show as its background.
  StatusDisplay.Transparent = true;
  StatusDisplay.ForeColor = kRed;

  for (const SelectorRow& r : kSelectorRows) {
    Button& b = r.button(*this);
    Register(b, r.name);
    Place(b, r.left, r.top, r.width, r.height, r.font);
    b.Caption = r.caption;
    b.Visible = !r.hidden;
    // Button face is what SelectedIndex takes as "not selected", so every row starts without a
    // selection. A different colour here would read as a chosen button.
    b.BackColor = kButtonFace;
  }
  // The centre button, kPitchCentre in selector.h, has an empty caption and is told by its
  // picture. This is the picture of the unselected state, so SelectedPitch gives -1 on a new
  // window.
  MusicPitch[5].Pic = Picture::PitchPY;

  Register(Mute, "Mute");
  Place(Mute, 7260, 2910, 1155, 435, {11.25, true});
  Mute.Caption = "静音";
  Register(SaveMode, "SaveMode");
  Place(SaveMode, 7560, 9240, 975, 315, k975b);
  SaveMode.Caption = "储存";
  Register(SuperBass, "SuperBass");
  Place(SuperBass, 5940, 3000, 1515, 255, k975);
  SuperBass.Caption = "超重低音";
  // The same teal as the fill of Shape1, so the box blends into the panel; the two option buttons
  // below do likewise.
  SuperBass.BackColor = kTeal;
  Register(SurroundMode1, "SurroundMode1");
  Place(SurroundMode1, 6240, 4170, 795, 375, k105);
  SurroundMode1.Caption = "L/R";
  SurroundMode1.BackColor = kTeal;
  Register(SurroundMode2, "SurroundMode2");
  Place(SurroundMode2, 7440, 4170, 795, 375, k105);
  SurroundMode2.Caption = "L-R";
  SurroundMode2.BackColor = kTeal;
  // Both buttons get the same list, themselves included; SetValue passes over the button it is
  // called on. The group has to be joined before the first SetValue, or the other option would not
  // be cleared.
  SurroundMode1.JoinGroup({&SurroundMode1, &SurroundMode2});
  SurroundMode2.JoinGroup({&SurroundMode1, &SurroundMode2});
  SurroundMode1.SetValue(true);  // the design's chosen option; nothing is wired yet

  Register(MaxMusicVolume, "MaxMusicVolume");
  Place(MaxMusicVolume, 6720, 2010, 375, 435, kDefault);
  // The upper limits, 62 and 42, equal those of the MusicVolume and MicVolume sliders in
  // kSliderRows.
  MaxMusicVolume.Min = 1;
  MaxMusicVolume.Max = 62;
  Register(MaxMicVolume, "MaxMicVolume");
  Place(MaxMicVolume, 8010, 2010, 375, 435, kDefault);
  MaxMicVolume.Min = 1;
  MaxMicVolume.Max = 42;
  // A spin button's value starts at 0, and setting Min does not clamp it. This call, made once Min
  // and Max are in place, brings the value into the range.
  MaxMusicVolume.SetValue(1);
  MaxMicVolume.SetValue(1);
  // Each display stands just left of its spin button: 5940 plus a width of 735 ends at 6675, and
  // MaxMusicVolume begins at 6720. The microphone pair has the same gap of 45.
  for (auto [label, left, name] :
       {std::tuple{&MaxMusicVolumeDisplay, 5940, "MaxMusicVolumeDisplay"},
        std::tuple{&MaxMicVolumeDisplay, 7230, "MaxMicVolumeDisplay"}}) {
    Register(*label, name);
    Place(*label, left, 2010, 735, 435, k1575b);
    label->ForeColor = kRed;
    label->BackColor = kMenuText;
    label->Border = true;
  }

  Register(ComSelect, "ComSelect");
  Place(ComSelect, 10080, 9240, 1245, 330, k105b);
  Register(LoadFile, "LoadFile");
  Place(LoadFile, 7320, 2610, 1095, 285, kDefault);
  LoadFile.Caption = "LoadFile";
  // Hidden, and no row of kVariantRows shows it, so Interactive is false for it in every variant's
  // layout.
  LoadFile.Visible = false;

  for (const SliderRow& r : kSliderRows) {
    Slider& s = this->*r.slider;
    Label& d = this->*r.display;
    Register(s, r.name);
    Place(s, r.left, r.top, 645, 2595, kDefault);
    // The range comes before the value, because each call clamps. A new slider has the range 0 to
    // 10, so setting SubwoofLpf to 40 first would leave 10. With this order SetMin(40) lifts the
    // value to 40, SetMax(160) completes the range, and SetValue confirms the start at the
    // minimum.
    s.SetMin(r.min);
    s.SetMax(r.max);
    s.SetValue(r.min);
    // The display's name is put together at run time, MusicTreble giving "MusicTrebleDisplay". The
    // three statements below do for it what Register does for the other controls.
    const std::string displayName = std::string(r.name) + "Display";
    d.Name = displayName;
    d.AttachWindow(&Window);
    all_.push_back(&d);
    // 300 above the slider with a height of 255 leaves a gap of 45. A slider at Top 1980 has its
    // display at 1680, the same Top the cells in kVariantRows use.
    Place(d, r.left, r.top - 300, 645, 255, kDefault);
    d.Border = true;
    // Green gives green figures, while White and Blue both give white ones; Blue differs from
    // White by its blue background.
    d.ForeColor = r.scheme == Scheme::Green ? kGreen : kWhite;
    d.BackColor = r.scheme == Scheme::Blue ? Rgb(0, 0, 255) : kMenuText;
  }

  // In the order of ORVANE_MENU_ITEMS, which takes these texts one by one. The Open File text has
  // to equal kOpenFileCaption.zh exactly, since the panel counts as Chinese only while that item
  // reads so.
  static const char* const kMenuCaptions[] = {"打开文件", "保存文件", "连接设备", "脱开设备",
                                              "设备复位", "中/英文",  "退出"};
  // Advances once per menu item. The list must not have more items than there are captions, or the
  // index would run past the array.
  int m = 0;
// The item's member name also becomes its Name. Place is not called, so menu items keep position
// and size 0.
#define ORVANE_MENU(name) \
  Register(name, #name);  \
  name.Caption = kMenuCaptions[m++];
  ORVANE_MENU_ITEMS(ORVANE_MENU)
#undef ORVANE_MENU

  ApplyVariantLayout(variant);
}

// Outside 1 to 3 nothing is touched, not even the window's caption, and the table index stays in
// range. It builds on the state the constructor's tables leave: a cell made by At does not show a
// control again, so one variant laid over another would keep the first one's hidden controls
// hidden.
void MainWindow::ApplyVariantLayout(int variant) {
  if (variant < 1 || variant > 3) return;
  const int v = variant - 1;
  Caption = kVariantCaptions[v];
  for (const VariantRow& r : kVariantRows) {
    Control& c = r.control(*this);
    const Cell& cell = r.cells[v];
    // Each part is tested separately, so a cell of kHidden changes Visible and nothing else.
    if (cell.left) c.Left = *cell.left;
    if (cell.top) c.Top = *cell.top;
    if (cell.width) c.Width = *cell.width;
    if (cell.height) c.Height = *cell.height;
    if (cell.visible) c.Visible = *cell.visible;
    if (cell.caption) c.Caption = cell.caption;
  }
  Line& l14 = LineN(14);
  // The line is vertical, so both ends and Left take one X; Width stays 0 and the Y values stay as
  // designed. Variant 3 moves it from 11040 to 12000, directly below Line16. The chained
  // assignment copies values only: each property keeps its own owner and counts its own change.
  l14.X1 = l14.X2 = l14.Left = kLine14X[v];
}

// Compares the exact name, index included, as in "MusicPitch(5)", and returns the first match in
// order of registration, or null when there is none. The controls can be changed through the
// result although the method is const, because the list holds pointers.
Control* MainWindow::FindControl(const std::string& name) const {
  for (Control* c : all_) {
    if (c->Name == name) return c;
  }
  return nullptr;
}

}  // namespace orvane
