// The unit the panel drives, as data: its parameter table, the layout of
// its parameter files, the order in which a loaded file goes up to it, the
// captions of its window and the page of the room's remote. `Panel` holds
// one profile, and every procedure reaches these tables through it
// (p.profile), never as globals: the frames the panel sends, the files it
// reads and writes, what orvane-ctl takes and the controls of the page all
// follow the profile the panel was built on. A second unit is a second
// profile, data beside the first, not a fork of the code.
//
// Each table is defined on the floor that reads it, and this floor only
// points at them: the parameter table in params/param_table.h, the file
// layout in files/param_file_format.h, the upload sequence in
// files/param_file.h. The Orvane unit's profile is put together in
// session/orvane_unit.cpp, which is where each of its tables is named.
// The rows point at controls of the one window model (model/window_model.h):
// a profile chooses among the window's controls, numbers them its own way
// and lays out its own file; a unit with a control the window lacks needs
// the control added to the window first.
#pragma once

#include <cstdint>
#include <span>

#include "model/text_columns.h"
#include "model/window_model.h"

namespace orvane {

class ParamTable;        // params/param_table.h
struct ParamFileLayout;  // files/param_file_format.h
struct UploadSequence;   // files/param_file.h

// A group of the remote's page: the window's heading over it and the names
// of its controls (the parameter table's control names, and the page's own
// buttons).
struct PageGroup {
  Label MainWindow::*heading;
  std::span<const char* const> controls;
};

// A button of the page with no row of its own in the parameter table.
struct PageButton {
  const char* name;
  Button MainWindow::*button;
  std::uint8_t param;  // the parameter its click sends
};

// What the page of the room's remote shows beside the parameter table's
// controls, and how it groups them.
struct PageLayout {
  std::span<const PageButton> buttons;
  std::span<const PageGroup> groups;  // in the window's reading order
  // The host's controls of the evening, first on a phone.
  std::span<const char* const> host;
};

struct UnitProfile {
  const char* name;
  const ParamTable& params;
  const ParamFileLayout& fileLayout;
  const UploadSequence& uploadSequence;
  std::span<const CaptionRow> captions;  // the window is built with them
  PageLayout page;
};

}  // namespace orvane
