/*
 * Makes the random secrets that pair a browser and checks the ones it sends back. Sessions keeps
 * one secret for each opened session; SessionCookieHeader hands it to the browser, and CookieValue
 * reads it out of a later request for IsOpen to look up.
 */
#include "remote/pairing.h"

#include <QList>
#include <QRandomGenerator>

namespace orvane::remote {

QByteArray NewSecret() {
  QByteArray bytes(kSecretBytes, '\0');
  // QRandomGenerator::system() reads the operating system's cryptographic source.
  QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
  return bytes.toHex();
}

bool SameSecret(QByteArrayView a, QByteArrayView b) {
  // Only a difference in length ends the comparison early; secrets from NewSecret all have 32
  // digits.
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (qsizetype i = 0; i < a.size(); ++i) {
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return diff == 0;
}

QByteArray CookieValue(QByteArrayView header, QByteArrayView name) {
  for (QByteArrayView part : QByteArray(header.data(), header.size()).split(';')) {
    part = part.trimmed();
    const qsizetype eq = part.indexOf('=');
    // A part without '=' (eq is -1) or with an empty name (eq is 0) is skipped; the first match
    // wins.
    if (eq > 0 && part.first(eq).trimmed() == name) {
      return part.sliced(eq + 1).trimmed().toByteArray();
    }
  }
  return {};
}

QByteArray SessionCookieHeader(const QByteArray& session) {
  return QByteArray(kSessionCookie) + '=' + session + "; Path=/; HttpOnly; SameSite=Strict";
}

bool OriginMatchesHost(QByteArrayView origin, QByteArrayView host) {
  if (host.isEmpty()) return false;
  const QByteArray expected = "http://" + host.toByteArray().toLower();
  return origin.toByteArray().toLower() == expected;
}

QByteArray Sessions::Open() {
  QByteArray s = NewSecret();
  sessions_.insert(s);
  return s;
}

bool Sessions::IsOpen(QByteArrayView session) const {
  // Hex doubles the length: 16 bytes are 32 digits. A missing cookie arrives empty and stops here.
  if (session.size() != 2 * kSecretBytes) return false;
  bool found = false;
  // Compared with every open session, so the time says nothing about which one matched.
  for (const QByteArray& s : sessions_) found |= SameSecret(s, session);
  return found;
}

}  // namespace orvane::remote
