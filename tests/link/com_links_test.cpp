// Where the links folder lives, and when the /tmp stand-in is refused.
#include "link/com_links.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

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

// Several programs (simulated units started together, a panel) may make the
// folder at the same moment; each must end up with it. Children wait on a
// pipe and are let go at once, round after round.
TEST(ComLinksFolderTest, MadeByManyProgramsAtOnceServesEachOfThem) {
  const RuntimeFolder runtime;
  ASSERT_FALSE(runtime.Path().empty());
  const std::string expected = runtime.File("orvane-ports");
  constexpr int kRounds = 10;
  constexpr int kPrograms = 16;
  int failed = 0;
  for (int round = 0; round < kRounds; ++round) {
    std::filesystem::remove(expected);
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int k = 0; k < kPrograms; ++k) {
      const pid_t pid = fork();
      if (pid == 0) {
        close(gate[1]);
        char c;
        (void)!read(gate[0], &c, 1);  // returns when the parent closes its end
        _exit(ComLinksFolder(true) == expected ? 0 : 1);
      }
      children.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);
    for (const pid_t pid : children) {
      int status = 0;
      waitpid(pid, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
  }
  EXPECT_EQ(failed, 0) << "of " << kRounds * kPrograms << " programs";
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
