// The Orvane unit: the profile (panel/unit_profile.h) that the panel, the
// room's remote and orvane-ctl are built on. Each of its tables is named in
// orvane_unit.cpp, the one place where the unit is put together.
#pragma once

#include "panel/unit_profile.h"

namespace orvane {

const UnitProfile& OrvaneUnit();

}  // namespace orvane
