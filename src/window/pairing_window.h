// The small window of the room's remote: the pairing address as a QR code, for a phone's
// camera, with the address itself beside it for a browser on a desktop; where the remote
// listens, and plainly, when that is the loopback, that only this computer can open it; this
// computer's own network addresses as choices, one of which moves the remote there. The
// person can close it and bring it back from the menu bar; the remote goes on serving.
//
// Closed, it lets go of what it drew (the code's picture, its buffer on the display); its
// texts are drawn with the window's own Song face, which holds every glyph of them.
//
// It speaks the panel's language and follows its switch (FollowLanguage). Its texts are its
// own: a translation of Qt's installed for a box of the panel changes none of them, the Close
// button's included.
//
// What it shows comes in as plain values (the code as modules, dark or light, the addresses as
// text), so this window needs nothing of the remote itself; choosing an address calls back.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "model/text_columns.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace orvane {

struct PairingChoice {
  QString address;  // "192.168.1.20", as a person types it
  QString network;  // the interface that has it ("wlan0"); "" for the loopback
  bool loopback = false;
};

struct PairingShown {
  bool started = true;        // false: the remote could not start; `error` says why
  QString url;                // the pairing address, with its token
  int size = 0;               // the code's modules a side; 0: no code
  std::vector<bool> modules;  // size * size, row by row, true for dark
  QString listening;          // where the remote listens, "127.0.0.1:8470"
  bool loopbackOnly = false;  // only this computer can open it
  std::vector<PairingChoice> choices;
  int current = -1;  // the choice listened on; -1: none of them
  QString error;     // why the remote could not start, or could not move to the last choice
};

class PairingWindow : public QWidget {
 public:
  // `language`: the panel's language, read whenever the texts are set;
  // without it, Chinese.
  explicit PairingWindow(std::function<Language()> language, QWidget* parent = nullptr);

  void Show(const PairingShown& shown);
  // Sets the texts again when the panel's language is no longer the one they are in.
  void FollowLanguage();
  // A person chose the address of choices[index].
  std::function<void(int index)> OnChoose;

 protected:
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void SetTexts();

  std::function<Language()> language_;
  Language shownLanguage_ = kChinese;
  PairingShown shown_;
  QLabel* hint_;
  QLabel* code_;
  QLabel* address_;
  QLabel* listening_;
  QLabel* loopback_;
  QLabel* choose_;
  QWidget* choices_;
  QVBoxLayout* choiceLayout_;
  QButtonGroup* choiceGroup_;
  QLabel* error_;
  QPushButton* close_;
};

}  // namespace orvane
