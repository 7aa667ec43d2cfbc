#include "files/param_file.h"

#include <optional>
#include <string>

#include "files/file_access.h"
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
  const FileKind kind = KindOfFile(name);
  if (kind == FileKind::Missing) return FileTextIn(FileText::NoSuchFile, l);
  if (kind != FileKind::Plain) return FileTextIn(FileText::NotPlainFile, l);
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
