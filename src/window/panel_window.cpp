#include "window/panel_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <functional>

#include "session/session.h"
#include "window/panel_look.h"
#include "window/panel_widgets.h"

namespace orvane {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

bool SameFont(const Font& a, const Font& b) { return a.points == b.points && a.bold == b.bold; }

// A slider's tick marks: the finest of a few round steps that gives at most
// twenty intervals over its range.
int TickInterval(int range) {
  for (int step : {1, 2, 5, 10, 25, 50, 100}) {
    if (range <= 20 * step) return step;
  }
  return range / 20 + 1;
}

// A caption as a screen reader should say it: without the blanks and the
// colon that set a heading off on the screen.
std::string Spoken(const std::string& caption) {
  QString s = QString::fromStdString(caption).trimmed();
  while (s.endsWith(QChar(0xFF1A)) || s.endsWith(QLatin1Char(':'))) s.chop(1);
  return s.trimmed().toStdString();
}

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

// One control of the model and what its widget was last given. Sync()
// compares the model with that copy and sets only what changed; the first
// Sync() after Invalidate() sets everything.
class ControlView {
 public:
  explicit ControlView(const Control& c) : control_(c) {}
  virtual ~ControlView() = default;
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

namespace {

using AfterEvent = std::function<void()>;

// The properties every widget shares: place, Visible, Enabled, and, for the
// controls that show text, caption and font.
class WidgetView : public ControlView {
 public:
  WidgetView(const Control& c, QWidget* w) : ControlView(c), widget_(w) {
    w->setObjectName(Q(c.Name));
  }
  QWidget* Widget() const override { return widget_; }
  // What a screen reader says: the caption of `name` (the control's own
  // when null) and of `description`. Both follow the language switch.
  void SetSpeech(const Control* name, const Control* description) {
    nameFrom_ = name;
    describedBy_ = description;
  }

 protected:
  virtual QRect Place() const { return PixelRect(Model()); }
  // Returns true when the place changed.
  bool ApplyCommon() {
    const Control& c = Model();
    const bool moved = Changed(rect_, Place());
    if (moved) widget_->setGeometry(rect_);
    if (Changed(enabled_, c.Enabled)) widget_->setEnabled(enabled_);
    if (Changed(visible_, c.Visible)) widget_->setVisible(visible_);
    // The spoken texts are derived from captions: compare the captions, so
    // that a sync that changes nothing builds no string.
    const Control& own = nameFrom_ ? *nameFrom_ : c;
    if (Changed(nameSource_, own.Caption)) widget_->setAccessibleName(Q(SpokenName()));
    const std::string& describedCaption = describedBy_ ? describedBy_->Caption : kNoCaption;
    if (Changed(descriptionSource_, describedCaption)) {
      widget_->setAccessibleDescription(
          Q(describedBy_ ? Spoken(describedBy_->Caption) : std::string()));
    }
    return moved;
  }
  // Returns true when the caption changed; the caller sets it its own way.
  bool CaptionChanged() { return Changed(caption_, Model().Caption); }
  // Returns true when the font changed.
  bool ApplyFont() {
    if (Fresh() && SameFont(font_, Model().TextFont)) return false;
    font_ = Model().TextFont;
    widget_->setFont(PanelFont(font_));
    return true;
  }
  const std::string& Caption() const { return caption_; }

 private:
  std::string SpokenName() const {
    const Control& own = nameFrom_ ? *nameFrom_ : Model();
    // The pitch centre shows a picture, no caption.
    if (own.Caption->empty() && own.Kind() == ControlKind::Button) return "♮";
    return Spoken(own.Caption);
  }

  QWidget* widget_;
  QRect rect_;
  bool enabled_ = true, visible_ = true;
  std::string caption_;
  Font font_;
  const Control* nameFrom_ = nullptr;
  const Control* describedBy_ = nullptr;
  static inline const std::string kNoCaption;
  std::string nameSource_, descriptionSource_;  // the captions the spoken texts came from
};

class LabelView : public WidgetView {
 public:
  LabelView(const Label& l, QWidget* parent) : LabelView(l, new QLabel(parent)) {}

 private:
  LabelView(const Label& l, QLabel* label) : WidgetView(l, label), label_(label), model_(l) {
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setMargin(0);
    label_->setIndent(0);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void Apply(const QPalette& pal) override {
    const bool moved = ApplyCommon();
    const bool fontChanged = ApplyFont();
    const bool captionChanged = CaptionChanged();
    if (captionChanged) label_->setText(Q(Caption()));
    if (moved || fontChanged || captionChanged) FitCaption();
    const bool colors = Changed(fore_, model_.ForeColor) | Changed(back_, model_.BackColor) |
                        Changed(transparent_, model_.Transparent);
    if (colors) {
      QPalette p = label_->palette();
      p.setColor(QPalette::WindowText, ToQColor(fore_, pal));
      p.setColor(QPalette::Window, ToQColor(back_, pal));
      label_->setPalette(p);
      label_->setAutoFillBackground(!transparent_);
    }
    if (Changed(border_, model_.Border)) {
      label_->setFrameStyle(border_ ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
      label_->setLineWidth(1);
    }
    if (Changed(align_, model_.Alignment)) {
      label_->setAlignment(Qt::AlignTop |
                           (align_ == Align::Left ? Qt::AlignLeft : Qt::AlignHCenter));
    }
  }

 private:
  // A caption too wide for a label one line high is narrowed to fit rather
  // than wrapped out of sight: the stand-in Song faces set Latin text wider
  // than the window's own face does.
  void FitCaption() {
    QFont font = PanelFont(model_.TextFont);
    const QFontMetrics metrics(font);
    const int room = PixelRect(model_).width() - 2;
    const int needed = metrics.horizontalAdvance(label_->text());
    const bool oneLine = PixelRect(model_).height() < 2 * metrics.lineSpacing();
    if (oneLine && needed > room && room > 0) {
      font.setStretch(std::max(60, 100 * room / needed));
    }
    label_->setFont(font);
  }

  QLabel* label_;
  const Label& model_;
  Color fore_ = 0, back_ = 0;
  bool transparent_ = false, border_ = false;
  Align align_ = Align::Center;
};

class ButtonView : public WidgetView {
 public:
  ButtonView(Button& b, QWidget* parent, const AfterEvent& after)
      : ButtonView(b, new FaceButton(parent), after) {}

 private:
  ButtonView(Button& b, FaceButton* button, AfterEvent after)
      : WidgetView(b, button), button_(button), model_(b) {
    QObject::connect(button_, &QPushButton::clicked, button_, [&b, after] {
      b.UserClick();
      after();
    });
  }

 protected:
  void Apply(const QPalette& pal) override {
    ApplyCommon();
    ApplyFont();
    if (CaptionChanged()) button_->setText(Q(Caption()));
    if (Changed(back_, model_.BackColor)) button_->SetFace(ToQColor(back_, pal));
    if (Changed(pic_, model_.Pic)) button_->SetPicture(pic_);
  }

 private:
  FaceButton* button_;
  const Button& model_;
  Color back_ = 0;
  Picture pic_ = Picture::None;
};

// Check boxes and option buttons: a caption on the back colour, and a value.
template <class M, class W>
class ToggleView : public WidgetView {
 public:
  ToggleView(M& m, QWidget* parent, const AfterEvent& after)
      : ToggleView(m, new W(parent), after) {}

 private:
  ToggleView(M& m, W* toggle, AfterEvent after)
      : WidgetView(m, toggle), toggle_(toggle), model_(m) {
    toggle_->setAutoFillBackground(true);
    // The model decides what is checked; the widget only reports the click.
    toggle_->setAutoExclusive(false);
    QObject::connect(toggle_, &QAbstractButton::clicked, toggle_, [&m, after] {
      m.UserClick();
      after();
    });
  }

 protected:
  void Apply(const QPalette& pal) override {
    ApplyCommon();
    ApplyFont();
    if (CaptionChanged()) toggle_->setText(Q(Caption()));
    if (Changed(back_, model_.BackColor) | Changed(fore_, model_.ForeColor)) {
      QPalette p = toggle_->palette();
      p.setColor(toggle_->backgroundRole(), ToQColor(back_, pal));
      p.setColor(toggle_->foregroundRole(), ToQColor(fore_, pal));
      toggle_->setPalette(p);
    }
    const bool checked = model_.Value() != 0;
    if (Changed(checked_, checked) || toggle_->isChecked() != checked) {
      const QSignalBlocker block(toggle_);
      toggle_->setChecked(checked);
    }
  }

 private:
  W* toggle_;
  const M& model_;
  Color back_ = 0, fore_ = 0;
  bool checked_ = false;
};

class SpinView : public WidgetView {
 public:
  SpinView(SpinButton& s, QWidget* parent, const AfterEvent& after)
      : SpinView(s, new SpinArrows(parent), after) {}

 private:
  SpinView(SpinButton& s, SpinArrows* spin, AfterEvent after)
      : WidgetView(s, spin), spin_(spin), model_(s) {
    QObject::connect(spin_->Up(), &QAbstractButton::clicked, spin_, [&s, after] {
      s.UserUp();
      after();
    });
    QObject::connect(spin_->Down(), &QAbstractButton::clicked, spin_, [&s, after] {
      s.UserDown();
      after();
    });
  }

 protected:
  void Apply(const QPalette&) override {
    ApplyCommon();
    if (Changed(repeat_, model_.RepeatDelayMs)) spin_->SetRepeatInterval(repeat_);
  }

 private:
  SpinArrows* spin_;
  const SpinButton& model_;
  int repeat_ = 0;
};

class SliderView : public WidgetView {
 public:
  SliderView(Slider& s, QWidget* parent, const AfterEvent& after)
      : SliderView(s, new QSlider(Qt::Vertical, parent), after) {}

 private:
  SliderView(Slider& s, QSlider* slider, AfterEvent after)
      : WidgetView(s, slider), slider_(slider), model_(s) {
    // Min at the top: the value grows downwards, and Up, Page Up and the
    // wheel turned away move the thumb up.
    slider_->setInvertedAppearance(true);
    slider_->setInvertedControls(true);
    slider_->setTickPosition(QSlider::TicksRight);
    slider_->setSingleStep(1);
    slider_->setPageStep(5);
    slider_->setTracking(true);
    // Every move a person makes (drag, track click, keys, wheel) is one action.
    QObject::connect(slider_, &QAbstractSlider::actionTriggered, slider_, [this, &s, after](int) {
      s.UserScroll(slider_->sliderPosition());
      after();
      if (slider_->isSliderDown()) ShowTipAtThumb();
    });
    QObject::connect(slider_, &QAbstractSlider::sliderPressed, slider_,
                     [this] { ShowTipAtThumb(); });
    QObject::connect(slider_, &QAbstractSlider::sliderReleased, slider_,
                     [] { QToolTip::hideText(); });
  }

 protected:
  void Apply(const QPalette&) override {
    ApplyCommon();
    const bool range = Changed(min_, model_.Min()) | Changed(max_, model_.Max());
    if (range) {
      const QSignalBlocker block(slider_);
      slider_->setRange(min_, max_);
      slider_->setTickInterval(TickInterval(max_ - min_));
    }
    if (Changed(value_, model_.Value()) || range || slider_->sliderPosition() != value_) {
      const QSignalBlocker block(slider_);
      slider_->setValue(value_);
    }
    if (Changed(tip_, model_.ToolTipText)) slider_->setToolTip(Q(tip_));
  }

 private:
  void ShowTipAtThumb() {
    if (model_.ToolTipText->empty()) return;
    QStyleOptionSlider opt;
    opt.initFrom(slider_);
    opt.orientation = Qt::Vertical;
    opt.minimum = slider_->minimum();
    opt.maximum = slider_->maximum();
    opt.sliderPosition = slider_->sliderPosition();
    opt.sliderValue = slider_->value();
    opt.upsideDown = !slider_->invertedAppearance();
    opt.tickPosition = slider_->tickPosition();
    opt.subControls = QStyle::SC_SliderHandle;
    const QRect thumb =
        slider_->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider_);
    QToolTip::showText(slider_->mapToGlobal(QPoint(thumb.right() + 4, thumb.top())),
                       Q(model_.ToolTipText), slider_);
  }

  QSlider* slider_;
  const Slider& model_;
  int min_ = 0, max_ = 0, value_ = 0;
  std::string tip_;
};

class ComboView : public WidgetView {
 public:
  ComboView(ComboBox& c, QWidget* parent, const AfterEvent& after)
      : ComboView(c, new PortList(parent), after) {}

 private:
  ComboView(ComboBox& c, PortList* list, AfterEvent after)
      : WidgetView(c, list), list_(list), model_(c) {
    list_->setEditable(false);
    list_->BeforePopup = [&c, after] {
      c.UserDropDown();
      after();
    };
    QObject::connect(list_, &QComboBox::activated, list_, [&c, after](int index) {
      c.UserSelect(index);
      after();
    });
  }

 protected:
  void Apply(const QPalette&) override {
    ApplyCommon();
    ApplyFont();
    const auto& now = model_.Entries();
    const bool same = Fresh() && now.size() == entries_.size() &&
                      std::equal(now.begin(), now.end(), entries_.begin(),
                                 [](const ComboBox::Entry& a, const ComboBox::Entry& b) {
                                   return a.Text == b.Text && a.ToolTip == b.ToolTip;
                                 });
    const QSignalBlocker block(list_);
    if (!same) {
      entries_ = now;
      list_->clear();
      for (const ComboBox::Entry& e : entries_) {
        list_->addItem(Q(e.Text));
        list_->setItemData(list_->count() - 1, Q(e.ToolTip), Qt::ToolTipRole);
      }
    }
    if (Changed(index_, model_.ListIndex()) || !same || list_->currentIndex() != index_) {
      list_->setCurrentIndex(index_);
      const int i = index_;
      list_->setToolTip(i >= 0 && i < static_cast<int>(entries_.size()) ? Q(entries_[i].ToolTip)
                                                                        : QString());
    }
  }

 private:
  PortList* list_;
  const ComboBox& model_;
  std::vector<ComboBox::Entry> entries_;
  int index_ = -1;
};

class LineView : public WidgetView {
 public:
  LineView(const Line& l, QWidget* parent) : LineView(l, new LineWidget(parent)) {}

 private:
  LineView(const Line& l, LineWidget* line) : WidgetView(l, line), line_(line), model_(l) {}

 protected:
  // The area of the line: its two ends, widened by its width on every side.
  QRect Place() const override {
    const int pad = std::max(1, model_.BorderWidth.Get());
    const QPoint a(TwipsToPixels(model_.X1), TwipsToPixels(model_.Y1));
    const QPoint b(TwipsToPixels(model_.X2), TwipsToPixels(model_.Y2));
    return QRect(a, b).normalized().adjusted(-pad, -pad, pad, pad);
  }
  void Apply(const QPalette& pal) override {
    ApplyCommon();
    const Ends now{model_.X1, model_.Y1,          model_.X2,
                   model_.Y2, model_.BorderWidth, model_.ForeColor};
    if (Changed(ends_, now)) {
      const QPoint origin = Place().topLeft();
      line_->SetLine(QPoint(TwipsToPixels(now.x1), TwipsToPixels(now.y1)) - origin,
                     QPoint(TwipsToPixels(now.x2), TwipsToPixels(now.y2)) - origin, now.width,
                     ToQColor(now.color, pal));
    }
  }

 private:
  struct Ends {
    int x1, y1, x2, y2, width;
    Color color;
    bool operator==(const Ends&) const = default;
  };
  LineWidget* line_;
  const Line& model_;
  Ends ends_{};
};

class ShapeView : public WidgetView {
 public:
  ShapeView(const Shape& s, QWidget* parent) : ShapeView(s, new ShapeWidget(parent)) {}

 private:
  ShapeView(const Shape& s, ShapeWidget* shape) : WidgetView(s, shape), shape_(shape), model_(s) {}

 protected:
  void Apply(const QPalette& pal) override {
    ApplyCommon();
    if (Changed(fill_, model_.FillColor) | Changed(border_, model_.BorderColor) |
        Changed(width_, model_.BorderWidth)) {
      shape_->SetColors(ToQColor(fill_, pal), ToQColor(border_, pal), width_);
    }
  }

 private:
  ShapeWidget* shape_;
  const Shape& model_;
  Color fill_ = 0, border_ = 0;
  int width_ = 0;
};

class PictureView : public WidgetView {
 public:
  PictureView(const PictureBox& p, QWidget* parent) : WidgetView(p, new LogoWidget(parent)) {}

 protected:
  void Apply(const QPalette&) override { ApplyCommon(); }
};

class MenuView : public ControlView {
 public:
  MenuView(MenuItem& m, QMenuBar* bar, AfterEvent after)
      : ControlView(m), model_(m), action_(bar->addAction(QString())) {
    action_->setObjectName(Q(m.Name));
    QObject::connect(action_, &QAction::triggered, bar, [&m, after] {
      m.UserClick();
      after();
    });
  }
  QAction* Action() const override { return action_; }

 protected:
  void Apply(const QPalette&) override {
    if (Changed(caption_, model_.Caption)) {
      // A menu caption has no accelerators: an ampersand is shown as it is.
      action_->setText(Q(caption_).replace(QLatin1Char('&'), QLatin1String("&&")));
    }
    if (Changed(enabled_, model_.Enabled)) action_->setEnabled(enabled_);
    if (Changed(visible_, model_.Visible)) action_->setVisible(visible_);
  }

 private:
  const MenuItem& model_;
  QAction* action_;
  std::string caption_;
  bool enabled_ = true, visible_ = true;
};

// What a screen reader says for a control that has no caption of its own:
// a slider and its value label are named by the caption below the slider,
// and the slider's description is the value label's text (its position
// alone means nothing: the value grows downwards, on the unit's scale).
using Pick = const Control& (*)(const MainWindow&);
#define ORVANE_P(expr) [](const MainWindow& w) -> const Control& { return w.expr; }
#define ORVANE_SPEECH(slider, caption) \
  { ORVANE_P(slider), ORVANE_P(slider##Display), ORVANE_P(caption) }
struct ValueSpeech {
  Pick control, display, caption;
};
const ValueSpeech kValueSpeech[] = {
    ORVANE_SPEECH(MusicTreble, Label1100),   ORVANE_SPEECH(MusicMid, Label1200),
    ORVANE_SPEECH(MusicBass, Label1300),     ORVANE_SPEECH(MusicBalance, Label1400),
    ORVANE_SPEECH(MusicInputGain, Label2),   ORVANE_SPEECH(SubwoofLpf, Label1500),
    ORVANE_SPEECH(MicVolume, Label1600),     ORVANE_SPEECH(MusicVolume, Label1700),
    ORVANE_SPEECH(SubwoofVolume, Label1800), ORVANE_SPEECH(BgmVolume, Label2100),
    ORVANE_SPEECH(CenterVolume, Label1900),  ORVANE_SPEECH(SurroundVolume, Label2000),
    ORVANE_SPEECH(MicEQ100Hz, Label12),      ORVANE_SPEECH(MicEQ300Hz, Label13),
    ORVANE_SPEECH(MicEQ900Hz, Label14),      ORVANE_SPEECH(MicEQ2k7Hz, Label15),
    ORVANE_SPEECH(MicEQ8kHz, Label16),       ORVANE_SPEECH(MicExciter, Label2500),
    ORVANE_SPEECH(MicNoiseGate, Label2600),  ORVANE_SPEECH(SingSubwoofVolume, Label2700),
    ORVANE_SPEECH(FeedbackTime, Label2800),  ORVANE_SPEECH(EchoDelay, Label3000),
    ORVANE_SPEECH(EchoRepat, Label3100),     ORVANE_SPEECH(ReverbDelay, Label3200),
    ORVANE_SPEECH(ReverbLevel, Label3300),   ORVANE_SPEECH(EffectLevel, Label3400),
    ORVANE_SPEECH(MaxMusicVolume, Label600), ORVANE_SPEECH(MaxMicVolume, Label700),
};
#undef ORVANE_SPEECH

// The buttons of a row, and the options, are described by their heading;
// the port list, which has no caption, is named by it.
struct GroupSpeech {
  const char* group;  // the control's name up to its index, "EchoMode" for "EchoMode(2)"
  Pick heading;
  bool names = false;
};
const GroupSpeech kGroupSpeech[] = {
    {"MusicSelect", ORVANE_P(Label100)},    {"MusicVocal", ORVANE_P(Label200)},
    {"MusicPitch", ORVANE_P(Label300)},     {"FeedbackMode", ORVANE_P(Label2900)},
    {"KaraokeMode", ORVANE_P(Label3500)},   {"EchoMode", ORVANE_P(Label3600)},
    {"RunMode", ORVANE_P(Label3700)},       {"SurroundMode1", ORVANE_P(Label1000)},
    {"SurroundMode2", ORVANE_P(Label1000)}, {"ComSelect", ORVANE_P(Label3800), true},
};
#undef ORVANE_P

// The order of the Tab key: the rows of the panel from top to bottom, each
// from left to right; the controls of one group in the order they stand
// (left to right, then top to bottom). Hidden controls are passed over.
const char* const kTabOrder[] = {
    "MusicSelect",    "MusicVocal",   "MusicPitch",     "MusicTreble",       "MusicMid",
    "MusicBass",      "MusicBalance", "MusicInputGain", "SubwoofLpf",        "MaxMusicVolume",
    "MaxMicVolume",   "SuperBass",    "Mute",           "SurroundMode1",     "SurroundMode2",
    "MicVolume",      "MusicVolume",  "BgmVolume",      "SubwoofVolume",     "CenterVolume",
    "SurroundVolume", "MicEQ100Hz",   "MicEQ300Hz",     "MicEQ900Hz",        "MicEQ2k7Hz",
    "MicEQ8kHz",      "MicExciter",   "MicNoiseGate",   "SingSubwoofVolume", "FeedbackTime",
    "FeedbackMode",   "EchoDelay",    "EchoRepat",      "ReverbDelay",       "ReverbLevel",
    "EffectLevel",    "KaraokeMode",  "EchoMode",       "RunMode",           "SaveMode",
    "ComSelect",
};

// The group a control belongs to: its name up to the index.
std::string GroupOf(const Control& c) { return c.Name.substr(0, c.Name.find('(')); }

}  // namespace

PanelWindow::PanelWindow(Panel& panel, QWidget* parent)
    : QMainWindow(parent), panel_(panel), ground_(new QWidget(this)) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowIcon(PanelIcon());

  MainWindow& w = panel_.w;
  ground_->setObjectName(QStringLiteral("ground"));
  ground_->setFixedSize(TwipsToPixels(kClientWidthTwips), TwipsToPixels(kClientHeightTwips));
  ground_->setAutoFillBackground(true);
  QPalette groundPalette = ground_->palette();
  groundPalette.setColor(QPalette::Window, ToQColor(w.BackColor, palette()));
  // A disabled slider's groove greys like the disabled buttons beside it.
  groundPalette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(150, 150, 150));
  ground_->setPalette(groundPalette);
  setCentralWidget(ground_);
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  QMenuBar* bar = menuBar();
  bar->setNativeMenuBar(false);
  bar->setFont(WithSongFallback(bar->font()));
  // A widget may have moved on its own before the model refused the move
  // (a click on the chosen option unticks it): after a person's action every
  // widget is compared, not only when the model counted a change.
  //
  // A load has just armed an upload: its first step goes out at the next
  // tick, which comes at once, before the window is drawn again (greyed,
  // with the loaded values); that tick's sync draws it.
  const AfterEvent after = [this] {
    if (panel_.link.UploadStep != 1) SyncAll();
    PaceTimer();
  };
  for (Control* c : w.AllControls()) {
    if (c == &w.LoadFile) continue;
    std::unique_ptr<ControlView> view;
    switch (c->Kind()) {
      case ControlKind::Label:
        view = std::make_unique<LabelView>(static_cast<Label&>(*c), ground_);
        break;
      case ControlKind::Button:
        view = std::make_unique<ButtonView>(static_cast<Button&>(*c), ground_, after);
        break;
      case ControlKind::CheckBox:
        view = std::make_unique<ToggleView<CheckBox, QCheckBox>>(static_cast<CheckBox&>(*c),
                                                                 ground_, after);
        break;
      case ControlKind::OptionButton:
        view = std::make_unique<ToggleView<OptionButton, QRadioButton>>(
            static_cast<OptionButton&>(*c), ground_, after);
        break;
      case ControlKind::SpinButton:
        view = std::make_unique<SpinView>(static_cast<SpinButton&>(*c), ground_, after);
        break;
      case ControlKind::Slider:
        view = std::make_unique<SliderView>(static_cast<Slider&>(*c), ground_, after);
        break;
      case ControlKind::ComboBox:
        view = std::make_unique<ComboView>(static_cast<ComboBox&>(*c), ground_, after);
        break;
      case ControlKind::Line:
        view = std::make_unique<LineView>(static_cast<Line&>(*c), ground_);
        break;
      case ControlKind::Shape:
        view = std::make_unique<ShapeView>(static_cast<Shape&>(*c), ground_);
        break;
      case ControlKind::PictureBox:
        view = std::make_unique<PictureView>(static_cast<PictureBox&>(*c), ground_);
        break;
      case ControlKind::MenuItem:
        view = std::make_unique<MenuView>(static_cast<MenuItem&>(*c), bar, after);
        break;
    }
    if (view) views_.push_back(std::move(view));
  }
  // Stacking: the drawn controls (labels, lines, the shape, the picture) lie
  // on the ground beneath every control that takes input, and the command
  // buttons lie on top, so that a neighbour's back colour never covers one.
  for (int layer : {1, 2}) {
    for (const auto& v : views_) {
      const ControlKind k = v->Model().Kind();
      const bool drawn = k == ControlKind::Label || k == ControlKind::Line ||
                         k == ControlKind::Shape || k == ControlKind::PictureBox;
      if (v->Widget() && !drawn && (layer == 1 || k == ControlKind::Button)) v->Widget()->raise();
    }
  }

  // A person using the keyboard or a screen reader.
  auto widgetView = [this](const Control& c) {
    for (const auto& v : views_) {
      if (&v->Model() == &c) return dynamic_cast<WidgetView*>(v.get());
    }
    return static_cast<WidgetView*>(nullptr);
  };
  for (const ValueSpeech& r : kValueSpeech) {
    if (WidgetView* v = widgetView(r.control(w))) v->SetSpeech(&r.caption(w), &r.display(w));
    if (WidgetView* v = widgetView(r.display(w))) v->SetSpeech(nullptr, &r.caption(w));
  }
  for (const auto& v : views_) {
    for (const GroupSpeech& r : kGroupSpeech) {
      auto* wv = dynamic_cast<WidgetView*>(v.get());
      if (!wv || GroupOf(v->Model()) != r.group) continue;
      if (r.names) {
        wv->SetSpeech(&r.heading(w), nullptr);
      } else {
        wv->SetSpeech(nullptr, &r.heading(w));
      }
    }
  }
  QWidget* previous = nullptr;
  for (const char* group : kTabOrder) {
    std::vector<const ControlView*> members;
    for (const auto& v : views_) {
      if (v->Widget() && GroupOf(v->Model()) == group) members.push_back(v.get());
    }
    std::stable_sort(members.begin(), members.end(), [](const auto* a, const auto* b) {
      return std::pair(a->Model().Left.Get(), a->Model().Top.Get()) <
             std::pair(b->Model().Left.Get(), b->Model().Top.Get());
    });
    for (const ControlView* m : members) {
      if (previous) setTabOrder(previous, m->Widget());
      previous = m->Widget();
    }
  }

  if (lcTick().isDebugEnabled()) costs_ = std::make_unique<TickCosts>();
  runTimer_.setInterval(kTickMs);
  runTimer_.setTimerType(Qt::PreciseTimer);
  connect(&runTimer_, &QTimer::timeout, this, [this] { Tick(); });
  Sync();
}

PanelWindow::~PanelWindow() { runTimer_.stop(); }

void PanelWindow::Sync() {
  if (shownValid_ && shownChanges_ == panel_.w.Window.Changes()) return;
  SyncAll();
}

void PanelWindow::SyncAll() {
  SyncWindow();
  const QPalette& pal = palette();
  for (const auto& v : views_) v->Sync(pal);
  shownChanges_ = panel_.w.Window.Changes();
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

void PanelWindow::Tick() {
  if (!costs_) {
    RunTick(panel_);
    Sync();
    PaceTimer();
    return;
  }
  QElapsedTimer clock;
  clock.start();
  RunTick(panel_);
  const qint64 core = clock.nsecsElapsed();
  Sync();
  const qint64 whole = clock.nsecsElapsed();
  PaceTimer();
  costs_->Add(whole, whole - core);
}

void PanelWindow::PaceTimer() {
  const int interval = TickPeriodMs(panel_);
  if (runTimer_.interval() != interval) runTimer_.setInterval(interval);
}

void PanelWindow::StartTimer() { runTimer_.start(); }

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
  runTimer_.stop();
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
