// Scratch folders of the tests' own: a fresh folder under the system's
// temporary directory, removed with all it holds when the test is done
// (also after a test took its own rights on it away), and a private
// runtime folder that XDG_RUNTIME_DIR names while it lives, so that tests
// which register COM links or start a unit can run side by side.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orvane::testing {

class TempFolder {
 public:
  // The folder's name starts with prefix, to tell whose it is when one is
  // left behind by a test that crashed.
  explicit TempFolder(const std::string& prefix = "orvane-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Empty when the folder could not be made.
  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// An environment variable set (nullptr: unset) for the lifetime of the
// object; what was there before is put back at the end.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A fresh folder that XDG_RUNTIME_DIR names while the object lives: the
// links folder of the COM ports is made inside it.
class RuntimeFolder {
 public:
  explicit RuntimeFolder(const std::string& prefix = "orvane-runtime");

  const std::filesystem::path& Path() const { return folder_.Path(); }
  std::string File(const std::string& name) const { return folder_.File(name); }

 private:
  TempFolder folder_;  // made first, removed last
  ScopedEnv env_;
};

}  // namespace orvane::testing
