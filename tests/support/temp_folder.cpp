/*
 * Makes scratch folders with mkdtemp, and sets environment variables for a scope and then puts
 * them back. File system errors go to error codes instead of exceptions, and a folder that could
 * not be made leaves an empty path, which the destructor skips.
 */
#include "support/temp_folder.h"

#include <stdlib.h>

#include <system_error>

namespace orvane::testing {
namespace {

std::filesystem::path TempBase() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : base;
}

}  // namespace

TempFolder::TempFolder(const std::string& prefix) {
  std::string pattern = (TempBase() / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  // Tests make folders read-only to see a save refused: give the rights
  // back, outside in, so that everything can be removed.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  std::error_code walk;
  for (auto it = fs::recursive_directory_iterator(path_, walk); !walk && it != fs::end(it);
       it.increment(walk)) {
    // Rights are added before the iterator steps into the directory. Symlinks are passed over
    // because permissions() follows them and would change a target outside the folder.
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
  }
  fs::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  if (const char* old = std::getenv(name)) old_ = old;
  value ? setenv(name, value, 1) : unsetenv(name);
}

// An empty old_ means the variable was absent, so it is unset again instead of left as an empty
// string.
ScopedEnv::~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

RuntimeFolder::RuntimeFolder(const std::string& prefix)
    : folder_(prefix), env_("XDG_RUNTIME_DIR", folder_.Path().c_str()) {}

}  // namespace orvane::testing
