/*
 * Turns a program's name into a loaded plugin object: it lists the compiled-in places, picks a
 * file by where the process runs from, checks that file's metadata and only then instantiates it.
 * Each step that fails leaves its reason in `error` and hands back an empty string or nullptr,
 * which ends the chain.
 */
#include "remote/remote_loader.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPluginLoader>
#include <filesystem>
#include <system_error>

#include "remote_abi.h"  // ORVANE_REMOTE_ABI, made at build time

namespace orvane::remote {

std::vector<RemoteHome> RemoteHomes(const std::string& program) {
  std::vector<RemoteHome> homes = {
      {ORVANE_BUILD_DIR "/" + program, ORVANE_BUILD_PLUGIN, false},
      {ORVANE_INSTALL_BINDIR "/" + program, ORVANE_INSTALL_PLUGIN, true},
  };
  // Where both prefixes give the same plugin path, a second entry would only make the "not
  // installed" message name one file twice.
  if (std::string(ORVANE_PACKAGE_PLUGIN) != ORVANE_INSTALL_PLUGIN) {
    homes.push_back({ORVANE_PACKAGE_BINDIR "/" + program, ORVANE_PACKAGE_PLUGIN, true});
  }
  return homes;
}

std::string ChooseRemotePlugin(const std::string& self, std::span<const RemoteHome> homes,
                               const std::function<bool(const std::string&)>& exists,
                               std::string& error) {
  for (const RemoteHome& home : homes) {
    // The first matching place decides. An empty `self` matches none and goes on to the installed
    // places below.
    if (self.empty() || self != home.program) continue;
    if (exists(home.plugin)) return home.plugin;
    error = home.installed ? "the remote is not installed: " + home.plugin + " is missing"
                           : "the remote is not built: " + home.plugin +
                                 " is missing (cmake --build with the target orvane-remote)";
    // Returning here keeps a program found in its own place from falling through to another
    // place's plugin.
    return {};
  }
  std::string looked;
  for (const RemoteHome& home : homes) {
    if (!home.installed) continue;
    if (exists(home.plugin)) return home.plugin;
    // Collects the missing files for the message, as "A or B".
    looked += (looked.empty() ? "" : " or ") + home.plugin;
  }
  error = "the remote is not installed: a program that runs from " +
          (self.empty() ? std::string("a place unknown") : self) +
          " loads it only from where the panel is installed, and there is no " + looked;
  return {};
}

RemotePlugin* LoadRemotePlugin(const std::string& file, std::string& error) {
  // Kept by the application: the remote's code stays loaded while a remote lives (a loader's end
  // unloads nothing).
  auto* loader = new QPluginLoader(QString::fromStdString(file), QCoreApplication::instance());
  // Reading the metadata does not load the library, so the checks below come before instance().
  const QJsonObject meta = loader->metaData();
  const auto refuse = [&](const std::string& why) -> RemotePlugin* {
    error = file + ": " + why;
    // Callers build `why` from loader->errorString() before this runs, so the text outlives the
    // loader.
    delete loader;
    return nullptr;
  };
  if (meta.isEmpty()) {
    return refuse("not a plugin of the panel's remote (" + loader->errorString().toStdString() +
                  ")");
  }
  if (meta.value(QLatin1String("IID")).toString() != QLatin1String(ORVANE_REMOTE_PLUGIN_IID)) {
    return refuse("not a plugin of the panel's remote");
  }
  // The IID sits at the top level of the metadata; the plugin's own JSON is nested under
  // "MetaData".
  const QString abi =
      meta.value(QLatin1String("MetaData")).toObject().value(QLatin1String("abi")).toString();
  if (abi != QLatin1String(ORVANE_REMOTE_ABI)) {
    return refuse(
        "the remote of another build of the panel; install the remote of this build, "
        "or run the program from its build folder");
  }
  // instance() loads the library and creates its root object, so plugin code can run from here on.
  // The cast gives nullptr both when loading failed and when the object lacks the interface.
  auto* plugin = qobject_cast<RemotePlugin*>(loader->instance());
  if (plugin == nullptr) {
    return refuse("could not be loaded (" + loader->errorString().toStdString() + ")");
  }
  return plugin;
}

RemotePlugin* LoadRemote(const std::string& program, std::string& error) {
  std::error_code failed;
  // The running file as the kernel has it: the program's own place, whatever argv[0] says.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", failed).string();
  const std::vector<RemoteHome> homes = RemoteHomes(program);
  // If the link could not be read, an empty path goes in, which leaves only the installed places
  // to choose from.
  const std::string file = ChooseRemotePlugin(
      failed ? std::string() : self, homes,
      [](const std::string& path) {
        // With an error code the check returns false instead of throwing, so a path that cannot be
        // examined counts as missing.
        std::error_code e;
        return std::filesystem::is_regular_file(path, e);
      },
      error);
  if (file.empty()) return nullptr;
  return LoadRemotePlugin(file, error);
}

}  // namespace orvane::remote
