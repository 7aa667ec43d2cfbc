/*
 * Builds JSON text member by member and sends finished lines down one path: Data, Done and, with
 * --json, Fail hand them to Out, which clears a progress line and calls Write. Write flushes each
 * time, so a failure surfaces at the line that caused it; the first is kept in outError_ and turns
 * later writes into no-ops. Messages for err_ bypass Write and are still attempted after that.
 */
#include "ctl/report.h"

#include <cerrno>
#include <cstring>

#include "ctl/command_line.h"
#include "ctl/standard_streams.h"

namespace orvane::ctl {

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and get escaped below; as
    // unsigned it is 195 and passes.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (c == '\n') {
      json += "\\n";
    } else if (c == '\r') {
      json += "\\r";
    } else if (c == '\t') {
      json += "\\t";
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      json += escaped;
    } else {
      json += c;  // UTF-8 passes as it is
    }
  }
  return json + "\"";
}

void JsonObject::Key(std::string_view key) {
  // body_ holds no braces, so empty means this is the first member.
  if (!body_.empty()) body_ += ',';
  body_ += JsonString(key) + ":";
}

JsonObject& JsonObject::Add(std::string_view key, std::string_view text) {
  Key(key);
  body_ += JsonString(text);
  return *this;
}

JsonObject& JsonObject::Add(std::string_view key, long long number) {
  Key(key);
  body_ += std::to_string(number);
  return *this;
}

JsonObject& JsonObject::Add(std::string_view key, bool flag) {
  Key(key);
  body_ += flag ? "true" : "false";
  return *this;
}

JsonObject& JsonObject::Add(std::string_view key, const std::vector<std::string>& texts) {
  Key(key);
  body_ += '[';
  for (std::size_t i = 0; i < texts.size(); ++i) body_ += (i ? "," : "") + JsonString(texts[i]);
  body_ += ']';
  return *this;
}

Report::Report(bool json, std::FILE* out, std::FILE* err)
    : json_(json), out_(out), err_(err), outTerminal_(IsTerminal(out)) {}

void Report::Write(const std::string& text) {
  if (outError_ != 0) return;
  // Cleared so that an errno left by an earlier call is not taken for this write's; EIO stands in
  // when none is set.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), out_) == text.size();
  if (std::fflush(out_) == 0 && written && !std::ferror(out_)) return;
  // Set before the callback runs, so a line it sends through this object cannot fail and call it
  // again.
  outError_ = errno != 0 ? errno : EIO;
  if (OnOutputFailed) OnOutputFailed();
}

void Report::Out(const std::string& line) {
  EndProgress();
  Write(line + "\n");
}

int Report::OutputLost(const std::string& after) {
  std::fprintf(err_, "orvane-ctl: standard output cannot be written (%s)%s\n",
               std::strerror(outError_ != 0 ? outError_ : EIO), after.c_str());
  std::fflush(err_);
  return kExitOutput;
}

void Report::Data(const std::string& text, const JsonObject& object) {
  Out(json_ ? object.Text() : text);
}

void Report::Done(const std::string& command, const std::string& text, const JsonObject& object) {
  if (!json_) {
    Out(text);
    return;
  }
  JsonObject result;
  result.Add("result", "ok").Add("command", command);
  const std::string members = object.Text();
  std::string line = result.Text();
  // An empty object's text is {}, two characters. Otherwise its members go in before the closing
  // brace: {"a":1} makes the line end in ,"a":1}.
  if (members.size() > 2) line.insert(line.size() - 1, "," + members.substr(1, members.size() - 2));
  Out(line);
}

int Report::Fail(int code, const std::string& command, const std::string& text) {
  EndProgress();
  if (json_ && outError_ == 0) {
    JsonObject result;
    result.Add("result", "error");
    if (!command.empty()) result.Add("command", command);
    Out(result.Add("exit", code).Add("error", text).Text());
    // Out may just have failed; the text then goes to err_ instead.
    if (outError_ == 0) return code;
  }
  // Without --json, or where the JSON line could not be written: the reason is not lost.
  std::fprintf(err_, "orvane-ctl: %s\n", text.c_str());
  std::fflush(err_);
  return code;
}

void Report::Note(const std::string& text) {
  EndProgress();
  std::fprintf(err_, "orvane-ctl: %s\n", text.c_str());
  std::fflush(err_);
}

void Report::Progress(const std::string& text) {
  if (json_ || !outTerminal_) return;
  // Back to the start of the line, the text, and the rest of the line cleared.
  Write("\r" + text + "\033[K");
  progressShown_ = true;
}

void Report::EndProgress() {
  if (!progressShown_) return;
  // Cleared first: a failing Write can run OnOutputFailed, and a Note from there comes back here.
  progressShown_ = false;
  Write("\r\033[K");
}

}  // namespace orvane::ctl
