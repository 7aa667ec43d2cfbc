/*
 * Applies one language switch to the panel's window, captions and status line.
 */
#include "panel/language.h"

namespace orvane {

void ChineseEnglishSwitch(Panel& p) {
  SwitchLanguage(p.profile.captions, p.w, kStatusOnlineCaption, kStatusOfflineCaption);
}

}  // namespace orvane
