// The window of the panel: a thin view over the panel model. Every control of
// MainWindow gets one widget (a menu item gets one action), placed from its
// twips at 15 twips a logical pixel. A person's action on a widget calls the
// one entry point of its control (UserClick, UserScroll, UserUp, UserDown,
// UserSelect, UserDropDown); after every event, and after every tick of
// RunTimer, Sync() brings the widgets in line with the model, setting only
// what differs from what each widget was last given, with the widgets'
// signals blocked so that nothing flows back into the model. The model counts
// every change of what the view draws (WindowState::Changes): a tick that
// changed nothing (the idle panel's, the online panel's counting the
// watchdog down) costs the view one comparison of that count, no look at any
// control; after a person's action every widget is compared.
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
//  - RunTimer ticks every 10 ms, and every 50 ms while a tick has nothing to
//    count (TickIsIdle: offline, nothing in flight, no blinking, no upload,
//    no bytes seen): an idle panel then wakes 20 times a second, not 100.
//    The first tick that sees bytes, and every user event that starts
//    something, bring the 10 ms back; no wait of the link is ever counted on
//    the slow ticks. Bytes reaching an idle panel are seen up to 40 ms later.
//  - After a frame goes out the next ticks come every 2 ms, until the reply
//    is read or five such ticks have passed (10 ms, for adapters that hand
//    the reply over late), then every 10 ms again; an upload step waiting
//    for its tick also gets the 2 ms. The counts stay counts of ticks: an
//    unanswered wait of 50 ticks lasts 460 ms, ten sends fail after about
//    4.6 s, an upload takes about 26 short ticks. TickPeriodMs in the core
//    has the rule and every duration it gives. The timer alone starts ticks;
//    an event only changes the period of the next one.
//  - A held spin arrow repeats every RepeatDelayMs (100 ms) after the usual
//    first pause of a held button (300 ms), so one click never counts twice.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <memory>
#include <vector>

#include "panel/panel.h"
#include "session/session.h"

class QAction;

namespace orvane {

class ControlView;
class TickCosts;

class PanelWindow : public QMainWindow {
 public:
  explicit PanelWindow(Panel& panel, QWidget* parent = nullptr);
  ~PanelWindow() override;

  // Brings every widget in line with the model; touches only what changed,
  // and looks at nothing when the model counted no change since the last.
  void Sync();
  // The same, comparing every widget whatever the model counted.
  void SyncAll();
  // One tick of RunTimer: the panel's tick, then Sync.
  void Tick();
  // RunTimer's periods (TickPeriodMs).
  static constexpr int kTickMs = orvane::kTickMs;
  static constexpr int kIdleTickMs = orvane::kIdleTickMs;
  static constexpr int kShortTickMs = orvane::kShortTickMs;
  // Starts RunTimer (10 ms, precise).
  void StartTimer();
  QTimer& RunTimer() { return runTimer_; }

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
  void SyncWindow();
  // The slow period while the tick is idle, the normal one otherwise.
  void PaceTimer();

  Panel& panel_;
  QWidget* ground_;
  QTimer runTimer_;
  std::vector<std::unique_ptr<ControlView>> views_;
  std::unique_ptr<TickCosts> costs_;  // only while orvane.tick logs
  bool placed_ = false;
  // What the window itself was last given.
  bool shownValid_ = false;
  std::uint64_t shownChanges_ = 0;  // the model's count of changes when last drawn
  std::string shownCaption_;
  bool shownEnabled_ = true;
};

}  // namespace orvane
