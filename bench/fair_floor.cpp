// The fair floor under the panel's window figures: a window of the same
// widgets as the panel's, and nothing else. A person choosing a panel
// compares it with a window of the same controls, not with an empty one, so
// this is the floor that the window's goals are ratios to (docs/performance.md).
//
// The widgets are the panel's own widget classes (window/panel_widgets.h),
// one for each control of the panel model, placed, captioned, coloured and
// stacked as the panel places them, with the same fonts (the compiled-in Song
// face), the same menu bar with its keys, the same icon and the same port
// entry ("COM 1", what the panel shows with a unit on COM 1). The model is
// built from the window's layout and caption tables and put in its offline
// state once, as the panel's load does, so that every caption and value
// label reads as in the panel; after that nothing of it runs: no session, no
// port, no views and their syncs, no handler behind any widget.
//
// Its one timer is "the same timer" as the panel's for an idle measurement:
// --timer-ms N starts a precise QTimer of N ms with an empty slot, the period
// at which the idle panel's tick comes (bench_program says which); 0, the
// default, starts none, as the panel's tick never comes while nothing runs.
//
//   bench_fair_floor [--timer-ms N] [--title TEXT] [--grab PNG]
// --grab draws the window into a picture and ends, to set beside docs/window-3-zh.png.
#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "session/orvane_unit.h"
#include "session/wiring.h"
#include "support/fake_port.h"
#include "support/fake_prompts.h"
#include "window/app_identity.h"
#include "window/menu_bar.h"
#include "window/panel_look.h"
#include "window/panel_widgets.h"
#include "window/screen_fit.h"

namespace {

using namespace orvane;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The panel's rule for a slider's tick marks: the finest round step that
// gives at most twenty intervals.
int TickInterval(int range) {
  for (int step : {1, 2, 5, 10, 25, 50, 100}) {
    if (range <= 20 * step) return step;
  }
  return range / 20 + 1;
}

bool OnlyDraws(ControlKind k) {
  return k == ControlKind::Label || k == ControlKind::Line || k == ControlKind::Shape ||
         k == ControlKind::PictureBox;
}

class FairFloor : public QMainWindow {
 public:
  explicit FairFloor(const MainWindow& w, const QString& title) : ground_(new QWidget(this)) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(PanelIcon());
    setWindowTitle(title);
    ground_->setFixedSize(TwipsToPixels(kClientWidthTwips), TwipsToPixels(kClientHeightTwips));
    ground_->setAutoFillBackground(true);
    QPalette groundPalette = ground_->palette();
    groundPalette.setColor(QPalette::Window, ToQColor(w.BackColor, palette()));
    groundPalette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(150, 150, 150));
    ground_->setPalette(groundPalette);
    setCentralWidget(ground_);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false);
    bar->setFont(WithSongFallback(bar->font()));
    EnterMenuBarOnF10(bar);
    std::vector<std::pair<const Control*, QWidget*>> made;
    for (const Control* c : w.AllControls()) {
      if (c == &w.LoadFile) continue;
      if (c->Kind() == ControlKind::MenuItem) {
        AddMenuItem(*c, bar);
        continue;
      }
      QWidget* widget = Make(*c);
      widget->setObjectName(Q(c->Name));
      if (c->Kind() != ControlKind::Line) widget->setGeometry(PixelRect(*c));
      widget->setEnabled(c->Enabled);
      widget->setVisible(c->Visible);
      widget->setAccessibleName(Q(SpokenName(*c)));
      if (c->DescribedBy) widget->setAccessibleDescription(Q(SpokenDescription(*c)));
      made.emplace_back(c, widget);
    }
    for (int layer : {1, 2}) {
      for (const auto& [c, widget] : made) {
        if (!OnlyDraws(c->Kind()) && (layer == 1 || c->Kind() == ControlKind::Button)) {
          widget->raise();
        }
      }
    }
    QWidget* previous = nullptr;
    for (const Control* c : w.TabOrder()) {
      for (const auto& [mc, widget] : made) {
        if (mc != c) continue;
        if (previous) setTabOrder(previous, widget);
        previous = widget;
      }
    }
    new FocusFrame(ground_);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMainWindow::showEvent(event);
    if (placed_) return;
    placed_ = true;
    CentreOnItsScreen(*this);
  }

 private:
  QColor Colour(Color c) const { return ToQColor(c, palette()); }

  void AddMenuItem(const Control& c, QMenuBar* bar) {
    const char mnemonic = MenuMnemonic(c.Name);
    QAction* action = bar->addAction(MenuActionText(c.Caption, mnemonic));
    action->setObjectName(Q(c.Name));
    action->setShortcut(MenuShortcut(c.Name));
    action->setEnabled(c.Enabled);
    action->setVisible(c.Visible);
    if (mnemonic != 0) {
      auto* unshown = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(mnemonic)), bar);
      unshown->setEnabled(!ShowsMnemonic(c.Caption, mnemonic));
    }
  }

  QWidget* Make(const Control& c) {
    switch (c.Kind()) {
      case ControlKind::Label: {
        auto* label = new CaptionLabel(ground_);
        label->setTextFormat(Qt::PlainText);
        label->setMargin(0);
        label->setIndent(0);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setFont(PanelFont(c.TextFont));
        label->setText(Q(c.Caption));
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Colour(c.ForeColor));
        p.setColor(QPalette::Window, Colour(c.BackColor));
        label->setPalette(p);
        label->setAutoFillBackground(!c.Transparent);
        label->setFrameStyle(c.Border ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
        label->setLineWidth(1);
        label->setAlignment(Qt::AlignTop |
                            (c.Alignment == Align::Left ? Qt::AlignLeft : Qt::AlignHCenter));
        return label;
      }
      case ControlKind::Button: {
        const auto& b = static_cast<const Button&>(c);
        auto* button = new FaceButton(ground_);
        button->setFont(PanelFont(c.TextFont));
        button->setText(Q(c.Caption));
        button->SetFace(Colour(c.BackColor));
        button->SetPicture(b.Pic);
        return button;
      }
      case ControlKind::CheckBox:
        return Toggle(new CaptionCheckBox(ground_), c, static_cast<const CheckBox&>(c).Value());
      case ControlKind::OptionButton:
        return Toggle(new CaptionRadioButton(ground_), c,
                      static_cast<const OptionButton&>(c).Value());
      case ControlKind::SpinButton: {
        auto* spin = new SpinArrows(ground_);
        spin->SetRepeatInterval(static_cast<const SpinButton&>(c).RepeatDelayMs);
        return spin;
      }
      case ControlKind::Slider: {
        const auto& s = static_cast<const Slider&>(c);
        auto* slider = new PagingSlider(ground_);
        slider->setInvertedAppearance(true);
        slider->setInvertedControls(true);
        slider->setTickPosition(QSlider::TicksRight);
        slider->setSingleStep(1);
        slider->setPageStep(5);
        slider->setRange(s.Min(), s.Max());
        slider->setTickInterval(TickInterval(s.Max() - s.Min()));
        slider->setValue(s.Value());
        slider->setToolTip(Q(s.ToolTipText));
        return slider;
      }
      case ControlKind::ComboBox: {
        auto* list = new PortList(ground_);
        list->setEditable(false);
        list->setFont(PanelFont(c.TextFont));
        list->addItem(QStringLiteral("COM 1"));
        list->setItemData(0, QStringLiteral("/dev/pts/1"), Qt::ToolTipRole);
        list->setCurrentIndex(0);
        return list;
      }
      case ControlKind::Line: {
        const auto& l = static_cast<const Line&>(c);
        auto* line = new LineWidget(ground_);
        const int pad = std::max(1, l.BorderWidth.Get());
        const QPoint a(TwipsToPixels(l.X1), TwipsToPixels(l.Y1));
        const QPoint b(TwipsToPixels(l.X2), TwipsToPixels(l.Y2));
        const QRect place = QRect(a, b).normalized().adjusted(-pad, -pad, pad, pad);
        line->SetLine(a - place.topLeft(), b - place.topLeft(), l.BorderWidth, Colour(l.ForeColor));
        line->setGeometry(place);
        return line;
      }
      case ControlKind::Shape: {
        const auto& s = static_cast<const Shape&>(c);
        auto* shape = new ShapeWidget(ground_);
        shape->SetColors(Colour(s.FillColor), Colour(s.BorderColor), s.BorderWidth);
        return shape;
      }
      case ControlKind::PictureBox:
        return new LogoWidget(ground_);
      case ControlKind::MenuItem:
        break;
    }
    return new QWidget(ground_);
  }

  template <class W>
  QWidget* Toggle(W* toggle, const Control& c, int value) {
    toggle->setAutoFillBackground(true);
    toggle->setAutoExclusive(false);
    toggle->setFont(PanelFont(c.TextFont));
    toggle->setText(Q(c.Caption));
    QPalette p = toggle->palette();
    p.setColor(toggle->backgroundRole(), Colour(c.BackColor));
    p.setColor(toggle->foregroundRole(), Colour(c.ForeColor));
    toggle->setPalette(p);
    toggle->setChecked(value != 0);
    return toggle;
  }

  QWidget* ground_;
  bool placed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int timerMs = 0;
  QString title, grab;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--timer-ms") == 0) timerMs = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--title") == 0) title = QString::fromUtf8(argv[i + 1]);
    if (std::strcmp(argv[i], "--grab") == 0) grab = QString::fromUtf8(argv[i + 1]);
  }
  SetUpApplication();
  // The panel model as the panel's load leaves it, read once for what each widget shows.
  testing::FakePort noPort;
  testing::FakePrompts noPrompts;
  Panel panel(OrvaneUnit(), noPort, noPrompts);
  LoadWindowWithoutPorts(panel);
  FairFloor window(panel.w, title.isEmpty() ? Q(panel.w.Caption) : title);
  window.show();
  if (!grab.isEmpty()) return window.grab().save(grab) ? 0 : 1;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [] {});
  if (timerMs > 0) timer.start(timerMs);
  return QApplication::exec();
}
