// The language switch between the Chinese and English captions of the
// caption table (model/captions.h). The language has no variable of its
// own: Chinese is shown exactly while the Open File menu item reads its
// Chinese caption (Panel::Chinese). Two texts of the switch back to Chinese
// differ from the captions the window is built with ("断开设备", and
// "消歌声模式：" without its leading blank).
#pragma once

#include "panel/panel.h"

namespace orvane {

void ChineseEnglishSwitch(Panel& p);

}  // namespace orvane
