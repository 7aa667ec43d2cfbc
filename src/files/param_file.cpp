#include "files/param_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "files/param_file_format.h"
#include "link/frame.h"
#include "model/captions.h"
#include "model/leading_number.h"
#include "panel/messages.h"
#include "params/offline.h"
#include "params/param_table.h"

namespace orvane {
namespace {

inline constexpr const char* kDatFilter = "*.dat|*.dat";
// A name typed without a suffix is saved as a .dat file, which the open dialog
// lists again; "mysettings" alone would be a file that the *.dat filter hides.
inline constexpr const char* kDatExt = "dat";
inline constexpr int kFlagOverwritePrompt = 2;
inline constexpr int kFlagFileMustExist = 0x1000;

// The dialogs keep the Chinese captions of their menu items in every
// language.
const char* DialogTitle(const Panel& p, const MenuItem& item) {
  const CaptionRow* row = CaptionRowOf(p.profile.captions, p.w, item);
  return row ? row->text.In(kChinese) : "";
}

FileDialogRequest DialogRequest(Panel& p, DialogUse use, const char* title, int flags) {
  FileDialogRequest r;
  r.fileName = "";
  r.initDir = p.prompts.DialogFolder(use);
  r.filterIndex = 1;
  r.filter = kDatFilter;
  r.title = title;
  r.flags = flags;
  if (use == DialogUse::Save) r.defaultExt = kDatExt;
  return r;
}

enum class SaveOutcome {
  Saved,
  FailedOldFileWhole,  // nothing was changed
  FailedInPlace,       // the file was being written in place: it may be cut short
};

// Writes into the existing file itself, over its old bytes and then cut to
// the new length: where the disk is full, the blocks the old text held can
// still take the new one. Every write, the cut, the sync and the close are
// checked; `st` is what the name stood for when the save began, so that a
// file put in its place meanwhile is not written.
SaveOutcome WriteInPlace(const std::string& name, const std::string& text, const struct stat& st) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return SaveOutcome::FailedOldFileWhole;
  struct stat now {};
  if (fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_ino != st.st_ino ||
      now.st_dev != st.st_dev) {
    ::close(fd);
    return SaveOutcome::FailedOldFileWhole;
  }
  bool ok = true;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n =
        ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      ok = false;
    }
  }
  ok = ok && ::ftruncate(fd, static_cast<off_t>(text.size())) == 0 && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  return ok ? SaveOutcome::Saved : SaveOutcome::FailedInPlace;
}

// Whether the finished file may replace the old one by a rename: not where
// the rename would change what the file is to others. A second name (a hard
// link) would keep the old text, and a file that is not the user's would
// become the user's.
bool MayReplace(const struct stat& st) { return st.st_nlink == 1 && st.st_uid == geteuid(); }

// The new file takes the old one's group and mode before it replaces it
// (fchmod, unlike a new file's mode, is not cut by the umask). A group the
// user may not give keeps the save from replacing the file.
bool TakeOver(int fd, const struct stat& st) {
  struct stat made {};
  if (fstat(fd, &made) != 0) return false;
  if (made.st_gid != st.st_gid && fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) return false;
  return fchmod(fd, st.st_mode & 07777) == 0;
}

// Saves the whole text. A new file, or one that may be replaced, is written
// beside the old one and renamed over it once complete on disk, so that a
// failure leaves the old file whole. A file that may not be replaced (see
// MayReplace), or whose folder takes no new file while the file itself may
// be written (Qt's direct-write fallback), is written in place.
SaveOutcome WriteWholeFile(const std::string& name, const std::string& text) {
  // A device or a pipe is not a file to save into, and the rename would put
  // a plain file in its place.
  struct stat st {};
  const bool exists = stat(name.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    return SaveOutcome::FailedOldFileWhole;
  }
  if (exists && S_ISREG(st.st_mode) && !MayReplace(st)) return WriteInPlace(name, text, st);

  QSaveFile file(QString::fromStdString(name));
  file.setDirectWriteFallback(true);
  if (!file.open(QIODevice::WriteOnly)) return SaveOutcome::FailedOldFileWhole;
  struct stat opened {};
  const bool direct = exists && fstat(file.handle(), &opened) == 0 && opened.st_ino == st.st_ino &&
                      opened.st_dev == st.st_dev;
  if (exists && !direct && !TakeOver(file.handle(), st)) {
    file.cancelWriting();
    file.commit();  // removes the temporary file
    return S_ISREG(st.st_mode) ? WriteInPlace(name, text, st) : SaveOutcome::FailedOldFileWhole;
  }
  const SaveOutcome failed = direct ? SaveOutcome::FailedInPlace : SaveOutcome::FailedOldFileWhole;
  if (file.write(text.data(), static_cast<qint64>(text.size())) !=
      static_cast<qint64>(text.size())) {
    return failed;  // a temporary file goes with `file`; the old one is untouched
  }
  // commit() flushes its buffer itself but does not heed a failed flush (a
  // full disk would rename a cut-off file over the old one), so flush first.
  if (!file.flush() || file.error() != QFileDevice::NoError) {
    file.cancelWriting();
    file.commit();  // removes the temporary file
    return failed;
  }
  return file.commit() ? SaveOutcome::Saved : failed;
}

// The file's bytes up to the end of its last line (or its end), or nothing
// when it cannot be opened or read or is too long before that line ends.
std::optional<std::string> ReadFileHead(const std::string& name, int lines) {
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
  while (lineEnds < lines) {
    // Nothing past the limit counts; one byte beyond it is asked for to
    // tell a file that ends there from a longer one.
    const std::int64_t room = kParamFileReadLimit - static_cast<std::int64_t>(text.size());
    const qint64 got = file.read(chunk, std::min<std::int64_t>(sizeof chunk, room + 1));
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    const qint64 kept = std::min<std::int64_t>(got, room);
    for (qint64 i = 0; i < kept; ++i) lineEnds += chunk[i] == '\r' ? 1 : 0;
    text.append(chunk, static_cast<std::size_t>(kept));
    if (lineEnds < lines && got > kept) return std::nullopt;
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

// The details under the box of a refused file. The box is shown before the
// offline state, which follows when it is closed: it tells what is about to
// be so.
std::string RefusedFileDetails(const std::string& name, const std::string& fault, bool online,
                               Language l) {
  return FillIn(FileTextIn(FileText::RefusedDetails, l), {name, fault}) +
         FileTextIn(online ? FileText::RefusedOnline : FileText::RefusedOffline, l) +
         FileTextIn(FileText::PanelValuesNotUnits, l);
}

std::uint8_t UploadValue(Panel& p, const UploadRow& row) {
  const ParamTable& t = p.profile.params;
  if (row.read != UploadRead::Label) return t.ToWire(p.w, row.param);
  // The label holds LabelText of the wire value, so its number is the value.
  return LeadingByte(t.DisplayOf(p.w, row.param)->Caption);
}

}  // namespace

void MenuSaveFileClick(Panel& p) {
  const std::string name = p.prompts.ShowSave(
      DialogRequest(p, DialogUse::Save, DialogTitle(p, p.w.MenuSaveFile), kFlagOverwritePrompt));
  if (!name.empty()) {
    p.w.Window.Enabled = false;
    // The controls are read after the dialog closed: the file holds what
    // the panel showed when the user confirmed the name.
    const ParamFileLayout& layout = p.profile.fileLayout;
    switch (
        WriteWholeFile(name, ParamFileText(layout, FileValuesOf(p.profile.params, layout, p.w)))) {
      case SaveOutcome::Saved:
        break;
      case SaveOutcome::FailedOldFileWhole:
        DisplaySaveError(p);
        break;
      case SaveOutcome::FailedInPlace:
        DisplayMessage(p, Message::SaveFailedInPlace);
        break;
    }
  }
  p.w.Window.Enabled = true;
}

void MenuOpenFileClick(Panel& p) {
  const std::string name = p.prompts.ShowOpen(
      DialogRequest(p, DialogUse::Open, DialogTitle(p, p.w.MenuOpenFile), kFlagFileMustExist));
  if (name.empty()) return;
  p.w.Window.Enabled = false;

  bool ok = false;
  std::string fault;
  const Language language = p.CurrentLanguage();
  const ParamFileLayout& layout = p.profile.fileLayout;
  if (const std::optional<std::string> text = ReadFileHead(name, layout.Lines())) {
    const ParamFileRead read = ReadParamFileText(layout, *text);
    // The second pass puts each value on the panel before the next line is
    // looked at; a line that fails leaves the earlier ones shown until the
    // offline state resets them.
    for (std::size_t i = 0; i < read.values.size(); ++i) {
      ApplyFileValue(p.profile.params, p.w, layout.lines[i], read.values[i]);
    }
    ok = read.Valid();
    if (!ok) fault = ParamFileFault(layout, *text, language);
  } else {
    fault = UnreadableFileReason(name, layout.Lines(), language);
  }

  if (!ok) {
    DisplayMessage(p, Message::FileError, RefusedFileDetails(name, fault, p.Online(), language));
    OffLineStatus(p);
  } else if (p.w.LoadFile.Value() == 1) {
    p.link.UploadStep = 1;  // the window is given back by the upload's closing step
  } else {
    p.w.Window.Enabled = true;
  }
}

std::optional<std::string> ReadParamFileHead(const std::string& name, int lines) {
  return ReadFileHead(name, lines);
}

std::string UnreadableFileReason(const std::string& name, int lines, Language l) {
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) return FileTextIn(FileText::NoSuchFile, l);
  if (!S_ISREG(st.st_mode)) return FileTextIn(FileText::NotPlainFile, l);
  return FillIn(FileTextIn(FileText::Unreadable, l), {std::to_string(lines)});
}

const UploadSequence& OrvaneUploadSequence() {
  static const UploadSequence sequence{kUploadSequence};
  return sequence;
}

void RunUploadStep(Panel& p) {
  LinkState& l = p.link;
  const std::span<const UploadRow> steps = p.profile.uploadSequence.steps;
  if (l.TxParam != 0 || l.UploadStep == 0 || l.UploadStep > steps.size()) return;
  const UploadRow& row = steps[l.UploadStep - 1];
  if (row.read == UploadRead::None) {
    l.UploadStep = 0;
    p.w.Window.Enabled = true;
    return;
  }
  StartCommand(p, row.param, UploadValue(p, row));
  l.UploadStep = row.next;
}

}  // namespace orvane
