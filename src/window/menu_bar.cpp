#include "window/menu_bar.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>
#include <algorithm>

#include "model/captions.h"
#include "panel/panel.h"

namespace orvane {
namespace {

struct MenuKeyRow {
  const char* item;
  char mnemonic;
  QKeyCombination key;  // none where unset
};

constexpr QKeyCombination kNoKey{};

// The keys are set as they are, not as the platform theme's standard keys: a desktop of the
// Windows scheme has no Quit key, and Ctrl+Q should end the panel everywhere.
const MenuKeyRow kMenuKeys[] = {
    {"MenuOpenFile", 'O', Qt::CTRL | Qt::Key_O},
    {"MenuSaveFile", 'S', Qt::CTRL | Qt::Key_S},
    {"MenuConnect", 'C', Qt::CTRL | Qt::Key_K},
    {"MenuOffline", 'L', Qt::CTRL | Qt::SHIFT | Qt::Key_K},
    {"MenuReset", 'R', kNoKey},
    {"MenuChineseEnglish", 'E', kNoKey},
    {"MenuExit", 'X', Qt::CTRL | Qt::Key_Q},
};

const MenuKeyRow* RowOf(const std::string& item) {
  for (const MenuKeyRow& r : kMenuKeys) {
    if (item == r.item) return &r;
  }
  return nullptr;
}

}  // namespace

QKeySequence MenuShortcut(const std::string& itemName) {
  const MenuKeyRow* r = RowOf(itemName);
  return r && r->key != kNoKey ? QKeySequence(r->key) : QKeySequence();
}

char MenuMnemonic(const std::string& itemName) {
  const MenuKeyRow* r = RowOf(itemName);
  return r ? r->mnemonic : 0;
}

QString MenuActionText(const std::string& caption, char mnemonic) {
  QString text;
  bool marked = mnemonic == 0;
  for (const QChar c : QString::fromStdString(caption)) {
    if (!marked && c.toUpper() == QLatin1Char(mnemonic)) {
      text += QLatin1Char('&');
      marked = true;
    }
    text += c;
    if (c == QLatin1Char('&')) text += QLatin1Char('&');
  }
  return text;
}

QString ShownMenuText(const QString& actionText) {
  QString shown;
  for (qsizetype i = 0; i < actionText.size(); ++i) {
    if (actionText[i] == QLatin1Char('&') && i + 1 < actionText.size()) ++i;
    shown += actionText[i];
  }
  return shown;
}

bool ShowsMnemonic(const std::string& caption, char mnemonic) {
  return mnemonic != 0 &&
         QString::fromStdString(caption).contains(QLatin1Char(mnemonic), Qt::CaseInsensitive);
}

int MenuBarHeight(QMenuBar& bar, int width) {
  MainWindow design(Panel::kBuildVariant);
  int height = 0;
  for (std::size_t language = 0; language < kLanguageCount; ++language) {
    for (const CaptionRow& row : design.Captions()) {
      const Control& c = row.control(design);
      if (c.Kind() != ControlKind::MenuItem) continue;
      bar.addAction(MenuActionText(row.Shown(Language(language)), MenuMnemonic(c.Name)));
    }
    height = std::max(height, bar.heightForWidth(width));
    bar.clear();
  }
  return height;
}

void EnterMenuBarOnF10(QMenuBar* bar) {
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar);
  // Qt's menu bar has no call that enters it from the keyboard; it watches
  // its window for a press and release of Alt with no other key between
  // them, which toggles it. F10 gives it that press and release. Qt reads
  // the Alt key's own event with the Alt modifier flipped (X reports a press
  // with the state before it), so a press without the modifier is Alt held.
  QObject::connect(f10, &QShortcut::activated, bar, [bar] {
    QWidget* window = bar->window();
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
  });
}

}  // namespace orvane
