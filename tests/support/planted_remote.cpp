// A plugin of the remote that no program may ever load, built twice: "planted" carries this
// build's own key (it would pass every check of the plugin itself, so only where it lies keeps
// it out), "stale" the key of some other build. Loaded, it says so on standard error and ends
// the program at once with status 66, before any of its interface could be asked for.
#include "support/planted_remote.h"

#include <QObject>
#include <QtPlugin>
#include <cstdio>
#include <cstdlib>

#include "remote/remote_plugin.h"

namespace {

struct Alarm {
  Alarm() {
    std::fputs(orvane::testing::kPlantedRemoteMarker, stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
    std::_Exit(orvane::testing::kPlantedRemoteStatus);
  }
};
const Alarm alarm;

class PlantedRemote : public QObject, public orvane::remote::RemotePlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID ORVANE_REMOTE_PLUGIN_IID FILE "remote_abi.json")
  Q_INTERFACES(orvane::remote::RemotePlugin)

 public:
  bool CheckListenAddress(const QString&, QString&) const override { return true; }
  std::unique_ptr<orvane::remote::Remote> Start(orvane::Panel&, const QString&,
                                                std::function<void()>, QString&) override {
    return nullptr;
  }
};

}  // namespace

#include "planted_remote.moc"
