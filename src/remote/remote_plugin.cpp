// The remote's plugin: the one object that QPluginLoader makes of the module orvane-remote.so.
// Its metadata (remote_abi.json, made at build time) names the build it belongs to, which the
// loader checks before it loads the module (remote_loader.h).
#include "remote/remote_plugin.h"

#include <QObject>
#include <QtPlugin>

#include "remote/served_remote.h"

namespace orvane::remote {

class RemotePluginEntry : public QObject, public RemotePlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID ORVANE_REMOTE_PLUGIN_IID FILE "remote_abi.json")
  Q_INTERFACES(orvane::remote::RemotePlugin)

 public:
  bool CheckListenAddress(const QString& text, QString& error) const override {
    return ParseListenAddress(text, error).has_value();
  }

  std::unique_ptr<Remote> Start(Panel& panel, const QString& at, std::function<void()> afterEvent,
                                QString& error) override {
    const std::optional<ListenAddress> where = ParseListenAddress(at, error);
    if (!where) return nullptr;
    return ServeRemote(panel, *where, std::move(afterEvent), error);
  }
};

}  // namespace orvane::remote

#include "remote_plugin.moc"
