// Saves that cannot finish: the earlier file stays whole, the user is told
// in the current language, and the window ends enabled. The read-only
// folder and the full disk are made in a forked child (without root's
// rights, with a file size limit) so the test process keeps its own.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "files_fixture.h"
#include "panel/language.h"
#include "panel/messages.h"

namespace orvane::testing {
namespace {

const std::string kOldFile = std::string(900, 'o') + "\r\n";
constexpr int kSkip = 77;

// Whether the save was refused as it should be: one box with the save
// error in the panel's language, the window enabled, nothing sent.
bool SaveWasRefused(const FileRig& r) {
  return r.prompts.Messages.size() == 1 &&
         r.prompts.Messages[0].text == MessageText(Message::SaveError, r.p.Chinese()) &&
         r.p.w.Window.Enabled && r.port.Writes.empty();
}

// Runs `setup` then the save of `target` in a forked child; its exit code:
// 0 refused as it should be, 1 not, kSkip when the setup is impossible.
int SaveInChild(FileRig& r, const std::string& target, const std::function<bool()>& setup) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!setup()) _exit(kSkip);
    r.Save(target);
    _exit(SaveWasRefused(r) ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Only the old file is left in the folder: no half-written temporary file.
void ExpectOldFileWhole(const FileRig& r, const std::string& file) {
  EXPECT_EQ(ReadBytes(file), kOldFile);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(r.folder.Path()), {}), 1);
}

TEST(SaveFailure, ReadOnlyFolderKeepsTheOldFile) {
  FileRig r;
  const std::string file = r.folder.File("settings.dat");
  WriteBytes(file, kOldFile);
  chmod(r.folder.Path().c_str(), 0555);
  const int code = SaveInChild(r, file, [] {
    // Root writes anywhere; the panel's user does not.
    if (geteuid() != 0) return true;
    const gid_t nogroup = 65534;
    return setgroups(1, &nogroup) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
  });
  if (code == kSkip) GTEST_SKIP() << "cannot drop root's rights here";
  EXPECT_EQ(code, 0);
  ExpectOldFileWhole(r, file);
}

TEST(SaveFailure, FullDiskKeepsTheOldFile) {
  FileRig r;
  const std::string file = r.folder.File("settings.dat");
  WriteBytes(file, kOldFile);
  const int code = SaveInChild(r, file, [] {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    const rlimit limit{100, 100};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
  });
  EXPECT_EQ(code, 0);
  ExpectOldFileWhole(r, file);
}

// A name that stands for a device or a pipe: writing there is not saving,
// and renaming a finished file over it would put a plain file in the place
// of the device. The device is one like /dev/full (1, 7), made in the
// test's own folder so that a fault cannot harm the system's.
struct Special {
  const char* name;
  mode_t type;
};

class SaveOntoSpecialFile : public ::testing::TestWithParam<Special> {};

TEST_P(SaveOntoSpecialFile, IsRefusedAndLeavesItInPlace) {
  FileRig r;
  const std::string target = r.folder.File("special.dat");
  if (mknod(target.c_str(), GetParam().type | 0666, makedev(1, 7)) != 0) {
    GTEST_SKIP() << "cannot make the special file here";
  }
  r.Save(target);
  EXPECT_TRUE(SaveWasRefused(r));
  struct stat st {};
  ASSERT_EQ(lstat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & S_IFMT, GetParam().type);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(r.folder.Path()), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SaveOntoSpecialFile,
                         ::testing::Values(Special{"FullDevice", S_IFCHR},
                                           Special{"Pipe", S_IFIFO}),
                         [](const auto& info) { return std::string(info.param.name); });

// Failures any user meets, told in both languages.
class SaveFailureLanguage : public ::testing::TestWithParam<bool> {};

TEST_P(SaveFailureLanguage, IsToldInThePanelsLanguage) {
  FileRig r;
  if (!GetParam()) ChineseEnglishSwitch(r.p);
  // The name of a folder: the finished file cannot take its place.
  const std::string folder = r.folder.File("folder.dat");
  std::filesystem::create_directory(folder);
  WriteBytes(folder + "/inside", kOldFile);
  r.Save(folder);
  EXPECT_TRUE(SaveWasRefused(r));
  EXPECT_NE(r.prompts.Messages[0].text, MessageText(Message::SaveError, !GetParam()));
  EXPECT_EQ(ReadBytes(folder + "/inside"), kOldFile);

  r.prompts.Messages.clear();
  r.Save(r.folder.File("missing/settings.dat"));
  EXPECT_TRUE(SaveWasRefused(r));
  EXPECT_FALSE(std::filesystem::exists(r.folder.File("missing")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(r.folder.Path()), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, SaveFailureLanguage, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Chinese" : "English"; });

}  // namespace
}  // namespace orvane::testing
