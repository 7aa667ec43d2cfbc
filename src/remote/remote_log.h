// The log of the link, `orvane.link` (off by default; QT_LOGGING_RULES="orvane.link=true"
// turns it on). The remote logs there the browsers that pair and the sockets that come and go,
// by their address only: never a token or a session.
#pragma once

#include <QLoggingCategory>

namespace orvane::remote {

// Declared here, in one place, so that it can become the link's own category without a hunt.
const QLoggingCategory& LinkLog();

}  // namespace orvane::remote
