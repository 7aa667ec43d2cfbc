/*
 * Binds window controls to their caption texts in one constant table, and fills numbered blanks in
 * texts. A row holds a function that fetches its control from whichever window it is given, so the
 * table belongs to no window and nothing here changes between calls. The templates in
 * model/captions.h work on a span of such rows: they find a row by comparing control addresses,
 * and write captions in row order. The Open File row has to stay, because ShownLanguage compares
 * that control's caption with the row's text and answers the first language when the row is
 * absent. FillIn does not use the table.
 */
#include "model/captions.h"

namespace orvane {
namespace {

// Makes the accessor of a row: a lambda without captures, which converts to the plain function
// pointer that CaptionRowIn::control needs. The argument is pasted after "w.", so an indexed
// member such as EchoMode[0] works too. Rows are filled by position (control, text, page, built,
// variants), so a row that sets a later field must hold the earlier places with {} or nullptr, as
// the KaraokeMode rows do. A row with one text has null in its other columns; Switches() is then
// false and ShowCaptions leaves that control alone.
#define ORVANE_C(expr) ([](MainWindow& w) -> Control& { return w.expr; })
// clang-format off
const CaptionRow kCaptionRows[] = {
    // The menu bar.
    {ORVANE_C(MenuOpenFile), kOpenFileCaption},
    {ORVANE_C(MenuSaveFile), kSaveFileCaption},
    {ORVANE_C(MenuConnect), {"连接设备", "Connect"}},
    {ORVANE_C(MenuOffline), {"断开设备", "Offline"}, {}, "脱开设备"},
    {ORVANE_C(MenuReset), {"设备复位", "Reset"}},
    {ORVANE_C(MenuChineseEnglish), {"中/英文", "CN/EN"}},
    {ORVANE_C(MenuExit), {"退出", "Exit"}},
    // Headings and the captions below the sliders. "Max mic" is the English
    // heading of the maximum microphone volume: it pairs with "Max music"
    // beside it and fits the same 1095-twip label. The page of the remote
    // has room for the full names that the window abbreviates.
    {ORVANE_C(Label100), {" 音乐输入：", " MUS Sel:"}, {"音乐输入", "Music input"}},
    {ORVANE_C(Label200), {"消歌声模式：", "Vocal Mode:"}, {"消歌声模式", "Vocal cancel"}, " 消歌声模式："},
    {ORVANE_C(Label300), {"音乐变调：", "Pitch:  "}, {"音乐变调", "Key change"}},
    {ORVANE_C(Label400), {"音乐均衡", "Music EQ"}, {nullptr, "Music equaliser"}},
    {ORVANE_C(Label500), {"音乐其它功能", "Other function of music"}, {nullptr, "Other music functions"}},
    {ORVANE_C(Label600), {"最大音乐", "Max music"}, {"最大音乐音量", "Maximum music volume"}},
    {ORVANE_C(Label700), {"最大话筒", "Max mic"}, {"最大话筒音量", "Maximum microphone volume"}},
    {ORVANE_C(Label800), {"总音量", "Master volume"}},
    {ORVANE_C(Label900), {"音量调整", "Volume adjust"}, {nullptr, "Output volumes"}},
    {ORVANE_C(SuperBass), {"超重低音", "SuperBass"}, {nullptr, "Super bass"}},
    {ORVANE_C(Mute), {"静音", "Mute"}},
    {ORVANE_C(Label1000), {"环绕模式", "Surround mode"}},
    {ORVANE_C(Label1100), {"高音", "Treble"}},
    {ORVANE_C(Label1200), {"中音", "Mid"}},
    {ORVANE_C(Label1300), {"低音", "Bass"}},
    {ORVANE_C(Label1400), {"音乐平衡", "Balance"}, {nullptr, "Music balance"}},
    {ORVANE_C(Label1500), {"超低频率", "SUB LPF"}, {nullptr, "Subwoofer low-pass"}},
    {ORVANE_C(Label1600), {"话筒音量", "MIC VOL"}, {nullptr, "Microphone volume"}},
    {ORVANE_C(Label1700), {"音乐音量", "MUS VOL"}, {nullptr, "Music volume"}},
    {ORVANE_C(Label1800), {"超低音量", "SUB VOL"}, {nullptr, "Subwoofer volume"}},
    {ORVANE_C(Label1900), {"中置音量", "C VOL"}, {nullptr, "Centre volume"}},
    {ORVANE_C(Label2000), {"环绕音量", "SUR VOL"}, {nullptr, "Surround volume"}},
    {ORVANE_C(Label2100), {"背景音量", "BGM VOL"}, {nullptr, "Background music volume"}},
    {ORVANE_C(Label2200), {"话筒均衡", "Mic EQ"}, {nullptr, "Microphone equaliser"}},
    {ORVANE_C(Label2300), {"话筒其它功能", "Other function of mic"}, {nullptr, "Other microphone functions"}},
    {ORVANE_C(Label2400), {"话筒效果", "Mic effect"}, {nullptr, "Microphone effects"}},
    {ORVANE_C(Label2500), {"激励", "Exciter"}},
    {ORVANE_C(Label2600), {"噪声门", "NoiseGate"}, {nullptr, "Noise gate"}},
    {ORVANE_C(Label2700), {"演唱超低量", "SingSubVol"}, {nullptr, "Singing subwoofer volume"}},
    {ORVANE_C(Label2800), {"抑制时间", "Fee.Time"}, {"反馈抑制时间", "Feedback suppression time"}},
    {ORVANE_C(Label2900), {"反馈抑制", "F.B-EX"}, {nullptr, "Feedback suppression"}},
    {ORVANE_C(Label3000), {"回声时间", "EchoDel"}, {nullptr, "Echo delay"}},
    {ORVANE_C(Label3100), {"回声重复", "EchoRep"}, {nullptr, "Echo repeat"}},
    {ORVANE_C(Label3200), {"混响时间", "ReveDel"}, {nullptr, "Reverb delay"}},
    {ORVANE_C(Label3300), {"混响电平", "ReveLev"}, {nullptr, "Reverb level"}},
    {ORVANE_C(Label3400), {"效果电平", "EFF Lev"}, {nullptr, "Effect level"}},
    {ORVANE_C(Label3500), {"Karaoke模式：", "Karaoke Mode:"}, {"Karaoke模式", "Karaoke mode"}},
    {ORVANE_C(Label3600), {"回声模式：", "EchoMode:"}, {"回声模式", "Echo mode"}},
    {ORVANE_C(EchoMode[0]), {"单声道", "Single"}},
    {ORVANE_C(EchoMode[1]), {"单声道+", "Single+"}},
    {ORVANE_C(EchoMode[2]), {"立体声", "Stereo"}},
    {ORVANE_C(EchoMode[3]), {"立体声+", "Stereo+"}},
    {ORVANE_C(Label3700), {"模式：", "Mode:"}, {"效果模式", "Effect preset"}},
    {ORVANE_C(RunMode[0]), {"效果1", "M1"}},
    {ORVANE_C(RunMode[1]), {"效果2", "M2"}},
    {ORVANE_C(RunMode[2]), {"效果3", "M3"}},
    {ORVANE_C(RunMode[3]), {"效果4", "M4"}},
    {ORVANE_C(RunMode[4]), {"效果5", "M5"}},
    {ORVANE_C(SaveMode), {"储存", "Save"}},
    {ORVANE_C(Label2), {"输入增益", "InputGain"}, {nullptr, "Input gain"}},
    {ORVANE_C(Label3800), {"串口选择：", "Com Sele:"}},

    // The same in both languages. Model B's karaoke buttons name what the
    // unit mixes rather than the speakers.
    {ORVANE_C(Label45), {"L"}},
    {ORVANE_C(Label46), {"R"}},
    {ORVANE_C(Label12), {"100Hz"}},
    {ORVANE_C(Label13), {"300Hz"}},
    {ORVANE_C(Label14), {"900Hz"}},
    {ORVANE_C(Label15), {"2.7kHz"}},
    {ORVANE_C(Label16), {"8kHz"}},
    {ORVANE_C(MusicSelect[0]), {"BGM"}},
    {ORVANE_C(MusicSelect[1]), {"CD"}},
    {ORVANE_C(MusicSelect[2]), {"VCR"}},
    {ORVANE_C(MusicSelect[3]), {"DVD"}},
    {ORVANE_C(MusicSelect[4]), {"SD\\USB"}},
    {ORVANE_C(MusicSelect[5]), {"Auto"}},
    {ORVANE_C(MusicVocal[0]), {"L+R"}},
    {ORVANE_C(MusicVocal[1]), {"L+L"}},
    {ORVANE_C(MusicVocal[2]), {"R+R"}},
    {ORVANE_C(MusicVocal[3]), {"L-R"}},
    {ORVANE_C(MusicPitch[0]), {"b5"}},
    {ORVANE_C(MusicPitch[1]), {"b4"}},
    {ORVANE_C(MusicPitch[2]), {"b3"}},
    {ORVANE_C(MusicPitch[3]), {"b2"}},
    {ORVANE_C(MusicPitch[4]), {"b1"}},
    {ORVANE_C(MusicPitch[6]), {"#1"}},  // the centre, 5, shows a picture
    {ORVANE_C(MusicPitch[7]), {"#2"}},
    {ORVANE_C(MusicPitch[8]), {"#3"}},
    {ORVANE_C(MusicPitch[9]), {"#4"}},
    {ORVANE_C(MusicPitch[10]), {"#5"}},
    {ORVANE_C(FeedbackMode[0]), {"OFF"}},
    {ORVANE_C(FeedbackMode[1]), {"1"}},
    {ORVANE_C(FeedbackMode[2]), {"2"}},
    {ORVANE_C(FeedbackMode[3]), {"3"}},
    {ORVANE_C(KaraokeMode[0]), {"L-R"}, {}, nullptr, {nullptr, "Mic+MusAuto", nullptr}},
    {ORVANE_C(KaraokeMode[1]), {"C"}, {}, nullptr, {nullptr, "Music", nullptr}},
    {ORVANE_C(KaraokeMode[2]), {"L-C-R"}, {}, nullptr, {nullptr, "Mic", nullptr}},
    {ORVANE_C(KaraokeMode[3]), {"SL-C-SR"}},
    {ORVANE_C(KaraokeMode[4]), {"L-SL-C-SR-R"}},
    {ORVANE_C(SurroundMode1), {"L/R"}},
    {ORVANE_C(SurroundMode2), {"L-R"}},
    {ORVANE_C(LoadFile), {"LoadFile"}},
};
// clang-format on
#undef ORVANE_C

// Ordered by variant number, with variant 1 at index 0.
const char* const kVariantTitles[3] = {"Orvane-A V1.0", "Orvane-B V1.0", "Orvane-C V1.0"};

}  // namespace

// The variant must be 1, 2 or 3, as it becomes an index without a check: 2 reads index 1,
// "Orvane-B V1.0". The result points to a string literal, so it stays valid and the caller must
// not free it.
const char* VariantTitle(int variant) { return kVariantTitles[variant - 1]; }

// A view of the static table, not a copy: it stays valid while the program runs, and its length
// follows the number of rows.
std::span<const CaptionRow> CaptionRows() { return kCaptionRows; }

// Works in one pass from left to right and never rescans what it has inserted, so an argument that
// itself contains "%1" appears as it is. Blanks may come in any order or repeat: "%2-%1" with "a"
// and "b" gives "b-a". Only one digit is read, so "%10" is the first argument followed by "0".
std::string FillIn(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string filled;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Turns the next character into an argument index: '1' gives 0, '3' gives 2. A character below
    // '1' gives a negative difference, which becomes a huge unsigned value and fails the test
    // below. At the last character there is no next one to read, and 9 fails that test too,
    // provided at most nine arguments are passed.
    const std::size_t n = i + 1 < text.size() ? static_cast<std::size_t>(text[i + 1] - '1') : 9;
    // A '%' without a matching argument is ordinary text: with two arguments "%3" comes out
    // unchanged, and so does the sign in "50% off".
    if (text[i] == '%' && n < args.size()) {
      // An initializer_list has no index operator, hence the step through begin().
      filled += args.begin()[n];
      // Skips the digit as well; without this, "%1" filled with "x" would give "x1".
      ++i;
    } else {
      // Copying byte by byte keeps UTF-8 Chinese text whole, since no byte of a multi-byte
      // character equals '%'.
      filled += text[i];
    }
  }
  return filled;
}

}  // namespace orvane
