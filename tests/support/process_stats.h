// What a test may read of its own process: its resident memory, and whether
// it runs under AddressSanitizer (ORVANE_ASAN), whose shadow memory and
// slower code change what memory and time figures can be held to.
#pragma once

#include <unistd.h>

#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_ASAN 1
#endif
#endif

namespace orvane::testing {

// The resident set of this process in KiB.
inline long RssKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace orvane::testing
