// Saving and loading through the file dialogs: what the dialogs are asked,
// round trips of panel states, the fixture files of the format's edge cases
// with the decision at the end of the load, and files that cannot be read.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "files/param_file_format.h"
#include "files_fixture.h"
#include "model/selector.h"
#include "panel/language.h"
#include "panel/messages.h"
#include "params/offline.h"
#include "params/param_table.h"
#include "support/orvane_tables.h"

namespace orvane::testing {
namespace {

// Everything the load may set, line by line: the slider with its label,
// the row's colours and pictures, the check box and the options.
std::string LineState(const MainWindow& cw, const ParamFileLine& row) {
  // The row lookups and `param.group` are called with a non-const window, while callers hold a
  // const one. The cast bridges the two; the function only reads values, captions and colours
  // through it and must stay that way.
  auto& w = const_cast<MainWindow&>(cw);
  std::ostringstream s;
  const ParamRow& param = Param(row.param);
  if (const Slider* sl = SliderOf(w, row.param)) {
    // Position and label go into the text together, so a load that moves a slider without
    // refreshing its caption, or the reverse, makes the states differ.
    s << sl->Value() << '|' << DisplayOf(w, row.param)->Caption.Get();
  } else if (param.group) {
    // A button group has no single value to print, so the colour and picture of each button stand
    // for the choice. Two selected buttons, or a picture left over from the previous choice,
    // therefore show up as a difference.
    for (const Button& b : param.group(w))
      s << b.BackColor.Get() << '/' << static_cast<int>(b.Pic.Get()) << ' ';
  } else {
    // Rows with neither slider nor group share this text of all three values. A change in one of
    // them shows in each such row, so a mismatch here does not tell which row caused it.
    s << w.SuperBass.Value() << w.SurroundMode1.Value() << w.SurroundMode2.Value();
  }
  return s.str();
}

std::vector<std::string> LinesState(const MainWindow& w) {
  std::vector<std::string> all;
  for (const ParamFileLine& row : FileLines()) all.push_back(LineState(w, row));
  return all;
}

// The end state of a load without a connected unit and also of a refused file: no upload step is
// pending, the connect menu can be used and the window is enabled again. Valid and invalid
// fixtures share this check because the fixture rig never goes online.
void ExpectOffline(const Panel& p) {
  EXPECT_FALSE(p.Online());
  EXPECT_EQ(p.w.LoadFile.Value(), 0);
  EXPECT_EQ(p.link.UploadStep, 0);
  EXPECT_TRUE(p.w.MenuConnect.Enabled);
  EXPECT_TRUE(p.w.Window.Enabled);
}

TEST(FileDialogs, AreAskedForWithTheirTitlesFilterFolderAndFlagsInBothLanguages) {
  for (bool chinese : {true, false}) {
    FileRig r;
    // The panel starts in Chinese, so one switch is enough for the English pass. The titles
    // expected below stay Chinese in both passes, unlike the message texts, which follow the
    // language.
    if (!chinese) ChineseEnglishSwitch(r.p);
    r.Save("");
    r.Load("");
    // An ASSERT, because entries 0 and 1 are indexed below; the save must come first for the
    // titles and flags to match.
    ASSERT_EQ(r.prompts.Dialogs.size(), 2u);
    for (const FileDialogRequest& d : r.prompts.Dialogs) {
      EXPECT_EQ(d.fileName, "");
      EXPECT_EQ(d.initDir, r.folder.Path().string());
      EXPECT_EQ(d.filterIndex, 1);
      EXPECT_EQ(d.filter, "*.dat|*.dat");
    }
    EXPECT_EQ(r.prompts.Dialogs[0].title, "保存文件");
    EXPECT_EQ(r.prompts.Dialogs[0].flags, 2);
    EXPECT_EQ(r.prompts.Dialogs[1].title, "打开文件");
    EXPECT_EQ(r.prompts.Dialogs[1].flags, 4096);
    // A name typed without a suffix is saved as .dat; the open dialog takes names as typed.
    EXPECT_EQ(r.prompts.Dialogs[0].defaultExt, "dat");
    EXPECT_EQ(r.prompts.Dialogs[1].defaultExt, "");
    // The save asks for a folder it may write to, the open for one it may read.
    EXPECT_EQ(r.prompts.FolderUses, (std::vector<DialogUse>{DialogUse::Save, DialogUse::Open}));
    // Cancelled: nothing written, shown or changed.
    EXPECT_TRUE(std::filesystem::is_empty(r.folder.Path()));
    EXPECT_TRUE(r.prompts.Messages.empty());
    EXPECT_TRUE(r.p.w.Window.Enabled);
  }
}

// A fresh rig shows the offline defaults, and saving them must give `kWorkedExample` byte for
// byte. The suffix is left to the dialog's default extension, so a name that reaches the save
// without one is used as it stands.
TEST(SaveFile, WritesExactlyTheChosenNameAndReplacesALongerFileWhole) {
  FileRig r;
  const std::string plain = r.folder.File("settings");
  r.Save(plain);
  EXPECT_EQ(ReadBytes(plain), kWorkedExample);
  EXPECT_FALSE(std::filesystem::exists(plain + ".dat"));

  const std::string longer = r.folder.File("long.dat");
  // These 4000 bytes are there to outlast the new text: a writer that overwrote the beginning
  // without cutting the file would leave a tail of x's and fail the comparison.
  WriteBytes(longer, std::string(4000, 'x'));
  r.Save(longer);
  EXPECT_EQ(ReadBytes(longer), kWorkedExample);
  EXPECT_TRUE(r.p.w.Window.Enabled);
  EXPECT_TRUE(r.prompts.Messages.empty());
  // The two entries are `settings` and `long.dat`. A temporary file left behind by either save
  // would be a third.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(r.folder.Path()), {}), 2);
}

TEST(SaveFile, WhileOnlineSendsNothingAndChangesNothing) {
  FileRig r;
  r.GoOnline();
  // Taken after going online, so that only changes made by the save itself can make the comparison
  // fail.
  const auto before = LinesState(r.p.w);
  r.Save(r.folder.File("online.dat"));
  EXPECT_TRUE(r.port.Writes.empty());
  EXPECT_EQ(LinesState(r.p.w), before);
  EXPECT_TRUE(r.p.Online());
  EXPECT_EQ(r.p.link.UploadStep, 0);
}

// Panel states made as a person makes them, saved, reset by the offline
// state and loaded back.
struct PanelState {
  const char* name;
  std::function<void(Panel&)> set;
};

void ScrollAll(Panel& p, bool toMin) {
  for (const ParamFileLine& row : FileLines()) {
    if (Slider* s = SliderOf(p.w, row.param)) s->UserScroll(toMin ? s->Min() : s->Max());
  }
}

class RoundTrip : public ::testing::TestWithParam<PanelState> {};

TEST_P(RoundTrip, GivesBackTheSameSettings) {
  FileRig r;
  GetParam().set(r.p);
  const auto saved = LinesState(r.p.w);
  const ParamFileValues values = FileValuesOf(Params(), OrvaneFileLayout(), r.p.w);
  const std::string file = r.folder.File("trip.dat");
  r.Save(file);
  EXPECT_EQ(ReadBytes(file), ParamFileText(OrvaneFileLayout(), values));

  OffLineStatus(r.p);
  r.Load(file);
  EXPECT_EQ(LinesState(r.p.w), saved);
  EXPECT_EQ(FileValuesOf(Params(), OrvaneFileLayout(), r.p.w), values);
  EXPECT_TRUE(r.prompts.Messages.empty());
  EXPECT_TRUE(r.p.w.Window.Enabled);
  EXPECT_TRUE(r.port.Writes.empty());
}

INSTANTIATE_TEST_SUITE_P(States, RoundTrip,
                         ::testing::Values(PanelState{"OfflineDefaults", [](Panel&) {}},
                                           PanelState{
                                               "SlidersAtMinLastButtons",
                                               [](Panel& p) {
                                                 ScrollAll(p, true);
                                                 p.w.MusicVocal[3].UserClick();
                                                 p.w.MusicPitch[10].UserClick();
                                                 p.w.FeedbackMode[3].UserClick();
                                                 p.w.EchoMode[3].UserClick();
                                                 p.w.SuperBass.UserClick();
                                                 p.w.SurroundMode2.SetValue(
                                                     true);  // the pair is hidden in this model
                                               }},
                                           PanelState{"SlidersAtMaxFirstButtons",
                                                      [](Panel& p) {
                                                        ScrollAll(p, false);
                                                        p.w.MusicPitch[0].UserClick();
                                                      }},
                                           PanelState{"BalanceLeftLowLpfShortFeedback",
                                                      [](Panel& p) {
                                                        // The file holds 20 minus the slider position: 5 is
                                                        // left of the centre at 10 and is written as 15, the
                                                        // same pair that the Varied fixture checks in the
                                                        // other direction.
                                                        p.w.MusicBalance.UserScroll(5);
                                                        p.w.SubwoofLpf.UserScroll(150);
                                                        p.w.FeedbackTime.UserScroll(85);
                                                        p.w.MusicPitch[3].UserClick();
                                                        p.w.EchoDelay.UserScroll(17);
                                                      }},
                                           PanelState{"BalanceRightHighLpfLongFeedback",
                                                      [](Panel& p) {
                                                        // The other side of the centre: 20 - 18 gives 2 in
                                                        // the file.
                                                        p.w.MusicBalance.UserScroll(18);
                                                        p.w.SubwoofLpf.UserScroll(41);
                                                        p.w.FeedbackTime.UserScroll(119);
                                                        p.w.MicExciter.UserScroll(7);
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every line away from its default, so that what a load applied shows.
const ParamFileValues kVaried = {2,  7,  15, 3,  20, 15, 60,  1, 1,  0, 20, 5, 12,
                                 18, 33, 40, 20, 95, 3,  250, 0, 40, 7, 39, 3};

// A fixture file loaded into the offline defaults. `applied` is how many
// lines are on the panel when the file-error box opens; 25 is a valid file.
struct Fixture {
  const char* name;
  std::string bytes;
  int applied;
  // For a refused file only the first `applied` entries are compared, so a fixture with a bad
  // value can keep the default. A valid file whose changed line carries another value must pass
  // its own set, usually through `Varied`.
  ParamFileValues expect = kVaried;  // the file values the lines carry
  // Run only for valid files; a check given to a fixture with fewer than 25 applied lines would
  // not be called.
  std::function<void(const MainWindow&)> check = nullptr;
};

// `line` counts from 1 like the numbers in the file, hence the -1: `Varied(3, 15)` sets index 2.
ParamFileValues Varied(int line, std::uint8_t v) {
  ParamFileValues values = kVaried;
  values[line - 1] = v;
  return values;
}

std::string VariedWith(int line, const std::string& text) {
  return WithLine(line, text, ParamFileText(OrvaneFileLayout(), kVaried));
}

class LoadFixture : public ::testing::TestWithParam<Fixture> {};

TEST_P(LoadFixture, AppliesOrRejectsAsTheFormatSays) {
  const Fixture& f = GetParam();
  FileRig r;
  const ParamFileValues defaults = FileValuesOf(Params(), OrvaneFileLayout(), r.p.w);
  const std::string tooltips = r.p.w.EchoDelay.ToolTipText;
  ParamFileValues atMessage(kParamFileLines);
  r.prompts.WhileMessageOpen = [&] {
    atMessage = FileValuesOf(Params(), OrvaneFileLayout(), r.p.w);
  };
  r.LoadBytes(f.bytes);

  EXPECT_TRUE(r.port.Writes.empty());
  ExpectOffline(r.p);
  if (f.applied == kParamFileLines) {
    EXPECT_TRUE(r.prompts.Messages.empty());
    EXPECT_EQ(FileValuesOf(Params(), OrvaneFileLayout(), r.p.w), f.expect);
    EXPECT_EQ(r.p.w.EchoDelay.ToolTipText, tooltips);
    if (f.check) f.check(r.p.w);
    return;
  }
  ASSERT_EQ(r.prompts.Messages.size(), 1u);
  EXPECT_EQ(r.prompts.Messages[0].text, "无效文件！！！");
  for (int i = 0; i < kParamFileLines; ++i) {
    EXPECT_EQ(atMessage[i], i < f.applied ? f.expect[i] : defaults[i]) << "line " << i + 1;
  }
  EXPECT_EQ(FileValuesOf(Params(), OrvaneFileLayout(), r.p.w), defaults);
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, since it would match at every position and the loop
// would not end.
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadFixture,
    ::testing::Values(
        Fixture{"WorkedExample", kWorkedExample, 25, DefaultFileValues(),
                [](const MainWindow& w) {
                  EXPECT_EQ(w.MusicTrebleDisplay.Caption, "0dB");
                  EXPECT_EQ(w.MusicBalanceDisplay.Caption, "0");
                  EXPECT_EQ(w.SubwoofLpfDisplay.Caption, "100Hz");
                  EXPECT_EQ(w.FeedbackTimeDisplay.Caption, "120ms");
                  EXPECT_EQ(w.EchoDelayDisplay.Caption, "180");
                }},
        Fixture{"Varied", ParamFileText(OrvaneFileLayout(), kVaried), 25, kVaried,
                [](const MainWindow& w) {
                  EXPECT_EQ(w.MusicBalance.Value(), 5);
                  EXPECT_EQ(w.MusicBalanceDisplay.Caption, "L+50%");
                  EXPECT_EQ(w.MusicTrebleDisplay.Caption, "+5dB");
                  EXPECT_EQ(w.MusicMidDisplay.Caption, "-7dB");
                  EXPECT_EQ(w.MusicPitch[7].BackColor, kRed);
                  EXPECT_EQ(w.MusicPitch[5].Pic, Picture::PitchPY);
                  EXPECT_TRUE(w.SurroundMode2.Value());
                }},
        Fixture{"FourCharacterLine", VariedWith(3, "03:5"), 25, Varied(3, 3)},
        Fixture{"BlanksInValue", VariedWith(1, "01:  2//x"), 25, Varied(1, 2)},
        Fixture{"OneDigitNumber", VariedWith(1, "1:3//Music Vocal"), 25, Varied(1, 0)},
        Fixture{"NoComment", VariedWith(3, "03:015"), 25, Varied(3, 15)},
        Fixture{"HalfRoundsToEven", VariedWith(3, "03:2.5//Music Treble"), 25, Varied(3, 2)},
        Fixture{"NineNineNine", VariedWith(3, "03:999//Music Treble"), 2},
        Fixture{"Negative", VariedWith(3, "03:-1//Music Treble"), 2},
        Fixture{"LineFeedsAlone",
                ReplaceAll(ParamFileText(OrvaneFileLayout(), kVaried), "\r\n", "\n"), 0},
        Fixture{"CrAlone", ReplaceAll(ParamFileText(OrvaneFileLayout(), kVaried), "\r\n", "\r"),
                25},
        Fixture{"TwentyFourLines",
                ParamFileText(OrvaneFileLayout(), kVaried)
                    .substr(0, ParamFileText(OrvaneFileLayout(), kVaried).rfind("25:")),
                0},
        Fixture{"ThirdLineSaysFour", VariedWith(3, "04:015//Music Treble"), 0},
        // 12.4 is not 12, though it rounds to it; its value (from "4//") would be taken.
        Fixture{"LineNumberWithFraction", VariedWith(12, "12.4//Mic EQ 900Hz"), 0},
        Fixture{"VocalHoldsFour", VariedWith(1, "01:004//Music Vocal"), 0},
        Fixture{"EchoDelayHolds251", VariedWith(20, "20:251//Echo Delay"), 19},
        Fixture{"LinesAfter25Ignored",
                ParamFileText(OrvaneFileLayout(), kVaried) + "26:999//x\r\n27\r\n", 25},
        Fixture{"LpfHolds20", VariedWith(7, "07:020//Subwoof Lpf"), 25, Varied(7, 40),
                [](const MainWindow& w) {
                  EXPECT_EQ(w.SubwoofLpf.Value(), 160);
                  EXPECT_EQ(w.SubwoofLpfDisplay.Caption, "40Hz");
                }},
        Fixture{"FeedbackTimeHolds0", VariedWith(18, "18:000//Feedback Time"), 25, Varied(18, 80),
                [](const MainWindow& w) {
                  EXPECT_EQ(w.FeedbackTime.Value(), 120);
                  EXPECT_EQ(w.FeedbackTimeDisplay.Caption, "80ms");
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadFile, ShowsTheFileErrorInTheCurrentLanguage) {
  FileRig r;
  ChineseEnglishSwitch(r.p);
  r.LoadBytes(WithLine(5, "06:010//Music Bass"));
  ASSERT_EQ(r.prompts.Messages.size(), 1u);
  EXPECT_EQ(r.prompts.Messages[0].text, "Document format mistake!!!");
  EXPECT_EQ(r.p.w.StatusDisplay.Caption, "Status：offline");
}

// A refused file's box keeps its one line and tells the rest in its details, in the panel's
// language: the file, the first line refused and why, what became of the panel, and whose values
// the window shows. The load's outcome is the same as without them.
struct DetailsCase {
  const char* name;
  bool chinese;
  bool online;
  std::optional<std::string> bytes;  // none: no file at all
  const char* refused;
};

void PrintTo(const DetailsCase& c, std::ostream* os) { *os << c.name; }

class RefusedFileDetails : public ::testing::TestWithParam<DetailsCase> {};

TEST_P(RefusedFileDetails, NameTheFileTheLineAndWhyAndThatThePanelWentOffline) {
  const DetailsCase& c = GetParam();
  FileRig r;
  if (!c.chinese) ChineseEnglishSwitch(r.p);
  if (c.online) r.GoOnline();
  const std::string path = r.folder.File("evening.dat");
  if (c.bytes) WriteBytes(path, *c.bytes);
  r.Load(path);
  ASSERT_EQ(r.prompts.Messages.size(), 1u);
  EXPECT_EQ(r.prompts.Messages[0].text,
            MessageText(Message::FileError, c.chinese ? kChinese : kEnglish))
      << "the box's own text stays as it was";
  const std::string went =
      c.chinese ? (c.online ? "面板已脱机：所有控件已恢复为默认值，文件没有上传到设备。"
                            : "所有控件已恢复为默认值。")
                : (c.online ? "The panel went offline: every control is back at its default, "
                              "and the file was not uploaded to the unit."
                            : "Every control is back at its default.");
  const std::string values =
      c.chinese ? "窗口显示的是面板自己的值，而不是设备的值：设备只报告它的效果模式，从不报告"
                  "它的设置。联机时载入一个有效的文件，才能使设备与窗口一致。"
                : "The window shows the panel's values, not the unit's: the unit reports only "
                  "its preset, never its settings. Loading a valid file while online is how "
                  "the unit is brought in line with the window.";
  EXPECT_EQ(r.prompts.Messages[0].details, (c.chinese ? "文件：" : "File: ") + path +
                                               (c.chinese ? "\n拒绝原因：" : "\nRefused: ") +
                                               c.refused + (c.chinese ? "。\n" : ".\n") + went +
                                               "\n" + values);
  ExpectOffline(r.p);
  EXPECT_EQ(FileValuesOf(Params(), OrvaneFileLayout(), r.p.w), DefaultFileValues());
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileDetails,
    ::testing::Values(
        DetailsCase{"OneLineOnlineEnglish", false, true, "01:000//Music Vocal\r\n",
                    "it has 1 line; a parameter file has 25, each ending in CR LF"},
        DetailsCase{"OneLineOnlineChinese", true, true, "01:000//Music Vocal\r\n",
                    "它只有 1 行；参数文件有 25 行，每行以 CR LF 结尾"},
        DetailsCase{"LineNumberOfflineEnglish", false, false, WithLine(3, "04:015//Music Treble"),
                    "line 03 \"04:015//Music Treble\": it does not start with its number 03"},
        DetailsCase{"ValueAboveOnlineChinese", true, true, WithLine(7, "07:200//Subwoof Lpf"),
                    "第 07 行 \"07:200//Subwoof Lpf\"：200 超过了 160，这一行最大为 160"},
        DetailsCase{
            "NoValueOfflineEnglish", false, false, WithLine(20, "20:999//Echo Delay"),
            "line 20 \"20:999//Echo Delay\": the number in its places 4 to 6 is not 0 to 255"},
        DetailsCase{"NoSuchFileOnlineEnglish", false, true, std::nullopt, "there is no such file"},
        DetailsCase{"NoSuchFileOfflineChinese", true, false, std::nullopt, "没有这个文件"}),
    [](const auto& info) { return std::string(info.param.name); });

// Files that the dialog accepted but that cannot be read are invalid
// files: the message, the offline state, nothing half-applied.
struct Unreadable {
  const char* name;
  // Gets the rig because the file, folder or pipe must be made in that test's own folder, which
  // exists only once the rig does.
  std::function<std::string(FileRig&)> path;
};

class UnreadableFile : public ::testing::TestWithParam<Unreadable> {};

TEST_P(UnreadableFile, IsAnInvalidFile) {
  FileRig r;
  r.GoOnline();
  r.p.w.MusicTreble.UserScroll(2);
  ParamFileValues atMessage(kParamFileLines);
  r.prompts.WhileMessageOpen = [&] {
    atMessage = FileValuesOf(Params(), OrvaneFileLayout(), r.p.w);
  };
  const ParamFileValues before = FileValuesOf(Params(), OrvaneFileLayout(), r.p.w);
  r.Load(GetParam().path(r));
  ASSERT_EQ(r.prompts.Messages.size(), 1u);
  EXPECT_EQ(r.prompts.Messages[0].text, MessageText(Message::FileError, kChinese));
  EXPECT_EQ(atMessage, before);
  ExpectOffline(r.p);
  EXPECT_EQ(FileValuesOf(Params(), OrvaneFileLayout(), r.p.w), DefaultFileValues());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableFile,
    ::testing::Values(
        Unreadable{"RemovedAfterTheDialog", [](FileRig& r) { return r.folder.File("gone.dat"); }},
        Unreadable{"AFolder",
                   [](FileRig& r) {
                     std::filesystem::create_directory(r.folder.File("dir.dat"));
                     return r.folder.File("dir.dat");
                   }},
        // Opens, then every read fails.
        Unreadable{"ReadError", [](FileRig&) { return std::string("/proc/self/mem"); }},
        // Endless bytes without a line end.
        Unreadable{"ADevice", [](FileRig&) { return std::string("/dev/zero"); }},
        // Opening a pipe that no one writes to would wait for ever.
        Unreadable{"APipeWithoutWriter",
                   [](FileRig& r) {
                     mkfifo(r.folder.File("pipe.dat").c_str(), 0600);
                     return r.folder.File("pipe.dat");
                   }},
        Unreadable{"NoLineEndsInTheFirstMiB",
                   [](FileRig& r) {
                     // The text begins like a proper first line and runs 8 bytes past the read
                     // limit, so the refusal has to come from the line end that is not found.
                     WriteBytes(r.folder.File("big.dat"),
                                "01:000//" + std::string(kParamFileReadLimit, 'x'));
                     return r.folder.File("big.dat");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// The loader reads no more than the first MiB while it looks for the end of line 25, and takes
// the file only when line 25 ends there: at its CR (a CR alone ends a line, so the LF may lie
// beyond), or with the file itself. Line 25 is padded out with its comment, which is ignored.
struct FarLineEnd {
  const char* name;
  std::int64_t lineEndAt;  // the offset of the 25th CR, or the file's size where it has none
  bool crLf;
  bool loads;
};
void PrintTo(const FarLineEnd& c, std::ostream* os) { *os << c.name; }

class TwentyFifthLineEnd : public ::testing::TestWithParam<FarLineEnd> {};

TEST_P(TwentyFifthLineEnd, IsLookedForInTheFirstMiBExactly) {
  const FarLineEnd& c = GetParam();
  std::string bytes = ParamFileText(OrvaneFileLayout(), kVaried);
  bytes.resize(bytes.size() - 2);  // line 25 without its CR LF
  bytes.resize(static_cast<std::size_t>(c.lineEndAt), 'x');
  if (c.crLf) bytes += "\r\n";
  FileRig r;
  r.LoadBytes(bytes);
  ExpectOffline(r.p);
  if (c.loads) {
    EXPECT_TRUE(r.prompts.Messages.empty());
    EXPECT_EQ(FileValuesOf(Params(), OrvaneFileLayout(), r.p.w), kVaried);
  } else {
    ASSERT_EQ(r.prompts.Messages.size(), 1u);
    EXPECT_EQ(r.prompts.Messages[0].text, MessageText(Message::FileError, kChinese));
    EXPECT_EQ(FileValuesOf(Params(), OrvaneFileLayout(), r.p.w), DefaultFileValues());
  }
}

constexpr std::int64_t kMiB = 1 << 20;

INSTANTIATE_TEST_SUITE_P(
    Offsets, TwentyFifthLineEnd,
    ::testing::Values(FarLineEnd{"CrLfJustInside", kMiB - 2, true, true},
                      FarLineEnd{"CrInsideLfOutside", kMiB - 1, true, true},
                      FarLineEnd{"CrLfJustOutside", kMiB, true, false},
                      FarLineEnd{"CrLfLaterInTheChunkAfter", kMiB + 1000, true, false},
                      FarLineEnd{"NoLineEndFileEndsAtTheMiB", kMiB, false, true},
                      FarLineEnd{"NoLineEndFileGoesOnPastTheMiB", kMiB + 1, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A name that stands for a pipe or a device is refused before it is opened:
// opening one is not harmless (a serial line raises its control lines, a
// tape rewinds, a pipe's writer is let through).
TEST(LoadFile, DoesNotOpenAPipeOrDevice) {
  FileRig r;
  const std::string pipe = r.folder.File("pipe.dat");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, pipe.c_str(), IN_OPEN), 0);
  r.Load(pipe);
  alignas(inotify_event) char events[4096];
  EXPECT_LT(read(watch, events, sizeof events), 0) << "the pipe was opened";
  close(watch);
  ASSERT_EQ(r.prompts.Messages.size(), 1u);
  EXPECT_EQ(r.prompts.Messages[0].text, MessageText(Message::FileError, kChinese));
  ExpectOffline(r.p);
}

}  // namespace
}  // namespace orvane::testing
