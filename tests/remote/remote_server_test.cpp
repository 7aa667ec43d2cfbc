// The remote's server over the loopback, with real HTTP requests and Qt's WebSocket client:
// pairing, what is served to whom, the checks of the socket's upgrade, and pages in step with
// the panel. The panel runs on the fake port, brought online as the unit would.
#include "remote/remote_server.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>
#include <map>
#include <memory>
#include <vector>

#include "support/panel_rig.h"

namespace orvane::remote {
namespace {

using testing::FrameOf;
using testing::PanelRig;

// Upper bound for one wait. QTest::qWaitFor returns as soon as its condition holds, so the full
// five seconds pass just when something has failed.
constexpr int kWaitMs = 5000;

// What Get brings back. A request that got no HTTP answer leaves status at 0, so it fails a check
// for any real status.
struct Reply {
  int status = 0;
  std::map<QByteArray, QByteArray> headers;  // names in lower case
  QByteArray body;
};

// One browser's socket, and every message it got.
struct Client {
  // The handlers below capture this, so a Client has to stay at one address. That is why Connect
  // hands it out in a unique_ptr.
  QWebSocket socket;
  std::vector<QJsonObject> messages;
  bool closed = false;
  int closeCode = 0;

  explicit Client(const QString& origin) : socket(origin) {
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
      // Text that is not a JSON object is kept as an empty object: it still counts in
      // messages.size() but matches no type.
      messages.push_back(QJsonDocument::fromJson(text.toUtf8()).object());
    });
    QObject::connect(&socket, &QWebSocket::disconnected, [this] {
      closed = true;
      closeCode = socket.closeCode();
    });
  }
  void Send(const char* text) { socket.sendTextMessage(QString::fromUtf8(text)); }
  // The last message of a type, and how many there were.
  int Count(const char* type) const {
    int n = 0;
    // The comparison is a bool, added as 0 or 1.
    for (const QJsonObject& m : messages) n += m["type"].toString() == QLatin1String(type);
    return n;
  }
  // Searches from the newest back. With no such message the result is an empty object, whose
  // fields read as "" and false, so tests wait for a message's arrival before they look into it.
  QJsonObject Last(const char* type) const {
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
      if ((*it)["type"].toString() == QLatin1String(type)) return *it;
    }
    return {};
  }
  // The last value the page was sent for a control; -1 when none.
  int ValueOf(const char* control) const {
    // A state message may name just the controls that changed, so the newest one need not mention
    // this control. The search goes on back to the latest message that does: after EchoDelay 70
    // and then a message with ReverbLevel alone, EchoDelay still reads 70.
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
      const QJsonValue c = (*it)["controls"][QLatin1String(control)];
      if (c.isObject()) return c["value"].toInt();
    }
    return -1;
  }
};

// The session in a Set-Cookie value: "orvane_remote=<session>; Path=/; ...".
QByteArray SessionOf(const QByteArray& setCookie) {
  // "orvane_remote=abc; Path=/" is cut to "orvane_remote=abc", then to "abc". An empty value gives
  // an empty session: indexOf returns -1 and mid(0) of nothing is nothing.
  const QByteArray first = setCookie.split(';').value(0);
  return first.mid(first.indexOf('=') + 1);
}

// Each test gets an online panel, a server on a free port and HTTP and WebSocket clients, all in
// one process. The clients live in the test's thread and move on only while its event loop runs,
// which is what QTest::qWaitFor and QTest::qWait do. A plain sleep would stall them.
class RemoteServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_.GoOnline();
    StartServer();
  }

  // Also called in mid-test for a restart. The assignment destroys the former server, and whatever
  // it knew goes with it, before the new one starts to listen.
  void StartServer() {
    server_ = std::make_unique<RemoteServer>(rig_.p, [this] { ++afterEvents_; });
    QString error;
    // Port 0 lets the system pick a free port, so tests can run side by side. The real port is
    // known only after Listen, hence Follow comes last.
    ASSERT_TRUE(server_->Listen({QHostAddress(QHostAddress::LocalHost), 0}, error))
        << error.toStdString();
    Follow();
  }
  // Where the server listens now.
  void Follow() { host_ = HostForUrl(server_->At().address, server_->Port()).toLatin1(); }

  // Read from the server at each call, so after a restart or a move it gives the new token. A test
  // that needs the old one has to copy it beforehand.
  QByteArray Token() const { return server_->PairingUrl().section("token=", 1).toLatin1(); }

  // Sends one GET to host_ and waits for the whole answer. The cookie parameter is the bare
  // session; its name is added here.
  Reply Get(const QString& pathAndQuery, const QByteArray& cookie = {},
            const QByteArray& host = {}) {
    QNetworkRequest request(
        QUrl(QStringLiteral("http://%1%2").arg(QString::fromLatin1(host_), pathAndQuery)));
    // The pairing answer is a redirect, and the tests need that answer itself, with its Location
    // and Set-Cookie. If it were followed, only the last answer of the chain would be seen.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    if (!cookie.isEmpty()) request.setRawHeader("Cookie", "orvane_remote=" + cookie);
    // Changes just the header: the connection still goes to host_. This is how a browser looks to
    // the server when some other name resolves to its address.
    if (!host.isEmpty()) request.setRawHeader("Host", host);
    std::unique_ptr<QNetworkReply> reply(http_.get(request));
    // EXPECT and not ASSERT, since GoogleTest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, kWaitMs));
    Reply r;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // HTTP header names have no fixed case, so the keys are lowered and tests ask for "location"
    // or "set-cookie".
    for (const auto& [name, value] : reply->rawHeaderPairs()) r.headers[name.toLower()] = value;
    r.body = reply->readAll();
    return r;
  }

  // Opens the pairing address as a browser would; returns the session it was given.
  QByteArray Pair() {
    const Reply r = Get("/?token=" + Token());
    EXPECT_EQ(r.status, 303);
    // A missing cookie gives an empty session and a failed check later on, where at() alone would
    // throw.
    return SessionOf(r.headers.count("set-cookie") ? r.headers.at("set-cookie") : QByteArray());
  }

  // A page's socket; waits until it is open or has failed.
  std::unique_ptr<Client> Connect(const QByteArray& session, const QString& origin) {
    auto client = std::make_unique<Client>(origin);
    QNetworkRequest request(QUrl(QStringLiteral("ws://%1/socket").arg(QString::fromLatin1(host_))));
    // An empty session means no Cookie header at all, which is a different case from a cookie with
    // a wrong value.
    if (!session.isEmpty()) request.setRawHeader("Cookie", "orvane_remote=" + session);
    bool failed = false;
    QObject::connect(&client->socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
                     [&](auto) { failed = true; });
    client->socket.open(request);
    // Either outcome ends the wait, so a refused upgrade does not cost the full timeout. The
    // caller has to check the state, as a refused client is returned too.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return failed || client->socket.state() == QAbstractSocket::ConnectedState; },
        kWaitMs));
    return client;
  }
  std::unique_ptr<Client> ConnectPage() {
    // Pairs anew for each page, so two pages in a test hold two sessions, like two phones.
    auto c = Connect(Pair(), QStringLiteral("http://") + QString::fromLatin1(host_));
    EXPECT_EQ(c->socket.state(), QAbstractSocket::ConnectedState);
    // The first state has arrived before a test goes on, so counts and clearing of records start
    // from a settled page.
    EXPECT_TRUE(QTest::qWaitFor([&] { return c->Count("state") > 0; }, kWaitMs));
    return c;
  }
  QString OwnOrigin() const { return QStringLiteral("http://") + QString::fromLatin1(host_); }

  // Declared before server_, and so destroyed after it: the server is built on rig_.p.
  PanelRig rig_;
  QNetworkAccessManager http_;
  std::unique_ptr<RemoteServer> server_;
  QByteArray host_;
  int afterEvents_ = 0;
};

TEST_F(RemoteServerTest, NothingIsServedWithoutTheToken) {
  // Without a session the answer is 401 for each of these paths, whether it names a file, the
  // socket or the pairing page with an empty or short token.
  for (const char* path : {"/", "/app.js", "/style.css", "/socket", "/?token=", "/?token=0123"}) {
    EXPECT_EQ(Get(path).status, 401) << path;
  }
  QByteArray wrong = Token();
  // Changes one character and keeps the length, and the choice between 'a' and 'b' makes sure that
  // it really differs. What is refused here is a near miss, not a malformed token.
  wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
  EXPECT_EQ(Get("/?token=" + wrong).status, 401);
  // A made-up session is none.
  EXPECT_EQ(Get("/", NewSecret()).status, 401);
}

TEST_F(RemoteServerTest, TheTokenGivesASessionCookieAndLeavesTheAddress) {
  const Reply r = Get("/?token=" + Token());
  ASSERT_EQ(r.status, 303);
  // The browser is sent on to "/", so the token does not stay in its address bar.
  EXPECT_EQ(r.headers.at("location"), "/");
  const QByteArray cookie = r.headers.at("set-cookie");
  // HttpOnly keeps the session from the page's scripts, and SameSite=Strict keeps the browser from
  // sending it along with requests that other sites start.
  EXPECT_TRUE(cookie.contains("HttpOnly")) << cookie.data();
  EXPECT_TRUE(cookie.contains("SameSite=Strict")) << cookie.data();
  EXPECT_FALSE(cookie.contains(Token())) << "the session is not the token";
  const QByteArray session = SessionOf(cookie);

  const Reply page = Get("/", session);
  ASSERT_EQ(page.status, 200);
  EXPECT_TRUE(page.headers.at("content-type").startsWith("text/html"));
  // The page builds its controls from the panel's hello: none is written into it.
  EXPECT_TRUE(page.body.contains("<script src=\"/app.js\"")) << page.body.data();
  EXPECT_FALSE(page.body.contains("data-control")) << page.body.data();
  // Nothing from elsewhere: every script, style and socket from this address only.
  const QByteArray policy = page.headers.at("content-security-policy");
  EXPECT_TRUE(policy.contains("default-src 'none'")) << policy.data();
  // The socket's address is named besides 'self', because not every browser has taken 'self' to
  // cover ws: addresses.
  EXPECT_TRUE(policy.contains("connect-src 'self' ws://" + host_)) << policy.data();
  EXPECT_FALSE(page.body.contains("http://")) << "the page loads nothing from elsewhere";
  EXPECT_EQ(Get("/app.js", session).status, 200);
  EXPECT_EQ(Get("/style.css", session).status, 200);
  // With a session, a path that is not served gives 404. The 401 is kept for those who are not
  // paired.
  EXPECT_EQ(Get("/favicon.ico", session).status, 404);

  // A second phone pairs with the same address and gets a session of its own.
  const QByteArray second = Pair();
  EXPECT_NE(second, session);
  EXPECT_EQ(Get("/", second).status, 200);
}

TEST_F(RemoteServerTest, EveryStartMakesANewToken) {
  // Both values are taken before the restart, since Token() asks whichever server is there now.
  // Neither the token nor the session may outlive the server that made it.
  const QByteArray oldToken = Token();
  const QByteArray session = Pair();
  StartServer();
  EXPECT_NE(Token(), oldToken);
  EXPECT_EQ(Get("/?token=" + oldToken).status, 401);
  EXPECT_EQ(Get("/", session).status, 401);
}

TEST_F(RemoteServerTest, AHostThatIsNotOursIsRefused) {
  const QByteArray session = Pair();
  // The session is valid, so the name alone causes the 421. This stops a foreign name that
  // resolves to this address (DNS rebinding). "localhost" with the right port passes, although the
  // server listens by number.
  EXPECT_EQ(Get("/", session, "karaoke.example:" + QByteArray::number(server_->Port())).status,
            421);
  EXPECT_EQ(Get("/", session, "localhost:" + QByteArray::number(server_->Port())).status, 200);
}

TEST_F(RemoteServerTest, TheSocketNeedsTheSessionAndThePagesOrigin) {
  const QByteArray session = Pair();
  struct Case {
    const char* name;
    QByteArray session;
    QString origin;
  };
  // Each row breaks one condition and keeps the other valid, so a refusal can be put down to that
  // condition. An empty origin makes QWebSocket leave the Origin header out.
  const Case refused[] = {
      {"no session", {}, OwnOrigin()},
      {"made-up session", NewSecret(), OwnOrigin()},
      {"foreign origin", session, QStringLiteral("http://karaoke.example")},
      {"no origin", session, QString()},
  };
  for (const Case& c : refused) {
    const auto client = Connect(c.session, c.origin);
    EXPECT_NE(client->socket.state(), QAbstractSocket::ConnectedState) << c.name;
    EXPECT_TRUE(client->messages.empty()) << c.name;
  }
  // A refused upgrade never counts as a page.
  EXPECT_EQ(server_->PageCount(), 0);

  const auto page = Connect(session, OwnOrigin());
  ASSERT_EQ(page->socket.state(), QAbstractSocket::ConnectedState);
  // The order matters: hello tells the page which controls to build, and the full state then fills
  // them.
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->messages.size() >= 2; }, kWaitMs));
  EXPECT_EQ(page->messages[0]["type"].toString(), "hello");
  EXPECT_EQ(page->messages[1]["type"].toString(), "state");
  EXPECT_TRUE(page->messages[1]["full"].toBool());
  EXPECT_TRUE(page->messages[1]["online"].toBool());
  EXPECT_EQ(server_->PageCount(), 1);
}

TEST_F(RemoteServerTest, APagesRequestGoesThroughTheModelToTheLineAndToEveryPage) {
  const auto a = ConnectPage();
  const auto b = ConnectPage();
  // Drops what was written before, so that the comparison below sees this request's frames alone.
  rig_.port.ClearRecords();
  a->Send(R"({"control":"EchoDelay","value":70})");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !rig_.port.Frames().empty(); }, kWaitMs));
  // The whole list is compared: one request gives exactly one frame, and passing the value on to
  // the pages adds no second one.
  EXPECT_EQ(rig_.port.Frames(), (std::vector<std::vector<std::uint8_t>>{FrameOf(2, 70)}));
  EXPECT_EQ(rig_.p.w.EchoDelayDisplay.Caption, "70");
  // The callback given to the server ran once, for the one accepted request. Refused requests do
  // not run it, as ABadRequestIsRefusedOnItsOwnSocketOnly checks.
  EXPECT_EQ(afterEvents_, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return b->ValueOf("EchoDelay") == 70; }, kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->ValueOf("EchoDelay") == 70; }, kWaitMs));
  // An update carries just the control that changed, unlike the full state at the start.
  EXPECT_EQ(b->Last("state")["controls"].toObject().keys(), QStringList{"EchoDelay"});
}

// The remote serves plain HTTP: with the server up and a page's socket open, no TLS library is
// mapped (Qt's TLS plugins load libssl and libcrypto for any TLS configuration, which Qt's HTTP
// server and every socket hold).
TEST_F(RemoteServerTest, NoTlsLibraryIsLoadedForPlainHttp) {
  // The page is opened before the map is read, so whatever the server and an open socket load is
  // already there.
  const auto page = ConnectPage();
  // Linux lists here each file mapped into this process. The test's own HTTP and WebSocket clients
  // share the process, so they too must not bring in TLS.
  QFile maps(QStringLiteral("/proc/self/maps"));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  const QByteArray mapped = maps.readAll();
  for (const char* library : {"libssl.so", "libcrypto.so", "libqopensslbackend"}) {
    EXPECT_FALSE(mapped.contains(library)) << library << " is mapped";
  }
}

TEST_F(RemoteServerTest, AChangeFromTheUnitReachesEveryPageAtTheNextSync) {
  const auto a = ConnectPage();
  const auto b = ConnectPage();
  const int before = b->Count("state");
  server_->Sync();  // nothing changed: nothing sent
  // A message that must not come gives nothing to wait for, so a fixed pause leaves it time to
  // arrive if it were sent.
  QTest::qWait(50);
  EXPECT_EQ(b->Count("state"), before);

  rig_.port.Receive(FrameOf(5, 33));  // the unit's front panel: reverb level 33
  rig_.Tick(3);
  server_->Sync();
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->ValueOf("ReverbLevel") == 33; }, kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return b->ValueOf("ReverbLevel") == 33; }, kWaitMs));

  rig_.p.w.MenuOffline.UserClick();  // the window goes offline: every control greys out
  server_->Sync();
  // The reverb change already added one state, so the wait is for a second: with before at 1, that
  // change made it 2 and going offline makes it 3. Waiting for more than before would end at once
  // on the older message.
  ASSERT_TRUE(QTest::qWaitFor([&] { return b->Count("state") > before + 1; }, kWaitMs));
  const QJsonObject offline = b->Last("state");
  EXPECT_FALSE(offline["online"].toBool());
  EXPECT_FALSE(offline["controls"]["Mute"]["enabled"].toBool());
}

TEST_F(RemoteServerTest, ABadRequestIsRefusedOnItsOwnSocketOnly) {
  const auto a = ConnectPage();
  const auto b = ConnectPage();
  rig_.port.ClearRecords();
  const std::size_t bHad = b->messages.size();
  // Four ways to be wrong: a control that is not open to pages, a value out of range, text that is
  // not JSON, and a field too many. In the last, EchoDelay 12 is dropped along with the extra
  // field: a message is taken whole or not at all.
  const char* bad[] = {R"({"control":"MenuExit"})", R"({"control":"EchoDelay","value":999})",
                       "not json", R"({"control":"EchoDelay","value":12,"raw":"AA0146"})"};
  for (const char* text : bad) a->Send(text);
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->Count("refused") == 4; }, kWaitMs));
  // Messages on one socket are answered in order, so the last refusal belongs to the fourth text.
  EXPECT_EQ(a->Last("refused")["reason"].toString(), "unknown field: raw");
  EXPECT_TRUE(a->Last("state")["full"].toBool()) << "the page is given the state back";
  QTest::qWait(50);
  EXPECT_EQ(b->messages.size(), bHad);
  EXPECT_TRUE(rig_.port.Writes.empty());
  EXPECT_EQ(afterEvents_, 0);
}

// On a clock that stands still: 30 accepted at once, the next 30 refused one by one, and the
// 61st closes the socket; the other page goes on once the pace allows again.
TEST_F(RemoteServerTest, AFloodClosesThatSocketAtItsSixtyFirstMessageAndNothingElse) {
  qint64 now = 0;
  server_->SetClock([&now] { return now; });
  const auto flood = ConnectPage();
  const auto calm = ConnectPage();
  // More than are needed: the 61st ends the connection, and the other 39 must change nothing.
  for (int i = 0; i < 100; ++i) flood->Send(R"({"control":"EffectLevel","value":10})");
  ASSERT_TRUE(QTest::qWaitFor([&] { return flood->closed; }, kWaitMs));
  EXPECT_EQ(flood->closeCode, QWebSocketProtocol::CloseCodePolicyViolated);
  // Comes to 30, for messages 31 to 60. The 61st gets the close in place of a refusal.
  EXPECT_EQ(flood->Count("refused"), 2 * kRequestBurst - kRequestBurst);
  EXPECT_EQ(flood->Last("refused")["reason"].toString(), "too many messages");
  // The client's end and the server's end close at different moments, so the server's count needs
  // a wait of its own.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_->PageCount() == 1; }, kWaitMs));

  EXPECT_EQ(calm->socket.state(), QAbstractSocket::ConnectedState);
  // The flood used up the pace that all pages share, so at time 0 the calm page would be refused
  // as well. A second brings back the full 30, at three per 100 ms.
  now += 1000;
  calm->Send(R"({"control":"EffectLevel","value":3})");
  ASSERT_TRUE(QTest::qWaitFor([&] { return calm->ValueOf("EffectLevel") == 3; }, kWaitMs));
  EXPECT_EQ(calm->Count("refused"), 0);
}

// However many pages send, the line carries what one person's pace allows: on a clock that
// stands still, 30 requests between two pages, the rest refused, and no socket closed for it.
TEST_F(RemoteServerTest, AllPagesTogetherAreHeldToThePaceOfOnePerson) {
  qint64 now = 0;
  server_->SetClock([&now] { return now; });
  const auto a = ConnectPage();
  const auto b = ConnectPage();
  auto send = [](Client& page, int value) {
    page.Send(
        QStringLiteral(R"({"control":"EchoDelay","value":%1})").arg(value).toUtf8().constData());
  };
  for (int v = 1; v <= 20; ++v) send(*a, v);
  // Waits until a's 20 are taken before b sends. Two sockets have no order between them, and
  // without this wait it would be open whose requests fill the 30.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig_.p.w.EchoDelayDisplay.Caption == "20"; }, kWaitMs));
  // Ten places are left, so 101 to 110 are taken and 111 to 120 refused. The values of the two
  // pages do not overlap, so the caption tells whose request came last.
  for (int v = 101; v <= 120; ++v) send(*b, v);
  ASSERT_TRUE(QTest::qWaitFor([&] { return b->Count("refused") == 10; }, kWaitMs));
  // Time for a refusal too many to show up, on either page.
  QTest::qWait(50);
  EXPECT_EQ(a->Count("refused"), 0);
  EXPECT_EQ(b->Count("refused"), 10);
  EXPECT_EQ(rig_.p.w.EchoDelayDisplay.Caption, "110") << "the last of the 30 taken";
  EXPECT_EQ(b->Last("refused")["reason"].toString(), "too many messages");
  EXPECT_FALSE(a->closed);
  EXPECT_FALSE(b->closed);

  now += 100;  // three more requests' worth
  // The first three, 121 to 123, use up what 100 ms brought, and 124 is refused. Hence the caption
  // 123 below.
  for (int v = 121; v <= 124; ++v) send(*a, v);
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->Count("refused") == 1; }, kWaitMs));
  QTest::qWait(50);
  EXPECT_EQ(rig_.p.w.EchoDelayDisplay.Caption, "123");
}

TEST_F(RemoteServerTest, LongAndBinaryMessagesAreRefused) {
  const auto page = ConnectPage();
  // 25 bytes before the padding, 300 of padding and 2 after make 327, above the 256 allowed. The
  // unknown field "pad" would be refused too, so the reason checked below also shows that the
  // length is looked at first.
  page->Send((R"({"control":"Mute","pad":")" + std::string(300, 'x') + "\"}").c_str());
  page->socket.sendBinaryMessage(QByteArray(R"({"control":"Mute"})"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->Count("refused") == 2; }, kWaitMs));
  // Each refusal is followed by a state, so the list ends in refused, state, refused, state. The
  // fourth from the end is the answer to the long message.
  EXPECT_EQ(page->messages[page->messages.size() - 4]["reason"].toString(),
            "message too long: at most 256 bytes");
  EXPECT_EQ(page->Last("refused")["reason"].toString(), "text messages only");
  // Past the frame limit the socket is closed before the message is read.
  page->Send(std::string(kMaxFrameBytes + 1, ' ').c_str());
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->closed; }, kWaitMs));
  // The two limits act differently: above 256 bytes a message is refused and the socket stays
  // open, while above kMaxFrameBytes the socket itself is closed, with WebSocket code 1009.
  EXPECT_EQ(page->closeCode, QWebSocketProtocol::CloseCodeTooMuchData);
  EXPECT_TRUE(rig_.port.Frames().empty());
}

TEST_F(RemoteServerTest, WhileTheHostShowsABoxEveryPageGreysAndSaysWhyAndRequestsWait) {
  HostBusy busy{HostBusy::Kind::Message, "设备已脱机！！！"};
  // The lambda reads busy by reference, so the test changes what the host shows by assigning to
  // it. Pages already open learn of it at the next Sync; those that connect later find it in their
  // first state.
  server_->SetHostBusy([&] { return busy; });
  const auto page = ConnectPage();
  const auto other = ConnectPage();
  const QJsonObject first = page->Last("state");
  EXPECT_EQ(first["panel"].toString(), "message");
  EXPECT_EQ(first["text"].toString(), QString::fromUtf8("设备已脱机！！！"));
  EXPECT_FALSE(first["controls"]["Mute"]["enabled"].toBool());
  rig_.port.ClearRecords();
  // Refused, not queued: nothing goes out once the box is gone, and the page has to send again, as
  // it does at the end.
  page->Send(R"({"control":"Mute"})");
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->Count("refused") == 1; }, kWaitMs));
  EXPECT_EQ(page->Last("refused")["reason"].toString(), "the panel shows a message");
  EXPECT_TRUE(rig_.port.Frames().empty());

  busy = {HostBusy::Kind::Dialog, "打开文件"};  // the host calls Sync as a dialog opens
  server_->Sync();
  ASSERT_TRUE(QTest::qWaitFor([&] { return other->Last("state")["panel"].toString() == "dialog"; },
                              kWaitMs));
  EXPECT_EQ(other->Last("state")["text"].toString(), QString::fromUtf8("打开文件"));

  // An empty HostBusy means that no box is shown, and the panel's own "online" comes back.
  busy = {};
  server_->Sync();
  ASSERT_TRUE(QTest::qWaitFor([&] { return other->Last("state")["panel"].toString() == "online"; },
                              kWaitMs));
  const QJsonObject free = other->Last("state");
  EXPECT_TRUE(free["controls"]["Mute"]["enabled"].toBool());
  page->Send(R"({"control":"Mute"})");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !rig_.port.Frames().empty(); }, kWaitMs));
}

// Whether anything listens at an address of the loopback.
bool Refuses(const QHostAddress& address, quint16 port) {
  // True only when the connection is actively refused. A timeout or another error gives false, so
  // it cannot pass for a closed port. The system completes connections for a listening socket by
  // itself, so a listener in this thread is noticed although its event loop does not run
  // meanwhile.
  QTcpSocket probe;
  probe.connectToHost(address, port);
  if (probe.waitForConnected(kWaitMs)) return false;
  return probe.error() == QAbstractSocket::ConnectionRefusedError;
}

// A second loopback address stands for the room's network.
TEST_F(RemoteServerTest, MovingTheListenerEndsTheOldPairingAtOnce) {
  const QByteArray oldToken = Token();
  // Kept because the move asks for port 0 again and Port() will then give the new one.
  const quint16 oldPort = server_->Port();
  const QByteArray oldSession = Pair();
  const auto page = ConnectPage();
  QString error;
  ASSERT_TRUE(server_->Listen({QHostAddress(QStringLiteral("127.0.0.2")), 0}, error))
      << error.toStdString();
  EXPECT_TRUE(server_->PairingUrl().startsWith(
      QStringLiteral("http://127.0.0.2:%1/?token=").arg(server_->Port())));
  EXPECT_NE(Token(), oldToken);
  // The open page is told its session is over, and let go.
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->closed; }, kWaitMs));
  // The message has to come before the close: it lets the page tell an ended session from a lost
  // connection.
  EXPECT_EQ(page->Count("ended"), 1);
  EXPECT_EQ(server_->PageCount(), 0);
  EXPECT_TRUE(Refuses(QHostAddress(QHostAddress::LocalHost), oldPort))
      << "the old address still listens";

  // Until here host_ named the old address. From now on the old token and session are tried at the
  // new one, so their 401 shows that they were dropped and not just left behind.
  Follow();
  EXPECT_EQ(Get("/?token=" + oldToken).status, 401);
  EXPECT_EQ(Get("/", oldSession).status, 401);
  const QByteArray session = Pair();
  EXPECT_EQ(Get("/", session).status, 200);
  const auto again = Connect(session, OwnOrigin());
  EXPECT_EQ(again->socket.state(), QAbstractSocket::ConnectedState);
}

TEST_F(RemoteServerTest, ChoosingThePlaceItListensAtPairsAnew) {
  const QByteArray oldToken = Token();
  const QByteArray oldSession = Pair();
  QString error;
  // Listening at the same place again is not a no-op: it ends the old token and sessions just as a
  // move does.
  ASSERT_TRUE(server_->Listen(server_->At(), error)) << error.toStdString();
  Follow();
  EXPECT_NE(Token(), oldToken);
  EXPECT_EQ(Get("/", oldSession).status, 401);
  EXPECT_EQ(Get("/", Pair()).status, 200);
}

TEST_F(RemoteServerTest, AMoveThatFailsKeepsEverythingAsItWas) {
  QTcpServer taken;  // another program holds that place
  ASSERT_TRUE(taken.listen(QHostAddress(QStringLiteral("127.0.0.3")), 0));
  const QByteArray token = Token();
  const QByteArray session = Pair();
  const auto page = ConnectPage();
  const ListenAddress before = server_->At();
  QString error;
  // The place is already bound, so the listen fails. For the checks below to hold, the new place
  // has to be won before the old listener, token and sessions are given up.
  EXPECT_FALSE(server_->Listen({taken.serverAddress(), taken.serverPort()}, error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("cannot listen on 127.0.0.3:")))
      << error.toStdString();
  EXPECT_EQ(server_->At().address, before.address);
  EXPECT_EQ(Token(), token);
  EXPECT_EQ(Get("/", session).status, 200);
  EXPECT_EQ(page->socket.state(), QAbstractSocket::ConnectedState);
  // The open page must not even be told of the attempt.
  EXPECT_EQ(page->Count("ended"), 0);
}

TEST_F(RemoteServerTest, TheManifestAndTheIconsComeOnlyWithASession) {
  const char* const files[][2] = {{"/manifest.webmanifest", "application/manifest+json"},
                                  {"/icon-128.png", "image/png"},
                                  {"/icon-256.png", "image/png"},
                                  {"/icon.svg", "image/svg+xml"}};
  // Browsers fetch a manifest without cookies unless its link asks for credentials, so the page's
  // link has to do that for the manifest to load.
  for (const auto& [path, type] : files) EXPECT_EQ(Get(path).status, 401) << path;
  const QByteArray session = Pair();
  for (const auto& [path, type] : files) {
    const Reply r = Get(path, session);
    EXPECT_EQ(r.status, 200) << path;
    // Compares the beginning only, so a charset may follow the type.
    EXPECT_TRUE(r.headers.at("content-type").startsWith(type)) << path;
    EXPECT_FALSE(r.body.isEmpty()) << path;
  }
  const QJsonObject manifest =
      QJsonDocument::fromJson(Get("/manifest.webmanifest", session).body).object();
  EXPECT_EQ(manifest["display"].toString(), "fullscreen");
}

// The link's log names the browsers that come and go, and never a secret.
std::vector<QString>* g_log = nullptr;

void CaptureLog(QtMsgType, const QMessageLogContext& context, const QString& text) {
  // The category may be null. Messages of other categories are dropped, not passed on, while this
  // handler is installed.
  if (g_log && context.category && QByteArray(context.category) == "orvane.link") {
    g_log->push_back(text);
  }
}

TEST_F(RemoteServerTest, TheLinkLogTellsOfPagesButNeverTheSecrets) {
  std::vector<QString> log;
  g_log = &log;
  // Lets the category's debug lines through, so that the search for secrets covers them as well.
  QLoggingCategory::setFilterRules(QStringLiteral("orvane.link.debug=true"));
  const QtMessageHandler previous = qInstallMessageHandler(CaptureLog);
  // Declared outside the block because the last check needs it after the page has gone.
  QByteArray session;
  {
    EXPECT_EQ(Get("/?token=nope").status, 401);
    session = Pair();
    auto page = Connect(session, OwnOrigin());
    ASSERT_EQ(page->socket.state(), QAbstractSocket::ConnectedState);
    page->socket.close();
    // The "left" line belongs to the server's side of the close, so the handler stays in place
    // until the page is no longer counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server_->PageCount() == 0; }, kWaitMs));
  }
  qInstallMessageHandler(previous);
  QLoggingCategory::setFilterRules(QString());
  // log is a local of this test, so the global must not keep pointing at it.
  g_log = nullptr;

  QString all;
  for (const QString& line : log) all += line + '\n';
  EXPECT_TRUE(all.contains("wrong token")) << all.toStdString();
  EXPECT_TRUE(all.contains("paired")) << all.toStdString();
  EXPECT_TRUE(all.contains("connected")) << all.toStdString();
  EXPECT_TRUE(all.contains("left")) << all.toStdString();
  // The server is still the one that paired the page, so this is the very token that the log could
  // have shown.
  EXPECT_FALSE(all.contains(QString::fromLatin1(Token()))) << all.toStdString();
  EXPECT_FALSE(all.contains(QString::fromLatin1(session))) << all.toStdString();
}

}  // namespace
}  // namespace orvane::remote
