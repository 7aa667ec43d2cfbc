// The remote beside the window: the menu command that brings the pairing window back, in
// the panel's language; a choice of the pairing window that moves the remote (a second
// loopback address stands for the room's network, the list of addresses given by the test);
// and the pages told the moment a box of the program opens and closes.
#include "app/window_remote.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRadioButton>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QWebSocket>
#include <memory>

#include "remote/served_remote.h"
#include "support/panel_rig.h"
#include "window/panel_window.h"
#include "window/qt_prompts.h"

namespace orvane {
namespace {

// Plays the person at the window and the browser on the network at once, within one process. The
// fixture joins window and remote both ways: an event from a page reaches the window through
// AfterOutsideEvent(), and each sync of the window reaches WindowRemote through the after-sync
// hook. The tests then act on one side and check the other over real HTTP and WebSocket
// connections. Waits go through QTest::qWaitFor, which keeps handling events and returns once its
// condition holds, so the five seconds are only an upper bound.
constexpr int kWaitMs = 5000;
const QHostAddress kRoom(QStringLiteral("127.0.0.2"));

class WindowRemoteTest : public ::testing::Test {
 protected:
  // The window comes before the remote, whose callback dereferences window_. Port 0 lets the
  // system pick a free port, so tests ask the server for it.
  void SetUp() override {
    rig_.GoOnline();
    window_ = std::make_unique<PanelWindow>(rig_.p);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QString error;
    remote_ = remote::ServeRemote(
        rig_.p, {QHostAddress(QHostAddress::LocalHost), 0},
        [this] { window_->AfterOutsideEvent(); }, error);
    ASSERT_NE(remote_, nullptr) << error.toStdString();
    server_ = &remote_->Server();
    beside_ = std::make_unique<WindowRemote>(*window_, rig_.p, *remote_, [] {
      return std::vector<remote::OwnAddress>{{kRoom.toString(), QStringLiteral("lo")}};
    });
    window_->SetAfterSync([this] { beside_->AfterSync(); });
  }
  // Members go in reverse order, beside_ before window_; with the hook still set, a sync in
  // between would call a WindowRemote that is gone.
  void TearDown() override { window_->SetAfterSync(nullptr); }

  // Built anew at each call, so after a move it names the new address and port.
  QString Base() const {
    return QStringLiteral("http://") + remote::HostForUrl(server_->At().address, server_->Port());
  }
  // Opens the pairing address as a browser would; the session it was given.
  QByteArray Pair() {
    QNetworkRequest request{QUrl(server_->PairingUrl())};
    // The session cookie comes with the redirect itself; following it would leave the headers of
    // the next page.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(http_.get(request));
    EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, kWaitMs));
    // From "orvane_remote=abc; Path=/" this keeps "orvane_remote=abc", then returns "abc". Without
    // the header the result is empty.
    const QByteArray cookie = reply->rawHeader("Set-Cookie").split(';').value(0);
    return cookie.mid(cookie.indexOf('=') + 1);
  }
  QLabel* Label(const char* name) const {
    return beside_->Pairing().findChild<QLabel*>(QString::fromLatin1(name));
  }

  // Declaration order matters: beside_ refers to the three objects above it and is destroyed
  // first, the rig last. server_ is borrowed from remote_.
  testing::PanelRig rig_;
  QNetworkAccessManager http_;
  std::unique_ptr<PanelWindow> window_;
  std::unique_ptr<remote::ServedRemote> remote_;
  remote::RemoteServer* server_ = nullptr;
  std::unique_ptr<WindowRemote> beside_;
};

TEST_F(WindowRemoteTest, TheMenuBarHasOneMoreCommandInThePanelsLanguageThatShowsThePairing) {
  const QList<QAction*> actions = window_->menuBar()->actions();
  ASSERT_EQ(actions.size(), 8) << "the seven items of the window, and the remote's";
  QAction* command = actions.back();
  EXPECT_EQ(command, beside_->MenuCommand());
  EXPECT_EQ(command->text(), QStringLiteral("遥控配对"));
  // Nothing here tells beside_ of the new language: both texts must have changed by the time
  // trigger() returns.
  window_->ActionOf(rig_.p.w.MenuChineseEnglish)->trigger();
  EXPECT_EQ(command->text(), QStringLiteral("Remote"));
  EXPECT_EQ(beside_->Pairing().windowTitle(), QStringLiteral("Remote"));

  EXPECT_FALSE(beside_->Pairing().isVisible());
  command->trigger();
  EXPECT_TRUE(beside_->Pairing().isVisible());
  EXPECT_EQ(Label("address")->text(), server_->PairingUrl());
  beside_->Pairing().close();
  command->trigger();
  EXPECT_TRUE(beside_->Pairing().isVisible()) << "it comes back once closed";
}

TEST_F(WindowRemoteTest, ChoosingTheRoomsAddressMovesTheRemoteThereAtOnce) {
  // Address, port and session are taken before the move, to be tried against the remote
  // afterwards.
  const QString oldUrl = server_->PairingUrl();
  const quint16 oldPort = server_->Port();
  const QByteArray oldSession = Pair();
  // isVisible() holds only inside a shown window, so the pairing window is opened before its
  // labels are checked.
  beside_->ShowPairing();
  EXPECT_TRUE(Label("loopback")->isVisible()) << "only this computer can open it";
  auto* room = beside_->Pairing().findChild<QRadioButton*>(QStringLiteral("choice-127.0.0.2"));
  ASSERT_NE(room, nullptr);
  // click() runs its handlers before it returns, so the move must be complete here without a wait.
  room->click();

  EXPECT_EQ(server_->At().address, kRoom);
  EXPECT_NE(server_->PairingUrl(), oldUrl);
  EXPECT_EQ(Label("address")->text(), server_->PairingUrl()) << "the new code and address";
  EXPECT_TRUE(Label("listening")->text().contains(QStringLiteral("127.0.0.2:")));
  EXPECT_TRUE(
      beside_->Pairing().findChild<QRadioButton*>(QStringLiteral("choice-127.0.0.2"))->isChecked());
  // A refusal, unlike a timeout, shows that nothing listens at the old address any more.
  QTcpSocket probe;
  probe.connectToHost(QHostAddress(QHostAddress::LocalHost), oldPort);
  EXPECT_FALSE(probe.waitForConnected(kWaitMs));
  EXPECT_EQ(probe.error(), QAbstractSocket::ConnectionRefusedError);

  // Redirects are not followed, so a 303 is seen as such; with no HTTP answer the result is 0.
  const auto status = [&](const QString& url, const QByteArray& session = {}) {
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    if (!session.isEmpty()) request.setRawHeader("Cookie", "orvane_remote=" + session);
    std::unique_ptr<QNetworkReply> reply(http_.get(request));
    EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, kWaitMs));
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  };
  const QString oldToken = oldUrl.section(QStringLiteral("?token="), 1);
  EXPECT_EQ(status(Base() + QStringLiteral("/?token=") + oldToken), 401);
  EXPECT_EQ(status(Base() + QStringLiteral("/"), oldSession), 401);
  // Asked last, because http_ keeps cookies it receives and could send a new session along with
  // the requests meant to be refused.
  EXPECT_EQ(status(server_->PairingUrl()), 303);
}

// No one calls the server's Sync here: the window, blocked by the box, tells it.
TEST_F(WindowRemoteTest, ABoxOfTheProgramGreysEveryPageAtOnceAndSaysWhatItSays) {
  const QByteArray session = Pair();
  // The argument is the Origin of the handshake, not the address to connect to, which the request
  // below carries.
  QWebSocket page(Base());
  std::vector<QJsonObject> states;
  QObject::connect(&page, &QWebSocket::textMessageReceived, [&](const QString& text) {
    const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
    if (m["type"].toString() == QLatin1String("state")) states.push_back(m);
  });
  QNetworkRequest request(
      QUrl(QStringLiteral("ws://%1/socket")
               .arg(remote::HostForUrl(server_->At().address, server_->Port()))));
  request.setRawHeader("Cookie", "orvane_remote=" + session);
  page.open(request);
  // The timer below reads states.back(), which needs at least one state.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !states.empty(); }, kWaitMs));
  EXPECT_EQ(states.back()["panel"].toString(), "online");

  QtPrompts prompts;
  bool seen = false;
  // MessageBox() returns only once the box is closed, so the check is queued first and runs in the
  // box's own event loop. It accepts the box even if the page heard nothing, so that the test
  // fails instead of hanging.
  QTimer::singleShot(0, [&] {
    seen = QTest::qWaitFor([&] { return states.back()["panel"].toString() == "message"; }, kWaitMs);
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
  });
  prompts.MessageBox("设备已脱机！！！", "Orvane-C V1.0");
  ASSERT_TRUE(seen) << "the page never heard of the box";
  // Searched from the newest back, since "online" may already have followed: of online, message,
  // online it takes the middle one. `seen` guarantees a match.
  const auto message = std::find_if(states.rbegin(), states.rend(), [](const QJsonObject& s) {
    return s["panel"].toString() == QLatin1String("message");
  });
  // A copy, as states may grow in the wait below and invalidate the iterator.
  const QJsonObject shown = *message;
  EXPECT_EQ(shown["text"].toString(), QString::fromUtf8("设备已脱机！！！"));
  EXPECT_FALSE(shown["controls"]["Mute"]["enabled"].toBool());
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return states.back()["panel"].toString() == "online"; }, kWaitMs))
      << "the page never heard the box close";
}

}  // namespace
}  // namespace orvane
