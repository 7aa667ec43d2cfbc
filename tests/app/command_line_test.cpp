// orvane-panel started as a person or a script starts it: --help and
// --version answer without a display, no display at all is told in one
// line with status 1 (not Qt's abort), a screen too small for the window at
// its scale gets the window drawn at a scale that fits, and --remote loads
// the remote's plugin from the build folder, whose libraries a panel without
// it never maps, and never a plugin planted beside a copy of the panel.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <thread>

#include "remote/remote_loader.h"
#include "support/planted_remote.h"

namespace {

struct Outcome {
  int status = -1;
  QProcess::ExitStatus how = QProcess::CrashExit;
  QString out, err;
};

// The environment of a terminal with no desktop: no display of any kind.
QProcessEnvironment NoDesktop(const QTemporaryDir& runtime) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name :
       {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_LOGGING_RULES"}) {
    env.remove(QString::fromLatin1(name));
  }
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  return env;
}

Outcome Start(const QStringList& args, const QProcessEnvironment& env,
              const QString& program = QStringLiteral(ORVANE_PANEL_BIN)) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  Outcome r;
  // A bound against a hang, not a measurement.
  if (!p.waitForFinished(20000)) {
    p.kill();
    p.waitForFinished();
  }
  r.status = p.exitCode();
  r.how = p.exitStatus();
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

// Starts the panel with the window's log on: its "window ..." line tells that it is up.
void StartWithWindowLog(QProcess& p, QProcessEnvironment env, const QStringList& args = {}) {
  env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("orvane.window.info=true"));
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral(ORVANE_PANEL_BIN), args);
}

// What the panel wrote until `done` holds of it; at most 20 s, a bound against a hang.
template <class Done>
QString ReadUntil(QProcess& p, Done done) {
  QString out;
  for (int i = 0; i < 200 && !done(out); ++i) {
    p.waitForReadyRead(100);
    out += QString::fromUtf8(p.readAll());
  }
  return out;
}

class PanelCommandLine : public ::testing::Test {
 protected:
  QTemporaryDir runtime;
};

TEST_F(PanelCommandLine, HelpAndVersionAnswerWithoutADisplay) {
  for (const char* help : {"--help", "-h"}) {
    const Outcome r = Start({QString::fromLatin1(help)}, NoDesktop(runtime));
    EXPECT_EQ(r.how, QProcess::NormalExit);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Usage: orvane-panel"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("--version")));
    EXPECT_EQ(r.err, QString());
  }
  for (const char* version : {"--version", "-v"}) {
    const Outcome r = Start({QString::fromLatin1(version)}, NoDesktop(runtime));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, QStringLiteral("orvane-panel " ORVANE_VERSION "\n"));
    EXPECT_EQ(r.err, QString());
  }
}

TEST_F(PanelCommandLine, NoDisplayIsToldInOneLineWithStatusOne) {
  QProcessEnvironment unreachable = NoDesktop(runtime);
  unreachable.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9871"));  // no server there
  for (const QProcessEnvironment& env : {NoDesktop(runtime), unreachable}) {
    const Outcome r = Start({}, env);
    EXPECT_EQ(r.how, QProcess::NormalExit) << "not Qt's abort";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("orvane-panel: no display")))
        << r.err.toStdString();
  }
}

// A pseudo-terminal as COM 1, so that the panel finds a port and shows no box.
class PanelWithAPort : public PanelCommandLine {
 protected:
  void SetUp() override {
    char name[128] = {};
    ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    // Not inherited by the panel: its port is lost once these close.
    for (int fd : {master_, slave_}) fcntl(fd, F_SETFD, FD_CLOEXEC);
    ASSERT_TRUE(QDir(runtime.path()).mkpath(QStringLiteral("orvane-ports")));
    ASSERT_TRUE(QFile::link(QString::fromLatin1(name),
                            runtime.filePath(QStringLiteral("orvane-ports/COM1"))));
  }
  void TearDown() override { LoseThePort(); }
  // As a cable pulled out: the device is gone.
  void LoseThePort() {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    master_ = slave_ = -1;
  }
  QProcessEnvironment Offscreen() const {
    QProcessEnvironment env = NoDesktop(runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
  }

 private:
  int master_ = -1, slave_ = -1;
};

// 1920 x 1000 at 150 %: the window of 1010 x 675 and its title bar need 1073 lines.
TEST_F(PanelWithAPort, AWindowTooLargeForTheScreenIsDrawnAtTheLargestScaleThatFits) {
  QFile config(runtime.filePath(QStringLiteral("screen.json")));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1920, "height": 1000,
                  "logicalDpi": 144, "logicalBaseDpi": 96}]})");
  config.close();
  QProcessEnvironment env = NoDesktop(runtime);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"),
             QStringLiteral("offscreen:configfile=") + config.fileName());
  QProcess p;
  StartWithWindowLog(p, env);
  ASSERT_TRUE(p.waitForStarted());
  // The program tells that the window does not fit, then the scale it draws the window at.
  const QRegularExpression drawn(QStringLiteral(
      R"(window (\d+)x(\d+) at scale ([\d.]+): (\d+)x(\d+) device pixels .* of (\d+)x(\d+))"));
  const QString log =
      ReadUntil(p, [&drawn](const QString& out) { return drawn.match(out).hasMatch(); });
  const QRegularExpressionMatch m = drawn.match(log);
  p.kill();
  p.waitForFinished();
  ASSERT_TRUE(m.hasMatch()) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("at scale 1.50 does not fit"))) << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("starting again"))) << "drawn so, not started again";
  const double scale = m.captured(3).toDouble();
  EXPECT_LT(scale, 1.5);
  EXPECT_GT(scale, 1.3) << "the largest scale that fits, not any smaller one";
  EXPECT_LE(m.captured(4).toInt(), m.captured(6).toInt())
      << "whole: as wide as the free area at most";
  EXPECT_LE(m.captured(5).toInt(), m.captured(7).toInt())
      << "whole: as tall as the free area at most";
}

// The libraries of the remote, which only a panel that serves it maps, and the plugin's file.
QStringList RemoteLibrariesMappedBy(qint64 pid) {
  QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
  if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("(no maps)")};
  const QString text = QString::fromLatin1(maps.readAll());
  QStringList found;
  for (const char* lib : {"libQt6HttpServer", "libQt6WebSockets", "libQt6Network", "libqrencode",
                          "orvane-remote.so"}) {
    if (text.contains(QLatin1String(lib))) found << QString::fromLatin1(lib);
  }
  if (text.contains(QLatin1Char(' ') + QStringLiteral(ORVANE_REMOTE_PLUGIN) + QLatin1Char('\n'))) {
    found << QStringLiteral("the build's plugin");
  }
  return found;
}

// The window is painted first and the ports follow, before the panel takes any input: by the
// time a person can act, the port list is filled and its first port is open.
TEST_F(PanelWithAPort, ThePortsLoadRightAfterTheWindowIsPainted) {
  QProcess p;
  QProcessEnvironment env = Offscreen();
  env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("orvane.start.info=true"));
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral(ORVANE_PANEL_BIN), QStringList());
  ASSERT_TRUE(p.waitForStarted());
  const QString loaded = QStringLiteral("orvane.start: ports loaded");
  const QString out = ReadUntil(p, [&](const QString& o) { return o.contains(loaded); });
  p.terminate();
  ASSERT_TRUE(p.waitForFinished(20000));
  const qsizetype painted = out.indexOf(QStringLiteral("orvane.start: window painted"));
  ASSERT_GE(painted, 0) << out.toStdString();
  EXPECT_GT(out.indexOf(loaded), painted) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("ports loaded: 1 listed, COM 1 open")))
      << out.toStdString();
}

TEST_F(PanelWithAPort, TheRemotesLibrariesAreMappedOnlyByAPanelThatServesIt) {
  struct Case {
    QStringList args;
    bool serves;
  };
  for (const Case& c : {Case{{}, false}, Case{{QStringLiteral("--remote=127.0.0.1:0")}, true}}) {
    QProcess p;
    StartWithWindowLog(p, Offscreen(), c.args);
    ASSERT_TRUE(p.waitForStarted());
    // Up once the window's size is checked (every library is mapped by then), and with the
    // remote once it tells its address.
    const QString window = QStringLiteral("orvane.window: window ");
    const QString remote = QStringLiteral("remote: http://127.0.0.1:");
    const QString out = ReadUntil(p, [&](const QString& o) {
      return o.contains(window) && (!c.serves || o.contains(remote));
    });
    ASSERT_TRUE(out.contains(window)) << out.toStdString();
    const QStringList mapped = RemoteLibrariesMappedBy(p.processId());
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(20000));
    if (c.serves) {
      EXPECT_TRUE(out.contains(remote)) << out.toStdString();
      EXPECT_EQ(mapped.join(QLatin1Char(' ')).toStdString(),
                "libQt6HttpServer libQt6WebSockets libQt6Network libqrencode orvane-remote.so "
                "the build's plugin")
          << "the plugin of the build folder the panel runs from";
    } else {
      EXPECT_EQ(mapped.join(QLatin1Char(' ')).toStdString(), "")
          << "a start without the remote loads none of it";
    }
  }
}

TEST_F(PanelWithAPort, ABadRemoteAddressIsABadOption) {
  const Outcome bad = Start({QStringLiteral("--remote=300.1.1.1:99")}, Offscreen());
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(bad.err.contains(QStringLiteral("orvane-panel: --remote: '300.1.1.1:99'")))
      << bad.err.toStdString();
}

// The installed plugins this build's programs would take, wherever they run from.
bool ARemoteIsInstalled() {
  for (const orvane::remote::RemoteHome& home : orvane::remote::RemoteHomes("orvane-panel")) {
    if (home.installed && std::filesystem::exists(home.plugin)) return true;
  }
  return false;
}

// A copy of the panel, with a plugin of this very build planted wherever a program could work
// out places from its own: it never loads or runs any of them. It takes an installed remote or
// says that there is none.
TEST_F(PanelWithAPort, ACopyOfThePanelNeverLoadsARemotePlantedBesideIt) {
  const orvane::testing::PlantedCopy copy(QStringLiteral(ORVANE_PANEL_BIN),
                                          QStringLiteral(ORVANE_PLANTED_REMOTE));
  ASSERT_TRUE(copy.Ok());
  QProcess p;
  p.setProcessEnvironment(copy.Environment(Offscreen()));
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(copy.Program(), {QStringLiteral("--remote=127.0.0.1:0")});
  ASSERT_TRUE(p.waitForStarted());
  const QString out = ReadUntil(p, [&p](const QString& o) {
    return p.state() == QProcess::NotRunning || o.contains(QStringLiteral("remote: http://"));
  });
  if (p.state() != QProcess::NotRunning) {
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(20000));
  }
  EXPECT_FALSE(out.contains(QLatin1String(orvane::testing::kPlantedRemoteMarker)))
      << out.toStdString();
  EXPECT_NE(p.exitCode(), orvane::testing::kPlantedRemoteStatus);
  if (!ARemoteIsInstalled()) {
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_EQ(out.count(QLatin1Char('\n')), 1) << out.toStdString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("orvane-panel: --remote: the remote is not "
                                              "installed: a program that runs from ") +
                               QFileInfo(copy.Program()).canonicalFilePath()))
        << out.toStdString();
  }
}

// The box that tells the port was lost holds the tick that found it up: a request to end (a
// logout) still ends the panel, with the box closed as Escape would close it.
TEST_F(PanelWithAPort, ARequestToEndWhileTheLostPortsBoxIsOpenEndsThePanel) {
  QProcess p;
  StartWithWindowLog(p, Offscreen());
  ASSERT_TRUE(p.waitForStarted());
  const QString out = ReadUntil(
      p, [](const QString& o) { return o.contains(QStringLiteral("orvane.window: window ")); });
  ASSERT_TRUE(out.contains(QStringLiteral("orvane.window: window "))) << out.toStdString();
  // Waits for the panel to get there; on a slow machine the box may not be open yet, and the
  // request then ends the panel without it.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // the window's ticks run
  LoseThePort();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // a tick opens the box
  p.terminate();
  const bool ended = p.waitForFinished(10000);
  if (!ended) p.kill();
  p.waitForFinished();
  EXPECT_TRUE(ended) << "the panel was still running 10 s after SIGTERM";
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
}

}  // namespace
