// A write straight to the port's descriptor, past Qt's write buffer. Qt's own write queues the
// bytes and turns its write notifier on, which costs the event loop two wakeups and a pass of
// its own to find the bytes gone; a reply of a byte or a frame of four goes out whole in the
// call, so the port tries this first and leaves only what the system would not take to Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvane {

// Writes as much of `bytes` to the non-blocking descriptor `fd` as the system takes now, never
// waiting, and gives how many it took, from the front. A full queue or an error ends the write
// early; the caller hands the rest to a writer that waits and reports errors.
std::size_t WriteAtOnce(int fd, std::span<const std::uint8_t> bytes);

}  // namespace orvane
