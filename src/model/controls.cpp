#include "model/controls.h"

namespace orvane {

void OptionButton::SetValue(bool v) {
  if (!v) {
    value_ = false;
    return;
  }
  if (value_) return;
  for (OptionButton* other : group_) {
    if (other != this) other->value_ = false;
  }
  value_ = true;
  if (OnClick) OnClick();
}

}  // namespace orvane
