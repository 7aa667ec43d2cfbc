// orvane-sim's --play schedule with any bytes. For every spec:
//  - it is read whole, or refused with a reason that names --play, adding no
//    step past the first item it refuses;
//  - every step read is a parameter 1 to 39, a value 0 to 255, at 0 ms to a day;
//  - the steps written out again as PARAM=VALUE@SECONDS read back to the same
//    steps.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "option_values.h"

using namespace orvane::sim;

namespace {

constexpr const char* kTarget = "sim_play";

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s fuzz: %s\n", kTarget, what);
  std::abort();
}

std::string Written(const std::vector<PlayStep>& steps) {
  std::string spec;
  for (const PlayStep& s : steps) {
    char item[64];
    std::snprintf(item, sizeof item, "%s%d=%d@%" PRId64 ".%03" PRId64, spec.empty() ? "" : ",",
                  s.param, s.value, s.atMs / 1000, s.atMs % 1000);
    spec += item;
  }
  return spec;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string spec(reinterpret_cast<const char*>(data), size);
  std::vector<PlayStep> steps;
  std::string error;
  const bool ok = ParsePlay(spec, steps, error);
  if (!ok && error.rfind("--play", 0) != 0) Fail("a refusal that does not name --play");
  if (ok && steps.empty()) Fail("a spec taken with no step");
  std::size_t items = 1;
  for (char c : spec) items += c == ',' ? 1 : 0;
  if (steps.size() > items || (!ok && steps.size() >= items)) Fail("a step past the items");
  for (const PlayStep& s : steps) {
    if (s.param < 1 || s.param > 39 || s.value < 0 || s.value > 255 || s.atMs < 0 ||
        s.atMs > static_cast<std::int64_t>(kMaxSeconds * 1000)) {
      Fail("a step out of range");
    }
  }
  if (!ok) return 0;
  std::vector<PlayStep> again;
  std::string why;
  if (!ParsePlay(Written(steps), again, why) || again != steps) Fail("the steps do not read back");
  return 0;
}
