#include "window/pairing_window.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHideEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "model/captions.h"
#include "window/app_identity.h"
#include "window/panel_look.h"

namespace orvane {
namespace {

constexpr int kQuietModules = 4;  // the light margin a QR reader needs around the code
constexpr int kModulePixels = 6;
constexpr int kTextWidth = 460;  // the sentences wrap at this width, the address stays whole

// The window's own texts, a column per language.
constexpr Caption kTitle{"遥控", "Remote"};
constexpr Caption kHint{"用手机扫描二维码，打开遥控页面",
                        "Scan the code with a phone to open the remote"};
constexpr Caption kListening{"遥控页面在 %1 上", "The remote listens on %1"};
constexpr Caption kLoopback{
    "这是本机地址：只有这台电脑能打开它，手机打不开。\n要用手机，请在下面选择这台电脑在房间网络上的"
    "地址。",
    "This is the loopback: only this computer can open it, not a phone.\n"
    "For a phone, choose this computer's address on the room's network below."};
constexpr Caption kChoose{"在这个地址上提供遥控（换地址后要重新扫码）：",
                          "Serve the remote at (a new address needs a new scan):"};
constexpr Caption kNoNetwork{"这台电脑没有连上网络。", "This computer is on no network."};
constexpr Caption kThisComputer{"%1（只有这台电脑）", "%1 (this computer only)"};
constexpr Caption kNotStarted{"遥控未能启动：%1", "The remote could not start: %1"};
constexpr Caption kNotMoved{"无法换到这个地址：%1", "Could not move there: %1"};
constexpr Caption kClose{"关闭", "Close"};

QPixmap CodePixmap(int size, const std::vector<bool>& modules) {
  const int side = size + 2 * kQuietModules;
  QImage image(side, side, QImage::Format_Mono);
  image.setColor(0, qRgb(255, 255, 255));
  image.setColor(1, qRgb(0, 0, 0));
  image.fill(0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (modules[static_cast<std::size_t>(y) * size + x]) {
        image.setPixel(x + kQuietModules, y + kQuietModules, 1);
      }
    }
  }
  // Scaled without smoothing: every module stays a sharp square.
  return QPixmap::fromImage(image.scaled(side * kModulePixels, side * kModulePixels));
}

// A warning's text, in dark red. Set on the palette, not with a style sheet: a style sheet's
// font keeps none of the window's fallback faces, and its Chinese then came from the system's
// CJK font (2.6 MB mapped) where our Song face holds every glyph of it.
void Warn(QLabel* label) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x00));
  label->setPalette(p);
}

QLabel* CentredLabel(const char* name) {
  auto* label = new QLabel;
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setMinimumWidth(kTextWidth);
  return label;
}

}  // namespace

PairingWindow::PairingWindow(std::function<Language()> language, QWidget* parent)
    : QWidget(parent, Qt::Window), language_(std::move(language)) {
  setObjectName(QStringLiteral("pairing"));
  setWindowIcon(PanelIcon());
  setFont(WithSongFallback(font()));
  auto* layout = new QVBoxLayout(this);
  hint_ = CentredLabel("hint");
  code_ = CentredLabel("code");
  address_ = CentredLabel("address");
  address_->setWordWrap(false);
  address_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  listening_ = CentredLabel("listening");
  loopback_ = CentredLabel("loopback");
  Warn(loopback_);
  QFont bold = font();
  bold.setBold(true);
  loopback_->setFont(bold);
  choose_ = new QLabel;
  choose_->setObjectName(QStringLiteral("choose"));
  choices_ = new QWidget;
  choiceLayout_ = new QVBoxLayout(choices_);
  choiceLayout_->setContentsMargins(12, 0, 0, 0);
  choiceGroup_ = new QButtonGroup(this);
  connect(choiceGroup_, &QButtonGroup::idClicked, this, [this](int id) {
    if (id != shown_.current && OnChoose) OnChoose(id);
  });
  error_ = CentredLabel("error");
  Warn(error_);
  for (QWidget* w : std::initializer_list<QWidget*>{hint_, code_, address_, listening_, loopback_,
                                                    choose_, choices_, error_}) {
    layout->addWidget(w);
  }
  // A button of its own, not Qt's standard Close: QDialogButtonBox gives a standard button
  // Qt's translated text again whenever a translation comes or goes.
  auto* buttons = new QDialogButtonBox;
  close_ = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
  close_->setObjectName(QStringLiteral("close"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  shownLanguage_ = language_ ? language_() : kChinese;
  SetTexts();
}

void PairingWindow::Show(const PairingShown& shown) {
  shown_ = shown;
  const bool code = shown.started && shown.size > 0;
  hint_->setVisible(code);
  code_->setVisible(code);
  if (code) {
    code_->setPixmap(CodePixmap(shown.size, shown.modules));
  } else {
    code_->clear();
  }
  address_->setVisible(shown.started);
  address_->setText(shown.url);

  for (QAbstractButton* b : choiceGroup_->buttons()) {
    choiceGroup_->removeButton(b);
    delete b;
  }
  for (std::size_t i = 0; i < shown.choices.size(); ++i) {
    auto* b = new QRadioButton;
    b->setObjectName(QStringLiteral("choice-") + shown.choices[i].address);
    b->setChecked(static_cast<int>(i) == shown.current);
    choiceGroup_->addButton(b, static_cast<int>(i));
    choiceLayout_->addWidget(b);
  }
  shownLanguage_ = language_ ? language_() : kChinese;
  SetTexts();
}

void PairingWindow::FollowLanguage() {
  const Language language = language_ ? language_() : kChinese;
  if (language == shownLanguage_) return;
  shownLanguage_ = language;
  SetTexts();
}

// Closed, the window keeps nothing it drew: the code's picture and its buffer on the display
// (a shared-memory image the size of the window) go, and are made anew when it shows again
// (WindowRemote gives it the code afresh each time).
void PairingWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (event->spontaneous()) return;  // minimised: it comes back as it was
  code_->clear();
  QTimer::singleShot(0, this, [this] {
    if (!isVisible()) destroy();
  });
}

void PairingWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) SetTexts();
}

void PairingWindow::SetTexts() {
  const Language l = shownLanguage_;
  const auto t = [l](const Caption& c) { return QString::fromUtf8(c.In(l)); };
  setWindowTitle(t(kTitle));
  hint_->setText(t(kHint));
  listening_->setVisible(shown_.started && !shown_.listening.isEmpty());
  listening_->setText(t(kListening).arg(shown_.listening));
  loopback_->setVisible(shown_.started && shown_.loopbackOnly);
  loopback_->setText(t(kLoopback));
  const bool network = std::any_of(shown_.choices.begin(), shown_.choices.end(),
                                   [](const PairingChoice& c) { return !c.loopback; });
  choose_->setVisible(shown_.started);
  choices_->setVisible(shown_.started);
  choose_->setText(network ? t(kChoose) : t(kNoNetwork) + QLatin1Char('\n') + t(kChoose));
  for (QAbstractButton* b : choiceGroup_->buttons()) {
    const PairingChoice& c = shown_.choices[static_cast<std::size_t>(choiceGroup_->id(b))];
    if (c.loopback) {
      b->setText(t(kThisComputer).arg(c.address));
    } else {
      b->setText(c.network.isEmpty() ? c.address
                                     : QStringLiteral("%1 (%2)").arg(c.address, c.network));
    }
    b->setChecked(choiceGroup_->id(b) == shown_.current);
  }
  error_->setVisible(!shown_.error.isEmpty());
  error_->setText(t(shown_.started ? kNotMoved : kNotStarted).arg(shown_.error));
  close_->setText(t(kClose));
}

}  // namespace orvane
