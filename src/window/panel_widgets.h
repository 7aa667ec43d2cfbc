// The few widgets the panel draws itself, so that they look the same on every
// platform and style: the graphical command button whose back colour really
// shows, the spin button's pair of arrows, the port list that refills itself
// before it drops down, and the painted ground (the teal shape, the lines,
// the picture of Image1). They hold what they show and nothing else.
#pragma once

#include <QComboBox>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "model/controls.h"

namespace orvane {

// A graphical command button: a face in any colour, a 3D bevel, the caption
// and the picture centred, an arrow for the spin buttons.
class FaceButton : public QPushButton {
  Q_OBJECT

 public:
  enum class Arrow { None, Up, Down };
  explicit FaceButton(QWidget* parent = nullptr);
  void SetFace(const QColor& face);
  QColor Face() const { return face_; }
  void SetPicture(Picture pic);
  Picture Pic() const { return pic_; }
  void SetArrow(Arrow arrow);
  // Draws the focus mark while the widget this button is part of has the focus.
  void SetFocusMark(bool shown);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor face_;
  bool focusMark_ = false;
  Picture pic_ = Picture::None;
  Arrow arrow_ = Arrow::None;
};

// A vertical spin button: an up arrow over a down arrow, each repeating while
// held. It takes the focus as one control: the Up and Down keys click its arrows.
class SpinArrows : public QWidget {
  Q_OBJECT

 public:
  explicit SpinArrows(QWidget* parent = nullptr);
  FaceButton* Up() const { return up_; }
  FaceButton* Down() const { return down_; }
  void SetRepeatInterval(int ms);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  FaceButton* up_;
  FaceButton* down_;
};

// A drop-down list that asks to be refilled each time it is about to drop.
class PortList : public QComboBox {
  Q_OBJECT

 public:
  explicit PortList(QWidget* parent = nullptr) : QComboBox(parent) {}
  std::function<void()> BeforePopup;
  void showPopup() override;
};

// A straight line between two points of its own area.
class LineWidget : public QWidget {
  Q_OBJECT

 public:
  explicit LineWidget(QWidget* parent = nullptr);
  void SetLine(QPoint from, QPoint to, int width, const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPoint from_, to_;
  int width_ = 1;
  QColor color_;
};

// A filled rectangle with a border drawn inside its edge.
class ShapeWidget : public QWidget {
  Q_OBJECT

 public:
  explicit ShapeWidget(QWidget* parent = nullptr);
  void SetColors(const QColor& fill, const QColor& border, int borderWidth);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fill_, border_;
  int borderWidth_ = 1;
};

// The picture of Image1.
class LogoWidget : public QWidget {
  Q_OBJECT

 public:
  explicit LogoWidget(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace orvane
