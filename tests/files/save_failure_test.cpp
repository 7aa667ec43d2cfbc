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

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "files/param_file_format.h"
#include "files_fixture.h"
#include "panel/language.h"
#include "panel/messages.h"
#include "support/orvane_tables.h"

namespace orvane::testing {
namespace {

const std::string kOldFile = std::string(900, 'o') + "\r\n";
constexpr int kSkip = 77;

// Whether the save was refused as it should be: one box with the save
// error in the panel's language, the window enabled, nothing sent.
bool SaveWasRefused(const FileRig& r) {
  return r.prompts.Messages.size() == 1 &&
         r.prompts.Messages[0].text == MessageText(Message::SaveError, r.p.CurrentLanguage()) &&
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

TEST(SaveFailure, ReadOnlyFolderAndFileKeepTheOldFile) {
  FileRig r;
  const std::string file = r.folder.File("settings.dat");
  WriteBytes(file, kOldFile);
  // Neither the folder nor the file may be written: no way to save at all
  // (a writable file in a read-only folder is written in place, below).
  chmod(file.c_str(), 0444);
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

// Saves where the finished file cannot, or must not, replace the old one
// by a rename: the folder is read-only, the file has a second name (a hard
// link), or it belongs to someone else. The file is written in place and
// keeps its inode, its mode, its owner and its other names.
struct InPlace {
  const char* name;
  bool asNobody;      // when we are root: the save runs as nobody, who owns the folder
  mode_t folderMode;  // the folder's mode during the save
  mode_t fileMode;    // the file's mode before and after
  uid_t fileOwner;    // -1: the test's own user
  bool secondName;    // a hard link to the file beside it
  bool fullDisk;      // a file size limit of 100 bytes
};

void PrintTo(const InPlace& c, std::ostream* os) { *os << c.name; }

class SaveInPlace : public ::testing::TestWithParam<InPlace> {};

TEST_P(SaveInPlace, WritesTheFileItselfAndKeepsWhatItIs) {
  const InPlace& c = GetParam();
  if (c.fileOwner != static_cast<uid_t>(-1) && geteuid() != 0) {
    GTEST_SKIP() << "needs root to play another user";
  }
  FileRig r;
  const std::string file = r.folder.File("existing.dat");
  const std::string other = r.folder.File("other-name.dat");
  WriteBytes(file, kOldFile);
  if (c.secondName) {
    ASSERT_EQ(link(file.c_str(), other.c_str()), 0);
  }
  const uid_t nobody = 65534;
  const bool drop = c.asNobody && geteuid() == 0;
  const uid_t owner = drop ? nobody : c.fileOwner;
  if (owner != static_cast<uid_t>(-1)) {
    ASSERT_EQ(chown(file.c_str(), owner, owner), 0);
    if (drop) {
      ASSERT_EQ(chown(r.folder.Path().c_str(), nobody, nobody), 0);
    }
  }
  ASSERT_EQ(chmod(file.c_str(), c.fileMode), 0);
  ASSERT_EQ(chmod(r.folder.Path().c_str(), c.folderMode), 0);
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);

  const pid_t pid = fork();
  if (pid == 0) {
    if (drop && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)) {
      _exit(kSkip);
    }
    if (c.fullDisk) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{100, 100};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(kSkip);
    }
    r.Save(file);
    const bool told = r.prompts.Messages.size() == 1 &&
                      r.prompts.Messages[0].text ==
                          MessageText(Message::SaveFailedInPlace, r.p.CurrentLanguage());
    const bool ok = c.fullDisk ? told : r.prompts.Messages.empty();
    _exit(ok && r.p.w.Window.Enabled ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  chmod(r.folder.Path().c_str(), 0700);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kSkip) GTEST_SKIP() << "cannot set up the save here";
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << (c.fullDisk ? "the failure was not told as such" : "the save was refused");

  struct stat after {};
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "replaced, not written in place";
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  if (!c.fullDisk) {
    EXPECT_EQ(ReadBytes(file),
              ParamFileText(OrvaneFileLayout(), FileValuesOf(Params(), OrvaneFileLayout(), r.p.w)));
    if (c.secondName) {
      EXPECT_EQ(ReadBytes(other), ReadBytes(file));
    }
  }
  // Nothing else was left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(r.folder.Path()), {}),
            c.secondName ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveInPlace,
    ::testing::Values(InPlace{"ReadOnlyFolderWritableFile", true, 0555, 0640,
                              static_cast<uid_t>(-1), false, false},
                      InPlace{"HardLink", false, 0700, 0644, static_cast<uid_t>(-1), true, false},
                      InPlace{"SomeoneElsesFile", false, 0700, 0666, 65534, false, false},
                      InPlace{"ReadOnlyFolderFullDisk", true, 0555, 0640, static_cast<uid_t>(-1),
                              false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The rename that replaces the old file gives the new one the old one's
// mode, whatever the user's umask would have made of it.
class SaveKeepsMode : public ::testing::TestWithParam<mode_t> {};

TEST_P(SaveKeepsMode, ReplacedFileHasTheOldMode) {
  FileRig r;
  const std::string file = r.folder.File("existing.dat");
  WriteBytes(file, kOldFile);
  ASSERT_EQ(chmod(file.c_str(), GetParam()), 0);
  const mode_t umaskBefore = umask(077);
  r.Save(file);
  umask(umaskBefore);
  EXPECT_TRUE(r.prompts.Messages.empty());
  EXPECT_EQ(ReadBytes(file),
            ParamFileText(OrvaneFileLayout(), FileValuesOf(Params(), OrvaneFileLayout(), r.p.w)));
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Modes, SaveKeepsMode, ::testing::Values(0644, 0604, 0660, 0400, 02664),
                         [](const auto& info) {
                           char name[16];
                           std::snprintf(name, sizeof name, "Mode%04o", info.param);
                           return std::string(name);
                         });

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
  EXPECT_NE(r.prompts.Messages[0].text,
            MessageText(Message::SaveError, GetParam() ? kEnglish : kChinese));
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
