// The settings a parameter file holds, as the panel would show them after
// loading it, and the panel's verdict on a file it would refuse: the first
// line that fails, and why. `show` and `diff` print these; `upload` checks
// a file with them before it opens the port.
#pragma once

#include <string>
#include <vector>

#include "panel/unit_profile.h"

namespace orvane::ctl {

struct FileSetting {
  int line = 0;   // 1 to the layout's last (25)
  int param = 0;  // the parameter the line holds
  std::string name;
  int fileValue = 0;  // the number the line holds
  std::string shown;  // what the panel shows for it once loaded
};

struct FileSettings {
  bool valid = false;
  bool read = false;  // the file was there and read; false: problem says why not
  // Why the file was not read ("there is no such file"), or why the panel
  // refuses it: "line 07 \"07:200//Subwoof Lpf\": 200 is above 160, the
  // highest that line takes".
  std::string problem;
  std::vector<FileSetting> settings;  // every line, when valid
};

// A file of `unit`'s layout.
FileSettings ReadFileSettings(const UnitProfile& unit, const std::string& path);

// What orvane-ctl says of a file it does not take: "no such file: PATH" for
// one that is not there, "PATH is not a valid parameter file: ..." for one
// the panel refuses.
std::string FileRefusal(const std::string& path, const FileSettings& file);

}  // namespace orvane::ctl
