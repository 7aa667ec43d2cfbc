// The descriptors of the remote's connections, as the system has them: the
// peer a connection counts against, an answer written on a bare descriptor,
// and the program's descriptor limit.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace orvane::remote {

// Writes what the socket takes of answer now, without waiting, and closes it.
void AnswerAndClose(qintptr descriptor, const QByteArray& answer);

// Shuts the connection for writing: the peer reads the end of the answer, and
// may still send.
void ShutForWriting(qintptr descriptor);

// The peer a connection counts against: its IPv4 address (an IPv4 address mapped into IPv6
// included), or the /64 network of an IPv6 address, since one machine may use many of those.
// Empty when the descriptor names no peer.
QByteArray PeerKey(qintptr descriptor);

// The soft limit of the program's open descriptors (`unlimited` counts as `target`).
long SoftDescriptorLimit(long target);
// Raises the soft limit toward the hard one, `target` at most.
void RaiseDescriptorLimit(long target);

}  // namespace orvane::remote
