// What the page and the panel say to each other over the socket, as JSON text messages.
//
// The page's controls are the rows of one table (page_protocol.cpp): the two master volumes,
// the microphone's echo and reverb, the effect level, the key row, the five presets with Save,
// and Mute. Each is named by the panel's own control name, which the page carries in its
// data-control attribute.
//
// The page sends one request a message:
//   {"control": "EchoDelay", "value": 120}   a slider, on the unit's scale (the value its label
//                                            shows and its frame carries)
//   {"control": "RunMode", "value": 2}       button 2 of a row
//   {"control": "Mute"}                      a button of its own
// A request enters the model through the entry point of a person's action on that control
// (UserScroll, UserClick), so the frames on the line are the frames the window would send.
// A request that is not well formed, names no control of the page, is out of the control's
// range or meets a disabled control is refused, with a reason, and changes nothing:
//   {"type": "refused", "control": "EchoDelay", "reason": "value out of range: 0 to 250"}
//
// The panel sends, once a socket opens, the captions of both languages (the page's own switch
// picks one), then the state of every control; after that only what changed:
//   {"type": "hello", "title": "...", "captions": {"zh": {...}, "en": {...}}}
//   {"type": "state", "full": true, "online": true, "waiting": false,
//    "controls": {"EchoDelay": {"value": 180, "min": 0, "max": 250, "text": "180",
//                               "enabled": true},
//                 "RunMode": {"value": 0, "enabled": [true, true, true, true, true]},
//                 "Mute": {"value": 0, "enabled": true}, ...}}
// A control is enabled on the page only while the panel is online and the window takes input
// (not while it waits for the unit) and the control itself takes input: offline a change would
// reach the window's screen but never the unit.
#pragma once

#include <QByteArrayView>
#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "panel/panel.h"

namespace orvane::remote {

// Longest request a page may send; longer ones are refused unread.
inline constexpr qsizetype kMaxRequestBytes = 256;

enum class PageControlKind : std::uint8_t { Slider, Row, Button };

struct PageControl {
  const char* name;  // the panel's control name, the page's data-control
  PageControlKind kind;
  int param;                   // a slider's or a row's parameter number; 0 for a button of its own
  Button MainWindow::*button;  // a button of its own; nullptr otherwise
};

std::span<const PageControl> PageControls();
const PageControl* FindPageControl(QStringView name);

struct PageRequest {
  const PageControl* control = nullptr;
  std::optional<int> value;
};

// Reads one message of a page: well formed, a control of the page, a whole number where the
// control takes one and none where it takes none. Says why not in `reason`; `control` is
// filled as soon as the control is known, so a refusal can name it.
bool ParseRequest(QByteArrayView text, PageRequest& request, QString& reason);

// Checks a parsed request against the panel as it is now (online, taking input, the value in
// the control's range) and puts it into the model as a person's action on that control.
bool ApplyRequest(Panel& p, const PageRequest& request, QString& reason);

// The range of a slider of the page on the unit's scale, as the panel stands now (a master
// volume goes up to its limit).
std::pair<int, int> UnitRange(const MainWindow& w, int param);

// What the page shows of one control.
struct PageControlState {
  int value = 0;              // slider: unit scale; row: selected index, -1 none; button: 1 lit
  int min = 0, max = 0;       // a slider's range on the unit's scale
  std::string text;           // a slider's value label
  std::vector<bool> enabled;  // one per button of a row; one for a slider or a button
  bool operator==(const PageControlState&) const = default;
};

struct PageState {
  bool online = false;
  bool waiting = false;                    // the window waits for the unit and takes no input
  std::vector<PageControlState> controls;  // in the order of PageControls()
  bool operator==(const PageState&) const = default;
};

PageState TakePageState(const Panel& p);

// The state message: every control when `before` is null, otherwise only what changed since
// `before`; nullopt when nothing did.
std::optional<QJsonObject> StateMessage(const PageState& now, const PageState* before);

// The first message on a socket: the window's title and the captions of both languages.
QJsonObject HelloMessage(const Panel& p);

QJsonObject RefusedMessage(const PageControl* control, const QString& reason);

}  // namespace orvane::remote
