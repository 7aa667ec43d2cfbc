// Pairing a browser with the panel. Every start makes a fresh token of 128 random bits from the
// system's generator; the pairing address carries it once (/?token=...). A browser that opens
// that address gets a session of its own, a second random value kept in an HttpOnly,
// SameSite=Strict cookie, and is sent on to "/" so that the token leaves its address bar and
// history. The page, its files and the socket need that session; nothing else is served.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <list>

namespace orvane::remote {

inline constexpr int kSecretBytes = 16;  // 128 bits
inline constexpr const char* kSessionCookie = "orvane_remote";

// 32 lowercase hex digits of kSecretBytes random bytes from the system's generator.
QByteArray NewSecret();

// Compares two secrets in time that does not depend on where they first differ.
bool SameSecret(QByteArrayView a, QByteArrayView b);

// The value of cookie `name` in a Cookie header ("a=1; orvane_remote=ff..."); empty if absent.
QByteArray CookieValue(QByteArrayView header, QByteArrayView name);

// The Set-Cookie value that gives a browser its session.
QByteArray SessionCookieHeader(const QByteArray& session);

// Whether a socket's Origin header names the page's own address: "http://" and the Host the
// request was sent to. A page of any other site (or a request without an Origin) is refused.
bool OriginMatchesHost(QByteArrayView origin, QByteArrayView host);

// At most this many sessions are kept; pairing past it ends the one used least recently.
inline constexpr std::size_t kMaxSessions = 256;

// The sessions of this run, each made by one opening of the pairing address. A lookup costs
// the same however many there are: sessions are found by a digest of their value, so the time
// depends on that digest only, and the value found is then compared in constant time.
class Sessions {
 public:
  explicit Sessions(std::size_t capacity = kMaxSessions) : capacity_(capacity) {}
  QByteArray Open();
  // Whether `session` is open; a session found counts as just used.
  bool IsOpen(QByteArrayView session);
  std::size_t Count() const { return static_cast<std::size_t>(byDigest_.size()); }

 private:
  struct Entry {
    QByteArray session;
    std::list<QByteArray>::iterator use;  // its place in uses_
  };
  std::size_t capacity_;
  QHash<QByteArray, Entry> byDigest_;
  std::list<QByteArray> uses_;  // digests, the one used most recently first
};

}  // namespace orvane::remote
