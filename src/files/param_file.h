// Parameter files: a unit's settings as a small text file of lines
// "NN:VVV//Comment" ending in CR LF (25 for the Orvane unit), laid out as
// the unit's profile says (files/param_file_format.h); save, load with its
// checks, and the upload of a loaded set to the unit in the order of the
// profile's UploadSequence.
//
// Choices of this program where the file and the disk can fail:
//  - A save writes a temporary file beside the chosen one and renames it
//    over it only once every byte is on disk (QSaveFile). A save that cannot
//    create, write or finish the file (no rights, read-only medium, full
//    disk, the name of a folder) leaves the earlier file as it was, tells the
//    user so in the current language, and ends with the window enabled. A
//    name that stands for a device or a pipe is refused the same way, and
//    left as it was.
//  - A file that cannot be opened or read after the dialog accepted it (gone,
//    a folder, a device or a pipe, no rights, a read error) is an invalid
//    file, found without opening a device or a pipe: the file-error
//    message and the offline state, with nothing applied. So is a file whose
//    lines do not end within its first MiB: parameter files are a few
//    hundred bytes, and the panel does not read a large file whole.
//  - The file is read once into memory and both passes run on those bytes,
//    so the second pass sees exactly what the first one checked.
//  - The box of a refused file keeps its one line and tells the rest in its
//    details: the file, the first line refused and why (as orvane-ctl says
//    it), that the panel went offline with every control at its default,
//    and that the window shows the panel's values, never the unit's.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "panel/panel.h"

namespace orvane {

// The menu commands.
void MenuSaveFileClick(Panel& p);
void MenuOpenFileClick(Panel& p);

// One step of the upload; the tick runs it last, when no command is in flight.
void RunUploadStep(Panel& p);

// How a step of the upload reads the value it sends from the panel.
enum class UploadRead : std::uint8_t {
  None,     // the closing step: nothing is sent
  Group,    // the selected button of the row (the pitch row's centre by its picture)
  Control,  // the control itself by its parameter's mapping
  Label,    // the number the value label shows
};

struct UploadRow {
  std::uint8_t step;   // 1, 2, ...: the row's place in the sequence
  std::uint8_t param;  // 0 for the closing step
  std::uint8_t line;   // the file line whose setting goes out; 0: none
  UploadRead read;
  std::uint8_t next;  // the step after this one; 0: idle
};

// A unit's upload: its sends in order, then the closing step.
struct UploadSequence {
  std::span<const UploadRow> steps;
  // The commands an upload sends: every step but the closing one.
  int Sends() const { return static_cast<int>(steps.size()) - 1; }
};
// The Orvane unit's: 26 sends, then the closing step 27.
const UploadSequence& OrvaneUploadSequence();

// How much of a file the loader reads at most while looking for the end of
// its last line.
inline constexpr std::int64_t kParamFileReadLimit = 1 << 20;

// The bytes the loader reads of a file of `lines` lines (up to the end of
// its last line), or nothing when it cannot be opened or read, is no plain
// file, or is too long before its last line ends; the loader's checks then
// run on these bytes.
std::optional<std::string> ReadParamFileHead(const std::string& name, int lines);

// Why ReadParamFileHead found nothing to read in `name`, in language `l`:
// no such file, no plain file, or unreadable (or too long before its last
// line ends).
std::string UnreadableFileReason(const std::string& name, int lines, Language l);

}  // namespace orvane
