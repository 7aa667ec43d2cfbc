// The parameter file on the disk, behind the system's own calls: a whole text
// saved so that a failure leaves the old file whole, and the head of a plain
// file read without opening anything that is not one.
#pragma once

#include <optional>
#include <string>

namespace orvane {

enum class SaveOutcome {
  Saved,
  FailedOldFileWhole,  // nothing was changed
  FailedInPlace,       // the file was being written in place: it may be cut short
};

// Saves the whole text. A new file, or one that may be replaced, is written
// beside the old one and renamed over it once complete on disk, so that a
// failure leaves the old file whole; a file that may not be replaced (a second
// name for it, another owner), or whose folder takes no new file while the
// file itself may be written, is written in place.
SaveOutcome WriteWholeFile(const std::string& name, const std::string& text);

// The file's bytes up to the end of its last line (or its end), or nothing
// when it cannot be opened or read or is too long (kParamFileReadLimit) before
// that line ends. Only a plain file is opened.
std::optional<std::string> ReadFileHead(const std::string& name, int lines);

// What a name stands for, links followed.
enum class FileKind { Missing, Plain, Other };
FileKind KindOfFile(const std::string& name);

}  // namespace orvane
