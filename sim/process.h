// The simulated unit's program among the system's processes: the requests to
// end it, and whether the process it was told to end with is still there.
#pragma once

#include <cstdint>

namespace orvane::sim {

// The largest process id the system gives.
inline constexpr std::uint64_t kMaxProcessId = 0x7fffffff;

// From now on Ctrl+C, SIGTERM and a hang-up make StopRequested true and cut a
// wait on the line short; a reader of the monitor that went away ends nothing.
void StopOnEndRequests();
bool StopRequested();

// Whether no process of that id runs any more.
bool ProcessGone(long pid);

}  // namespace orvane::sim
