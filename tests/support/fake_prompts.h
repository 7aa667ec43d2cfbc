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
  };
  std::vector<Message> Messages;
  std::vector<FileDialogRequest> Dialogs;
  std::string NextFileName;  // what the next dialog returns ("" = cancel)
  std::string Folder = "/tmp";
  bool Ended = false;
  // Runs while a message box is "open", as the nested event loop would.
  std::function<void()> WhileMessageOpen;

  void MessageBox(const std::string& text, const std::string& caption) override {
    Messages.push_back({text, caption});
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
  std::string DialogFolder() override { return Folder; }
  void EndProgram() override { Ended = true; }
};

}  // namespace orvane::testing
