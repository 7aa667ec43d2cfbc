// orvane-panel started as a person or a script starts it: --help and
// --version answer without a display, no display at all is told in one
// line with status 1 (not Qt's abort), and a screen too small for the
// window at its scale gets the window drawn at a scale that fits.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct Outcome {
  int status = -1;
  QProcess::ExitStatus how = QProcess::CrashExit;
  QString out, err;
};

// The environment of a terminal with no desktop: no display of any kind.
QProcessEnvironment NoDesktop(const QTemporaryDir& runtime) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR",
                           "QT_LOGGING_RULES", "ORVANE_FIT_SCALE"}) {
    env.remove(QString::fromLatin1(name));
  }
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  return env;
}

Outcome Start(const QStringList& args, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ORVANE_PANEL_BIN), args);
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

// 1920 x 1000 at 150 %: the window of 1010 x 675 and its title bar need 1073 lines.
TEST_F(PanelCommandLine, AWindowTooLargeForTheScreenIsDrawnAtTheLargestScaleThatFits) {
  QFile config(runtime.filePath(QStringLiteral("screen.json")));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1920, "height": 1000,
                  "logicalDpi": 144, "logicalBaseDpi": 96}]})");
  config.close();
  QProcessEnvironment env = NoDesktop(runtime);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"),
             QStringLiteral("offscreen:configfile=") + config.fileName());
  env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("orvane.window.info=true"));
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral(ORVANE_PANEL_BIN), {});
  ASSERT_TRUE(p.waitForStarted());
  // The second line comes from the program started again at the scale that fits.
  const QRegularExpression drawn(QStringLiteral(
      R"(window (\d+)x(\d+) at scale ([\d.]+): (\d+)x(\d+) device pixels .* of (\d+)x(\d+))"));
  QString log;
  QRegularExpressionMatch m;
  for (int i = 0; i < 200 && !(m = drawn.match(log)).hasMatch(); ++i) {
    p.waitForReadyRead(100);
    log += QString::fromUtf8(p.readAll());
  }
  p.kill();
  p.waitForFinished();
  ASSERT_TRUE(m.hasMatch()) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("starting again at scale"))) << log.toStdString();
  const double scale = m.captured(3).toDouble();
  EXPECT_LT(scale, 1.5);
  EXPECT_GT(scale, 1.3) << "the largest scale that fits, not any smaller one";
  EXPECT_LE(m.captured(4).toInt(), m.captured(6).toInt())
      << "whole: as wide as the free area at most";
  EXPECT_LE(m.captured(5).toInt(), m.captured(7).toInt())
      << "whole: as tall as the free area at most";
}

}  // namespace
