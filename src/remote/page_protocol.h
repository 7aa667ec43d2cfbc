// What the page and the panel say to each other over the socket, as JSON text messages, and
// what the server hands a paired browser besides (the page's files, its manifest and icons).
//
// The page is built from the tables of the unit's profile (panel/unit_profile.h): every
// control of the window that sets a parameter (the parameter table's rows: all sliders, every
// selector row, super bass, the surround options, the two volume limits, the presets), and
// the profile's buttons of their own, Save and Mute; its groups and its host's controls are
// the profile's too. Each is named by the panel's own control name, the one the parameter
// table gives it (the surround options are "SurroundMode1", the name of their row). The page
// has no control, range or caption of its own: the hello message hands it all.
//
// The page sends one request a message:
//   {"control": "EchoDelay", "value": 120}   a slider, on the unit's scale (the value its label
//                                            shows and its frame carries)
//   {"control": "RunMode", "value": 2}       button 2 of a row (the index of the parameter
//                                            table, whatever the place the button stands at)
//   {"control": "SuperBass", "value": 1}     the check box: 1 checked, 0 cleared
//   {"control": "SurroundMode1", "value": 1} the surround options: 0 "L/R", 1 "L-R"
//   {"control": "MaxMusicVolume", "value": 61}  a volume limit, one step from where it stands
//   {"control": "Mute"}                      a button of its own
// A request enters the model through the entry point of a person's action on that control
// (UserScroll, UserClick, UserUp, UserDown), so the frames on the line are the frames the
// window would send. A request that is not well formed, names no control of the page, is out
// of the control's range or meets a panel or a control that takes no input now is refused,
// with a reason, and changes nothing:
//   {"type": "refused", "control": "EchoDelay", "reason": "value out of range: 0 to 250"}
//
// The panel sends, once a socket opens, the hello (the controls in the order the window reads
// them, their captions in every language keyed by its code, the window's groups and the
// host's group), then the state of every control; after that only what changed:
//   {"type": "hello", "title": "...",
//    "controls": [{"name": "MusicSelect", "kind": "row", "param": 27,
//                  "caption": {"zh": "音乐输入", "en": "Music input"},
//                  "buttons": [{"index": 5, "caption": {...}}, ..., {"index": 4, "caption":
//                               {...}, "hidden": true}]},
//                 {"name": "EchoDelay", "kind": "slider", "param": 2, "caption": {...}}, ...],
//    "groups": [{"caption": {...}, "controls": ["MusicTreble", "MusicMid", "MusicBass"]}, ...],
//    "host": {"caption": {...}, "controls": ["MicVolume", ...]}}
//   {"type": "state", "full": true, "panel": "online", "port": "COM 1", "text": "",
//    "online": true, "waiting": false,
//    "controls": {"EchoDelay": {"value": 180, "min": 0, "max": 250, "text": "180",
//                               "enabled": true},
//                 "RunMode": {"value": 0, "lit": [true, false, false, false, false],
//                             "enabled": [true, true, true, true, true]},
//                 "Mute": {"value": 0, "enabled": true}, ...}}
// "panel" is what the panel is doing, the one reason there may be for the page to take no
// input: "message" (a box of the panel is open; "text" is its text), "dialog" (a dialog is
// open; "text" is its title), "offline", "waiting" (for the unit: a recall, a reset, an
// upload), or "online" (on the COM port "port"). A control is enabled on the page only while
// the panel is online and would take a person's action on the window: no box or dialog open,
// not waiting, the control itself enabled. Offline a change would reach the window's screen but
// never the unit.
//
// When the panel pairs anew (a new address, a new token), each open page is sent
//   {"type": "ended", "reason": "..."}
// before its socket closes: its session is over and only the new code pairs it again.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "panel/panel.h"
#include "params/param_table.h"

namespace orvane::remote {

// Longest request a page may send; longer ones are refused unread.
inline constexpr qsizetype kMaxRequestBytes = 256;

enum class PageControlKind : std::uint8_t { Slider, Row, CheckBox, Options, Spin, Button };

struct PageControl {
  const char* name;  // the panel's control name, the page's data-control
  PageControlKind kind;
  int param;                   // the parameter the control sends (Mute 1, SaveMode the store)
  const ParamRow* row;         // its row of the parameter table; nullptr for a button of its own
  Button MainWindow::*button;  // a button of its own; nullptr otherwise
};

// Every control of the page of `unit`: one for each row of the parameter table that has a
// control (the presets' two rows are one row of buttons), then the profile's own buttons.
std::span<const PageControl> PageControls(const UnitProfile& unit);
const PageControl* FindPageControl(const UnitProfile& unit, QStringView name);
// The controls of the window a page control stands for: the buttons of a row or the two
// options by their index, else the one control.
std::vector<Control*> WindowControls(MainWindow& w, const PageControl& c);
std::vector<const Control*> WindowControls(const MainWindow& w, const PageControl& c);

// What keeps a person from acting on the window although the panel itself would take the
// action: a box or a dialog of the host program that is open. The text is the box's text or
// the dialog's title.
struct HostBusy {
  enum class Kind : std::uint8_t { None, Message, Dialog };
  Kind kind = Kind::None;
  std::string text;
  bool operator==(const HostBusy&) const = default;
};

struct PageRequest {
  const PageControl* control = nullptr;
  std::optional<int> value;
};

// Reads one message of a page of `unit`: well formed, a control of the page, a whole number
// where the control takes one and none where it takes none. Says why not in `reason`;
// `control` is filled as soon as the control is known, so a refusal can name it.
bool ParseRequest(const UnitProfile& unit, QByteArrayView text, PageRequest& request,
                  QString& reason);

// Checks a parsed request against the panel as it is now (no box or dialog open, online,
// taking input, the value in the control's range) and puts it into the model as a person's
// action on that control.
bool ApplyRequest(Panel& p, const PageRequest& request, QString& reason, const HostBusy& busy = {});

// The range of a slider or a limit of the page on the unit's scale, as the panel stands now (a
// master volume goes up to its limit).
std::pair<int, int> UnitRange(const MainWindow& w, const PageControl& c);

// What the panel is doing, as the page's status line tells it.
enum class PanelStatus : std::uint8_t { Online, Offline, Waiting, Message, Dialog };

// What the page shows of one control.
struct PageControlState {
  int value = 0;              // slider, limit: unit scale; row: selected index, -1 none; check box,
                              // options: 0 or 1; button: 1 lit (Save: armed)
  int min = 0, max = 0;       // a slider's or a limit's range on the unit's scale
  std::string text;           // a slider's or a limit's value label
  std::vector<bool> enabled;  // one per button of a row or the options; one for the others
  // A row's buttons lit on the window, by index: the selected one, and for the music input
  // both Auto and the input in use where the unit reports so.
  std::vector<bool> lit;
  bool operator==(const PageControlState&) const = default;
};

struct PageState {
  const UnitProfile* unit = nullptr;  // whose controls `controls` are
  PanelStatus status = PanelStatus::Offline;
  std::string port;  // the port list's entry ("COM 1"), "" when none
  std::string text;  // the open box's text or the dialog's title
  bool online = false;
  bool waiting = false;                    // the window waits for the unit and takes no input
  std::vector<PageControlState> controls;  // in the order of PageControls()
  bool operator==(const PageState&) const = default;
};

PageState TakePageState(const Panel& p, const HostBusy& busy = {});

// The state message: every control when `before` is null, otherwise only what changed since
// `before`; nullopt when nothing did.
std::optional<QJsonObject> StateMessage(const PageState& now, const PageState* before);

// The first message on a socket: what the page builds itself from.
QJsonObject HelloMessage(const Panel& p);

QJsonObject RefusedMessage(const PageControl* control, const QString& reason);
QJsonObject EndedMessage(const QString& reason);

// The files a paired browser is given, by the path it asks for.
struct PageAsset {
  const char* path;      // as requested
  const char* resource;  // in the resources; nullptr: made by PageAssetBody
  const char* type;
};
std::span<const PageAsset> PageAssets();
QByteArray PageAssetBody(const Panel& p, const PageAsset& asset);

// The Content-Security-Policy of every file of the page: everything from this address only,
// the socket only to the Host the page was loaded from.
QByteArray PagePolicy(const QByteArray& host);

// The page's theme colour, the window's teal ground.
inline constexpr const char* kThemeColor = "#008080";

}  // namespace orvane::remote
