#include "ctl/file_settings.h"

#include <optional>

#include "ctl/settings.h"
#include "files/file_access.h"
#include "files/param_file.h"
#include "files/param_file_format.h"

namespace orvane::ctl {
namespace {

// A file whose first MiB was read and holds no 25 lines is not one the panel
// takes; one that could not be read is told as such.
bool Missing(const std::string& path) { return KindOfFile(path) == FileKind::Missing; }

}  // namespace

FileSettings ReadFileSettings(const UnitProfile& unit, const std::string& path) {
  FileSettings result;
  const ParamFileLayout& layout = unit.fileLayout;
  const std::optional<std::string> text = ReadParamFileHead(path, layout.Lines());
  if (!text) {
    result.problem = UnreadableFileReason(path, layout.Lines(), kEnglish);
    return result;
  }
  result.read = true;
  const ParamFileRead read = ReadParamFileText(layout, *text);
  if (!read.Valid()) {
    result.problem = ParamFileFault(layout, *text, kEnglish);
    return result;
  }
  // The values go on an offline panel as the load puts them there, so what
  // is printed is what the panel would show.
  OfflinePanel offline(unit);
  for (const ParamFileLine& row : layout.lines) {
    ApplyFileValue(unit.params, offline.p.w, row, read.values[row.line - 1]);
  }
  for (const ParamFileLine& row : layout.lines) {
    result.settings.push_back({row.line, row.param, SettingName(unit.params, row.param),
                               read.values[row.line - 1], ShownValue(offline.p, row.param)});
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
