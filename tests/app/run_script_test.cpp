// `make run DEVICE=...` (scripts/run.sh): the COM1 link to the device lasts
// as long as the panel runs, and afterwards the links folder is as it was,
// so that a later plain `make run` finds the simulated unit as COM 1.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

// A pseudo-terminal that stands in for the unit's serial device.
struct Pty {
  int master = -1, slave = -1;
  QString device;
  Pty() {
    char name[128] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) == 0) device = QString::fromLatin1(name);
  }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
};

class RunScript : public ::testing::Test {
 protected:
  QString Links() const { return runtime.filePath(QStringLiteral("orvane-ports")); }
  QString Com1() const { return Links() + QStringLiteral("/COM1"); }

  // Runs the script for `device` until the panel is up, then ends it as a logout would.
  void RunAndEnd(const QString& device) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("DEVICE"), device);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess script;
    script.setProcessEnvironment(env);
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("bash"),
                 {QStringLiteral(ORVANE_SOURCE_DIR "/scripts/run.sh"),
                  QFileInfo(QStringLiteral(ORVANE_PANEL_BIN)).absolutePath()});
    ASSERT_TRUE(script.waitForStarted());
    QString out;
    // Bounds against a hang, not measurements.
    for (int i = 0; i < 100 && !out.contains(QStringLiteral("run: COM 1 ->")); ++i) {
      script.waitForReadyRead(100);
      out += QString::fromUtf8(script.readAll());
    }
    ASSERT_TRUE(out.contains(QStringLiteral("run: COM 1 ->"))) << out.toStdString();
    EXPECT_EQ(QFileInfo(Com1()).symLinkTarget(), QFileInfo(device).canonicalFilePath())
        << "the device is COM 1 while the panel runs";
    script.waitForFinished(1500);  // the panel starts meanwhile
    script.terminate();
    ASSERT_TRUE(script.waitForFinished(20000)) << "the script ends with the panel";
  }

  QTemporaryDir runtime;
};

TEST_F(RunScript, TheLinkToTheDeviceGoesWhenThePanelEnds) {
  Pty unit;
  ASSERT_FALSE(unit.device.isEmpty());
  RunAndEnd(unit.device);
  EXPECT_FALSE(QFileInfo(Com1()).isSymLink()) << "no COM1 link left behind";
}

TEST_F(RunScript, ALinkThatWasThereBeforeIsPutBack) {
  Pty unit, other;
  ASSERT_FALSE(unit.device.isEmpty());
  ASSERT_TRUE(QDir().mkpath(Links()));
  ASSERT_EQ(symlink(other.device.toLocal8Bit().constData(), Com1().toLocal8Bit().constData()), 0);
  RunAndEnd(unit.device);
  EXPECT_EQ(QFileInfo(Com1()).symLinkTarget(), other.device);
}

}  // namespace
