#include "window/panel_look.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "model/window_model.h"

namespace orvane {

QColor ToQColor(Color c, const QPalette& palette) {
  if (!IsSystemColor(c)) return QColor(RedOf(c), GreenOf(c), BlueOf(c));
  switch (c) {
    case kButtonFace:
      return palette.color(QPalette::Button);
    case kHighlightText:
      return palette.color(QPalette::HighlightedText);
    case kMenuText: {
      // The menu-text colour is the ground of the value labels, whose green,
      // white and red digits need a dark ground: on a dark desktop, where
      // that colour is light, they fall back to black to stay readable.
      const QColor text = palette.color(QPalette::WindowText);
      return text.lightness() < 128 ? text : QColor(Qt::black);
    }
    case kWindowText:
    default:
      return palette.color(QPalette::WindowText);
  }
}

// Rounded to the nearest pixel, halves away from zero, in integers: every
// sync of the window converts each control's place, and the division of
// doubles with lround() was a third of an idle sync.
int TwipsToPixels(int twips) {
  const int half = kTwipsPerPixel / 2;
  return twips >= 0 ? (twips + half) / kTwipsPerPixel : -((-twips + half) / kTwipsPerPixel);
}

QRect PixelRect(const Control& c) {
  return QRect(TwipsToPixels(c.Left), TwipsToPixels(c.Top), TwipsToPixels(c.Width),
               TwipsToPixels(c.Height));
}

namespace {

// The window's own face, compiled in (see scripts/make-song-face.py).
const QString kOwnSongFamily = QStringLiteral("Orvane Song");

void LoadOwnSongFace() {
  for (const char* face : {":/fonts/OrvaneSong-Regular.otf", ":/fonts/OrvaneSong-Bold.otf"}) {
    if (QFontDatabase::addApplicationFont(QString::fromLatin1(face)) < 0) {
      qWarning("orvane-panel: the Song face %s is missing from the program", face);
    }
  }
}

}  // namespace

// Only a window face that is really installed is put before our own: Qt
// answers a family it cannot find with the system's fallback for it, which
// would map a whole CJK font of the machine before our face is tried. The
// faces after ours draw only what our subset lacks (a file name, say).
const QStringList& SongFamilies() {
  static const QStringList families = [] {
    LoadOwnSongFace();
    QStringList list;
    const QStringList installed = QFontDatabase::families();
    for (const QString& name :
         {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun")}) {
      if (installed.contains(name, Qt::CaseInsensitive)) list << name;
    }
    list << kOwnSongFamily << QStringLiteral("Noto Serif CJK SC")
         << QStringLiteral("AR PL UMing CN") << QStringLiteral("serif");
    return list;
  }();
  return families;
}

// The desktop's font is often a generic name ("Sans Serif") that the system
// resolves; behind it in a list, a real family would be taken first. So the
// face the name resolves to goes first.
QFont WithSongFallback(QFont font) {
  QStringList families{QFontInfo(font).family()};
  families << SongFamilies();
  font.setFamilies(families);
  return font;
}

QFont PanelFont(const Font& f) {
  QFont font;
  font.setFamilies(SongFamilies());
  font.setStyleHint(QFont::Serif);
  const double points = f.points > 0 ? f.points : 9.0;
  font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
  font.setBold(f.bold);
  return font;
}

namespace {

// Narrowing stops here: below it Latin text gets hard to read; smaller it is.
constexpr int kNarrowestStretch = 70;
// The ink of the glyphs that reach highest and lowest in both scripts.
// Measured once a font: it is twelve shapings, which were nine tenths of the
// measuring of the window's first paint, and every caption of a font shares it.
QRectF ReferenceInk(const QFont& font, const QFontMetricsF& m) {
  thread_local QHash<QFont, QRectF> known;
  if (const auto it = known.constFind(font); it != known.constEnd()) return *it;
  QRectF ink;
  for (const char* glyph : {"国", "音", "量", "调", "M", "b", "d", "f", "g", "j", "p", "y"}) {
    ink |= m.tightBoundingRect(QString::fromUtf8(glyph));
  }
  known.insert(font, ink);
  return ink;
}

void SetSmaller(QFont& font) {
  font.setPixelSize(std::max(1, font.pixelSize() - 1));
  font.setStretch(QFont::Unstretched);
}

// A caption's setting, remembered: every paint of a control sets the same
// caption in the same box, and the measuring of its ink shapes the text
// again each time. A few hundred captions are set; the value labels' changing
// figures add more, so the memory starts afresh when it is full.
struct CaptionKey {
  QString text;
  QFont font;
  QRectF box;
  int align;
  bool operator==(const CaptionKey&) const = default;
};

size_t qHash(const CaptionKey& k, size_t seed = 0) {
  return qHashMulti(seed, k.text, k.font, k.box.x(), k.box.y(), k.box.width(), k.box.height(),
                    k.align);
}

constexpr qsizetype kRememberedCaptions = 2048;

CaptionSetting MeasureCaption(const QString& text, const QFont& font, const QRectF& box,
                              Qt::Alignment align);

}  // namespace

CaptionSetting SetCaption(const QString& text, const QFont& font, const QRectF& box,
                          Qt::Alignment align) {
  thread_local QHash<CaptionKey, CaptionSetting> known;
  CaptionKey key{text, font, box, static_cast<int>(align)};
  if (const auto it = known.constFind(key); it != known.constEnd()) return *it;
  if (known.size() >= kRememberedCaptions) known.clear();
  CaptionSetting set = MeasureCaption(text, font, box, align);
  set.shaped.setTextFormat(Qt::PlainText);
  set.shaped.setText(text);
  set.shaped.prepare(QTransform(), set.font);
  set.ascent = QFontMetricsF(set.font).ascent();
  known.insert(key, set);
  return set;
}

void DrawCaptionText(QPainter& painter, const CaptionSetting& set, QPointF shift) {
  painter.drawStaticText(set.baseline + shift - QPointF(0, set.ascent), set.shaped);
}

namespace {

CaptionSetting MeasureCaption(const QString& text, const QFont& font, const QRectF& box,
                              Qt::Alignment align) {
  QFont f = font;
  if (f.pixelSize() <= 0) f.setPixelSize(std::max(1, QFontInfo(f).pixelSize()));
  // Each round narrows or shrinks the font a step; a font of a pixel fits any box.
  for (int round = 0; round < 200; ++round) {
    const QFontMetricsF m(f);
    const QRectF ink = m.tightBoundingRect(text);
    if (ink.width() > box.width() && f.pixelSize() > 1) {
      const int stretch = f.stretch() > 0 ? f.stretch() : 100;
      if (stretch > kNarrowestStretch) {
        const int narrower = static_cast<int>(stretch * box.width() / ink.width());
        f.setStretch(std::clamp(narrower, kNarrowestStretch, stretch - 1));
      } else {
        SetSmaller(f);
      }
      continue;
    }
    if (ink.height() > box.height() && f.pixelSize() > 1) {
      SetSmaller(f);
      continue;
    }
    const QRectF ref = ReferenceInk(f, m);
    double y = std::round(box.top() + (box.height() - ref.height()) / 2 - ref.top());
    if (!ink.isEmpty()) {
      while (y + ink.bottom() > box.bottom() && y + ink.top() - 1 >= box.top()) y -= 1;
      while (y + ink.top() < box.top() && y + ink.bottom() + 1 <= box.bottom()) y += 1;
    }
    const double advance = m.horizontalAdvance(text);
    double x = box.left();
    if (align & Qt::AlignHCenter) x = std::round(box.center().x() - advance / 2);
    if (align & Qt::AlignRight) x = std::round(box.right() - advance);
    if (!ink.isEmpty()) {
      while (x + ink.right() > box.right() && x + ink.left() - 1 >= box.left()) x -= 1;
      while (x + ink.left() < box.left() && x + ink.right() + 1 <= box.right()) x += 1;
    }
    return {f, QPointF(x, y), {}, 0};
  }
  return {f, box.bottomLeft(), {}, 0};
}

}  // namespace

void DrawPicture(QPainter& painter, QPoint topLeft, Picture pic) {
  if (pic == Picture::None) return;
  painter.save();
  painter.translate(topLeft);
  const QColor ground = pic == Picture::PitchPG ? QColor(0, 255, 0) : QColor(236, 233, 216);
  painter.fillRect(QRect(0, 0, kPitchPictureWidth, kPitchPictureHeight), ground);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::FlatCap));
  // The natural sign: two stems, offset, joined by two bars rising to the right.
  painter.drawLine(QPointF(19.5, 1.0), QPointF(19.5, 17.0));
  painter.drawLine(QPointF(26.5, 5.0), QPointF(26.5, 21.0));
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  for (double y : {8.5, 14.0}) {
    const QPointF bar[] = {{19.5, y}, {26.5, y - 2.0}, {26.5, y + 0.8}, {19.5, y + 2.8}};
    painter.drawPolygon(bar, 4);
  }
  painter.restore();
}

void DrawLogo(QPainter& painter, const QRect& area) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient ground(area.topLeft(), area.bottomLeft());
  ground.setColorAt(0, QColor(0, 150, 150));
  ground.setColorAt(1, QColor(0, 80, 80));
  QPainterPath frame;
  frame.addRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  painter.fillPath(frame, ground);
  painter.setPen(QPen(QColor(0, 60, 60), 1));
  painter.drawPath(frame);

  // A little level meter on the left, then the name.
  const int barW = 4, gap = 2;
  const int heights[] = {10, 18, 26, 16, 22};
  int x = area.left() + 10;
  for (int h : heights) {
    const QRect bar(x, area.center().y() + 13 - h, barW, h);
    painter.fillRect(bar, h > 20 ? QColor(255, 0, 0) : QColor(0, 255, 0));
    x += barW + gap;
  }
  QFont font;
  font.setFamilies(SongFamilies());
  font.setPixelSize(area.height() * 2 / 3);
  font.setBold(true);
  font.setItalic(true);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
  painter.setFont(font);
  const QRect text(x + 8, area.top(), area.right() - x - 12, area.height());
  painter.setPen(QColor(0, 40, 40));
  painter.drawText(text.translated(1, 1), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("Orvane"));
  painter.setPen(Qt::white);
  painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Orvane"));
  painter.restore();
}

}  // namespace orvane
