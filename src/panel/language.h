// The language switch between the Chinese and English captions. The
// language has no variable of its own: Chinese is shown exactly while the
// Open File menu item reads "打开文件".
#pragma once

#include "panel/panel.h"

namespace orvane {

void ChineseEnglishSwitch(Panel& p);

}  // namespace orvane
