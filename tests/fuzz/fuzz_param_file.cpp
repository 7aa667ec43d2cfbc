// The parameter file loader with any bytes in the file. The first byte
// picks how the panel stands when the file is opened (offline, or online so
// that a valid file is uploaded); the rest is the file. The load runs
// through the menu command and the open dialog, as a person would use it:
//  - an invalid file ends in exactly one file-error message, the offline
//    defaults and the window enabled;
//  - a valid file puts its 25 values on the panel (lines 07 and 18 below
//    their slider's Min read as that Min) with no message; online, the
//    upload sends them and gives the window back;
//  - whatever the panel then shows saves to a file that reads back to the
//    same 25 values and loads back to the same panel.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "files/param_file.h"
#include "files/param_file_format.h"
#include "panel/messages.h"
#include "support/orvane_tables.h"
#include "support/panel_rig.h"
#include "support/temp_folder.h"

using namespace orvane;

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "param_file fuzz: %s\n", what);
  std::abort();
}

// One scratch folder per process, removed at exit.
const std::string& Scratch() {
  static const orvane::testing::TempFolder folder("orvane-fuzz-file");
  static const std::string path = folder.Path().string();
  if (path.empty()) Fail("no scratch folder");
  return path;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const ParamFileValues& Defaults() {
  static const ParamFileValues values = [] {
    testing::PanelRig r;
    return FileValuesOf(Params(), OrvaneFileLayout(), r.p.w);
  }();
  return values;
}

// What the panel shows for a file value: the two sliders with a Min above
// 0 clamp what lies below it.
std::uint8_t Shown(int line, std::uint8_t v) {
  if (line == 7 && v < 40) return 40;
  if (line == 18 && v < 80) return 80;
  return v;
}

void Open(testing::PanelRig& r, const std::string& path) {
  r.prompts.NextFileName = path;
  r.p.w.MenuOpenFile.UserClick();
}

// Runs the upload to its end, the unit accepting every frame.
void FinishUpload(testing::PanelRig& r) {
  for (int tick = 0; tick < 2000 && !r.p.w.Window.Enabled; ++tick) {
    if (r.p.link.TxParam != 0) r.Ack();
    r.Tick();
  }
  if (!r.p.w.Window.Enabled) Fail("the upload never gave the window back");
  if (!r.p.Online()) Fail("the upload of a valid file went offline");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool online = (data[0] & 1) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string in = Scratch() + "/in.dat";
  const std::string out = Scratch() + "/out.dat";
  WriteFile(in, bytes);

  testing::PanelRig r;
  if (online) r.GoOnline();
  Open(r, in);

  const ParamFileRead read = ReadParamFileText(OrvaneFileLayout(), bytes);
  if (!read.Valid()) {
    if (r.prompts.Messages.size() != 1 ||
        r.prompts.Messages[0].text != MessageText(Message::FileError, r.p.CurrentLanguage())) {
      Fail("an invalid file without the file-error message");
    }
    if (!r.p.w.Window.Enabled || r.p.Online() || r.p.link.UploadStep != 0) {
      Fail("an invalid file did not end offline with the window enabled");
    }
    if (FileValuesOf(Params(), OrvaneFileLayout(), r.p.w) != Defaults())
      Fail("an invalid file left settings behind");
    return 0;
  }

  if (!r.prompts.Messages.empty()) Fail("a valid file was told as an error");
  ParamFileValues expected(kParamFileLines);
  for (int i = 0; i < kParamFileLines; ++i) expected[i] = Shown(i + 1, read.values[i]);
  if (FileValuesOf(Params(), OrvaneFileLayout(), r.p.w) != expected)
    Fail("a valid file did not land on the panel");
  if (online) {
    if (r.p.w.Window.Enabled || r.p.link.UploadStep != 1) Fail("online load did not upload");
    FinishUpload(r);
    if (FileValuesOf(Params(), OrvaneFileLayout(), r.p.w) != expected)
      Fail("the upload changed the panel");
  } else if (!r.p.w.Window.Enabled) {
    Fail("an offline load kept the window disabled");
  }

  // Round trip: what the panel shows saves and comes back unchanged.
  std::remove(out.c_str());
  r.prompts.NextFileName = out;
  r.p.w.MenuSaveFile.UserClick();
  if (!r.prompts.Messages.empty() || !r.p.w.Window.Enabled) Fail("the save failed");
  const std::string saved = ReadFile(out);
  if (saved != ParamFileText(OrvaneFileLayout(), expected))
    Fail("the saved text is not the panel's");
  const ParamFileRead again = ReadParamFileText(OrvaneFileLayout(), saved);
  if (!again.Valid() || !std::equal(expected.begin(), expected.end(), again.values.begin())) {
    Fail("the saved file does not read back");
  }
  testing::PanelRig fresh;
  Open(fresh, out);
  if (!fresh.prompts.Messages.empty() ||
      FileValuesOf(Params(), OrvaneFileLayout(), fresh.p.w) != expected) {
    Fail("the saved file does not load back");
  }
  return 0;
}
