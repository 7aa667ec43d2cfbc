// The design of the window as tables: every control's place, size, font,
// colours and style, the sliders with their value labels, the lines, and the
// layout of each model variant. The captions are the caption table's
// (captions.cpp). MainWindow's constructor walks the tables; nothing else
// places a control.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "model/captions.h"
#include "model/window_model.h"

namespace orvane {
namespace {

using W = MainWindow;

// The digits are the size with its decimal point left out, and a trailing b goes with true in the
// second field: k1125b is 11.25 with the flag set, k1125 the same size without it. kDefault
// carries size 0 and serves rows that choose no font of their own, such as the ground, the picture
// and the sliders.
constexpr Font k975b{9.75, true}, k12b{12, true}, k1425b{14.25, true}, k1125b{11.25, true},
    k975{9.75, false}, k105{10.5, false}, k105b{10.5, true}, k1125{11.25, false},
    k1575b{15.75, true}, kDefault{0, false};

// Overwrites position, size and font together, so a caller has to supply all of them. The units
// are twips, 15 to a pixel at 96 dpi: MusicSelect(0) at 4380, 180 and 735 x 375 lands at pixel
// 292, 12 and measures 49 x 25. Apply and SetSlider both go through here.
void Place(Control& c, int left, int top, int width, int height, Font font) {
  c.Left = left;
  c.Top = top;
  c.Width = width;
  c.Height = height;
  c.TextFont = font;
}

// How a placed control looks beyond its colours; a label is centred unless
// kLeft.
enum Style : unsigned {
  // The values are separate bits, so one row can combine several: kClear | kLeft is 2 + 4 = 6. The
  // enum is unscoped so that such a combination converts to the plain unsigned of
  // ControlRow::style.
  kPlain = 0,
  kBorder = 1,
  kClear = 2,  // transparent: the ground shows through
  kLeft = 4,
  // Sets the starting state only; ApplyVariantLayout runs later and may show or hide a control
  // again. The two rows that use this bit, MusicSelect(4) and LoadFile, have no row in
  // kVariantRows.
  kInvisible = 8,
};

// One placed control: a label, a button, a check box, an option, a spin
// button, the list, the picture.
struct ControlRow {
  // A function rather than a pointer to member: the rows mix several control types and elements of
  // arrays, and a pointer to member cannot name an array element. The lambdas capture nothing, so
  // they convert to this plain function pointer.
  Control& (*control)(W&);
  // Becomes Control::Name through Register, and is the text FindControl compares with, so changing
  // it changes what a lookup must ask for.
  const char* name;
  int left, top, width, height;
  Font font;
  // The defaults from here on let an ordinary row, such as most buttons, stop after its font.
  Color fore = kWindowText;
  Color back = kButtonFace;
  unsigned style = kPlain;
};
// Fills the first two fields of a ControlRow, accessor and name, from one word, so the two cannot
// drift apart.
#define ORVANE_ONE(name) [](W& w) -> Control& { return w.name; }, #name
// The same for an element of an array. The adjacent string pieces join into one, so
// ORVANE_AT(MusicPitch, 5) yields an accessor for w.MusicPitch[5] and the name "MusicPitch(5)",
// with round brackets.
#define ORVANE_AT(row, i) [](W& w) -> Control& { return w.row[i]; }, #row "(" #i ")"
// Short names for the default colours. The fields of a row are filled by position, so a row that
// sets a style has to spell out both colours before it.
constexpr Color kDef = kWindowText, kFace = kButtonFace;
constexpr unsigned kCaption = kClear;  // a caption label: transparent on the ground

// Beneath everything: the teal ground.
const ControlRow kGround = {ORVANE_ONE(Shape1), 90, 90, 15015, 9615, kDefault};

// Everything placed by hand, in drawing order (later rows lie on top), after
// the ground and its lines.
// clang-format off
const ControlRow kControlRows[] = {
    // The status box and the picture box.
    {ORVANE_ONE(Label1), 11700, 9150, 3375, 525, kDefault, kDef, Rgb(0, 192, 0), kBorder},
    {ORVANE_ONE(Label47), 12000, 120, 3075, 1065, kDefault, kDef, Rgb(209, 211, 210), kBorder},
    {ORVANE_ONE(Image1), 12210, 330, 2730, 630, kDefault},
    // The caption labels, top to bottom.
    {ORVANE_ONE(Label100), 210, 240, 1365, 315, k1125b, kDef, kFace, kCaption | kLeft},
    {ORVANE_ONE(Label200), 6480, 270, 1755, 315, k1125b, kDef, kFace, kCaption},
    {ORVANE_ONE(Label300), 300, 810, 1335, 255, k1125b, kDef, kFace, kCaption},
    {ORVANE_ONE(Label400), 630, 1320, 1815, 285, k1125b, kDef, kFace, kCaption},
    {ORVANE_ONE(Label500), 3030, 1320, 5265, 315, k1125b, kDef, kFace, kCaption},
    {ORVANE_ONE(Label800), 8580, 1320, 2475, 255, k1125b, kDef, kFace, kCaption},
    {ORVANE_ONE(Label900), 12180, 1320, 1905, 255, k1125b, kDef, kFace, kCaption},
    {ORVANE_ONE(Label600), 5940, 1710, 1095, 255, k1125, kDef, kFace, kCaption},
    {ORVANE_ONE(Label700), 7230, 1710, 1095, 255, k1125, kDef, kFace, kCaption},
    {ORVANE_ONE(Label45), 3000, 2040, 195, 255, k1125b, kRed, kFace, kCaption | kLeft},
    {ORVANE_ONE(Label1000), 6360, 3780, 1485, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label46), 3000, 4260, 195, 255, k1125b, kRed, kFace, kCaption | kLeft},
    {ORVANE_ONE(Label1100), 210, 4620, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label1200), 1020, 4620, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label1300), 1890, 4620, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label1400), 3030, 4620, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label2), 3960, 4620, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label1500), 4920, 4620, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label1600), 8730, 4620, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label1700), 9930, 4620, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label2100), 11220, 4620, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label1800), 12120, 4620, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label1900), 13110, 4620, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label2000), 14040, 4620, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label2200), 1290, 5040, 2175, 315, k1125b, kDef, kFace, kCaption},
    {ORVANE_ONE(Label2300), 4800, 5040, 5175, 315, k1125b, kDef, kFace, kCaption},
    {ORVANE_ONE(Label2400), 11550, 5040, 2115, 375, k1125b, kDef, kFace, kCaption},
    {ORVANE_ONE(Label12), 150, 8310, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label13), 1020, 8310, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label14), 1890, 8310, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label15), 2760, 8310, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label16), 3630, 8310, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label2500), 4770, 8310, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label2600), 5730, 8310, 1035, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label2700), 6750, 8310, 1065, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label2800), 7740, 8310, 1185, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label2900), 8880, 8310, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label3000), 10230, 8310, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label3100), 11220, 8310, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label3200), 12180, 8310, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label3300), 13140, 8310, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label3400), 14070, 8310, 975, 255, k975, kDef, kFace, kCaption},
    {ORVANE_ONE(Label3500), 210, 8730, 2025, 315, k1125b, kDef, kFace, kCaption},
    {ORVANE_ONE(Label3600), 8760, 8730, 1365, 315, k1125b, kDef, kFace, kCaption},
    {ORVANE_ONE(Label3700), 240, 9270, 1065, 285, k1125b, kDef, kFace, kCaption},
    {ORVANE_ONE(Label3800), 8760, 9270, 1335, 315, k1125b, kDef, kFace, kCaption},
    // The status line, in the status box.
    {ORVANE_ONE(StatusDisplay), 11730, 9240, 3315, 345, k1425b, kRed, kFace, kClear},
    // The selector rows.
    {ORVANE_AT(MusicSelect, 0), 4380, 180, 735, 375, k975b},
    {ORVANE_AT(MusicSelect, 1), 5340, 180, 735, 375, k975b},
    {ORVANE_AT(MusicSelect, 2), 3420, 180, 735, 375, k975b},
    {ORVANE_AT(MusicSelect, 3), 2460, 180, 735, 375, k975b},
    {ORVANE_AT(MusicSelect, 4), 4860, 180, 1035, 375, k975b, kDef, kFace, kInvisible},
    {ORVANE_AT(MusicSelect, 5), 1500, 180, 735, 375, k975b},
    {ORVANE_AT(MusicVocal, 0), 8220, 180, 735, 375, k975b},
    {ORVANE_AT(MusicVocal, 1), 9180, 180, 735, 375, k975b},
    {ORVANE_AT(MusicVocal, 2), 10140, 180, 735, 375, k975b},
    {ORVANE_AT(MusicVocal, 3), 11100, 180, 735, 375, k975b},
    {ORVANE_AT(MusicPitch, 0), 1500, 750, 735, 375, k12b},
    {ORVANE_AT(MusicPitch, 1), 2460, 750, 735, 375, k12b},
    {ORVANE_AT(MusicPitch, 2), 3420, 750, 735, 375, k12b},
    {ORVANE_AT(MusicPitch, 3), 4380, 750, 735, 375, k12b},
    {ORVANE_AT(MusicPitch, 4), 5340, 750, 735, 375, k12b},
    {ORVANE_AT(MusicPitch, 5), 6300, 750, 735, 375, k975b},
    {ORVANE_AT(MusicPitch, 6), 7260, 750, 735, 375, k12b},
    {ORVANE_AT(MusicPitch, 7), 8220, 750, 735, 375, k12b},
    {ORVANE_AT(MusicPitch, 8), 9180, 750, 735, 375, k12b},
    {ORVANE_AT(MusicPitch, 9), 10140, 750, 735, 375, k12b},
    {ORVANE_AT(MusicPitch, 10), 11100, 750, 735, 375, k12b},
    {ORVANE_AT(FeedbackMode, 0), 8940, 5370, 855, 405, k12b},
    {ORVANE_AT(FeedbackMode, 1), 8940, 6210, 855, 405, k1425b},
    {ORVANE_AT(FeedbackMode, 2), 8940, 7050, 855, 405, k1425b},
    {ORVANE_AT(FeedbackMode, 3), 8940, 7860, 855, 405, k1425b},
    {ORVANE_AT(KaraokeMode, 0), 2130, 8700, 735, 315, k975b},
    {ORVANE_AT(KaraokeMode, 1), 3180, 8700, 735, 315, k975b},
    {ORVANE_AT(KaraokeMode, 2), 4260, 8700, 915, 315, k975b},
    {ORVANE_AT(KaraokeMode, 3), 5520, 8700, 1155, 315, k975b},
    {ORVANE_AT(KaraokeMode, 4), 7020, 8700, 1515, 315, k975b},
    {ORVANE_AT(EchoMode, 0), 10110, 8700, 1005, 315, k975b},
    {ORVANE_AT(EchoMode, 1), 11340, 8700, 1005, 315, k975b},
    {ORVANE_AT(EchoMode, 2), 12570, 8700, 1005, 315, k975b},
    {ORVANE_AT(EchoMode, 3), 13770, 8700, 1005, 315, k975b},
    {ORVANE_AT(RunMode, 0), 1290, 9240, 975, 315, k975b},
    {ORVANE_AT(RunMode, 1), 2490, 9240, 975, 315, k975b},
    {ORVANE_AT(RunMode, 2), 3690, 9240, 975, 315, k975b},
    {ORVANE_AT(RunMode, 3), 4890, 9240, 975, 315, k975b},
    {ORVANE_AT(RunMode, 4), 6090, 9240, 975, 315, k975b},
    // The other controls.
    {ORVANE_ONE(Mute), 7260, 2910, 1155, 435, k1125b},
    {ORVANE_ONE(SaveMode), 7560, 9240, 975, 315, k975b},
    {ORVANE_ONE(SuperBass), 5940, 3000, 1515, 255, k975, kDef, kTeal},
    {ORVANE_ONE(SurroundMode1), 6240, 4170, 795, 375, k105, kDef, kTeal},
    {ORVANE_ONE(SurroundMode2), 7440, 4170, 795, 375, k105, kDef, kTeal},
    {ORVANE_ONE(MaxMusicVolume), 6720, 2010, 375, 435, kDefault},
    {ORVANE_ONE(MaxMicVolume), 8010, 2010, 375, 435, kDefault},
    {ORVANE_ONE(MaxMusicVolumeDisplay), 5940, 2010, 735, 435, k1575b, kRed, kMenuText, kBorder},
    {ORVANE_ONE(MaxMicVolumeDisplay), 7230, 2010, 735, 435, k1575b, kRed, kMenuText, kBorder},
    {ORVANE_ONE(ComSelect), 10080, 9240, 1245, 330, k105b},
    {ORVANE_ONE(LoadFile), 7320, 2610, 1095, 285, kDefault, kDef, kFace, kInvisible},
};
// clang-format on
#undef ORVANE_ONE
#undef ORVANE_AT

// Unpacks one row onto its control, turning each style bit into its own property. A row with
// kCaption | kLeft (6) comes out without a border, transparent, aligned left and visible; a row
// with kPlain comes out opaque, centred and visible.
void Apply(Control& c, const ControlRow& r) {
  Place(c, r.left, r.top, r.width, r.height, r.font);
  c.ForeColor = r.fore;
  c.BackColor = r.back;
  c.Border = (r.style & kBorder) != 0;
  c.Transparent = (r.style & kClear) != 0;
  c.Alignment = (r.style & kLeft) != 0 ? Align::Left : Align::Center;
  c.Visible = (r.style & kInvisible) == 0;
}

// The spin buttons' design ranges; both start at 1.
struct SpinRow {
  // A typed pointer to member works here because both spin buttons are single members, and it
  // keeps the SpinButton type that the constructor needs for Min, Max and SetValue.
  SpinButton W::*spin;
  int min, max;
};
// The maxima 62 and 42 equal the upper ends of the MusicVolume and MicVolume rows in kSliderRows;
// those sliders start at 0, these buttons at 1.
const SpinRow kSpinRows[] = {{&W::MaxMusicVolume, 1, 62}, {&W::MaxMicVolume, 1, 42}};

// Sliders: 645 x 2595, value label above at the same Left, 645 x 255.
enum class Scheme { Green, White, Blue };
// One row sets up two controls, the slider and its value label. The typed member pointers give
// SetSlider access to the slider's range, which the common Control type of ControlRow would not.
struct SliderRow {
  Slider W::*slider;
  Label W::*display;
  const char* name;
  // Position of the slider itself, followed by its range; SetSlider derives the label's position
  // from it.
  int left, top, min, max;
  Scheme scheme;
};
// Expands MusicTreble to &W::MusicTreble, &W::MusicTrebleDisplay and "MusicTreble". A slider
// without a matching Display label therefore fails to compile.
#define ORVANE_S(name) &W::name, &W::name##Display, #name
// Two bands: the first twelve rows stand at top 1980, the other fourteen at 5670. For the six Blue
// sliders of the upper band the Left given here is only a starting place, since kVariantRows moves
// or hides each of them in all three variants. BgmVolume, for instance, starts at 12300 and goes
// to 11340 in variant 1. SubwoofLpf and FeedbackTime have ranges that do not begin at 0.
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

struct LineRow {
  // The two ends in twips, in either direction: some rows run right to left or bottom to top, and
  // SetLine sorts that out.
  int x1, y1, x2, y2;
  Color color;
};
constexpr Color kSilver = Rgb(192, 192, 192), kGrey = Rgb(128, 128, 128);
// Read across, two rows to a printed line; index i is the line named i + 1, so the order must not
// change. ApplyVariantLayout moves index 13 as Line14, and kVariantRows shows or hides 17 to 21.
// Those five grey lines frame the surround options; the top edge is in two pieces, 5940 to 6270
// and 7740 to 8340, leaving a gap for the heading Label1000.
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

// Keeps the ends as given and also derives the enclosing box, which must not come out negative
// when a line runs backwards. The first row goes from x 11970 to 90, giving Left 90 and Width
// 11880. A vertical line from y 4860 to 1200 gets Top 1200, Height 3660 and Width 0.
void SetLine(Line& l, const LineRow& r) {
  l.X1 = r.x1, l.Y1 = r.y1, l.X2 = r.x2, l.Y2 = r.y2;
  l.ForeColor = r.color;
  l.BorderWidth = 2;
  l.Left = std::min(r.x1, r.x2);
  l.Top = std::min(r.y1, r.y2);
  l.Width = std::abs(r.x2 - r.x1);
  l.Height = std::abs(r.y2 - r.y1);
}

// A slider at the bottom of its range, its value label above it.
void SetSlider(Slider& s, Label& d, const SliderRow& r) {
  Place(s, r.left, r.top, 645, 2595, kDefault);
  // The range goes in before the value, so that the value lies within it when it is set:
  // SubwoofLpf starts at 40, not at 0.
  s.SetMin(r.min);
  s.SetMax(r.max);
  s.SetValue(r.min);
  // The label begins 300 twips above the slider and is 255 high, which leaves a gap of 45, or 3
  // pixels: for a slider at 1980 it runs from 1680 to 1935. kVariantRows writes the same two tops
  // out by hand, so a change of this offset has to be made there too.
  Place(d, r.left, r.top - 300, 645, 255, kDefault);
  d.Border = true;
  // Green gives green text and the other two white; only Blue changes the ground behind the text,
  // to blue.
  d.ForeColor = r.scheme == Scheme::Green ? kGreen : kWhite;
  d.BackColor = r.scheme == Scheme::Blue ? Rgb(0, 0, 255) : kMenuText;
}

// The variant layout. A cell may move a control, size it, caption it, show
// or hide it; an empty cell leaves it alone.
struct Cell {
  // Optional rather than plain int, so that 0 remains a usable position, distinct from "leave it
  // alone".
  std::optional<int> left, top, width, height;
  // Three states: show, hide, or no say in the matter.
  std::optional<bool> visible;
  bool recaption = false;  // takes the caption the variant gives it (captions.cpp)
};
// Moves a control and nothing more; size, visibility and caption are left out.
Cell At(int l, int t) { return Cell{l, t, {}, {}, {}}; }
// A karaoke button with its own place, width and caption in the variant. The height is fixed at
// 315, the height those buttons have in kControlRows. Width and neighbours belong together: in
// variant 2 the first button ends at 2130 + 1485 = 3615 and the next starts at 4080, the same gap
// of 465 as between the second, ending at 4995, and the third at 5460.
Cell Btn(int l, int t, int wdt) { return Cell{l, t, wdt, 315, {}, true}; }
const Cell kShown{{}, {}, {}, {}, true};
const Cell kHidden{{}, {}, {}, {}, false};
// Fills a place where a variant changes nothing, since a row lists a cell for each of the three
// variants.
const Cell kSame{};

struct VariantRow {
  // Lines, labels, sliders and buttons share this table, so a cell can only set what Control
  // itself offers.
  Control& (*control)(W&);
  // Indexed by variant - 1.
  Cell cells[3];
};
// Takes whatever may follow "w.", so an array element works as well as a single member. Indexes
// count from 0: Lines[17] is the line named Line18.
#define ORVANE_C(expr) ([](W& w) -> Control& { return w.expr; })
// A volume slider takes three rows, value label, slider and the caption below, and they have to
// move together. In variant 2 BgmVolume has its label at 11573, 1680, the slider at 11573, 1980
// and the caption at 11393, 4620; the caption starts 180 further left because it is 975 wide
// against 645, which keeps it about centred under the slider.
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
    {ORVANE_C(KaraokeMode[0]), {Btn(2130, 8700, 735), Btn(2130, 8700, 1485), kHidden}},
    {ORVANE_C(KaraokeMode[1]), {Btn(3180, 8700, 735), Btn(4080, 8700, 915), kHidden}},
    {ORVANE_C(KaraokeMode[2]), {Btn(4260, 8700, 915), Btn(5460, 8700, 915), kHidden}},
    {ORVANE_C(KaraokeMode[3]), {Btn(5520, 8700, 1155), kHidden, kHidden}},
    {ORVANE_C(KaraokeMode[4]), {Btn(7020, 8700, 1515), kHidden, kHidden}},
};
#undef ORVANE_C

// Line14 moves as a whole: both ends at X, from Y 4860 to Y 1200.
constexpr int kLine14X[3] = {11040, 11040, 12000};

}  // namespace

// Names the control, ties it to this window's state and appends it to all_. The order of the calls
// is the drawing order, and a second call for the same control would list it twice.
void MainWindow::Register(Control& c, std::string name) {
  c.Name = std::move(name);
  c.AttachWindow(&Window);
  // The list holds plain pointers to members of this object. They stay valid because MainWindow
  // can be neither copied nor assigned.
  all_.push_back(&c);
}

// The tables in drawing order: the ground and its lines, the controls placed
// by hand, the sliders with their value labels, the menu bar; then the
// design's values, the captions and what a screen reader says.
MainWindow::MainWindow(int variant) : MainWindow(variant, CaptionRows()) {}

// Only a span is kept, not the rows, so the caption table must outlive the window:
// ApplyVariantLayout reads it again whenever it is called.
MainWindow::MainWindow(int variant, std::span<const CaptionRow> captions) : captions_(captions) {
  Register(Shape1, kGround.name);
  Apply(Shape1, kGround);
  // A ControlRow has no columns for a shape's fill and outline, so they are set here; the teal
  // comes from FillColor, not from the row's BackColor.
  Shape1.FillColor = kTeal;
  Shape1.BorderColor = kHighlightText;
  Shape1.BorderWidth = 2;
  for (int i = 0; i < 22; ++i) {
    // Names count from 1, in step with LineN: Lines[13] is "Line14".
    Register(Lines[i], "Line" + std::to_string(i + 1));
    SetLine(Lines[i], kLineRows[i]);
  }
  // The order of the rows matters where controls overlap: StatusDisplay lies inside Label1's box
  // and has to be registered after it to be drawn on top.
  for (const ControlRow& r : kControlRows) {
    Control& c = r.control(*this);
    Register(c, r.name);
    Apply(c, r);
  }
  for (const SliderRow& r : kSliderRows) {
    Register(this->*r.slider, r.name);
    // The table holds only the slider's name, so the label's is built from it: "MicVolume" gives
    // "MicVolumeDisplay", the same as the member's name.
    Register(this->*r.display, std::string(r.name) + "Display");
    SetSlider(this->*r.slider, this->*r.display, r);
  }
// Menu items have no row in the placing tables; they are only registered, in menu order, and so
// end the list of controls.
#define ORVANE_MENU(name) Register(name, #name);
  ORVANE_MENU_ITEMS(ORVANE_MENU)
#undef ORVANE_MENU

  MusicPitch[5].Pic = Picture::PitchPY;
  // Both options receive the same list, each including itself, and the group is complete before
  // one of them is chosen below.
  SurroundMode1.JoinGroup({&SurroundMode1, &SurroundMode2});
  SurroundMode2.JoinGroup({&SurroundMode1, &SurroundMode2});
  SurroundMode1.SetValue(true);  // the design's chosen option; nothing is wired yet
  for (const SpinRow& r : kSpinRows) {
    SpinButton& s = this->*r.spin;
    s.Min = r.min;
    s.Max = r.max;
    s.SetValue(r.min);
  }
  // Has to come before ApplyVariantLayout, which replaces some of these captions with the
  // variant's own; run afterwards, this loop would put the built ones back.
  for (const CaptionRow& r : captions_) r.control(*this).Caption = r.Built();
  LinkSpeech();
  // Last, because it adjusts what the tables above have placed, sized, shown and captioned.
  ApplyVariantLayout(variant);
}

void MainWindow::ApplyVariantLayout(int variant) {
  // Any other number returns before the title or a control is touched, so a window constructed
  // with one keeps the plain design layout.
  if (variant < 1 || variant > 3) return;
  const int v = variant - 1;
  // The window's own title, not the caption of a control.
  Caption = VariantTitle(variant);
  for (const VariantRow& r : kVariantRows) {
    Control& c = r.control(*this);
    const Cell& cell = r.cells[v];
    // An empty field leaves the property as it stands. For SubwoofVolume in variant 3, Left
    // becomes 14040 and Top 1980, while width and height keep the 645 x 2595 that SetSlider gave
    // it.
    if (cell.left) c.Left = *cell.left;
    if (cell.top) c.Top = *cell.top;
    if (cell.width) c.Width = *cell.width;
    if (cell.height) c.Height = *cell.height;
    // Tests whether the cell has a say, not what it says: kHidden holds false and still gets past
    // this test, which is how it hides the control.
    if (cell.visible) c.Visible = *cell.visible;
    if (cell.recaption) {
      // The caption table can be a unit's own and need not list this control; without a row for it
      // the caption stays as it is.
      if (const CaptionRow* own = CaptionRowOf(captions_, *this, c)) {
        c.Caption = own->InVariant(variant);
      }
    }
  }
  // Handled outside kVariantRows because a cell would move Left but not the ends X1 and X2, and
  // all three must agree. The line is vertical, so its width stays 0 and the Y values from
  // kLineRows still hold. Variant 3 needs 12000: at 11040 the line would cut through MusicVolume,
  // which there spans 10910 to 11555.
  Line& l14 = LineN(14);
  l14.X1 = l14.X2 = l14.Left = kLine14X[v];
}

// Walks the list in drawing order and compares the whole name exactly, in the form the tables
// register: "MusicPitch(5)", "Line14", "MicVolumeDisplay".
Control* MainWindow::FindControl(const std::string& name) const {
  for (Control* c : all_) {
    if (c->Name == name) return c;
  }
  // No control has that name; the caller must check for null before using the result.
  return nullptr;
}

}  // namespace orvane
