// The panel's prompts on the desktop: message boxes with one OK button and no
// icon, the common file dialogs, the folder they open in, and the end of the
// program.
//
// Decisions:
//  - The dialogs open in the folder of the last file chosen in one of them in
//    this run. Before that, in the folder of the executable, as the panel
//    always has, but only where that is the user's own folder (a build, an
//    unpacked copy): a program installed for the system (under /usr, /opt,
//    the install prefix, ...) would offer its bin folder, so the dialogs open
//    in the user's documents folder then. A save needs to write to its
//    folder, an open only to read it.
//  - A box with details (a refused file's) shows them under Qt's "Show
//    Details..." button, in the panel's language as the box's own text.
//  - A box is at least as wide as its caption needs under a window manager
//    (the caption in a title font with room for the title-bar buttons on both
//    sides) and as its longest line, which is never wrapped: the lines are
//    the panel's own and are shown as written.
//  - Qt's own words on the boxes and dialogs (the OK button, "Save",
//    "Cancel") follow the panel's language: Qt's translation of the
//    language shown (kQtTranslations, a column per language) is installed
//    while the panel shows it, Qt's Chinese while it shows Chinese. Where it
//    is missing they stay English.
//  - The file dialogs are Qt's own, not the desktop's, on every desktop. A
//    name typed in the save dialog that is an existing file is that file,
//    and the question whether to replace it follows; a name without a suffix
//    of its own that names no file gets the request's default suffix, so the
//    question, where one comes, is about the file that will be written.
//  - A file dialog is torn down a moment after it closed (see
//    kDialogTeardownDelayMs): the upload that a load starts goes out first.
//  - The program ends with a queued exit of the event loop, not quit(): in
//    Qt 6 quit() first closes every window, and closing the window signs off
//    a second time. Exit and the closing of the window have already done
//    everything the end needs.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "model/text_columns.h"
#include "panel/prompts.h"

class QTranslator;
class QWidget;

namespace orvane {

// The name of Qt's own translation of each language, "" where Qt's English
// stands.
inline constexpr Caption kQtTranslations{"qtbase_zh_CN", ""};

class QtPrompts : public Prompts {
 public:
  QtPrompts();
  ~QtPrompts() override;

  // The panel's language, read each time a box or a dialog opens.
  void FollowLanguage(std::function<Language()> language);

  void MessageBox(const std::string& text, const std::string& caption) override;
  void MessageBoxWithDetails(const std::string& text, const std::string& caption,
                             const std::string& details) override;
  std::string ShowSave(const FileDialogRequest& request) override;
  std::string ShowOpen(const FileDialogRequest& request) override;
  std::string DialogFolder(DialogUse use) override;
  void EndProgram() override;

  // The file filter of the common dialog ("text|pattern|text|pattern", the
  // patterns separated by ";") as Qt's name filters ("text (pattern ...)").
  static QStringList NameFilters(const std::string& filter);

  // Where the dialogs look for their folder, in the order they are tried
  // after the last file's folder.
  struct Folders {
    QString last;       // the folder of the last file chosen in this run, or ""
    QString program;    // the folder of the executable
    QString documents;  // the user's documents folder
    QString home;       // the user's home, where there is no documents folder
  };
  static QString FolderFor(DialogUse use, const Folders& folders);
  // A folder of the system rather than the user's: the root, a folder under
  // /usr, /opt, /bin, /etc and the like, under `installPrefix`, or the bin
  // folder of an installed copy of the panel (one with its desktop entry
  // beside it under share/).
  static bool IsSystemFolder(const QString& dir, const QString& installPrefix);
  // The width a top-level window needs for the window manager to show
  // `caption` whole in its title bar.
  static int CaptionWidth(const QString& caption);

 private:
  // Installs Qt's translation of the panel's language, or none.
  void UseLanguage();
  std::string RunFileDialog(const FileDialogRequest& r, bool save);

  std::function<Language()> language_;
  // Qt's translations, loaded the first time their language shows; a
  // language whose translation is missing keeps a null one.
  std::array<std::unique_ptr<QTranslator>, kLanguageCount> qtWords_;
  std::array<bool, kLanguageCount> qtWordsTried_{};
  int installed_ = -1;  // the column whose translation is installed
  QString lastFolder_;
};

}  // namespace orvane
