/*
 * Turns captions into the words a screen reader speaks, and switches options within a group. A
 * control's name comes from the label it points at, or else from its own caption, and is worked
 * out on request, so it follows a change of caption.
 */
#include "model/controls.h"

#include <string_view>

namespace orvane {
namespace {

bool IsAsciiBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Without the blanks around it: ASCII white space and the full-width blank.
std::string_view Trimmed(std::string_view s) {
  constexpr std::string_view kWideBlank = "\u3000";
  for (;;) {
    if (s.starts_with(kWideBlank)) {
      s.remove_prefix(kWideBlank.size());
    } else if (!s.empty() && IsAsciiBlank(s.front())) {
      s.remove_prefix(1);
    } else if (s.ends_with(kWideBlank)) {
      s.remove_suffix(kWideBlank.size());
    } else if (!s.empty() && IsAsciiBlank(s.back())) {
      s.remove_suffix(1);
    } else {
      return s;
    }
  }
}

}  // namespace

std::string Spoken(const std::string& caption) {
  constexpr std::string_view kWideColon = "\uFF1A";
  std::string_view s = Trimmed(caption);
  for (;;) {
    if (s.ends_with(kWideColon)) {
      s.remove_suffix(kWideColon.size());
    } else if (s.ends_with(':')) {
      s.remove_suffix(1);
    } else {
      // Trimmed a second time for blanks that stood before the colon: "Name :" gives "Name".
      return std::string(Trimmed(s));
    }
  }
}

std::string SpokenName(const Control& c) {
  const Control& own = c.SpokenBy ? *c.SpokenBy : c;
  if (own.Caption->empty() && own.Kind() == ControlKind::Button) return "\u266E";
  return Spoken(own.Caption);
}

std::string SpokenDescription(const Control& c) {
  return c.DescribedBy ? Spoken(c.DescribedBy->Caption) : std::string();
}

void OptionButton::SetValue(bool v) {
  if (!v) {
    if (value_) Touch();
    value_ = false;
    return;
  }
  if (value_) return;
  for (OptionButton* other : group_) {
    if (other != this && other->value_) {
      other->value_ = false;
      other->Touch();
    }
  }
  value_ = true;
  Touch();
  // Raised last, so a handler that reads the group already finds this option set and the others
  // cleared.
  if (OnClick) OnClick();
}

}  // namespace orvane
