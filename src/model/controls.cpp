#include "model/controls.h"

namespace orvane {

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
  if (OnClick) OnClick();
}

}  // namespace orvane
