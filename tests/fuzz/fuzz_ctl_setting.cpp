// orvane-ctl's NAME=VALUE with any bytes: one setting per line of the input,
// as `set` takes its arguments, checked in order as `set` checks them before
// it opens the port. For every line:
//  - it is a setting or it is refused with a reason;
//  - a setting has no blank in its text (a value with a blank in it is
//    refused, never read as the same value without it);
//  - a setting names a control of this build by its name, and its shown value
//    reads back to the same setting;
//  - settings the offline panel takes, put on it in order, make it show
//    exactly the values they name.
// Eight arguments of 64 bytes are longer than any name or value of the panel.
// libFuzzer options: -max_len=512
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ctl/settings.h"
#include "support/orvane_tables.h"

using namespace orvane;
using namespace orvane::ctl;

namespace {

constexpr const char* kTarget = "ctl_setting";

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s fuzz: %s\n", kTarget, what);
  std::abort();
}

// As many arguments as a person might type after `set`.
constexpr std::size_t kMaxSettings = 8;

bool HasBlank(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static const std::vector<std::string> names = SettableNames(OrvaneUnit());
  std::vector<Setting> settings;
  std::size_t pos = 0;
  while (pos <= input.size() && settings.size() < kMaxSettings) {
    std::size_t end = input.find('\n', pos);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view text = input.substr(pos, end - pos);
    pos = end + 1;

    std::string error;
    const std::optional<Setting> s = ParseSetting(OrvaneUnit(), text, error);
    if (!s) {
      if (error.empty()) Fail("a refusal without a reason");
      continue;
    }
    if (HasBlank(text)) Fail("a setting with a blank in it was taken");
    if (s->name != SettingName(Params(), s->param) ||
        std::find(names.begin(), names.end(), s->name) == names.end()) {
      Fail("a setting names no settable control of this build");
    }
    std::string again;
    const std::optional<Setting> back = ParseSetting(OrvaneUnit(), s->name + "=" + s->shown, again);
    if (!back || back->param != s->param || back->value != s->value || back->shown != s->shown) {
      Fail("the shown value does not read back to the same setting");
    }
    settings.push_back(*s);
  }

  if (settings.empty()) return 0;
  const std::string why = CheckSettings(OrvaneUnit(), settings);
  OfflinePanel offline{OrvaneUnit()};
  std::string refused;
  for (const Setting& s : settings) {
    refused = ApplySetting(offline.p, s);
    if (!refused.empty()) break;
    if (ShownValue(offline.p, s.param) != s.shown) Fail("the panel shows another value");
  }
  if (refused != why) Fail("the check and the panel disagree");
  return 0;
}
