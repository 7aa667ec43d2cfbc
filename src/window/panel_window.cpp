#include "window/panel_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLayout>
#include <QLoggingCategory>
#include <QMenuBar>
#include <array>

#include "session/connection.h"
#include "session/tick.h"
#include "window/app_identity.h"
#include "window/menu_bar.h"
#include "window/panel_look.h"
#include "window/panel_widgets.h"
#include "window/screen_fit.h"
#include "window/views.h"

namespace orvane {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

Q_LOGGING_CATEGORY(lcTick, "orvane.tick", QtWarningMsg)

}  // namespace

// What the window's ticks cost in the running program, where caches are cold
// and the event loop runs between them (a warm loop of ticks says less): with
// the logging category orvane.tick on (QT_LOGGING_RULES=orvane.tick.debug=true)
// each batch of ticks is summed up in one line, the whole tick (the panel's
// tick and the sync) and the sync alone.
class TickCosts {
 public:
  void Add(qint64 tickNs, qint64 syncNs) {
    tick_[n_] = tickNs;
    sync_[n_] = syncNs;
    if (++n_ == kBatch) Flush();
  }

 private:
  static constexpr int kBatch = 500;
  static double Us(std::array<qint64, kBatch>& v, double q) {
    const auto at = v.begin() + static_cast<std::ptrdiff_t>(q * (kBatch - 1));
    std::nth_element(v.begin(), at, v.end());
    return static_cast<double>(*at) / 1000.0;
  }
  void Flush() {
    qCDebug(lcTick,
            "tick-costs ticks=%d tick_median_us=%.2f tick_p90_us=%.2f tick_max_us=%.2f "
            "sync_median_us=%.2f sync_p90_us=%.2f",
            kBatch, Us(tick_, 0.5), Us(tick_, 0.9), Us(tick_, 1.0), Us(sync_, 0.5), Us(sync_, 0.9));
    n_ = 0;
  }
  std::array<qint64, kBatch> tick_{}, sync_{};
  int n_ = 0;
};

PanelWindow::PanelWindow(Panel& panel, QWidget* parent)
    : QMainWindow(parent),
      panel_(panel),
      ground_(new GroundWidget(this)),
      runTimer_(panel, [this] { AfterTick(); }) {
  frameTimer_.setSingleShot(true);
  frameTimer_.setInterval(kFrameMs);
  connect(&frameTimer_, &QTimer::timeout, this, [this] { Sync(); });
  if (lcTick().isDebugEnabled()) {
    costs_ = std::make_unique<TickCosts>();
    runTimer_.MeasureTicks(true);
  }
  SetUpFrame();
  BuildViews();
  StackViews();
  ChainTabOrder();
  new FocusFrame(ground_);  // last: it lies over every control
  Sync();
}

// The frame and the ground: a window of fixed size that cannot be
// maximised, the ground in the window's back colour, the menu bar in the
// window on every platform.
void PanelWindow::SetUpFrame() {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowIcon(PanelIcon());
  ground_->setObjectName(QStringLiteral("ground"));
  ground_->setFixedSize(TwipsToPixels(kClientWidthTwips), TwipsToPixels(kClientHeightTwips));
  ground_->setAutoFillBackground(true);
  QPalette groundPalette = ground_->palette();
  groundPalette.setColor(QPalette::Window, ToQColor(panel_.w.BackColor, palette()));
  // A disabled slider's groove greys like the disabled buttons beside it.
  groundPalette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(150, 150, 150));
  ground_->setPalette(groundPalette);
  setCentralWidget(ground_);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  menuBar()->setNativeMenuBar(false);
}

// One view for every control but LoadFile, in the model's drawing order.
void PanelWindow::BuildViews() {
  menuBar()->setFont(WithSongFallback(menuBar()->font()));
  menuBar()->setFixedHeight(MenuBarHeight(*menuBar(), ground_->width()));
  EnterMenuBarOnF10(menuBar());
  // A widget may have moved on its own before the model refused the move
  // (a click on the chosen option unticks it): after a person's action the
  // widgets that a person can change are asked, not only what the model
  // stamped. A tick due at once (the first step of the upload a load has
  // just armed) runs before the window is drawn, so that its frame is on the
  // line while the window is painted.
  const AfterEvent after = [this] {
    runTimer_.Pace();
    if (RunTimer().isActive() && RunTimer().interval() == kAtOnceTickMs) runTimer_.Tick();
    SyncAll();
    runTimer_.Pace();
  };
  MainWindow& w = panel_.w;
  for (Control* c : w.AllControls()) {
    if (c == &w.LoadFile) continue;
    if (auto view = MakeView(*c, ground_, menuBar(), after)) views_.push_back(std::move(view));
  }
  for (const auto& v : views_) {
    const Control& c = v->Model();
    viewsOf_[&c].push_back(v.get());
    for (const Control* source : {c.SpokenBy, c.DescribedBy}) {
      if (source) viewsOf_[source].push_back(v.get());
    }
    if (v->HoldsInput()) inputViews_.push_back(v.get());
  }
  // Every slider stands on the teal ground alone (no line or label reaches under one), so it
  // paints the ground itself: a moved thumb repaints the slider, not the ground beneath.
  for (const auto& v : views_) {
    if (auto* slider = qobject_cast<PagingSlider*>(v->Widget())) {
      slider->SetGround(ToQColor(w.Shape1.FillColor, palette()));
    }
  }
}

// Stacking: the drawn controls (labels, lines, the shape, the picture) lie
// on the ground beneath every control that takes input, and the command
// buttons lie on top, so that a neighbour's back colour never covers one.
void PanelWindow::StackViews() {
  for (int layer : {1, 2}) {
    for (const auto& v : views_) {
      const ControlKind k = v->Model().Kind();
      if (v->Widget() && !OnlyDraws(k) && (layer == 1 || k == ControlKind::Button)) {
        v->Widget()->raise();
      }
    }
  }
}

// The Tab key walks the controls in the model's order.
void PanelWindow::ChainTabOrder() {
  QWidget* previous = nullptr;
  for (const Control* c : panel_.w.TabOrder()) {
    QWidget* next = WidgetOf(*c);
    if (!next) continue;
    if (previous) setTabOrder(previous, next);
    previous = next;
  }
}

PanelWindow::~PanelWindow() { runTimer_.Stop(); }

void PanelWindow::Sync() {
  if (shownValid_ && shownChanges_ == panel_.w.Window.Changes()) return;
  SyncViews(shownValid_ ? SyncScope::Changed : SyncScope::All);
}

void PanelWindow::SyncAll() { SyncViews(shownValid_ ? SyncScope::AfterInput : SyncScope::All); }

void PanelWindow::SyncViews(SyncScope scope) {
  WindowState& state = panel_.w.Window;
  const ChangeStamp shown = scope == SyncScope::All ? 0 : shownChanges_;
  // Counted first: nothing a view sets reaches back into the model.
  shownChanges_ = state.Changes();
  shownValid_ = true;
  frameTimer_.stop();
  lastDrawn_.start();
  SyncWindow(shown, scope == SyncScope::All);
  const QPalette& pal = palette();
  if (scope == SyncScope::All || shown < state.ChangedFrom()) {
    for (const auto& v : views_) v->Sync(pal, shown, scope);
  } else {
    // Only the views of the controls that changed, and of those whose spoken texts come from
    // them: the others are not even looked at.
    const std::vector<Control*>& changed = state.ChangedControls();
    for (std::size_t i = 0; i < changed.size(); ++i) {
      if (!changed[i]->ChangedSince(shown)) continue;
      const auto found = viewsOf_.find(changed[i]);
      if (found == viewsOf_.end()) continue;
      for (ControlView* v : found->second) v->Sync(pal, shown, scope);
    }
    if (scope == SyncScope::AfterInput) {
      for (ControlView* v : inputViews_) v->Sync(pal, shown, scope);
    }
  }
  state.ForgetChanges();
  if (afterSync_) afterSync_();
}

void PanelWindow::SyncWindow(ChangeStamp shown, bool whole) {
  const MainWindow& w = panel_.w;
  if (whole || w.Caption.ChangedSince(shown)) setWindowTitle(Q(w.Caption));
  const bool enabled = w.Window.Enabled;
  if (whole || w.Window.Enabled.ChangedSince(shown)) {
    ground_->setEnabled(enabled);
    menuBar()->setEnabled(enabled);
  }
  // While the panel waits for the unit or works on a file, the pointer says so: with the window
  // disabled (a recall, a reset, an upload, a file), and from Connect until the unit's preset
  // report or the offline state, while only the port list is locked.
  if (whole || w.Window.Enabled.ChangedSince(shown) || w.Mute.Enabled.ChangedSince(shown) ||
      w.ComSelect.Enabled.ChangedSince(shown)) {
    if (!enabled || (!panel_.Online() && !w.ComSelect.Enabled)) {
      setCursor(Qt::BusyCursor);
    } else {
      unsetCursor();
    }
  }
}

void PanelWindow::Tick() {
  runTimer_.Step();
  Sync();
}

void PanelWindow::AfterTick() {
  if (!costs_) {
    DrawAtFramePace();
    return;
  }
  QElapsedTimer clock;
  clock.start();
  DrawAtFramePace();
  const qint64 sync = clock.nsecsElapsed();
  costs_->Add(runTimer_.LastTickNs() + sync, sync);
}

void PanelWindow::DrawAtFramePace() {
  if (shownValid_ && shownChanges_ == panel_.w.Window.Changes()) return;
  if (!lastDrawn_.isValid() || lastDrawn_.hasExpired(kFrameMs)) {
    Sync();
    return;
  }
  // The room's remote follows the unit at once; only the window's own drawing waits.
  if (afterSync_) afterSync_();
  if (!frameTimer_.isActive()) frameTimer_.start();
}

void PanelWindow::AfterOutsideEvent() {
  Sync();
  runTimer_.Pace();
}

void PanelWindow::StartTimer() { runTimer_.Start(); }

QWidget* PanelWindow::WidgetOf(const Control& c) const {
  for (const auto& v : views_) {
    if (&v->Model() == &c) return v->Widget();
  }
  return nullptr;
}

QAction* PanelWindow::ActionOf(const MenuItem& m) const {
  for (const auto& v : views_) {
    if (&v->Model() == &m) return v->Action();
  }
  return nullptr;
}

void PanelWindow::closeEvent(QCloseEvent* event) {
  runTimer_.Stop();
  frameTimer_.stop();
  WindowUnload(panel_);
  event->accept();
}

void PanelWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (placed_) return;
  placed_ = true;
  CentreOnItsScreen(*this);
}

void PanelWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The system colours follow the desktop: draw them again from the new palette.
  if (event->type() == QEvent::PaletteChange) {
    shownValid_ = false;
    Sync();
  }
}

}  // namespace orvane
