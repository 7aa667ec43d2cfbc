/*
 * Makes the random values that pair a browser, reads them back from request headers, and keeps a
 * table of open sessions. Sessions stores a digest twice, as hash key and as list node in order of
 * use, and each entry holds the iterator of its node, so hash and list must change together.
 */
#include "remote/pairing.h"

#include <QCryptographicHash>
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
  // The loop indexes b by a's length, so unequal sizes must leave here.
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
    // Parts without '=' or with an empty name are skipped, and the first match wins. Only the
    // first '=' splits, so "a=b=c" gives "b=c".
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

namespace {
QByteArray Digest(QByteArrayView session) {
  return QCryptographicHash::hash(session, QCryptographicHash::Sha256);
}
}  // namespace

QByteArray Sessions::Open() {
  // Makes room before inserting: with capacity 256 and 256 open, the back of the list goes, then
  // the new one makes 256 again. Capacity 0 sets no bound.
  while (capacity_ > 0 && static_cast<std::size_t>(byDigest_.size()) >= capacity_) {
    byDigest_.remove(uses_.back());
    uses_.pop_back();
  }
  QByteArray s = NewSecret();
  const QByteArray digest = Digest(s);
  uses_.push_front(digest);
  byDigest_.insert(digest, Entry{s, uses_.begin()});
  return s;
}

bool Sessions::IsOpen(QByteArrayView session) {
  if (session.size() != qsizetype{2} * kSecretBytes) return false;
  const auto it = byDigest_.find(Digest(session));
  if (it == byDigest_.end() || !SameSecret(it->session, session)) return false;
  // Splicing moves the node without invalidating it->use.
  uses_.splice(uses_.begin(), uses_, it->use);
  return true;
}

}  // namespace orvane::remote
