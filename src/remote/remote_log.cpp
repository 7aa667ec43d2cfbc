/*
 * Defines the link's logging category, which by default passes warnings but not debug messages.
 */
#include "remote/remote_log.h"

namespace orvane::remote {

Q_LOGGING_CATEGORY(lcRemoteLink, "orvane.link", QtWarningMsg)

const QLoggingCategory& LinkLog() { return lcRemoteLink(); }

}  // namespace orvane::remote
