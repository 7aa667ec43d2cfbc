// What the panel asks of the desktop: modal message boxes, the file dialogs,
// the folder the dialogs open in, and ending the program. window/ implements it
// with QMessageBox and QFileDialog; tests implement it with a recording fake.
#pragma once

#include <string>

namespace orvane {

// The properties of the common file dialog, set in the order the panel sets
// them. An empty fileName after the dialog means the user cancelled.
struct FileDialogRequest {
  std::string fileName;  // "" : nothing proposed
  std::string initDir;   // the folder the dialog opens in
  int filterIndex = 1;
  std::string filter;  // "*.dat|*.dat": pairs of shown text and pattern
  std::string title;   // the dialog's title
  int flags = 0;       // 2: confirm overwrite; 0x1000: file must exist
  // Added (after a dot) to a name typed without a suffix of its own that names no existing
  // file; "" adds nothing.
  std::string defaultExt;
};

// What a dialog's folder is for: a save needs to write there, an open only to read.
enum class DialogUse { Open, Save };

class Prompts {
 public:
  virtual ~Prompts() = default;
  // A modal box with one OK button and no icon; returns when it is closed.
  virtual void MessageBox(const std::string& text, const std::string& caption) = 0;
  // The same box with a longer text of details under it, which the person may open (Qt's
  // "Show Details..."). Prompts that show no details show the box alone.
  virtual void MessageBoxWithDetails(const std::string& text, const std::string& caption,
                                     const std::string& details) {
    (void)details;
    MessageBox(text, caption);
  }
  // ShowSave / ShowOpen: modal; return the chosen file name, "" on cancel.
  virtual std::string ShowSave(const FileDialogRequest& request) = 0;
  virtual std::string ShowOpen(const FileDialogRequest& request) = 0;
  // The folder where a file dialog for `use` opens.
  virtual std::string DialogFolder(DialogUse use) = 0;
  // Ends the program once the current event has returned.
  virtual void EndProgram() = 0;
};

}  // namespace orvane
