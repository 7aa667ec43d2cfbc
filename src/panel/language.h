// The language switch between the Chinese and English captions. The
// language has no variable of its own: Chinese is shown exactly while the
// Open File menu item reads "打开文件".
#pragma once

#include "panel/panel.h"

namespace orvane {

void ChineseEnglishSwitch(Panel& p);

// The caption control `c` of `w` shows in one language, from the switch's own table; nullptr
// for a control whose caption the switch leaves alone. For views that show both languages.
const char* CaptionIn(const MainWindow& w, const Control& c, bool chinese);

}  // namespace orvane
