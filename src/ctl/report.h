// What orvane-ctl prints. Text for a person by default: data on standard
// output, one line each ("MusicTreble=+3dB"), the result of a command on
// standard output, failures on standard error. With --json, standard output
// carries one JSON object per line instead: the data lines, then the result
// of a command that talks to the unit ({"result":"ok",...}), or the failure
// of any command ({"result":"error","exit":3,"error":"..."}).
//
// A line that cannot be written to standard output (a full disk, /dev/full)
// is never lost unsaid: the first failed write is kept, OnOutputFailed is
// told (the session ends its command), nothing more goes there, and the
// program ends with OutputLost().
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::ctl {

// One JSON object, its members in the order they are added.
class JsonObject {
 public:
  JsonObject& Add(std::string_view key, std::string_view text);
  JsonObject& Add(std::string_view key, const char* text) {
    return Add(key, std::string_view(text));
  }
  JsonObject& Add(std::string_view key, long long number);
  JsonObject& Add(std::string_view key, int number) {
    return Add(key, static_cast<long long>(number));
  }
  JsonObject& Add(std::string_view key, bool flag);
  JsonObject& Add(std::string_view key, const std::vector<std::string>& texts);
  std::string Text() const { return "{" + body_ + "}"; }

 private:
  void Key(std::string_view key);
  std::string body_;
};

std::string JsonString(std::string_view text);

class Report {
 public:
  Report(bool json, std::FILE* out, std::FILE* err);
  bool Json() const { return json_; }
  // Whether standard output is a terminal (progress goes there only then).
  bool OutIsTerminal() const { return outTerminal_; }

  // A data line: the text, or the object with --json.
  void Data(const std::string& text, const JsonObject& object);
  // A command's result.
  void Done(const std::string& command, const std::string& text, const JsonObject& object = {});
  // A failure; returns code, the exit status.
  int Fail(int code, const std::string& command, const std::string& text);
  // A note for the person at the terminal (standard error, also with --json).
  void Note(const std::string& text);
  // One line of progress that the next replaces; only on a terminal and
  // without --json.
  void Progress(const std::string& text);

  // Whether a write to standard output failed.
  bool OutputFailed() const { return outError_ != 0; }
  // Called once, at the first write to standard output that fails.
  std::function<void()> OnOutputFailed;
  // Tells on standard error that standard output could not be written, with
  // what follows (", after signing the unit off"); returns the exit status 1.
  int OutputLost(const std::string& after = "");

 private:
  void EndProgress();
  void Out(const std::string& line);
  // Writes text to standard output and flushes it, unless a write failed before.
  void Write(const std::string& text);

  bool json_;
  std::FILE* out_;
  std::FILE* err_;
  bool outTerminal_;
  bool progressShown_ = false;
  int outError_ = 0;  // the errno of the first failed write to standard output
};

}  // namespace orvane::ctl
