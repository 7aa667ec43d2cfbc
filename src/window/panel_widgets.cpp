#include "window/panel_widgets.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPolygon>

#include "window/panel_look.h"

namespace orvane {

FaceButton::FaceButton(QWidget* parent) : QPushButton(parent) {
  face_ = palette().color(QPalette::Button);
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

void FaceButton::SetFocusMark(bool shown) {
  focusMark_ = shown;
  update();
}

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
  if (!text().isEmpty()) {
    p.setFont(font());
    const QRect textRect = r.adjusted(2, 1, -2, -1).translated(shift);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    if (isEnabled()) {
      p.setPen(pal.color(QPalette::Active, QPalette::ButtonText));
    } else {
      // Greyed and embossed, as a disabled button draws its caption.
      p.setPen(pal.color(QPalette::Light));
      p.drawText(textRect.translated(1, 1), flags, text());
      p.setPen(pal.color(QPalette::Disabled, QPalette::ButtonText));
    }
    p.drawText(textRect, flags, text());
  }

  if (arrow_ != Arrow::None) {
    const QPoint c = r.center() + shift;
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
  if (sunken) {
    frame(outer, shadow, light);
    frame(inner, dark, mid);
  } else {
    frame(outer, light, shadow);
    frame(inner, mid, dark);
  }
  if ((hasFocus() || focusMark_) && width() > 8 && height() > 8) {
    p.setPen(QPen(pal.color(QPalette::ButtonText), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(3, 3, -4, -4));
  }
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

void SpinArrows::focusInEvent(QFocusEvent*) { up_->SetFocusMark(true); }

void SpinArrows::focusOutEvent(QFocusEvent*) { up_->SetFocusMark(false); }

void SpinArrows::SetRepeatInterval(int ms) {
  for (FaceButton* b : {up_, down_}) b->setAutoRepeatInterval(ms);
}

void SpinArrows::resizeEvent(QResizeEvent*) {
  const int upHeight = height() / 2;
  up_->setGeometry(0, 0, width(), upHeight);
  down_->setGeometry(0, upHeight, width(), height() - upHeight);
}

void PortList::showPopup() {
  if (BeforePopup) BeforePopup();
  // The refill may have found nothing (the user has been told) or disabled the list.
  if (count() > 0 && isEnabled()) QComboBox::showPopup();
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

LogoWidget::LogoWidget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LogoWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  DrawLogo(p, rect());
}

}  // namespace orvane
