// The panel's prompts on the desktop: message boxes with one OK button and no
// icon, the common file dialogs, the folder they open in, and the end of the
// program.
//
// Decisions:
//  - The dialogs open in the folder of the executable, as the panel always
//    has, unless the user may not write there (the program is installed for
//    the whole system): then in the user's documents folder.
//  - A file dialog is torn down a moment after it closed (see
//    kDialogTeardownDelayMs): the upload that a load starts goes out first.
//  - The program ends with a queued exit of the event loop, not quit(): in
//    Qt 6 quit() first closes every window, and closing the window signs off
//    a second time. Exit and the closing of the window have already done
//    everything the end needs.
#pragma once

#include <QString>

#include "panel/prompts.h"

class QWidget;

namespace orvane {

class QtPrompts : public Prompts {
 public:
  void MessageBox(const std::string& text, const std::string& caption) override;
  std::string ShowSave(const FileDialogRequest& request) override;
  std::string ShowOpen(const FileDialogRequest& request) override;
  std::string DialogFolder() override;
  void EndProgram() override;

  // The file filter of the common dialog ("text|pattern|text|pattern", the
  // patterns separated by ";") as Qt's name filters ("text (pattern ...)").
  static QStringList NameFilters(const std::string& filter);
  // The folder of the executable, or the documents folder where the user may
  // not write to that.
  static QString FolderFor(const QString& appDir, const QString& documents);
};

}  // namespace orvane
