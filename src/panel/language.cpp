#include "panel/language.h"

#include "model/captions.h"
#include "panel/messages.h"

namespace orvane {

void ChineseEnglishSwitch(Panel& p) {
  MainWindow& w = p.w;
  const bool toEnglish = p.Chinese();
  for (const CaptionRow& r : CaptionRows()) {
    if (r.text.en) r.control(w).Caption = toEnglish ? r.text.en : r.text.zh;
  }
  // Any status other than the offline text of the language being left
  // counts as online.
  auto& status = w.StatusDisplay.Caption;
  if (toEnglish) {
    status = status == kStatusOfflineZh ? kStatusOfflineEn : kStatusOnlineEn;
  } else {
    status = status == kStatusOfflineEn ? kStatusOfflineZh : kStatusOnlineZh;
  }
}

}  // namespace orvane
