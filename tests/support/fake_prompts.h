// Prompts that record what the panel showed and answer the file dialogs
// with names the test chose.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "panel/prompts.h"

namespace orvane::testing {

class FakePrompts : public Prompts {
 public:
  struct Message {
    std::string text, caption;
    std::string details;  // "" for a box without details
  };
  std::vector<Message> Messages;
  std::vector<FileDialogRequest> Dialogs;
  std::string NextFileName;  // what the next dialog returns ("" = cancel)
  std::string Folder = "/tmp";
  std::vector<DialogUse> FolderUses;  // what each DialogFolder call was for
  bool Ended = false;
  // Runs while a message box is "open", as the nested event loop would.
  std::function<void()> WhileMessageOpen;

  void MessageBox(const std::string& text, const std::string& caption) override {
    MessageBoxWithDetails(text, caption, {});
  }
  void MessageBoxWithDetails(const std::string& text, const std::string& caption,
                             const std::string& details) override {
    Messages.push_back({text, caption, details});
    if (WhileMessageOpen) WhileMessageOpen();
  }
  std::string ShowSave(const FileDialogRequest& r) override {
    Dialogs.push_back(r);
    return NextFileName;
  }
  std::string ShowOpen(const FileDialogRequest& r) override {
    Dialogs.push_back(r);
    return NextFileName;
  }
  std::string DialogFolder(DialogUse use) override {
    FolderUses.push_back(use);
    return Folder;
  }
  void EndProgram() override { Ended = true; }
};

}  // namespace orvane::testing
