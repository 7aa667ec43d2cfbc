#include "ctl/ctl_prompts.h"

#include <filesystem>
#include <system_error>

namespace orvane::ctl {

void CtlPrompts::MessageBox(const std::string& text, const std::string&) {
  // A box whose text is none of the panel's is kept as the plain failure.
  Messages.push_back(MessageOfText(text).value_or(Message::Error));
}

// A command's files are named relative to where it runs, for opening and saving alike.
std::string CtlPrompts::DialogFolder(DialogUse) {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::string(".") : here.string();
}

std::optional<Message> MessageOfText(const std::string& text) {
  for (Message m :
       {Message::NotCom, Message::SelectCom, Message::Error, Message::Offline, Message::FileError,
        Message::SaveError, Message::PortDenied, Message::PortLost, Message::PortOpenFailed}) {
    for (std::size_t l = 0; l < kLanguageCount; ++l) {
      if (text == MessageText(m, Language(l))) return m;
    }
  }
  return std::nullopt;
}

}  // namespace orvane::ctl
