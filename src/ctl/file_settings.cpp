#include "ctl/file_settings.h"

#include <optional>

#include "ctl/settings.h"
#include "files/param_file.h"
#include "files/param_file_format.h"

namespace orvane::ctl {

FileSettings ReadFileSettings(const std::string& path) {
  FileSettings result;
  const std::optional<std::string> text = ReadParamFileHead(path);
  if (!text) {
    result.problem = UnreadableFileReason(path, false);
    return result;
  }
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

}  // namespace orvane::ctl
