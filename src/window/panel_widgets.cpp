#include "window/panel_widgets.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QStylePainter>
#include <QVariant>
#include <algorithm>
#include <cmath>

#include "window/panel_look.h"

namespace orvane {
namespace {

// The most lines of pixels that Qt's raster engine blends on the painting thread alone.
constexpr int kLinesBlendedAlone = 95;

// The style's polish declares every widget transparent (the Fusion style
// does); one that paints all of itself says otherwise again after it.
bool AfterPolish(const QEvent* event) {
  return event->type() == QEvent::Polish || event->type() == QEvent::StyleChange;
}

// For a widget that looks the same enabled and disabled: true, and what Qt
// does for the change but the repaint done (a screen reader is told), when
// `event` is the change of its enabled state.
bool PassEnabledChange(QWidget* w, const QEvent* event) {
  if (event->type() != QEvent::EnabledChange) return false;
#if QT_CONFIG(accessibility)
  QAccessible::State state;
  state.disabled = true;
  QAccessibleStateChangeEvent changed(w, state);
  QAccessible::updateAccessibility(&changed);
#endif
  return true;
}

}  // namespace

FaceButton::FaceButton(QWidget* parent) : QPushButton(parent) {
  face_ = palette().color(QPalette::Button);
}

// The face fills the button: nothing beneath it needs painting first.
bool FaceButton::event(QEvent* event) {
  const bool done = QPushButton::event(event);
  if (AfterPolish(event)) setAttribute(Qt::WA_OpaquePaintEvent);
  return done;
}

void FaceButton::SetFace(const QColor& face) {
  if (face == face_) return;
  face_ = face;
  update();
}

void FaceButton::SetPicture(Picture pic) {
  if (pic == pic_) return;
  pic_ = pic;
  update();
}

void FaceButton::SetArrow(Arrow arrow) {
  arrow_ = arrow;
  update();
}

QRect FaceButton::InkBox() const { return rect().adjusted(3, 3, -3, -3); }

void FaceButton::DrawCaption(QPainter& painter) const {
  if (text().isEmpty()) return;
  const bool sunken = isDown() || isChecked();
  // The emboss of a disabled caption lies a pixel right of and below it.
  const QRectF box =
      QRectF(InkBox()).adjusted(0, 0, -1, -1).translated(sunken ? 1 : 0, sunken ? 1 : 0);
  const CaptionSetting set = SetCaption(text(), font(), box, Qt::AlignHCenter);
  const QPalette& pal = palette();
  painter.save();
  painter.setFont(set.font);
  if (isEnabled()) {
    painter.setPen(pal.color(QPalette::Active, QPalette::ButtonText));
  } else {
    // Greyed and embossed, as a disabled button draws its caption.
    painter.setPen(pal.color(QPalette::Light));
    DrawCaptionText(painter, set, QPointF(1, 1));
    painter.setPen(pal.color(QPalette::Disabled, QPalette::ButtonText));
  }
  DrawCaptionText(painter, set);
  painter.restore();
}

void FaceButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const bool sunken = isDown() || isChecked();
  const QPoint shift = sunken ? QPoint(1, 1) : QPoint(0, 0);
  p.fillRect(rect(), face_);
  if (pic_ != Picture::None) {
    DrawPicture(
        p, QPoint((width() - kPitchPictureWidth) / 2, (height() - kPitchPictureHeight) / 2) + shift,
        pic_);
  }
  DrawCaption(p);
  if (arrow_ != Arrow::None) PaintArrow(p, shift);
  PaintBevel(p, sunken);
}

void FaceButton::PaintArrow(QPainter& p, QPoint shift) {
  const QPalette& pal = palette();
  const QPoint c = rect().center() + shift;
  const int half = qMax(2, qMin(width() / 4, height() / 3));
  QPolygon tri;
  if (arrow_ == Arrow::Up) {
    tri << QPoint(c.x() - half, c.y() + half / 2) << QPoint(c.x() + half, c.y() + half / 2)
        << QPoint(c.x(), c.y() - half / 2 - 1);
  } else {
    tri << QPoint(c.x() - half, c.y() - half / 2) << QPoint(c.x() + half, c.y() - half / 2)
        << QPoint(c.x(), c.y() + half / 2 + 1);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(isEnabled() ? pal.color(QPalette::Active, QPalette::ButtonText)
                         : pal.color(QPalette::Disabled, QPalette::ButtonText));
  p.drawPolygon(tri);
}

// A two-pixel bevel: raised at rest, sunk while pressed.
void FaceButton::PaintBevel(QPainter& p, bool sunken) {
  const QPalette& pal = palette();
  const QColor light = pal.color(QPalette::Light), mid = pal.color(QPalette::Mid),
               dark = pal.color(QPalette::Dark), shadow = pal.color(QPalette::Shadow);
  // Unscaled, the edges are filled: a rectangle a pixel wide is the stroke's very pixels, at a
  // fraction of what the raster engine's stroke costs. Scaled, the stroke's pixels differ.
  const bool unscaled = p.deviceTransform().type() <= QTransform::TxTranslate;
  auto frame = [&p, unscaled](const QRect& f, const QColor& topLeft, const QColor& bottomRight) {
    if (unscaled) {
      p.fillRect(QRect(f.left(), f.top(), f.width(), 1), topLeft);
      p.fillRect(QRect(f.left(), f.top(), 1, f.height()), topLeft);
      p.fillRect(QRect(f.left(), f.bottom(), f.width(), 1), bottomRight);
      p.fillRect(QRect(f.right(), f.top(), 1, f.height()), bottomRight);
      return;
    }
    p.setPen(topLeft);
    p.drawLine(f.topLeft(), f.topRight());
    p.drawLine(f.topLeft(), f.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(f.bottomLeft(), f.bottomRight());
    p.drawLine(f.topRight(), f.bottomRight());
  };
  const QRect outer = rect().adjusted(0, 0, -1, -1);
  const QRect inner = outer.adjusted(1, 1, -1, -1);
  if (sunken) {
    frame(outer, shadow, light);
    frame(inner, dark, mid);
  } else {
    frame(outer, light, shadow);
    frame(inner, mid, dark);
  }
}

CaptionLabel::CaptionLabel(QWidget* parent) : QLabel(parent) {}

QRect CaptionLabel::InkBox() const {
  return frameWidth() > 0 ? contentsRect().adjusted(1, 1, -1, -1) : rect();
}

void CaptionLabel::DrawCaption(QPainter& painter) const {
  if (text().isEmpty()) return;
  const CaptionSetting set = SetCaption(text(), font(), QRectF(InkBox()), alignment());
  painter.save();
  painter.setFont(set.font);
  painter.setPen(palette().color(foregroundRole()));
  DrawCaptionText(painter, set);
  painter.restore();
}

void CaptionLabel::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  drawFrame(&p);
  if (event->region().intersects(InkBox())) DrawCaption(p);
}

// A border is shaded in the colours of the label's state; all within it stays.
void CaptionLabel::changeEvent(QEvent* event) {
  if (!PassEnabledChange(this, event)) {
    QLabel::changeEvent(event);
  } else if (frameWidth() > 0) {
    update(QRegion(rect()).subtracted(QRegion(contentsRect())));
  }
}

void GroundWidget::changeEvent(QEvent* event) {
  if (!PassEnabledChange(this, event)) QWidget::changeEvent(event);
}

namespace {

// A control that takes input: what a caption beneath it must keep clear of.
bool TakesInput(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const SpinArrows*>(w);
}

// The style's box for a toggle's caption, within the widget, ending where a control that lies
// over the toggle's right part begins (the English "SuperBass" reaches under the Mute button),
// as far before it as the caption stands from its indicator.
template <class T>
QRect ToggleInkBox(const T& toggle, QStyle::SubElement contents, QStyle::PixelMetric spacing) {
  QStyleOptionButton opt;
  opt.initFrom(&toggle);
  opt.text = toggle.text();
  QRect box = toggle.style()->subElementRect(contents, &opt, &toggle) & toggle.rect();
  const QWidget* ground = toggle.parentWidget();
  if (!ground) return box;
  const int gap = toggle.style()->pixelMetric(spacing, &opt, &toggle);
  bool above = false;  // the siblings after the toggle lie over it
  for (const QObject* o : ground->children()) {
    if (o == &toggle) {
      above = true;
      continue;
    }
    const auto* w = qobject_cast<const QWidget*>(o);
    if (!above || !w || !w->isVisible() || !TakesInput(w)) continue;
    const QRect over = w->geometry().translated(-toggle.pos());
    if (!over.intersects(box) || over.left() <= box.left()) continue;
    box.setRight(std::min(box.right(), over.left() - gap - 1));
  }
  return box;
}

template <class T>
void DrawToggleCaption(const T& toggle, QPainter& painter, const QRect& box) {
  if (toggle.text().isEmpty()) return;
  const CaptionSetting set = SetCaption(toggle.text(), toggle.font(), QRectF(box), Qt::AlignLeft);
  painter.save();
  painter.setFont(set.font);
  painter.setPen(toggle.palette().color(toggle.foregroundRole()));
  DrawCaptionText(painter, set);
  painter.restore();
}

// The style draws the indicator and the focus mark, with the caption left out.
template <class T>
void PaintToggle(T& toggle, QStyleOptionButton& opt, QStyle::ControlElement element) {
  QStylePainter p(&toggle);
  opt.text.clear();
  p.drawControl(element, opt);
  toggle.DrawCaption(p);
}

}  // namespace

QRect CaptionCheckBox::InkBox() const {
  return ToggleInkBox(*this, QStyle::SE_CheckBoxContents, QStyle::PM_CheckBoxLabelSpacing);
}

void CaptionCheckBox::DrawCaption(QPainter& painter) const {
  DrawToggleCaption(*this, painter, InkBox());
}

void CaptionCheckBox::paintEvent(QPaintEvent*) {
  QStyleOptionButton opt;
  initStyleOption(&opt);
  PaintToggle(*this, opt, QStyle::CE_CheckBox);
}

QRect CaptionRadioButton::InkBox() const {
  return ToggleInkBox(*this, QStyle::SE_RadioButtonContents, QStyle::PM_RadioButtonLabelSpacing);
}

void CaptionRadioButton::DrawCaption(QPainter& painter) const {
  DrawToggleCaption(*this, painter, InkBox());
}

void CaptionRadioButton::paintEvent(QPaintEvent*) {
  QStyleOptionButton opt;
  initStyleOption(&opt);
  PaintToggle(*this, opt, QStyle::CE_RadioButton);
}

SpinArrows::SpinArrows(QWidget* parent)
    : QWidget(parent), up_(new FaceButton(this)), down_(new FaceButton(this)) {
  up_->SetArrow(FaceButton::Arrow::Up);
  down_->SetArrow(FaceButton::Arrow::Down);
  for (FaceButton* b : {up_, down_}) {
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
  }
  up_->setAccessibleName(QStringLiteral("▲"));
  down_->setAccessibleName(QStringLiteral("▼"));
  setFocusPolicy(Qt::StrongFocus);
}

void SpinArrows::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up) {
    up_->click();
  } else if (event->key() == Qt::Key_Down) {
    down_->click();
  } else {
    QWidget::keyPressEvent(event);
  }
}

void SpinArrows::SetRepeatInterval(int ms) {
  for (FaceButton* b : {up_, down_}) b->setAutoRepeatInterval(ms);
}

void SpinArrows::resizeEvent(QResizeEvent*) {
  const int upHeight = height() / 2;
  up_->setGeometry(0, 0, width(), upHeight);
  down_->setGeometry(0, upHeight, width(), height() - upHeight);
}

PagingSlider::PagingSlider(QWidget* parent) : QSlider(Qt::Vertical, parent) {
  connect(this, &QAbstractSlider::actionTriggered, this, [this] { StopAtPointer(); });
}

// The style keeps the pictures of a slider's groove and handle by the
// palette's cache key, the state and the size, and every widget holds a
// palette of its own, with a key of its own, though the sliders' colours are
// the same: so the window's first paint drew the rounded, shaded groove and
// handle afresh for each of its sliders. Drawn with one palette object for
// equal colours, the sliders of a window share the pictures.
//
// One palette a window, not one for the program: the style's key leaves out
// the pixel density of what is drawn on, so a window drawn at twice the
// density (a grab, a screen of its own) would take another window's
// pictures of the same size, drawn for one. Within a window the pictures are
// kept for each slider's own key already (and so taken at the other density
// too), so sharing them changes nothing there. The palette kept is a copy
// with a key of its own, so that no other window holds it.
void PagingSlider::paintEvent(QPaintEvent* event) {
  static const char kShared[] = "orvaneSliderPalette";
  QStyleOptionSlider opt;
  initStyleOption(&opt);
  opt.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
  if (tickPosition() != NoTicks) opt.subControls |= QStyle::SC_SliderTickmarks;
  QWidget* top = window();
  const QVariant kept = top->property(kShared);
  QPalette shared = kept.value<QPalette>();
  if (!kept.isValid() || !(shared == opt.palette) ||
      shared.resolveMask() != opt.palette.resolveMask()) {
    shared = opt.palette;
    // Each change of the mask gives the palette a new key; the second sets it back.
    shared.setResolveMask(~opt.palette.resolveMask());
    shared.setResolveMask(opt.palette.resolveMask());
    top->setProperty(kShared, QVariant::fromValue(shared));
  }
  // The colour group is the slider's own (active, inactive or disabled).
  shared.setCurrentColorGroup(opt.palette.currentColorGroup());
  opt.palette = shared;
  QStylePainter p(this);
  // Device pixels a pixel, as drawn: a grab at another density draws through the slider itself.
  const qreal density = p.deviceTransform().m11();
  const QRect area = event->rect();
  if (ground_.isValid()) p.fillRect(area, ground_);
  // The style draws the groove, the tick marks and the thumb, in that order.
  const QStyle::SubControls parts = opt.subControls;
  // Qt's raster engine hands a blend of 96 lines or more to its thread pool and waits for it,
  // and the style blends the groove's picture over the slider's whole height, as the tick marks'
  // picture is blended over its own: every move of a thumb over a long stretch woke two more
  // threads. Drawn in bands of fewer lines, as clipped, it is the same pixels, and stays on this
  // thread.
  const int band = std::max(1, static_cast<int>(kLinesBlendedAlone / density));
  const auto inBands = [&](const auto& draw) {
    for (int top = area.top(); top <= area.bottom(); top += band) {
      if (area.height() > band) p.setClipRect(QRect(area.left(), top, area.width(), band));
      draw();
    }
    p.setClipping(false);
  };
  opt.subControls = QStyle::SC_SliderGroove;
  inBands([&] { p.drawComplexControl(QStyle::CC_Slider, opt); });
  // The tick marks stay where they are whatever the value: drawn once into a picture of their
  // own (each tick is a stroke of its own, which costs the raster engine more than the groove),
  // and copied from it, where the picture's pixels fall on whole device pixels.
  if (parts & QStyle::SC_SliderTickmarks) {
    const QTransform& device = p.deviceTransform();
    const auto whole = [](qreal v) { return v == std::floor(v); };
    if (whole(density) && whole(device.dx()) && whole(device.dy())) {
      const QPixmap& ticks = TickMarks(opt, density);
      inBands([&] { p.drawPixmap(ticksAt_, ticks); });
    } else {
      opt.subControls = QStyle::SC_SliderTickmarks;
      p.drawComplexControl(QStyle::CC_Slider, opt);
    }
  }
  opt.subControls = QStyle::SC_SliderHandle;
  p.drawComplexControl(QStyle::CC_Slider, opt);
  shownHandle_ = HandleRect();
}

const QPixmap& PagingSlider::TickMarks(const QStyleOptionSlider& drawn, qreal density) {
  const TickKey key{size(),
                    minimum(),
                    maximum(),
                    tickInterval(),
                    density,
                    drawn.palette.cacheKey(),
                    drawn.palette.currentColorGroup()};
  if (key == ticksKey_ && !ticks_.isNull()) return ticks_;
  QImage image(size() * density, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(density);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    QStyleOptionSlider opt = drawn;
    opt.subControls = QStyle::SC_SliderTickmarks;
    style()->drawComplexControl(QStyle::CC_Slider, &opt, &painter, this);
  }
  // Only the strip the ticks take is kept.
  QRect ink;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(line[x]) != 0) ink |= QRect(x, y, 1, 1);
    }
  }
  ticks_ = QPixmap::fromImage(ink.isEmpty() ? QImage(1, 1, image.format()) : image.copy(ink));
  ticks_.setDevicePixelRatio(density);
  ticksAt_ = QPointF(ink.topLeft()) / density;
  if (ink.isEmpty()) ticks_.fill(Qt::transparent);
  ticksKey_ = key;
  return ticks_;
}

// A front-panel change or a key moves one slider by a little: drawn whole, the
// tall groove's picture is blended again from top to bottom, which Qt's
// raster engine spreads over its threads. The groove's fill ends at the thumb,
// so what changes is the stretch between the thumb's old and new places.
void PagingSlider::sliderChange(SliderChange change) {
  if (change != SliderValueChange || !shownHandle_.isValid()) {
    QSlider::sliderChange(change);
    return;
  }
  QRect changed = shownHandle_.united(HandleRect());
  changed.setLeft(0);
  changed.setRight(width() - 1);
  update(changed);
}

void PagingSlider::SetGround(const QColor& ground) {
  ground_ = ground;
  setAttribute(Qt::WA_OpaquePaintEvent, ground_.isValid());
  update();
}

bool PagingSlider::event(QEvent* event) {
  const bool done = QSlider::event(event);
  if (AfterPolish(event)) setAttribute(Qt::WA_OpaquePaintEvent, ground_.isValid());
  return done;
}

void PagingSlider::resizeEvent(QResizeEvent* event) {
  shownHandle_ = QRect();
  QSlider::resizeEvent(event);
}

QRect PagingSlider::HandleRect() const {
  QStyleOptionSlider opt;
  initStyleOption(&opt);
  return style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
}

int PagingSlider::ValueAt(int y) const {
  QStyleOptionSlider opt;
  initStyleOption(&opt);
  const QRect groove =
      style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
  const int length = HandleRect().height();
  return QStyle::sliderValueFromPosition(minimum(), maximum(), y - groove.top() - length / 2,
                                         groove.height() - length, opt.upsideDown);
}

void PagingSlider::mousePressEvent(QMouseEvent* event) {
  const int y = event->position().toPoint().y();
  const QRect handle = HandleRect();
  if (event->button() != Qt::LeftButton || (y >= handle.top() && y <= handle.bottom())) {
    QSlider::mousePressEvent(event);
    return;
  }
  event->accept();
  target_ = ValueAt(y);
  if (target_ == sliderPosition()) return;
  paging_ = true;
  const SliderAction toward = target_ > sliderPosition() ? SliderPageStepAdd : SliderPageStepSub;
  // The first page at once, the next after the usual pause of a held button.
  setRepeatAction(toward);
  triggerAction(toward);
}

void PagingSlider::mouseMoveEvent(QMouseEvent* event) {
  if (!paging_) {
    QSlider::mouseMoveEvent(event);
    return;
  }
  event->accept();
  target_ = ValueAt(event->position().toPoint().y());
}

void PagingSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (!paging_) {
    QSlider::mouseReleaseEvent(event);
    return;
  }
  event->accept();
  paging_ = false;
  setRepeatAction(SliderNoAction);
}

void PagingSlider::StopAtPointer() {
  if (!paging_) return;
  const bool reached = repeatAction() == SliderPageStepAdd ? sliderPosition() >= target_
                                                           : sliderPosition() <= target_;
  if (reached) setRepeatAction(SliderNoAction);
}

void PortList::showPopup() {
  if (BeforePopup) BeforePopup();
  // The refill may have found nothing (the user has been told) or disabled the list.
  if (count() > 0 && isEnabled()) QComboBox::showPopup();
}

FocusFrame::FocusFrame(QWidget* ground) : QWidget(ground) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  hide();
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Follow(now); });
}

void FocusFrame::Follow(QWidget* focused) {
  if (target_) target_->removeEventFilter(this);
  target_ = focused && focused->parentWidget() == parentWidget() ? focused : nullptr;
  if (!target_) {
    hide();
    return;
  }
  target_->installEventFilter(this);
  Place();
}

void FocusFrame::Place() {
  if (!target_ || !target_->isVisible()) {
    hide();
    return;
  }
  setGeometry(target_->geometry().adjusted(-kReach, -kReach, kReach, kReach));
  raise();
  show();
  update();
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == target_) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        Place();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FocusFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  // A black edge, then two pixels of yellow, then the control untouched.
  const QRegion ring = QRegion(r).subtracted(QRegion(r.adjusted(kReach, kReach, -kReach, -kReach)));
  p.setClipRegion(ring);
  p.fillRect(r, Outer());
  p.fillRect(r.adjusted(1, 1, -1, -1), Inner());
}

LineWidget::LineWidget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineWidget::SetLine(QPoint from, QPoint to, int width, const QColor& color) {
  from_ = from;
  to_ = to;
  width_ = width;
  color_ = color;
  update();
}

void LineWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(color_, width_, Qt::SolidLine, Qt::SquareCap));
  p.drawLine(from_, to_);
}

void LineWidget::changeEvent(QEvent* event) {
  if (!PassEnabledChange(this, event)) QWidget::changeEvent(event);
}

ShapeWidget::ShapeWidget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeWidget::SetColors(const QColor& fill, const QColor& border, int borderWidth) {
  fill_ = fill;
  border_ = border;
  borderWidth_ = borderWidth;
  update();
}

void ShapeWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), border_);
  p.fillRect(rect().adjusted(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_), fill_);
}

void ShapeWidget::changeEvent(QEvent* event) {
  if (!PassEnabledChange(this, event)) QWidget::changeEvent(event);
}

LogoWidget::LogoWidget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LogoWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  DrawLogo(p, rect());
}

void LogoWidget::changeEvent(QEvent* event) {
  if (!PassEnabledChange(this, event)) QWidget::changeEvent(event);
}

}  // namespace orvane
