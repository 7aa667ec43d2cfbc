/*
 * Paints the panel's buttons, labels, toggles, lines and shapes by hand, so that captions are
 * placed by one shared routine. For a caption, each widget works out its ink box, SetCaption turns
 * text, font and box into a font and a baseline, and the text is drawn there. Setters store the
 * new look and ask for a repaint; the drawing itself happens in the paint events. The toggles
 * still leave their indicator to the style, and the spin arrows are built from two of the face
 * buttons.
 */
#include "qt/panel_widgets.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "qt/panel_look.h"

namespace orvane {

// Starts from the palette's button colour, so a button whose face is never set looks like an
// ordinary one.
FaceButton::FaceButton(QWidget* parent) : QPushButton(parent) {
  face_ = palette().color(QPalette::Button);
}

// An unchanged colour returns early, so setting the same face repeatedly costs no repaint.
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

void FaceButton::SetFocusMark(bool shown) {
  focusMark_ = shown;
  update();
}

// Three pixels on each side keep the caption clear of the two-pixel bevel.
QRect FaceButton::InkBox() const { return rect().adjusted(3, 3, -3, -3); }

void FaceButton::DrawCaption(QPainter& painter) const {
  if (text().isEmpty()) return;
  // A checked button counts as pressed. paintEvent applies the same test and the same one-pixel
  // shift to picture and arrow, so they move together with the caption.
  const bool sunken = isDown() || isChecked();
  // The emboss of a disabled caption lies a pixel right of and below it.
  const QRectF box =
      QRectF(InkBox()).adjusted(0, 0, -1, -1).translated(sunken ? 1 : 0, sunken ? 1 : 0);
  const CaptionSetting set = SetCaption(text(), font(), box, Qt::AlignHCenter);
  const QPalette& pal = palette();
  painter.save();
  painter.setFont(set.font);
  if (isEnabled()) {
    // Names the Active group outright, so the caption of an enabled button does not change colour
    // when its window loses activation.
    painter.setPen(pal.color(QPalette::Active, QPalette::ButtonText));
  } else {
    // Greyed and embossed, as a disabled button draws its caption.
    painter.setPen(pal.color(QPalette::Light));
    // The light copy has to come first, one pixel down and to the right, so that the grey text
    // drawn afterwards lies on top and leaves only an edge of it showing.
    painter.drawText(set.baseline + QPointF(1, 1), text());
    painter.setPen(pal.color(QPalette::Disabled, QPalette::ButtonText));
  }
  painter.drawText(set.baseline, text());
  painter.restore();
}

// Replaces the push button's own painting completely, so whatever should be visible must be drawn
// here. The order is back to front: face, picture, caption, arrow, bevel, focus mark.
void FaceButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  const bool sunken = isDown() || isChecked();
  const QPoint shift = sunken ? QPoint(1, 1) : QPoint(0, 0);
  p.fillRect(r, face_);

  if (pic_ != Picture::None) {
    DrawPicture(
        p, QPoint((width() - kPitchPictureWidth) / 2, (height() - kPitchPictureHeight) / 2) + shift,
        pic_);
  }

  const QPalette& pal = palette();
  DrawCaption(p);

  if (arrow_ != Arrow::None) {
    const QPoint c = r.center() + shift;
    // Half the width of the triangle's base, never below 2 so that it stays visible on tiny
    // buttons. At 20 by 12 pixels it is min(5, 4) = 4; the Up arrow then has its base 2 pixels
    // below the centre and its tip 3 above.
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
  const QColor light = pal.color(QPalette::Light), mid = pal.color(QPalette::Mid),
               dark = pal.color(QPalette::Dark), shadow = pal.color(QPalette::Shadow);
  // The bottom and right lines are drawn last, so the corners they share with the top and left
  // lines take the second colour.
  auto frame = [&p](const QRect& f, const QColor& topLeft, const QColor& bottomRight) {
    p.setPen(topLeft);
    p.drawLine(f.topLeft(), f.topRight());
    p.drawLine(f.topLeft(), f.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(f.bottomLeft(), f.bottomRight());
    p.drawLine(f.topRight(), f.bottomRight());
  };
  const QRect outer = r.adjusted(0, 0, -1, -1);
  const QRect inner = outer.adjusted(1, 1, -1, -1);
  // Pressing swaps the light side: the dark tones move to the top and left, which makes the face
  // look sunk.
  if (sunken) {
    frame(outer, shadow, light);
    frame(inner, dark, mid);
  } else {
    frame(outer, light, shadow);
    frame(inner, mid, dark);
  }
  // focusMark_ lets an owner show the mark on a button that cannot take the focus itself, as
  // SpinArrows does. Buttons of 8 pixels or less have no room for it.
  if ((hasFocus() || focusMark_) && width() > 8 && height() > 8) {
    p.setPen(QPen(pal.color(QPalette::ButtonText), 1, Qt::DotLine));
    // The arrow branch leaves a solid brush in the painter; without this reset drawRect would fill
    // the face of a focused arrow button.
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(3, 3, -4, -4));
  }
}

CaptionLabel::CaptionLabel(QWidget* parent) : QLabel(parent) {}

// With a frame the text keeps one pixel away from the contents edge; without one it may use the
// whole widget.
QRect CaptionLabel::InkBox() const {
  return frameWidth() > 0 ? contentsRect().adjusted(1, 1, -1, -1) : rect();
}

void CaptionLabel::DrawCaption(QPainter& painter) const {
  if (text().isEmpty()) return;
  const CaptionSetting set = SetCaption(text(), font(), QRectF(InkBox()), alignment());
  painter.save();
  painter.setFont(set.font);
  painter.setPen(palette().color(foregroundRole()));
  painter.drawText(set.baseline, text());
  painter.restore();
}

// QLabel's own painting is not called, so the text appears literally, without rich text or
// mnemonics. The frame is drawn first and the caption over it.
void CaptionLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  drawFrame(&p);
  DrawCaption(p);
}

namespace {

// The style's box for a toggle's caption, within the widget.
template <class T>
QRect ToggleInkBox(const T& toggle, QStyle::SubElement contents) {
  // The style needs the text in the option to measure the contents. The intersection keeps the box
  // inside the widget if the style answers with a larger one.
  QStyleOptionButton opt;
  opt.initFrom(&toggle);
  opt.text = toggle.text();
  return toggle.style()->subElementRect(contents, &opt, &toggle) & toggle.rect();
}

template <class T>
void DrawToggleCaption(const T& toggle, QPainter& painter, const QRect& box) {
  if (toggle.text().isEmpty()) return;
  const CaptionSetting set = SetCaption(toggle.text(), toggle.font(), QRectF(box), Qt::AlignLeft);
  painter.save();
  painter.setFont(set.font);
  // Reads the palette's current group, so a disabled toggle gets the disabled colour, without the
  // emboss that FaceButton adds.
  painter.setPen(toggle.palette().color(toggle.foregroundRole()));
  painter.drawText(set.baseline, toggle.text());
  painter.restore();
}

// The style draws the indicator and the focus mark, with the caption left out.
template <class T>
void PaintToggle(T& toggle, QStyleOptionButton& opt, QStyle::ControlElement element) {
  // The caller fills the option because initStyleOption is protected in the toggle classes. The
  // text must be cleared before drawControl, or the caption would appear twice.
  QStylePainter p(&toggle);
  opt.text.clear();
  p.drawControl(element, opt);
  toggle.DrawCaption(p);
}

}  // namespace

QRect CaptionCheckBox::InkBox() const { return ToggleInkBox(*this, QStyle::SE_CheckBoxContents); }

void CaptionCheckBox::DrawCaption(QPainter& painter) const {
  DrawToggleCaption(*this, painter, InkBox());
}

void CaptionCheckBox::paintEvent(QPaintEvent*) {
  QStyleOptionButton opt;
  initStyleOption(&opt);
  PaintToggle(*this, opt, QStyle::CE_CheckBox);
}

QRect CaptionRadioButton::InkBox() const {
  return ToggleInkBox(*this, QStyle::SE_RadioButtonContents);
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
  // The two buttons refuse the focus and the widget takes it for both, so the pair is one stop in
  // the tab order. Auto-repeat keeps clicking while a button is held down.
  for (FaceButton* b : {up_, down_}) {
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
  }
  up_->setAccessibleName(QStringLiteral("▲"));
  down_->setAccessibleName(QStringLiteral("▼"));
  setFocusPolicy(Qt::StrongFocus);
}

// click() raises the same signals as the mouse and does nothing on a disabled button, so the keys
// follow the same rules. Other keys go to the base class, which lets them travel on to the parent.
void SpinArrows::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up) {
    up_->click();
  } else if (event->key() == Qt::Key_Down) {
    down_->click();
  } else {
    QWidget::keyPressEvent(event);
  }
}

// The focus belongs to this widget, not to its buttons, so the up button shows the mark on behalf
// of the pair.
void SpinArrows::focusInEvent(QFocusEvent*) { up_->SetFocusMark(true); }

void SpinArrows::focusOutEvent(QFocusEvent*) { up_->SetFocusMark(false); }

// Sets only the pace once repeating has begun; the delay before the first repeat stays as it was.
void SpinArrows::SetRepeatInterval(int ms) {
  for (FaceButton* b : {up_, down_}) b->setAutoRepeatInterval(ms);
}

// The lower button takes the odd pixel, so the two fill the height without a gap: 25 becomes 12
// and 13.
void SpinArrows::resizeEvent(QResizeEvent*) {
  const int upHeight = height() / 2;
  up_->setGeometry(0, 0, width(), upHeight);
  down_->setGeometry(0, upHeight, width(), height() - upHeight);
}

// The callback is optional and has to run first, since count() and isEnabled() must see the list
// as it leaves it.
void PortList::showPopup() {
  if (BeforePopup) BeforePopup();
  // The refill may have found nothing (the user has been told) or disabled the list.
  if (count() > 0 && isEnabled()) QComboBox::showPopup();
}

// Mouse events pass through to whatever lies beneath, so a line laid across a control does not
// block it.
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

ShapeWidget::ShapeWidget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeWidget::SetColors(const QColor& fill, const QColor& border, int borderWidth) {
  fill_ = fill;
  border_ = border;
  borderWidth_ = borderWidth;
  update();
}

// The border colour fills everything and the fill is laid over it, inset by the border width; a
// width of 0 hides the border entirely.
void ShapeWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), border_);
  p.fillRect(rect().adjusted(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_), fill_);
}

LogoWidget::LogoWidget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LogoWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  DrawLogo(p, rect());
}

}  // namespace orvane
