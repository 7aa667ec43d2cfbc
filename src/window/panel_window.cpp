#include "window/panel_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>

#include "session/session.h"
#include "window/panel_look.h"
#include "window/views.h"

namespace orvane {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

PanelWindow::PanelWindow(Panel& panel, QWidget* parent)
    : QMainWindow(parent),
      panel_(panel),
      ground_(new QWidget(this)),
      runTimer_(panel, [this] { Sync(); }) {
  SetUpFrame();
  BuildViews();
  StackViews();
  ChainTabOrder();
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
  const AfterEvent after = [this] {
    Sync();
    runTimer_.Pace();
  };
  MainWindow& w = panel_.w;
  for (Control* c : w.AllControls()) {
    if (c == &w.LoadFile) continue;
    if (auto view = MakeView(*c, ground_, menuBar(), after)) views_.push_back(std::move(view));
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
  SyncWindow();
  const QPalette& pal = palette();
  for (const auto& v : views_) v->Sync(pal);
  if (afterSync_) afterSync_();
}

void PanelWindow::SyncWindow() {
  const MainWindow& w = panel_.w;
  if (!shownValid_ || shownCaption_ != w.Caption) {
    shownCaption_ = w.Caption;
    setWindowTitle(Q(shownCaption_));
  }
  if (!shownValid_ || shownEnabled_ != w.Window.Enabled) {
    shownEnabled_ = w.Window.Enabled;
    ground_->setEnabled(shownEnabled_);
    menuBar()->setEnabled(shownEnabled_);
    // While the panel waits for the unit or works on a file, the pointer says so.
    if (shownEnabled_) {
      unsetCursor();
    } else {
      setCursor(Qt::BusyCursor);
    }
  }
  shownValid_ = true;
}

void PanelWindow::Tick() { runTimer_.Tick(); }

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
  WindowUnload(panel_);
  event->accept();
}

void PanelWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (placed_) return;
  placed_ = true;
  if (QScreen* s = screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(s->availableGeometry().center());
    move(frame.topLeft());
  }
}

void PanelWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The system colours follow the desktop: draw them again from the new palette.
  if (event->type() == QEvent::PaletteChange) {
    for (const auto& v : views_) v->Invalidate();
    shownValid_ = false;
    Sync();
  }
}

}  // namespace orvane
