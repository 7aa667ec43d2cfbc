// What the tests of the parameter files share: the worked example as the
// bytes existing files hold, a private folder per test, and a panel loaded
// as the program loads it, with the file dialogs answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "files/param_file.h"
#include "files/param_file_format.h"
#include "support/panel_rig.h"
#include "support/temp_folder.h"

namespace orvane::testing {

// The offline defaults as a parameter file: 25 lines, CR LF after each.
inline const std::string kWorkedExample =
    "01:000//Music Vocal\r\n"
    "02:005//Music Pitch\r\n"
    "03:010//Music Treble\r\n"
    "04:010//Music Mid\r\n"
    "05:010//Music Bass\r\n"
    "06:010//Music Balance\r\n"
    "07:100//Subwoof Lpf\r\n"
    "08:000//Supper Bass\r\n"
    "09:000//Surround Mode\r\n"
    "10:010//Mic EQ 100Hz\r\n"
    "11:010//Mic EQ 300Hz\r\n"
    "12:010//Mic EQ 900Hz\r\n"
    "13:010//Mic EQ 2.7KHz\r\n"
    "14:010//Mic EQ 8KHz\r\n"
    "15:000//Mic Exciter\r\n"
    "16:020//Mic Noise Gate\r\n"
    "17:000//Sing Subwoof Volume\r\n"
    "18:120//Feedback Time\r\n"
    "19:000//Feedback Mode\r\n"
    "20:180//Echo Delay\r\n"
    "21:020//Echo Repat\r\n"
    "22:020//Reverb Delay\r\n"
    "23:020//Reverb Level\r\n"
    "24:020//Effect Level\r\n"
    "25:000//Echo Mode\r\n";

// The file values of the offline defaults, line 01 first.
inline ParamFileValues DefaultFileValues() {
  return {0,  5, 10, 10, 10,  10, 100, 0,  0,  10, 10, 10, 10,
          10, 0, 20, 0,  120, 0,  180, 20, 20, 20, 20, 0};
}

// The worked example with line `n` (1 to 25) replaced by `text`.
inline std::string WithLine(int n, const std::string& text, std::string file = kWorkedExample) {
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) start = file.find("\r\n", start) + 2;
  const std::size_t end = file.find("\r\n", start);
  return file.replace(start, end - start, text);
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A panel as the program loads it, and the file commands through the dialogs.
struct FileRig : PanelRig {
  TempFolder folder{"orvane-files"};

  FileRig() { prompts.Folder = folder.Path().string(); }

  void Save(const std::string& path) {
    prompts.NextFileName = path;
    p.w.MenuSaveFile.UserClick();
  }
  void Load(const std::string& path) {
    prompts.NextFileName = path;
    p.w.MenuOpenFile.UserClick();
  }
  // Writes `bytes` to a file of the folder and loads it.
  void LoadBytes(const std::string& bytes, const std::string& name = "fixture.dat") {
    WriteBytes(folder.File(name), bytes);
    Load(folder.File(name));
  }
};

}  // namespace orvane::testing
