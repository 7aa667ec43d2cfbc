// `show` and `diff` over the parameter file fixtures: the settings by name as
// the panel shows them once loaded, the ones that differ, and a file the
// panel refuses told by its first failing line, with exit status 4.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "ctl/ctl_session.h"
#include "files/files_fixture.h"

namespace orvane::ctl {

// One file the commands must refuse. The bytes are normally the file's content, but NO_FILE and
// FOLDER are markers that the test body turns into a path with nothing at it and the folder
// itself. The problem is either the bare reason or a whole message with PATH in it.
struct RefusedRow {
  const char* name;
  std::string bytes;
  const char* problem;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusedRow. PrintToStringParamName builds the test names from it, so each row's name must be
// unique and made of letters, digits or underscores.
void PrintTo(const RefusedRow& row, std::ostream* os) { *os << row.name; }

namespace {

using testing::kWorkedExample;
using testing::WithLine;

// Runs a file command with its output caught.
struct Printed {
  // No test expects -1, so a run that never sets the status cannot pass by chance.
  int status = -1;
  std::string out, err;
};

// The first argument is the command and the rest are its operands, so the list must not be empty.
Printed RunFile(std::vector<std::string> args, bool json = false) {
  CommandLine line;
  line.command = args.front();
  line.args.assign(args.begin() + 1, args.end());
  line.json = json;
  char* outText = nullptr;
  char* errText = nullptr;
  std::size_t outSize = 0;
  std::size_t errSize = 0;
  // open_memstream brings the pointer and the size up to date only on a flush or a close, which is
  // why both are read after fclose below.
  std::FILE* out = open_memstream(&outText, &outSize);
  std::FILE* err = open_memstream(&errText, &errSize);
  Printed p;
  {
    // The inner block ends the Report while both streams are still open, so it never outlives what
    // it writes to.
    Report report(json, out, err);
    p.status = RunFileCommand(line, report);
  }
  std::fclose(out);
  std::fclose(err);
  // Copying by size keeps any zero byte in the output. The buffers come from malloc and belong to
  // the caller, hence the two calls to free.
  p.out.assign(outText, outSize);
  p.err.assign(errText, errSize);
  std::free(outText);
  std::free(errText);
  return p;
}

// GoogleTest makes a new fixture object, and with it a new folder_, for each test, so names such
// as a.dat can be used again from test to test.
class FileCommandTest : public ::testing::Test {
 protected:
  std::string File(const std::string& name, const std::string& bytes) {
    testing::WriteBytes(folder_.File(name), bytes);
    return folder_.File(name);
  }
  testing::TempFolder folder_;
};

TEST_F(FileCommandTest, ShowPrintsTheSettingsAsThePanelShowsThem) {
  const Printed p = RunFile({"show", File("defaults.dat", kWorkedExample)});
  EXPECT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(p.out,
            "MusicVocal=L+R\nMusicPitch=0\nMusicTreble=0dB\nMusicMid=0dB\nMusicBass=0dB\n"
            "MusicBalance=0\nSubwoofLpf=100Hz\nSuperBass=off\nSurroundMode=L/R\n"
            "MicEQ100Hz=0dB\nMicEQ300Hz=0dB\nMicEQ900Hz=0dB\nMicEQ2k7Hz=0dB\nMicEQ8kHz=0dB\n"
            "MicExciter=0\nMicNoiseGate=20\nSingSubwoofVolume=0\nFeedbackTime=120ms\n"
            "FeedbackMode=OFF\nEchoDelay=180\nEchoRepat=20\nReverbDelay=20\nReverbLevel=20\n"
            "EffectLevel=20\nEchoMode=Single\n");
  EXPECT_EQ(p.err, "");
}

TEST_F(FileCommandTest, ShowReadsLinesAsTheLoadDoes) {
  // Line 06 counts from the right; line 07 below the slider is raised to it.
  std::string file = WithLine(6, "06:017//Music Balance");
  // The third argument is the text to change. Passing the result of the first call keeps both
  // altered lines in one file.
  file = WithLine(7, "07:020//Subwoof Lpf", file);
  const Printed p = RunFile({"show", File("odd.dat", file)}, true);
  EXPECT_EQ(p.status, 0) << p.err;
  // 17 counted from the right is 20 - 17 = 3, seven steps of 10% left of the middle 10, hence
  // L+70%. The file field keeps the number as written.
  EXPECT_NE(p.out.find("{\"line\":6,\"name\":\"MusicBalance\",\"value\":\"L+70%\",\"file\":17}\n"),
            std::string::npos)
      << p.out;
  EXPECT_NE(p.out.find("{\"line\":7,\"name\":\"SubwoofLpf\",\"value\":\"40Hz\",\"file\":20}\n"),
            std::string::npos)
      << p.out;
}

// As diff(1): exit 1 when the files differ, 0 when they are the same; with
// --json a result line ends the differences.
TEST_F(FileCommandTest, DiffPrintsTheSettingsThatDifferAndExitsAsDiff) {
  const std::string a = File("a.dat", kWorkedExample);
  const std::string b =
      File("b.dat", WithLine(20, "20:070//Echo Delay", WithLine(3, "03:013//Music Treble")));
  const Printed p = RunFile({"diff", a, b});
  EXPECT_EQ(p.status, 1) << p.err;
  EXPECT_EQ(p.out, "MusicTreble: 0dB -> +3dB\nEchoDelay: 180 -> 70\n");
  EXPECT_EQ(p.err, "");
  const Printed same = RunFile({"diff", a, a});
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.out, "");
  // Two files that read alike to the panel do not differ.
  const std::string c = File("c.dat", WithLine(7, "07:000//Subwoof Lpf"));
  const std::string d = File("d.dat", WithLine(7, "07:040//Subwoof Lpf"));
  EXPECT_EQ(RunFile({"diff", c, d}).status, 0);
  const Printed json = RunFile({"diff", a, b}, true);
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.out,
            "{\"line\":3,\"name\":\"MusicTreble\",\"a\":\"0dB\",\"b\":\"+3dB\"}\n"
            "{\"line\":20,\"name\":\"EchoDelay\",\"a\":\"180\",\"b\":\"70\"}\n"
            "{\"result\":\"ok\",\"command\":\"diff\",\"a\":\"" +
                a + "\",\"b\":\"" + b + "\",\"differences\":2,\"exit\":1}\n");
  EXPECT_EQ(RunFile({"diff", a, a}, true).out, "{\"result\":\"ok\",\"command\":\"diff\",\"a\":\"" +
                                                   a + "\",\"b\":\"" + a +
                                                   "\",\"differences\":0,\"exit\":0}\n");
}

TEST_F(FileCommandTest, ShowEndsWithAResultLineInJson) {
  const std::string a = File("a.dat", kWorkedExample);
  const Printed p = RunFile({"show", a}, true);
  EXPECT_EQ(p.status, 0) << p.err;
  // The search starts one character before the closing line feed, so it finds the end of the line
  // before the last. With a single line it would find nothing, and npos + 1 wraps to 0, which
  // takes the whole text.
  const std::string last = p.out.substr(p.out.rfind('\n', p.out.size() - 2) + 1);
  EXPECT_EQ(last,
            "{\"result\":\"ok\",\"command\":\"show\",\"file\":\"" + a + "\",\"settings\":25}\n");
  // 25 settings and the result line.
  EXPECT_EQ(std::count(p.out.begin(), p.out.end(), '\n'), 26);
}

// A line that cannot be written is not lost unsaid: standard error tells it,
// and the command ends with status 1.
TEST_F(FileCommandTest, OutputThatCannotBeWrittenEndsWithStatusOne) {
  // On Linux this device opens normally and fails each write with "no space left". As stdio
  // buffers, the failure may only show at a flush.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  char* errText = nullptr;
  std::size_t errSize = 0;
  std::FILE* err = open_memstream(&errText, &errSize);
  CommandLine line;
  line.command = "show";
  line.args = {File("a.dat", kWorkedExample)};
  int status = -1;
  int told = 0;
  {
    Report report(false, full, err);
    // Set before the command runs, so that the count includes the first failure.
    report.OnOutputFailed = [&] { ++told; };
    RunFileCommand(line, report);
    EXPECT_TRUE(report.OutputFailed());
    // The status checked is the one OutputLost gives after the run; what RunFileCommand returns is
    // not looked at here.
    status = report.OutputLost();
  }
  std::fclose(full);
  std::fclose(err);
  const std::string said(errText, errSize);
  std::free(errText);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(told, 1) << "told once, at the first failed line";
  EXPECT_EQ(said, "orvane-ctl: standard output cannot be written (No space left on device)\n");
}

class RefusedFileTest : public FileCommandTest, public ::testing::WithParamInterface<RefusedRow> {};

TEST_P(RefusedFileTest, IsToldByItsFirstFailingLine) {
  const RefusedRow& row = GetParam();
  // folder_.File only names a path, so missing.dat is never created; the helper File also writes
  // the bytes.
  const std::string path = row.bytes == "NO_FILE"  ? folder_.File("missing.dat")
                           : row.bytes == "FOLDER" ? folder_.Path().string()
                                                   : File("bad.dat", row.bytes);
  const Printed show = RunFile({"show", path});
  EXPECT_EQ(show.status, 4);
  EXPECT_EQ(show.out, "");
  // A file that is there but refused is told as not a valid parameter file;
  // one that is not there, or no file, as what it is.
  std::string said = row.problem;
  // The prefix brings its own PATH, so the replacement below has one to find in either case. "it
  // has 24 lines..." becomes "PATH is not a valid parameter file: it has 24 lines...", while "no
  // such file: PATH" stays as it is.
  if (said.find("PATH") == std::string::npos) said = "PATH is not a valid parameter file: " + said;
  said.replace(said.find("PATH"), 4, path);
  EXPECT_EQ(show.err, "orvane-ctl: " + said + "\n");
  // The good file comes first, so the refusal has to come from the second operand, and its status
  // 4 must win over the 0 or 1 of a comparison.
  const Printed diff = RunFile({"diff", File("good.dat", kWorkedExample), path}, true);
  EXPECT_EQ(diff.status, 4);
  EXPECT_NE(diff.out.find("{\"result\":\"error\",\"command\":\"diff\",\"exit\":4,"),
            std::string::npos)
      << diff.out;
}

std::string Lf(const std::string& text) {
  std::string lf;
  for (char c : text) {
    if (c != '\r') lf += c;
  }
  return lf;
}

// TooShort cuts the text at its last "25:", which leaves 24 complete lines. LineFeedsOnly has no
// CR LF at all, so the whole text counts as one line. The literal in ControlBytesShown is split
// because a hex escape takes in every hex digit after it: "\x0102" would be read as one character
// too large for a byte.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    ::testing::Values(
        RefusedRow{
            "ValueAboveTheLine", WithLine(7, "07:200//Subwoof Lpf"),
            "line 07 \"07:200//Subwoof Lpf\": 200 is above 160, the highest that line takes"},
        RefusedRow{"NumberNotItsPlace", WithLine(5, "06:010//Music Bass"),
                   "line 05 \"06:010//Music Bass\": it does not start with its number 05"},
        RefusedRow{"NoValue", WithLine(3, "03:-01//Music Treble"),
                   "line 03 \"03:-01//Music Treble\": the number in its places 4 to 6 is not 0 to "
                   "255"},
        RefusedRow{"ControlBytesShown",
                   WithLine(2,
                            "\x01"
                            "02:005//x"),
                   "line 02 \"\\x0102:005//x\": it does not start with its number 02"},
        RefusedRow{"TooShort", kWorkedExample.substr(0, kWorkedExample.rfind("25:")),
                   "it has 24 lines; a parameter file has 25, each ending in CR LF"},
        RefusedRow{"LineFeedsOnly", Lf(kWorkedExample),
                   "it has 1 line; a parameter file has 25, each ending in CR LF"},
        RefusedRow{"Missing", "NO_FILE", "no such file: PATH"},
        RefusedRow{"Folder", "FOLDER", "PATH cannot be used: it is not a plain file"}),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace orvane::ctl
