/*
 * Ties each control of the panel's model to a Qt widget or menu action. MakeView picks the view by
 * the control's kind; the view creates its widget under the given parent and connects its signals.
 * A person's input goes from the widget to a User... method of the model and then to the after
 * callback. In the other direction Apply copies into the widget the properties that Changed
 * reports, so the model decides what is shown. Widgets that alter their own state on input are
 * also compared with the model's value.
 */
#include "window/views.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <algorithm>

#include "window/menu_bar.h"
#include "window/panel_look.h"
#include "window/panel_widgets.h"

namespace orvane {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A slider's tick marks: the finest of a few round steps that gives at most
// twenty intervals over its range.
int TickInterval(int range) {
  // A range of 100 gets step 5 (20 intervals) and 255 gets 25, as 10 would reach only 200. Above
  // 2000 the step is computed: 2001 gives 101, still under twenty intervals. An empty range gets
  // 1.
  for (int step : {1, 2, 5, 10, 25, 50, 100}) {
    if (range <= 20 * step) return step;
  }
  return range / 20 + 1;
}

// The properties every widget shares: place, Visible, Enabled, the spoken
// texts, and, for the controls that show text, caption and font.
class WidgetView : public ControlView {
 public:
  // The widget belongs to its Qt parent; the view keeps a bare pointer to it. The model's name
  // becomes the object name, by which the widget can be found.
  WidgetView(const Control& c, QWidget* w) : ControlView(c), widget_(w) {
    w->setObjectName(Q(c.Name));
  }
  QWidget* Widget() const override { return widget_; }

 protected:
  virtual QRect Place() const { return PixelRect(Model()); }
  // Has to name every property that Place() reads, or the widget would stay where it was after one
  // of them changed. A view that overrides one of the two overrides the other as well.
  virtual bool PlaceChanged() const {
    const Control& c = Model();
    return Changed(c.Left, c.Top, c.Width, c.Height);
  }
  // Each widget view calls this first in its Apply. Fonts and captions are left out, because not
  // every control shows text and the widgets take their captions in different ways.
  void ApplyCommon() {
    const Control& c = Model();
    if (PlaceChanged()) widget_->setGeometry(Place());
    if (Changed(c.Enabled)) widget_->setEnabled(c.Enabled);
    if (Changed(c.Visible)) widget_->setVisible(c.Visible);
    // The spoken texts are derived from captions: only a caption that changed
    // builds them again.
    const Control& own = c.SpokenBy ? *c.SpokenBy : c;
    // The caption watched is that of the control that speaks for this one, where there is one: a
    // slider named by a label gets a new name when the label's caption changes.
    if (Changed(own.Caption)) widget_->setAccessibleName(Q(SpokenName(c)));
    // Without a describing control there is no caption to watch, so the description is written
    // only when the whole view is applied.
    if (c.DescribedBy ? Changed(c.DescribedBy->Caption) : Whole()) {
      widget_->setAccessibleDescription(Q(SpokenDescription(c)));
    }
  }
  // Whether the caption changed; the caller sets it its own way.
  bool CaptionChanged() const { return Changed(Model().Caption); }
  void ApplyFont() {
    if (Changed(Model().TextFont)) widget_->setFont(PanelFont(Model().TextFont));
  }
  QString Caption() const { return Q(Model().Caption); }

 private:
  QWidget* widget_;
};

// Like most views here it has two constructors: the public one creates the widget, the private one
// receives it with its concrete type. The base is initialised before the members, so this is how
// both the base and label_ get the same pointer.
class LabelView : public WidgetView {
 public:
  LabelView(const Label& l, QWidget* parent) : LabelView(l, new CaptionLabel(parent)) {}

 private:
  LabelView(const Label& l, QLabel* label) : WidgetView(l, label), label_(label), model_(l) {
    // Qt would otherwise guess whether a caption is rich text, and one that looks like markup
    // would lose its tags.
    label_->setTextFormat(Qt::PlainText);
    label_->setMargin(0);
    label_->setIndent(0);
    // Mouse events pass through to whatever lies beneath, so a label never takes a click.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void Apply(const QPalette& pal) override {
    ApplyCommon();
    ApplyFont();
    if (CaptionChanged()) label_->setText(Caption());
    if (Changed(model_.ForeColor, model_.BackColor, model_.Transparent)) {
      QPalette p = label_->palette();
      p.setColor(QPalette::WindowText, ToQColor(model_.ForeColor, pal));
      p.setColor(QPalette::Window, ToQColor(model_.BackColor, pal));
      label_->setPalette(p);
      // A transparent label keeps its back colour in the palette but does not paint it, so the
      // ground shows through.
      label_->setAutoFillBackground(!model_.Transparent);
    }
    if (Changed(model_.Border)) {
      label_->setFrameStyle(model_.Border ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
      label_->setLineWidth(1);
    }
    if (Changed(model_.Alignment)) {
      // Captions sit at the top, and every alignment other than Left is centred.
      label_->setAlignment(Qt::AlignTop |
                           (model_.Alignment == Align::Left ? Qt::AlignLeft : Qt::AlignHCenter));
    }
  }

 private:
  QLabel* label_;
  const Label& model_;
};

// A push button whose face colour and picture come from the model. It keeps no state of its own
// that input could change, so Changed alone decides what Apply writes.
class ButtonView : public WidgetView {
 public:
  ButtonView(Button& b, QWidget* parent, const AfterEvent& after)
      : ButtonView(b, new FaceButton(parent), after) {}

 private:
  ButtonView(Button& b, FaceButton* button, const AfterEvent& after)
      : WidgetView(b, button), button_(button), model_(b) {
    // The handler holds the model by reference, so the model must live as long as the button can
    // be clicked. UserClick runs before after(), which therefore finds the model already changed.
    QObject::connect(button_, &QPushButton::clicked, button_, [&b, after] {
      b.UserClick();
      after();
    });
  }

 protected:
  void Apply(const QPalette& pal) override {
    ApplyCommon();
    ApplyFont();
    if (CaptionChanged()) button_->setText(Caption());
    if (Changed(model_.BackColor)) button_->SetFace(ToQColor(model_.BackColor, pal));
    if (Changed(model_.Pic)) button_->SetPicture(model_.Pic);
  }

 private:
  FaceButton* button_;
  const Button& model_;
};

// Check boxes and option buttons: a caption on the back colour, and a value.
template <class M, class W>
class ToggleView : public WidgetView {
 public:
  // M is the model's control and W the Qt button that shows it; one template serves both kinds
  // because they share UserClick, Value, the caption and the two colours.
  ToggleView(M& m, QWidget* parent, const AfterEvent& after)
      : ToggleView(m, new W(parent), after) {}

 private:
  ToggleView(M& m, W* toggle, const AfterEvent& after)
      : WidgetView(m, toggle), toggle_(toggle), model_(m) {
    // Without this the widget would not fill its own background, and the model's back colour would
    // not show.
    toggle_->setAutoFillBackground(true);
    // The model decides what is checked; the widget only reports the click.
    toggle_->setAutoExclusive(false);
    // The signal is clicked, not toggled: setChecked in Apply does not send it, so only an actual
    // click reaches the model. By then Qt has already flipped the widget.
    QObject::connect(toggle_, &QAbstractButton::clicked, toggle_, [&m, after] {
      m.UserClick();
      after();
    });
  }

 protected:
  void Apply(const QPalette& pal) override {
    ApplyCommon();
    ApplyFont();
    if (CaptionChanged()) toggle_->setText(Caption());
    if (Changed(model_.BackColor, model_.ForeColor)) {
      QPalette p = toggle_->palette();
      // The roles are asked of the widget, so the colours land on those it really paints with.
      p.setColor(toggle_->backgroundRole(), ToQColor(model_.BackColor, pal));
      p.setColor(toggle_->foregroundRole(), ToQColor(model_.ForeColor, pal));
      toggle_->setPalette(p);
    }
    const bool checked = model_.Value() != 0;
    // The comparison is with the widget's real state, because a click flips the widget even when
    // the model keeps its value. An option button clicked while already on is put back this way.
    // Any value but 0 counts as checked.
    if (ValueMayDiffer() && toggle_->isChecked() != checked) {
      const QSignalBlocker block(toggle_);
      toggle_->setChecked(checked);
    }
  }
  bool HoldsInput() const override { return true; }

 private:
  W* toggle_;
  const M& model_;
};

// Two arrows and no value: the model learns only that one was clicked, and Apply has no number to
// write back. A held arrow repeats at the model's interval, in milliseconds.
class SpinView : public WidgetView {
 public:
  SpinView(SpinButton& s, QWidget* parent, const AfterEvent& after)
      : SpinView(s, new SpinArrows(parent), after) {}

 private:
  SpinView(SpinButton& s, SpinArrows* spin, const AfterEvent& after)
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
    if (Changed(model_.RepeatDelayMs)) spin_->SetRepeatInterval(model_.RepeatDelayMs);
  }

 private:
  SpinArrows* spin_;
  const SpinButton& model_;
};

// Shows the model's value on a vertical slider, with a tip that follows the thumb while it is
// dragged. Handlers capture the view itself, so the view must outlive the slider's signals.
class SliderView : public WidgetView {
 public:
  SliderView(Slider& s, QWidget* parent, const AfterEvent& after)
      : SliderView(s, new PagingSlider(parent), after) {}

 private:
  SliderView(Slider& s, QSlider* slider, const AfterEvent& after)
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
      // Qt sends actionTriggered when the slider position has moved but value() is still the old
      // one, so the position is what the model gets.
      s.UserScroll(slider_->sliderPosition());
      after();
      // The tip comes last, so it shows the text the model holds after the move. Keys and the
      // wheel move the thumb without holding it down and show no tip here.
      if (slider_->isSliderDown()) ShowTipAtThumb();
    });
    // Pressing the thumb shows the tip before any movement; letting go hides it.
    QObject::connect(slider_, &QAbstractSlider::sliderPressed, slider_,
                     [this] { ShowTipAtThumb(); });
    QObject::connect(slider_, &QAbstractSlider::sliderReleased, slider_,
                     [] { QToolTip::hideText(); });
  }

 protected:
  void Apply(const QPalette&) override {
    ApplyCommon();
    if (ValueMayDiffer()) {
      const int min = model_.Min(), max = model_.Max(), value = model_.Value();
      // Writing the model's range and value must not send signals as if the slider had been moved.
      const QSignalBlocker block(slider_);
      if (Whole() || slider_->minimum() != min || slider_->maximum() != max) {
        // The range goes first, since Qt clamps a value to the range in force: moving from 0..10
        // to 0..100 with value 60, the other order would leave 10.
        slider_->setRange(min, max);
        slider_->setTickInterval(TickInterval(max - min));
      }
      // Both are compared because during an action the position runs ahead of the value. If the
      // model refused or corrected the move, setValue brings the position back too, and Qt then
      // adopts that position when the handler returns.
      if (slider_->value() != value || slider_->sliderPosition() != value) {
        slider_->setValue(value);
      }
    }
    if (Changed(model_.ToolTipText)) slider_->setToolTip(Q(model_.ToolTipText));
  }
  bool HoldsInput() const override { return true; }

 private:
  // Asks the style where it draws the thumb, since its size and travel differ between styles. The
  // option is filled by hand because the slider's own way of filling it is protected.
  void ShowTipAtThumb() {
    if (model_.ToolTipText->empty()) return;
    QStyleOptionSlider opt;
    opt.initFrom(slider_);
    opt.orientation = Qt::Vertical;
    opt.minimum = slider_->minimum();
    opt.maximum = slider_->maximum();
    opt.sliderPosition = slider_->sliderPosition();
    opt.sliderValue = slider_->value();
    // For a vertical slider Qt's upsideDown is the opposite of the inverted appearance. With the
    // inversion set in the constructor it is false, which puts the minimum at the top, as drawn.
    opt.upsideDown = !slider_->invertedAppearance();
    opt.tickPosition = slider_->tickPosition();
    opt.subControls = QStyle::SC_SliderHandle;
    const QRect thumb =
        slider_->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider_);
    // Tool tips are placed in global coordinates: four pixels right of the thumb, level with its
    // top.
    QToolTip::showText(slider_->mapToGlobal(QPoint(thumb.right() + 4, thumb.top())),
                       Q(model_.ToolTipText), slider_);
  }

  QSlider* slider_;
  const Slider& model_;
};

// A list to choose from, without typing. The entries and the chosen index are kept by the model;
// the widget's copy is rebuilt only when the entries are newer than what was last shown.
class ComboView : public WidgetView {
 public:
  ComboView(ComboBox& c, QWidget* parent, const AfterEvent& after)
      : ComboView(c, new PortList(parent), after) {}

 private:
  ComboView(ComboBox& c, PortList* list, const AfterEvent& after)
      : WidgetView(c, list), list_(list), model_(c) {
    list_->setEditable(false);
    // Set as a plain function, not a connected signal. The model hears of the drop-down before
    // after() runs, in the same order as for a selection.
    list_->BeforePopup = [&c, after] {
      c.UserDropDown();
      after();
    };
    // Qt sends activated only for a person's choice, and also when the same entry is chosen again,
    // so setCurrentIndex in Apply cannot come back as a selection.
    QObject::connect(list_, &QComboBox::activated, list_, [&c, after](int index) {
      c.UserSelect(index);
      after();
    });
  }

 protected:
  void Apply(const QPalette&) override {
    ApplyCommon();
    ApplyFont();
    const auto& entries = model_.Entries();
    // Covers the refill as well as the selection, because clear and addItem also change the
    // current index.
    const QSignalBlocker block(list_);
    const bool refilled = Whole() || model_.EntriesStamp() > Shown();
    if (refilled) {
      list_->clear();
      for (const ComboBox::Entry& e : entries) {
        list_->addItem(Q(e.Text));
        list_->setItemData(list_->count() - 1, Q(e.ToolTip), Qt::ToolTipRole);
      }
    }
    const int i = model_.ListIndex();
    // A refill forces this step: after clear(), Qt selects the first entry added, so a model index
    // of -1 or 3 would otherwise show as 0.
    if (refilled || (ValueMayDiffer() && list_->currentIndex() != i)) {
      list_->setCurrentIndex(i);
      // The closed box carries the tip of the chosen entry; with no valid index the tip is
      // emptied, so the previous one does not linger.
      list_->setToolTip(i >= 0 && i < static_cast<int>(entries.size()) ? Q(entries[i].ToolTip)
                                                                       : QString());
    }
  }
  bool HoldsInput() const override { return true; }

 private:
  PortList* list_;
  const ComboBox& model_;
};

// A line has no box of its own in the model, only two ends in twips. The view works out a widget
// just large enough and hands over the ends relative to that widget's corner.
class LineView : public WidgetView {
 public:
  LineView(const Line& l, QWidget* parent) : LineView(l, new LineWidget(parent)) {}

 private:
  LineView(const Line& l, LineWidget* line) : WidgetView(l, line), line_(line), model_(l) {}

 protected:
  // The area of the line: its two ends, widened by its width on every side.
  QRect Place() const override {
    // At least one pixel of margin, even for width 0. Ends at (10,20) and (110,20) with width 3
    // give an area from (7,17) to (113,23), and inside it the ends become (3,3) and (103,3).
    // normalized() allows the ends in either order.
    const int pad = std::max(1, model_.BorderWidth.Get());
    const QPoint a(TwipsToPixels(model_.X1), TwipsToPixels(model_.Y1));
    const QPoint b(TwipsToPixels(model_.X2), TwipsToPixels(model_.Y2));
    return QRect(a, b).normalized().adjusted(-pad, -pad, pad, pad);
  }
  bool PlaceChanged() const override {
    return Changed(model_.X1, model_.Y1, model_.X2, model_.Y2, model_.BorderWidth);
  }
  void Apply(const QPalette& pal) override {
    ApplyCommon();
    // The ends are stored relative to the area, so any change of place means setting them again,
    // not only moving the widget.
    if (PlaceChanged() || Changed(model_.ForeColor)) {
      const QPoint origin = Place().topLeft();
      line_->SetLine(QPoint(TwipsToPixels(model_.X1), TwipsToPixels(model_.Y1)) - origin,
                     QPoint(TwipsToPixels(model_.X2), TwipsToPixels(model_.Y2)) - origin,
                     model_.BorderWidth, ToQColor(model_.ForeColor, pal));
    }
  }

 private:
  LineWidget* line_;
  const Line& model_;
};

// The fill, the border colour and the border width travel in one call, so a change in one of them
// sends all three.
class ShapeView : public WidgetView {
 public:
  ShapeView(const Shape& s, QWidget* parent) : ShapeView(s, new ShapeWidget(parent)) {}

 private:
  ShapeView(const Shape& s, ShapeWidget* shape) : WidgetView(s, shape), shape_(shape), model_(s) {}

 protected:
  void Apply(const QPalette& pal) override {
    ApplyCommon();
    if (Changed(model_.FillColor, model_.BorderColor, model_.BorderWidth)) {
      shape_->SetColors(ToQColor(model_.FillColor, pal), ToQColor(model_.BorderColor, pal),
                        model_.BorderWidth);
    }
  }

 private:
  ShapeWidget* shape_;
  const Shape& model_;
};

// Takes only the common properties from the model; what is drawn is up to the widget, so no
// further pointer is kept.
class PictureView : public WidgetView {
 public:
  PictureView(const PictureBox& p, QWidget* parent) : WidgetView(p, new LogoWidget(parent)) {}

 protected:
  void Apply(const QPalette&) override { ApplyCommon(); }
};

// Stands for an action of the menu bar, not a widget, so it derives from ControlView directly and
// applies caption, Enabled and Visible itself. The action starts with an empty text, which Apply
// fills in.
class MenuView : public ControlView {
 public:
  MenuView(MenuItem& m, QMenuBar* bar, const AfterEvent& after)
      : ControlView(m),
        model_(m),
        action_(bar->addAction(QString())),
        mnemonic_(MenuMnemonic(m.Name)) {
    action_->setObjectName(Q(m.Name));
    action_->setShortcut(MenuShortcut(m.Name));
    QObject::connect(action_, &QAction::triggered, bar, [&m, after] {
      m.UserClick();
      after();
    });
    // Alt and the mnemonic's letter where the caption cannot show it (see menu_bar.h); where
    // it does, the bar itself answers the same keys.
    if (mnemonic_ != 0) {
      // Triggers the action instead of calling the model, so the key takes the same path as a
      // click on the menu.
      unshown_ = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(mnemonic_)), bar);
      QObject::connect(unshown_, &QShortcut::activated, action_, &QAction::trigger);
    }
  }
  QAction* Action() const override { return action_; }

 protected:
  void Apply(const QPalette&) override {
    if (Changed(model_.Caption)) {
      action_->setText(MenuActionText(model_.Caption, mnemonic_));
      // Switched off while the caption shows the letter: with the bar answering the same keys, Qt
      // would find two takers and treat the shortcut as ambiguous. The pointer is null when the
      // item has no mnemonic.
      if (unshown_) unshown_->setEnabled(!ShowsMnemonic(model_.Caption, mnemonic_));
    }
    if (Changed(model_.Enabled)) action_->setEnabled(model_.Enabled);
    if (Changed(model_.Visible)) action_->setVisible(model_.Visible);
  }

 private:
  const MenuItem& model_;
  QAction* action_;
  const char mnemonic_;
  QShortcut* unshown_ = nullptr;  // Alt+letter while the caption cannot show its mnemonic
};

}  // namespace

// These are the kinds whose views MakeView builds without the after callback, since they report no
// input. A kind that starts to take input has to leave this list.
bool OnlyDraws(ControlKind k) {
  return k == ControlKind::Label || k == ControlKind::Line || k == ControlKind::Shape ||
         k == ControlKind::PictureBox;
}

// The casts are unchecked, so Kind() must match the control's real class. Widgets are created
// under ground, while a menu item goes to bar and ignores ground. The views refer to the control,
// which must outlive them.
std::unique_ptr<ControlView> MakeView(Control& c, QWidget* ground, QMenuBar* bar,
                                      const AfterEvent& after) {
  switch (c.Kind()) {
    case ControlKind::Label:
      return std::make_unique<LabelView>(static_cast<Label&>(c), ground);
    case ControlKind::Button:
      return std::make_unique<ButtonView>(static_cast<Button&>(c), ground, after);
    case ControlKind::CheckBox:
      return std::make_unique<ToggleView<CheckBox, CaptionCheckBox>>(static_cast<CheckBox&>(c),
                                                                     ground, after);
    case ControlKind::OptionButton:
      return std::make_unique<ToggleView<OptionButton, CaptionRadioButton>>(
          static_cast<OptionButton&>(c), ground, after);
    case ControlKind::SpinButton:
      return std::make_unique<SpinView>(static_cast<SpinButton&>(c), ground, after);
    case ControlKind::Slider:
      return std::make_unique<SliderView>(static_cast<Slider&>(c), ground, after);
    case ControlKind::ComboBox:
      return std::make_unique<ComboView>(static_cast<ComboBox&>(c), ground, after);
    case ControlKind::Line:
      return std::make_unique<LineView>(static_cast<Line&>(c), ground);
    case ControlKind::Shape:
      return std::make_unique<ShapeView>(static_cast<Shape&>(c), ground);
    case ControlKind::PictureBox:
      return std::make_unique<PictureView>(static_cast<PictureBox&>(c), ground);
    case ControlKind::MenuItem:
      return std::make_unique<MenuView>(static_cast<MenuItem&>(c), bar, after);
  }
  // Reached only for a kind that has no case above; the caller then gets no view. The switch has
  // no default, so a compiler can warn when a new kind is left out.
  return nullptr;
}

}  // namespace orvane
