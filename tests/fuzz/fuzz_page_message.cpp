// The page's messages: any bytes through ParseRequest, and what it takes put into a panel that
// is online, as the remote does with a page's message. The panel is made once and kept online
// (a fresh panel for every input would cost more than the message), so inputs follow each
// other as messages of one evening do. After every input:
//  - a refusal has a reason, and a request taken names a control of the page, with a value
//    exactly when that control takes one;
//  - a slider's request is applied only within the slider's range on the unit's scale;
//  - every slider and spin button of the panel is within its range, and every control the
//    page is shown lies within the range it is shown with.
#include <cstdint>
#include <cstdlib>

#include "params/param_table.h"
#include "remote/page_protocol.h"
#include "support/orvane_tables.h"
#include "support/panel_rig.h"

using namespace orvane;
using namespace orvane::remote;

namespace {

[[noreturn]] void Fail(const char* what) {
  (void)what;
  __builtin_trap();
}

testing::PanelRig& Rig() {
  static testing::PanelRig* rig = [] {
    auto* r = new testing::PanelRig();
    r->GoOnline();
    return r;
  }();
  return *rig;
}

void CheckRanges(const Panel& p) {
  for (const Control* c : p.w.AllControls()) {
    if (auto* sl = dynamic_cast<const Slider*>(c)) {
      if (sl->Value() < sl->Min() || sl->Value() > sl->Max()) Fail("slider out of range");
    } else if (auto* sp = dynamic_cast<const SpinButton*>(c)) {
      if (sp->Value() < 0 || sp->Value() > sp->Max) Fail("spin out of range");
    }
  }
  const PageState state = TakePageState(p);
  const auto controls = PageControls(OrvaneUnit());
  for (std::size_t i = 0; i < controls.size() && i < state.controls.size(); ++i) {
    const PageControlState& c = state.controls[i];
    if (controls[i].kind == PageControlKind::Slider && (c.value < c.min || c.value > c.max)) {
      Fail("the page is shown a value out of its range");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testing::PanelRig& rig = Rig();
  Panel& p = rig.p;
  PageRequest request;
  QString reason;
  const QByteArrayView text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (!ParseRequest(OrvaneUnit(), text, request, reason)) {
    if (reason.isEmpty()) Fail("a refusal without a reason");
    return 0;
  }
  if (request.control == nullptr) Fail("a request without a control");
  if ((request.control->kind == PageControlKind::Button) == request.value.has_value()) {
    Fail("a value where none is taken, or none where one is");
  }
  std::pair<int, int> range{0, 0};
  if (request.control->kind == PageControlKind::Slider) {
    range = UnitRange(p.w, *request.control);
  }
  reason.clear();
  if (ApplyRequest(p, request, reason)) {
    if (request.control->kind == PageControlKind::Slider &&
        (*request.value < range.first || *request.value > range.second)) {
      Fail("a slider's value out of its range was applied");
    }
    rig.Accept();  // the unit takes the frame
  } else if (reason.isEmpty()) {
    Fail("a request refused without a reason");
  }
  CheckRanges(p);
  // The panel stays as a page finds it of an evening: online, its records short.
  if (!p.Online() || !p.w.Window.Enabled) {
    for (int i = 0; i < 700 && !p.w.Window.Enabled; ++i) rig.Tick();
    if (!p.Online()) rig.GoOnline();
  }
  rig.port.ClearRecords();
  rig.prompts.Messages.clear();
  return 0;
}
