#include "ctl/file_settings.h"

#include <sys/stat.h>

#include <optional>

#include "ctl/settings.h"
#include "files/param_file.h"
#include "files/param_file_format.h"

namespace orvane::ctl {
namespace {

// A file whose first MiB was read and holds no 25 lines is not one the panel
// takes; one that could not be read is told as such.
bool Missing(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) != 0;
}

}  // namespace

FileSettings ReadFileSettings(const std::string& path) {
  FileSettings result;
  const std::optional<std::string> text = ReadParamFileHead(path);
  if (!text) {
    result.problem = UnreadableFileReason(path, false);
    return result;
  }
  result.read = true;
  const ParamFileRead read = ReadParamFileText(*text);
  if (!read.Valid()) {
    result.problem = ParamFileFault(*text, false);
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
