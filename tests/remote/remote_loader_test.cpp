// Where a program finds the remote's plugin, and what it takes: only the plugin of the place the
// running program's own file is in (its build folder, or a prefix it installs to), and for a copy
// anywhere else only an installed one; never a plugin of another build, whose code does not
// even run.
#include "remote/remote_loader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <ostream>
#include <set>

#include "support/panel_rig.h"

namespace orvane::remote {
namespace {

template <typename Row>
requires requires(const Row& r) { r.name; }
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

const RemoteHome kHomes[] = {
    {"/home/dev/panel/build/orvane-panel", "/home/dev/panel/build/orvane-remote.so", false},
    {"/usr/local/bin/orvane-panel", "/usr/local/lib/orvane/plugins/orvane-remote.so", true},
    {"/usr/bin/orvane-panel", "/usr/lib/orvane/plugins/orvane-remote.so", true},
};
const std::string kBuilt = kHomes[0].plugin, kLocal = kHomes[1].plugin,
                  kPackaged = kHomes[2].plugin;

struct ChoiceRow {
  const char* name;
  const char* self;               // the running program's file, as the kernel names it
  std::set<std::string> present;  // the plugins that exist
  std::string chosen;             // "" none
  const char* why;                // what the error says when none
};

class ChooseRemotePluginTest : public ::testing::TestWithParam<ChoiceRow> {};

TEST_P(ChooseRemotePluginTest, TakesOnlyThePluginOfTheProgramsOwnPlaceOrAnInstalledOne) {
  const ChoiceRow& row = GetParam();
  std::string error;
  const std::string chosen = ChooseRemotePlugin(
      row.self, kHomes, [&row](const std::string& f) { return row.present.count(f) != 0; }, error);
  EXPECT_EQ(chosen, row.chosen);
  if (row.chosen.empty()) {
    EXPECT_NE(error.find(row.why), std::string::npos) << error;
  }
}

const std::set<std::string> kAll = {kBuilt, kLocal, kPackaged};

INSTANTIATE_TEST_SUITE_P(
    Places, ChooseRemotePluginTest,
    ::testing::Values(
        ChoiceRow{"BuildProgramTakesItsBuildsPlugin", "/home/dev/panel/build/orvane-panel", kAll,
                  kBuilt, ""},
        ChoiceRow{"BuildProgramWithoutItsPluginSaysItIsNotBuilt",
                  "/home/dev/panel/build/orvane-panel",
                  {kLocal, kPackaged},
                  "",
                  "the remote is not built: /home/dev/panel/build/orvane-remote.so is missing"},
        ChoiceRow{"PackagedProgramTakesThePackagesPlugin", "/usr/bin/orvane-panel", kAll, kPackaged,
                  ""},
        ChoiceRow{"LocallyInstalledProgramTakesItsPrefixsPlugin", "/usr/local/bin/orvane-panel",
                  kAll, kLocal, ""},
        ChoiceRow{
            "InstalledProgramWithoutItsPluginSaysItIsNotInstalled",
            "/usr/bin/orvane-panel",
            {kBuilt, kLocal},
            "",
            "the remote is not installed: /usr/lib/orvane/plugins/orvane-remote.so is missing"},
        ChoiceRow{"CopyTakesTheFirstInstalledPlugin", "/tmp/x/orvane-panel", kAll, kLocal, ""},
        ChoiceRow{"CopyNeverTakesTheBuildsPlugin",
                  "/tmp/x/orvane-panel",
                  {kBuilt, kPackaged},
                  kPackaged,
                  ""},
        ChoiceRow{"CopyWithNothingInstalledSaysSoAndWhereItLooked",
                  "/tmp/x/orvane-panel",
                  {kBuilt},
                  "",
                  "runs from /tmp/x/orvane-panel loads it only from where the panel is installed, "
                  "and there is no /usr/local/lib/orvane/plugins/orvane-remote.so or "
                  "/usr/lib/orvane/plugins/orvane-remote.so"},
        ChoiceRow{"CopyInAFolderOfTheBuildIsACopy", "/home/dev/panel/build/x/orvane-panel", kAll,
                  kLocal, ""},
        ChoiceRow{"BuildProgramDeletedWhileRunningIsACopy",
                  "/home/dev/panel/build/orvane-panel (deleted)", kAll, kLocal, ""},
        ChoiceRow{"PathThatOnlyResolvesToTheBuildsIsACopy",
                  "/home/dev/panel/build/../build/orvane-panel", kAll, kLocal, ""},
        ChoiceRow{"AnotherProgramOfTheBuildIsACopy", "/home/dev/panel/build/orvane-sim", kAll,
                  kLocal, ""},
        ChoiceRow{"UnknownPlaceIsACopy", "", kAll, kLocal, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The places compiled into this build are where the build put its programs and the plugin: the
// real path of each program file, as the kernel names a running one.
TEST(RemoteHomes, TheBuildFolderIsWhereThisBuildPutItsProgramsAndItsPlugin) {
  for (const char* program : {ORVANE_PANEL_BIN, ORVANE_CTL_BIN}) {
    const std::filesystem::path file = std::filesystem::canonical(program);
    const std::vector<RemoteHome> homes = RemoteHomes(file.filename().string());
    ASSERT_GE(homes.size(), 2u);
    EXPECT_FALSE(homes[0].installed);
    EXPECT_EQ(homes[0].program, file.string());
    EXPECT_TRUE(std::filesystem::equivalent(homes[0].plugin, ORVANE_REMOTE_PLUGIN));
    for (std::size_t i = 1; i < homes.size(); ++i) {
      EXPECT_TRUE(homes[i].installed);
      EXPECT_TRUE(homes[i].plugin.starts_with('/')) << homes[i].plugin;
      EXPECT_TRUE(homes[i].plugin.ends_with("/orvane/plugins/orvane-remote.so")) << homes[i].plugin;
      EXPECT_EQ(std::filesystem::path(homes[i].program).filename(), file.filename());
    }
  }
}

// The build's own plugin, loaded as a program loads it, reads addresses and serves a panel.
TEST(LoadRemotePlugin, TheBuildsOwnPluginServesThePanel) {
  std::string error;
  RemotePlugin* plugin = LoadRemotePlugin(ORVANE_REMOTE_PLUGIN, error);
  ASSERT_NE(plugin, nullptr) << error;
  QString why;
  EXPECT_TRUE(plugin->CheckListenAddress(QStringLiteral("[::1]:9000"), why));
  EXPECT_FALSE(plugin->CheckListenAddress(QStringLiteral("karaoke.local"), why));
  EXPECT_TRUE(why.contains(QStringLiteral("not a numeric IPv4 or IPv6 address")))
      << why.toStdString();

  testing::PanelRig rig;
  std::unique_ptr<Remote> remote = plugin->Start(
      rig.p, QStringLiteral("127.0.0.1:0"), [] {}, why);
  ASSERT_NE(remote, nullptr) << why.toStdString();
  EXPECT_TRUE(remote->PairingUrl().startsWith(QStringLiteral("http://") + remote->Listening() +
                                              QStringLiteral("/?token=")))
      << remote->PairingUrl().toStdString();
  EXPECT_TRUE(remote->LoopbackOnly());
  EXPECT_GT(remote->PairingCode().size, 0);
}

// A file that is none of this build's plugins is refused; a plugin of another build is refused
// before any of its code runs (it would end this test program with status 66).
TEST(LoadRemotePlugin, RefusesWhatIsNotThisBuildsRemoteWithoutRunningIt) {
  QTemporaryDir dir;
  const QString text = dir.filePath(QStringLiteral("orvane-remote.so"));
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a plugin\n");
  f.close();
  struct Refused {
    std::string file;
    const char* why;
  };
  std::vector<Refused> cases = {
      {ORVANE_STALE_REMOTE, "the remote of another build of the panel"},
      {text.toStdString(), "not a plugin of the panel's remote"},
  };
  const QString offscreen =
      QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqoffscreen.so");
  if (QFile::exists(offscreen)) {
    cases.push_back({offscreen.toStdString(), "not a plugin of the panel's remote"});
  }
  for (const Refused& c : cases) {
    std::string error;
    EXPECT_EQ(LoadRemotePlugin(c.file, error), nullptr) << c.file;
    EXPECT_EQ(error.rfind(c.file + ": " + c.why, 0), 0u) << error;
  }
}

}  // namespace
}  // namespace orvane::remote
