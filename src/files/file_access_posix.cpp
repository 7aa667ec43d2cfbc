#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "files/file_access.h"
#include "files/param_file.h"

namespace orvane {
namespace {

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

}  // namespace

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

FileKind KindOfFile(const std::string& name) {
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) return FileKind::Missing;
  return S_ISREG(st.st_mode) ? FileKind::Plain : FileKind::Other;
}

}  // namespace orvane
