// Where the links folder lives, and when the /tmp stand-in is refused.
#include "link/com_links.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace orvane {
namespace {

using testing::RuntimeFolder;
using testing::ScopedEnv;

TEST(ComLinksFolderTest, LivesInTheRuntimeFolderAndIsMadePrivate) {
  const RuntimeFolder runtime;
  ASSERT_FALSE(runtime.Path().empty());
  const std::string expected = runtime.File("orvane-ports");

  EXPECT_EQ(ComLinksFolder(), expected);  // named even before it exists
  EXPECT_EQ(ComLinksFolder(true), expected);
  struct stat st {};
  ASSERT_EQ(stat(expected.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  std::filesystem::remove(expected);
  std::filesystem::create_symlink(runtime.Path(), expected);  // a link is not the folder
  EXPECT_EQ(ComLinksFolder(true), "");
}

// One test for every case of the shared /tmp folder, so that no two of them
// run at once.
TEST(ComLinksFolderTest, TmpFolderIsTrustedOnlyWhenPrivateToTheUser) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", "");
  const std::string folder = "/tmp/orvane-ports-" + std::to_string(getuid());
  struct stat st {};
  if (lstat(folder.c_str(), &st) == 0) GTEST_SKIP() << folder << " is in use on this machine";

  struct RemoveAtEnd {
    const std::string& path;
    ~RemoveAtEnd() { std::filesystem::remove(path); }
  } removeAtEnd{folder};

  EXPECT_EQ(ComLinksFolder(true), folder);
  ASSERT_EQ(chmod(folder.c_str(), 0770), 0);
  EXPECT_EQ(ComLinksFolder(), "") << "group-writable";
  ASSERT_EQ(chmod(folder.c_str(), 0703), 0);
  EXPECT_EQ(ComLinksFolder(), "") << "writable by others";
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  EXPECT_EQ(ComLinksFolder(), folder);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_EQ(ComLinksFolder(), "") << "owned by someone else";
  }
}

}  // namespace
}  // namespace orvane
