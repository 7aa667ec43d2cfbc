#include "ctl/file_settings.h"

#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string_view>

#include "ctl/settings.h"
#include "files/param_file.h"
#include "files/param_file_format.h"

namespace orvane::ctl {
namespace {

// A line as it can be shown on one terminal line: bytes that are not
// printable ASCII as \xNN, cut after 60 characters.
std::string Quoted(std::string_view line) {
  std::string text = "\"";
  for (std::size_t i = 0; i < line.size() && i < 60; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      text += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      text += hex;
    }
  }
  if (line.size() > 60) text += "...";
  return text + "\"";
}

std::string LineLabel(int line) {
  char number[8];
  std::snprintf(number, sizeof number, "%02d", line);
  return std::string("line ") + number;
}

std::string Unreadable(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return "there is no such file";
  if (!S_ISREG(st.st_mode)) return "it is not a plain file";
  return "it cannot be read, or its 25 lines do not end within its first MiB";
}

// A file whose first MiB was read and holds no 25 lines is not one the panel
// takes; one that could not be read is told as such.
bool Missing(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) != 0;
}

// The panel's two passes, told line by line: the first line whose number is
// not its place, else the first whose value fails its range.
std::string FirstFault(std::string_view text) {
  const std::vector<std::string_view> lines = ParamFileTextLines(text, kParamFileLines);
  if (lines.size() < kParamFileLines) {
    return "it has " + std::to_string(lines.size()) + (lines.size() == 1 ? " line" : " lines") +
           "; a parameter file has 25, each ending in CR LF";
  }
  for (int n = 1; n <= kParamFileLines; ++n) {
    if (!LineNumberPasses(lines[n - 1], n)) {
      return LineLabel(n) + " " + Quoted(lines[n - 1]) + ": it does not start with its number " +
             LineLabel(n).substr(5);
    }
  }
  for (int n = 1; n <= kParamFileLines; ++n) {
    const std::optional<std::uint8_t> v = LineFileValue(lines[n - 1]);
    if (!v) {
      return LineLabel(n) + " " + Quoted(lines[n - 1]) +
             ": the number in its places 4 to 6 is not 0 to 255";
    }
    if (!FileValueAccepted(n, *v)) {
      return LineLabel(n) + " " + Quoted(lines[n - 1]) + ": " + std::to_string(*v) + " is above " +
             std::to_string(ParamFileLayout()[n - 1].acceptedMax) + ", the highest that line takes";
    }
  }
  return "the panel refuses it";
}

}  // namespace

FileSettings ReadFileSettings(const std::string& path) {
  FileSettings result;
  const std::optional<std::string> text = ReadParamFileHead(path);
  if (!text) {
    result.problem = Unreadable(path);
    return result;
  }
  result.read = true;
  const ParamFileRead read = ReadParamFileText(*text);
  if (!read.Valid()) {
    result.problem = FirstFault(*text);
    return result;
  }
  // The values go on an offline panel as the load puts them there, so what
  // is printed is what the panel would show.
  OfflinePanel offline;
  for (const ParamFileLine& row : ParamFileLayout()) {
    ApplyFileValue(offline.p.w, row, read.values[row.line - 1]);
  }
  for (const ParamFileLine& row : ParamFileLayout()) {
    result.settings.push_back({row.line, row.param, SettingName(row.param),
                               read.values[row.line - 1], ShownValue(offline.p.w, row.param)});
  }
  result.valid = true;
  return result;
}

std::string FileRefusal(const std::string& path, const FileSettings& file) {
  if (!file.read && Missing(path)) return "no such file: " + path;
  if (!file.read) return path + " cannot be used: " + file.problem;
  return path + " is not a valid parameter file: " + file.problem;
}

}  // namespace orvane::ctl
