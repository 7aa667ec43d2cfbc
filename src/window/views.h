// The views of the window: one per control of the panel model, holding the
// widget (or, for a menu item, the action) that shows it. The window makes
// them with MakeView and calls Sync() after every event; a view sets only what
// the model stamped as changed since the count the window last drew at (see
// controls.h), with the widget's signals blocked, and keeps no copy of what it
// showed. A person's action on the widget calls the one entry point of its
// control, then `after`.
#pragma once

#include <QPalette>
#include <cstdint>
#include <functional>
#include <memory>

#include "model/controls.h"

class QAction;
class QMenuBar;
class QWidget;

namespace orvane {

// What the window does after every event a person raised on a widget.
using AfterEvent = std::function<void()>;

// How much a sync looks at.
enum class SyncScope : std::uint8_t {
  // What the model stamped after the count last drawn.
  Changed,
  // That, and what a person can change on a widget by themselves (what is
  // checked, a slider's thumb, a list's choice): after a person's action,
  // which the model may have refused.
  AfterInput,
  // Everything: the first sync, and after the desktop's palette changed.
  All,
};

// One control of the model and its widget.
class ControlView {
 public:
  explicit ControlView(const Control& c) : control_(c) {}
  virtual ~ControlView() = default;
  ControlView(const ControlView&) = delete;
  ControlView& operator=(const ControlView&) = delete;
  // Brings the widget in line with what the model stamped after `shown`.
  void Sync(const QPalette& pal, ChangeStamp shown, SyncScope scope) {
    if (scope != SyncScope::All && !Touched(shown) &&
        (scope == SyncScope::Changed || !HoldsInput())) {
      return;
    }
    shown_ = shown;
    scope_ = scope;
    Apply(pal);
  }
  const Control& Model() const { return control_; }
  virtual QWidget* Widget() const { return nullptr; }
  virtual QAction* Action() const { return nullptr; }
  // Whether a person can change what the widget shows by themselves.
  virtual bool HoldsInput() const { return false; }

 protected:
  virtual void Apply(const QPalette& pal) = 0;
  // Whether any of `props` (properties of the model) changed since the count
  // last drawn; always in a sync of everything.
  template <class... Props>
  bool Changed(const Props&... props) const {
    return scope_ == SyncScope::All || (props.ChangedSince(shown_) || ...);
  }
  // Whether the control's value (which has no stamp of its own) may differ
  // from the widget's: the widget is then asked.
  bool ValueMayDiffer() const {
    return scope_ != SyncScope::Changed || control_.ChangedSince(shown_);
  }
  bool Whole() const { return scope_ == SyncScope::All; }
  ChangeStamp Shown() const { return shown_; }

 private:
  // The control, or a label whose caption names or describes it, changed.
  bool Touched(ChangeStamp shown) const {
    return control_.ChangedSince(shown) ||
           (control_.SpokenBy && control_.SpokenBy->ChangedSince(shown)) ||
           (control_.DescribedBy && control_.DescribedBy->ChangedSince(shown));
  }
  const Control& control_;
  ChangeStamp shown_ = 0;
  SyncScope scope_ = SyncScope::All;
};

// The view of `c` by its kind: a widget on `ground`, or for a menu item an
// action of `bar`.
std::unique_ptr<ControlView> MakeView(Control& c, QWidget* ground, QMenuBar* bar,
                                      const AfterEvent& after);

// Whether a control only draws (labels, lines, the shape, the picture):
// it takes no input and lies beneath the controls that do.
bool OnlyDraws(ControlKind k);

}  // namespace orvane
