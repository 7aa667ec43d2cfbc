// The few widgets the panel draws itself, so that they look the same on every
// platform and style: the graphical command button whose back colour really
// shows, the label that keeps its caption inside its box, the spin button's
// pair of arrows, the slider that pages from anywhere above or below its
// thumb, the port list that refills itself before it drops down, the frame
// that shows where the keyboard focus is, and the painted ground (the teal
// shape, the lines, the picture of Image1). They hold what they show and
// nothing else.
//
// Qt repaints a widget whenever it is enabled or disabled. The widgets that
// only draw (the ground, the labels, the lines, the shape, the picture) look
// the same either way (a label's border aside), so they let that change pass
// without a repaint: greying the whole window for a wait then repaints only the
// controls that take input and the labels' borders, and the button's face,
// which fills it, is painted without the ground beneath.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QWidget>
#include <functional>

#include "model/controls.h"

class QPainter;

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
  // The box the caption's ink keeps within: inside the bevel, a pixel clear of it.
  QRect InkBox() const;
  // Draws the caption as the button paints it (greyed and embossed while
  // disabled), without clipping it to the button.
  void DrawCaption(QPainter& painter) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void PaintArrow(QPainter& p, QPoint shift);
  void PaintBevel(QPainter& p, bool sunken);

  QColor face_;
  Picture pic_ = Picture::None;
  Arrow arrow_ = Arrow::None;
};

// A label with a one-line caption set by SetCaption: its ink stays inside
// the label, and a pixel clear of its border where it has one.
// Its colours are set for every colour group, so it looks the same disabled
// but for its border, which alone is repainted when it is enabled or disabled.
class CaptionLabel : public QLabel {
  Q_OBJECT

 public:
  explicit CaptionLabel(QWidget* parent = nullptr);
  // The box the caption's ink keeps within, in the label's coordinates.
  QRect InkBox() const;
  // Draws the caption as the label paints it, without clipping it to the label.
  void DrawCaption(QPainter& painter) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
};

// A check box and an option button whose caption is set by SetCaption, the
// indicator drawn by the style as usual.
class CaptionCheckBox : public QCheckBox {
  Q_OBJECT

 public:
  explicit CaptionCheckBox(QWidget* parent = nullptr) : QCheckBox(parent) {}
  QRect InkBox() const;
  void DrawCaption(QPainter& painter) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class CaptionRadioButton : public QRadioButton {
  Q_OBJECT

 public:
  explicit CaptionRadioButton(QWidget* parent = nullptr) : QRadioButton(parent) {}
  QRect InkBox() const;
  void DrawCaption(QPainter& painter) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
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

 private:
  FaceButton* up_;
  FaceButton* down_;
};

// A vertical slider on which a press anywhere above or below the thumb, not
// only on the narrow groove, pages toward the pointer, and holding the button
// pages on until the thumb reaches the pointer. A press on the thumb, or
// beside it at its height, is the style's own (a drag, or nothing).
class PagingSlider : public QSlider {
  Q_OBJECT

 public:
  explicit PagingSlider(QWidget* parent = nullptr);
  // The value under the point `y` of the slider.
  int ValueAt(int y) const;
  // The colour of what the slider stands on, wherever it stands: the slider then paints it
  // itself, and nothing beneath it is painted again when it moves.
  void SetGround(const QColor& ground);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // A new value repaints the stretch the thumb moved over, not the slider.
  void sliderChange(SliderChange change) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QRect HandleRect() const;
  // The tick marks as `drawn` draws them, at `density` device pixels a pixel.
  const QPixmap& TickMarks(const QStyleOptionSlider& drawn, qreal density);
  struct TickKey {
    QSize size;
    int min = 0, max = 0, interval = 0;
    qreal density = 0;
    qint64 palette = 0;
    int group = 0;
    bool operator==(const TickKey&) const = default;
  };
  TickKey ticksKey_;
  QPixmap ticks_;  // the strip of the slider the ticks take
  QPointF ticksAt_;
  QRect shownHandle_;  // where the thumb was drawn last; none before the first paint
  QColor ground_;      // invalid: the slider shows what lies beneath it
  // Stops the repeat once the thumb has reached the value under the pointer.
  void StopAtPointer();
  bool paging_ = false;
  int target_ = 0;
};

// A drop-down list that asks to be refilled each time it is about to drop.
class PortList : public QComboBox {
  Q_OBJECT

 public:
  explicit PortList(QWidget* parent = nullptr) : QComboBox(parent) {}
  std::function<void()> BeforePopup;
  void showPopup() override;
};

// The frame around the control of its parent that has the keyboard focus:
// drawn outside the control, over its neighbours, in colours that stand out
// on the teal ground, the red and grey buttons and the dark value labels. It
// moves nothing and takes no input; it follows the focus by itself and hides
// while no control of its parent has it.
class FocusFrame : public QWidget {
  Q_OBJECT

 public:
  explicit FocusFrame(QWidget* ground);
  // Pixels the frame reaches out from the control, and its colours.
  static constexpr int kReach = 3;
  static QColor Inner() { return QColor(255, 255, 0); }
  static QColor Outer() { return QColor(0, 0, 0); }
  QWidget* Target() const { return target_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Follow(QWidget* focused);
  void Place();
  QPointer<QWidget> target_;
};

// The client area, on which every control stands: the window's back colour,
// set for every colour group.
class GroundWidget : public QWidget {
  Q_OBJECT

 public:
  explicit GroundWidget(QWidget* parent = nullptr) : QWidget(parent) {}

 protected:
  void changeEvent(QEvent* event) override;
};

// A straight line between two points of its own area.
class LineWidget : public QWidget {
  Q_OBJECT

 public:
  explicit LineWidget(QWidget* parent = nullptr);
  void SetLine(QPoint from, QPoint to, int width, const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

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
  void changeEvent(QEvent* event) override;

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
  void changeEvent(QEvent* event) override;
};

}  // namespace orvane
