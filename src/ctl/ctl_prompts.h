// What orvane-ctl puts where the panel has its desktop: prompts that keep
// the panel's message boxes for the command to judge (a box means the
// session failed), answer the open dialog with the file of the command, and
// note the end of the program; and a port that is never open, for panels
// that only work out what the window would show.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "link/serial_port.h"
#include "panel/messages.h"
#include "panel/prompts.h"

namespace orvane::ctl {

class CtlPrompts : public Prompts {
 public:
  void MessageBox(const std::string& text, const std::string& caption) override;
  std::string ShowSave(const FileDialogRequest&) override { return {}; }
  std::string ShowOpen(const FileDialogRequest&) override { return OpenFileName; }
  std::string DialogFolder(DialogUse use) override;
  void EndProgram() override { Ended = true; }

  // The messages the panel showed, oldest first, as the message they are.
  std::vector<Message> Messages;
  // What the open dialog answers.
  std::string OpenFileName;
  bool Ended = false;
};

// The message a box's text is, in any language.
std::optional<Message> MessageOfText(const std::string& text);

class ClosedPort : public SerialPort {
 public:
  OpenResult Open(int) override { return OpenResult::NoSuchPort; }
  bool IsOpen() const override { return false; }
  void Close() override {}
  int InBufferCount() override { return 0; }
  std::vector<std::uint8_t> Input() override { return {}; }
  std::vector<std::uint8_t> Peek(std::size_t) override { return {}; }
  void Output(std::span<const std::uint8_t>) override {}
  void ClearInput() override {}
  void ClearOutput() override {}
  bool TakeFailure() override { return false; }
  void Drain(int) override {}
  PortIdentity Identify(int) override { return {}; }
};

}  // namespace orvane::ctl
