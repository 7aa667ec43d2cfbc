#include "files/param_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <optional>
#include <string>

#include "files/param_file_format.h"
#include "link/frame.h"
#include "model/leading_number.h"
#include "panel/messages.h"
#include "params/offline.h"
#include "params/param_table.h"

namespace orvane {
namespace {

inline constexpr const char* kSaveTitle = "保存文件";
inline constexpr const char* kOpenTitle = "打开文件";
inline constexpr const char* kDatFilter = "*.dat|*.dat";
inline constexpr int kFlagOverwritePrompt = 2;
inline constexpr int kFlagFileMustExist = 0x1000;

FileDialogRequest DialogRequest(Panel& p, const char* title, int flags) {
  FileDialogRequest r;
  r.fileName = "";
  r.initDir = p.prompts.DialogFolder();
  r.filterIndex = 1;
  r.filter = kDatFilter;
  r.title = title;
  r.flags = flags;
  return r;
}

// Writes the whole text or nothing: the earlier file stays until the new
// one is complete on disk.
bool WriteWholeFile(const std::string& name, const std::string& text) {
  // A device or a pipe is not a file to save into, and the rename would put
  // a plain file in its place.
  struct stat st {};
  if (stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return false;
  QSaveFile file(QString::fromStdString(name));
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(text.data(), static_cast<qint64>(text.size())) !=
      static_cast<qint64>(text.size())) {
    return false;  // the temporary file goes with `file`; the old one is untouched
  }
  // commit() flushes its buffer itself but does not heed a failed flush (a
  // full disk would rename a cut-off file over the old one), so flush first.
  if (!file.flush() || file.error() != QFileDevice::NoError) {
    file.cancelWriting();
    file.commit();  // removes the temporary file
    return false;
  }
  return file.commit();
}

// The file's bytes up to the end of its 25th line (or its end), or nothing
// when it cannot be opened or read or is too long before line 25 ends.
std::optional<std::string> ReadFileHead(const std::string& name) {
  // Only a plain file is opened: opening a device is not harmless (a serial
  // line raises its control lines, a tape rewinds) and a device is no
  // parameter file. The open does not block and is checked again, in case
  // the name was replaced in between: opening a pipe that no one writes to
  // would hang the panel.
  struct stat st {};
  if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  QFile file;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string text;
  int lineEnds = 0;
  char chunk[4096];
  while (lineEnds < kParamFileLines) {
    const qint64 got = file.read(chunk, sizeof chunk);
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    for (qint64 i = 0; i < got; ++i) lineEnds += chunk[i] == '\r' ? 1 : 0;
    text.append(chunk, static_cast<std::size_t>(got));
    const bool tooLong = static_cast<std::int64_t>(text.size()) > kParamFileReadLimit;
    if (lineEnds < kParamFileLines && tooLong) {
      return std::nullopt;
    }
  }
  return text;
}

const UploadRow kUploadSequence[] = {
    {1, 20, 1, UploadRead::Group, 2},      {2, 19, 2, UploadRead::Group, 3},
    {3, 16, 3, UploadRead::Control, 4},    {4, 17, 4, UploadRead::Control, 5},
    {5, 18, 5, UploadRead::Control, 6},    {6, 22, 6, UploadRead::Control, 7},
    {7, 21, 7, UploadRead::Label, 8},      {8, 23, 8, UploadRead::Control, 9},
    {9, 25, 9, UploadRead::Control, 10},   {10, 7, 10, UploadRead::Control, 11},
    {11, 8, 11, UploadRead::Control, 12},  {12, 9, 12, UploadRead::Control, 13},
    {13, 10, 13, UploadRead::Control, 14}, {14, 11, 14, UploadRead::Control, 15},
    {15, 24, 16, UploadRead::Label, 16},   {16, 26, 17, UploadRead::Label, 17},
    {17, 34, 0, UploadRead::Label, 18},    {18, 15, 18, UploadRead::Label, 19},
    {19, 14, 19, UploadRead::Group, 20},   {20, 2, 20, UploadRead::Label, 21},
    {21, 3, 21, UploadRead::Label, 22},    {22, 4, 22, UploadRead::Label, 23},
    {23, 5, 23, UploadRead::Label, 24},    {24, 6, 24, UploadRead::Label, 25},
    {25, 13, 25, UploadRead::Group, 26},   {26, 12, 15, UploadRead::Label, 27},
    {27, 0, 0, UploadRead::None, 0},
};

std::uint8_t UploadValue(Panel& p, const UploadRow& row) {
  if (row.read != UploadRead::Label) return ToWire(p.w, row.param);
  // The label holds LabelText of the wire value, so its number is the value.
  return LeadingByte(DisplayOf(p.w, row.param)->Caption);
}

}  // namespace

void MenuSaveFileClick(Panel& p) {
  const std::string name = p.prompts.ShowSave(DialogRequest(p, kSaveTitle, kFlagOverwritePrompt));
  if (!name.empty()) {
    p.w.Window.Enabled = false;
    // The controls are read after the dialog closed: the file holds what
    // the panel showed when the user confirmed the name.
    if (!WriteWholeFile(name, ParamFileText(FileValuesOf(p.w)))) DisplaySaveError(p);
  }
  p.w.Window.Enabled = true;
}

void MenuOpenFileClick(Panel& p) {
  const std::string name = p.prompts.ShowOpen(DialogRequest(p, kOpenTitle, kFlagFileMustExist));
  if (name.empty()) return;
  p.w.Window.Enabled = false;

  bool ok = false;
  if (const std::optional<std::string> text = ReadFileHead(name)) {
    const ParamFileRead read = ReadParamFileText(*text);
    // The second pass puts each value on the panel before the next line is
    // looked at; a line that fails leaves the earlier ones shown until the
    // offline state resets them.
    for (std::size_t i = 0; i < read.values.size(); ++i) {
      ApplyFileValue(p.w, ParamFileLayout()[i], read.values[i]);
    }
    ok = read.Valid();
  }

  if (!ok) {
    DisplayFileError(p);
    OffLineStatus(p);
  } else if (p.w.LoadFile.Value() == 1) {
    p.link.UploadStep = 1;  // the window is given back by the upload's closing step
  } else {
    p.w.Window.Enabled = true;
  }
}

std::span<const UploadRow> UploadSequence() { return kUploadSequence; }

void RunUploadStep(Panel& p) {
  LinkState& l = p.link;
  if (l.TxParam != 0 || l.UploadStep == 0 || l.UploadStep > std::size(kUploadSequence)) return;
  const UploadRow& row = kUploadSequence[l.UploadStep - 1];
  if (row.read == UploadRead::None) {
    l.UploadStep = 0;
    p.w.Window.Enabled = true;
    return;
  }
  StartCommand(p, row.param, UploadValue(p, row));
  l.UploadStep = row.next;
}

}  // namespace orvane
