// The window of the panel: a thin view over the panel model. Every control of
// MainWindow gets one view (views.h) with one widget (a menu item gets one
// action), placed from its twips at 15 twips a logical pixel. A person's action on a widget calls
// the one entry point of its control (UserClick, UserScroll, UserUp, UserDown, UserSelect,
// UserDropDown); after every event, and after a tick of RunTimer that changed the model at most
// once a display's frame (DrawAtFramePace), Sync() brings the widgets in line with the model,
// with the widgets' signals blocked, so that nothing flows back into the model.
// The model counts every change of what the view draws (WindowState::Changes) and stamps what
// changed with that count; the window keeps the count it last drew at, and nothing else of what
// it showed. A tick that changed nothing (the online panel's counting the watchdog down, a
// keep-alive) costs the view one comparison of that count, no look at any control; one that
// changed a control costs a comparison of each control's stamp, and sets on the widgets exactly
// the properties stamped since. After a person's action the widgets that a person can change by
// themselves are asked too.
//
// Decisions:
//  - The window can always be closed, even while the panel waits for the
//    unit with the whole window disabled: a person must never be trapped.
//  - The hidden LoadFile check box has no widget at all.
//  - A slider shows its tooltip text beside the thumb while it is dragged.
//  - Controls that only draw (labels, lines, the ground, the picture) lie
//    beneath the controls that take input, and the command buttons on top:
//    the check box's back colour reaches over the Mute button otherwise.
//  - A caption too wide for a one-line label is narrowed, not wrapped.
//  - RunTimer is the session's TickTimer, with Sync as its hook: it ticks when
//    the soonest wait that runs needs it, at once when bytes reach the port,
//    and not at all while nothing runs (session/tick.h has the rule, and what
//    each wait lasts in wall time). Every user event that starts something
//    asks for the next tick again.
//  - The window is drawn as the model changes, an upload's included: greyed
//    while it runs, with the values loaded. Its first step goes out before
//    that drawing, at the tick due at once that follows the load, and the
//    greying repaints only the controls that take input (panel_widgets.h),
//    so that the paint overlaps the unit's first reply instead of holding
//    the steps up.
//  - A held spin arrow repeats every RepeatDelayMs (100 ms) after the usual
//    first pause of a held button (300 ms), so one click never counts twice.
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "panel/panel.h"
#include "session/tick.h"
#include "session/tick_timer.h"
#include "window/views.h"

class QAction;

namespace orvane {

class TickCosts;

class PanelWindow : public QMainWindow {
 public:
  explicit PanelWindow(Panel& panel, QWidget* parent = nullptr);
  ~PanelWindow() override;

  // Brings every widget in line with the model; touches only what changed,
  // and looks at nothing when the model counted no change since the last.
  void Sync();
  // Another view of the same model (the room's remote) is brought in line at the end of every
  // drawing sync: after each event of the window and each tick that changed the model.
  void SetAfterSync(std::function<void()> hook) { afterSync_ = std::move(hook); }
  // The model was changed from outside the window, through a control's entry point (a page of
  // the remote): the widgets catch up and the tick is paced, as after the window's own events.
  void AfterOutsideEvent();
  // The same as Sync, and after a person's action on a widget: each widget a person can change
  // by itself (a toggle, a slider, the port list) is asked whether it still shows the model's
  // value, whatever the model counted (the model may have refused the action).
  void SyncAll();
  // One tick of RunTimer standing for one tick of 10 ms, whatever the clock
  // says (tests and benchmarks step the window with it): the panel's tick,
  // then Sync at once, with no wait for the frame.
  void Tick();
  // RunTimer's usual period (TickPeriodMs has the rest).
  static constexpr int kTickMs = TickTimer::kTickMs;
  // A display's frame (60 a second): what the unit changed is drawn at most once a frame.
  static constexpr int kFrameMs = 16;
  // Starts RunTimer (10 ms, precise).
  void StartTimer();
  QTimer& RunTimer() { return runTimer_.Timer(); }

  // The widget that shows a control; nullptr for menu items and LoadFile.
  QWidget* WidgetOf(const Control& c) const;
  // The action of a menu item.
  QAction* ActionOf(const MenuItem& m) const;
  // The client area, on which every control stands.
  QWidget* Ground() const { return ground_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The steps of the constructor.
  void SetUpFrame();
  void BuildViews();
  void StackViews();
  void ChainTabOrder();

  void SyncViews(SyncScope scope);
  void SyncWindow(ChangeStamp shown, bool whole);
  // RunTimer's hook: the drawing at the frame's pace, and the tick's costs while orvane.tick
  // logs them.
  void AfterTick();
  // What a tick changed is drawn at once when the window was last drawn a frame ago or more;
  // otherwise at the first tick a frame after that drawing, or, when none comes, a frame after
  // the first change not drawn. Several reports of the unit's within one frame are drawn in one
  // paint and one flush to the display, with no wakeup of their own while reports keep coming.
  void DrawAtFramePace();

  Panel& panel_;
  QWidget* ground_;
  TickTimer runTimer_;
  QTimer frameTimer_;        // runs from the first change not drawn to its drawing
  QElapsedTimer lastDrawn_;  // since the widgets were last brought in line
  std::vector<std::unique_ptr<ControlView>> views_;
  // The views that show a control: its own, and those whose spoken texts come from its caption.
  std::unordered_map<const Control*, std::vector<ControlView*>> viewsOf_;
  std::vector<ControlView*> inputViews_;  // HoldsInput()
  std::unique_ptr<TickCosts> costs_;      // only while orvane.tick logs
  bool placed_ = false;
  bool shownValid_ = false;       // the widgets were drawn since the palette was set
  ChangeStamp shownChanges_ = 0;  // the model's count of changes when last drawn
  std::function<void()> afterSync_;
};

}  // namespace orvane
