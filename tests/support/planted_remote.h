// A copy of a program in a folder of the test's own, with the remote's plugin that must never
// be loaded (planted_remote.cpp) planted wherever a program might look for it had it worked out
// places from where it sits: beside the copy, in the lib/ and libexec/ folders of the prefix the
// copy seems to stand in (the old orvane-panel-remote among them, as a script), along the PATH,
// LD_LIBRARY_PATH and QT_PLUGIN_PATH. A program that loads or runs any of them prints
// kPlantedRemoteMarker and ends with kPlantedRemoteStatus.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace orvane::testing {

inline constexpr char kPlantedRemoteMarker[] = "PLANTED REMOTE LOADED";
inline constexpr int kPlantedRemoteStatus = 66;
// The prefix's folder of this architecture's libraries (Debian's multiarch lib/<triplet>/).
inline constexpr char kArchLibFolder[] = "lib/" ORVANE_LIBRARY_ARCHITECTURE "/orvane";
inline constexpr char kArchLibPlugin[] =
    "lib/" ORVANE_LIBRARY_ARCHITECTURE "/orvane/orvane-remote.so";

class PlantedCopy {
 public:
  // Copies `program` to <temp>/bin/ and plants `plugin` (the "planted" build) around it.
  PlantedCopy(const QString& program, const QString& plugin) {
    const QDir root(temp_.path());
    for (const char* folder :
         {"bin/orvane", "lib/orvane", kArchLibFolder, "libexec/orvane", "path", "plugins"}) {
      ok_ = ok_ && root.mkpath(QString::fromLatin1(folder));
    }
    copy_ = root.filePath(QStringLiteral("bin/") + QFileInfo(program).fileName());
    ok_ = ok_ && QFile::copy(program, copy_);
    for (const char* place :
         {"bin/orvane-remote.so", "bin/orvane/orvane-remote.so", "lib/orvane/orvane-remote.so",
          kArchLibPlugin, "libexec/orvane/orvane-remote.so", "path/orvane-remote.so",
          "plugins/orvane-remote.so"}) {
      ok_ = ok_ && QFile::copy(plugin, root.filePath(QString::fromLatin1(place)));
    }
    const QByteArray script = QByteArrayLiteral("#!/bin/sh\necho '") + kPlantedRemoteMarker +
                              "' >&2\nexit " + QByteArray::number(kPlantedRemoteStatus) + "\n";
    for (const char* place : {"bin/orvane-panel-remote", "libexec/orvane/orvane-panel-remote",
                              "path/orvane-panel-remote", "path/orvane-remote"}) {
      QFile f(root.filePath(QString::fromLatin1(place)));
      ok_ = ok_ && f.open(QIODevice::WriteOnly) && f.write(script) == script.size();
      f.close();
      f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
  }

  bool Ok() const { return ok_ && temp_.isValid(); }
  const QString& Program() const { return copy_; }

  // `env` with every search path of the system leading to a planted plugin first.
  QProcessEnvironment Environment(QProcessEnvironment env) const {
    const QDir root(temp_.path());
    const auto first = [&](const char* name, const QStringList& places) {
      QStringList all;
      for (const QString& p : places) all << root.filePath(p);
      const QString was = env.value(QString::fromLatin1(name));
      if (!was.isEmpty()) all << was;
      env.insert(QString::fromLatin1(name), all.join(QLatin1Char(':')));
    };
    first("PATH", {QStringLiteral("path"), QStringLiteral("bin")});
    first("LD_LIBRARY_PATH",
          {QStringLiteral("bin"), QStringLiteral("lib/orvane"), QStringLiteral("path")});
    first("QT_PLUGIN_PATH", {QStringLiteral("plugins"), QStringLiteral("bin")});
    return env;
  }

 private:
  QTemporaryDir temp_;
  QString copy_;
  bool ok_ = true;
};

}  // namespace orvane::testing
