// The views of the window: one per control of the panel model, holding the
// widget (or, for a menu item, the action) that shows it and a copy of what
// that widget was last given. The window makes them with MakeView and calls
// Sync() after every event; a view sets only what differs from its copy, with
// the widget's signals blocked, and a person's action on the widget calls
// the one entry point of its control, then `after`.
#pragma once

#include <QPalette>
#include <functional>
#include <memory>

#include "model/controls.h"

class QAction;
class QMenuBar;
class QWidget;

namespace orvane {

// What the window does after every event a person raised on a widget.
using AfterEvent = std::function<void()>;

// One control of the model and what its widget was last given. Sync()
// compares the model with that copy and sets only what changed; the first
// Sync() after Invalidate() sets everything.
class ControlView {
 public:
  explicit ControlView(const Control& c) : control_(c) {}
  virtual ~ControlView() = default;
  ControlView(const ControlView&) = delete;
  ControlView& operator=(const ControlView&) = delete;
  void Sync(const QPalette& pal) {
    Apply(pal);
    fresh_ = true;
  }
  void Invalidate() { fresh_ = false; }
  const Control& Model() const { return control_; }
  virtual QWidget* Widget() const { return nullptr; }
  virtual QAction* Action() const { return nullptr; }

 protected:
  virtual void Apply(const QPalette& pal) = 0;
  // True, and the copy updated, when `now` (a value or a property of the
  // model) differs from what was shown.
  template <class T, class Now>
  bool Changed(T& shown, const Now& now) {
    const T& value = now;
    if (fresh_ && shown == value) return false;
    shown = value;
    return true;
  }
  bool Fresh() const { return fresh_; }

 private:
  const Control& control_;
  bool fresh_ = false;
};

// The view of `c` by its kind: a widget on `ground`, or for a menu item an
// action of `bar`.
std::unique_ptr<ControlView> MakeView(Control& c, QWidget* ground, QMenuBar* bar,
                                      const AfterEvent& after);

// Whether a control only draws (labels, lines, the shape, the picture):
// it takes no input and lies beneath the controls that do.
bool OnlyDraws(ControlKind k);

}  // namespace orvane
