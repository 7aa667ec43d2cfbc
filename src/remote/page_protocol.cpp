/*
 * Turns a panel's window into JSON messages for a page, and a page's JSON requests back into a
 * person's actions on that window. The unit's parameter table and buttons become one cached list
 * of PageControls; states match it by position, requests by name. A request passes ParseRequest,
 * which judges its form, then ApplyRequest, which judges it against the live panel before acting.
 * Outward, HelloMessage describes the controls, TakePageState takes a snapshot and StateMessage
 * reports its difference from an earlier one. The last functions supply the page's files, manifest
 * and content policy.
 */
#include "remote/page_protocol.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <algorithm>
#include <cmath>
#include <map>

#include "model/captions.h"
#include "model/selector.h"

namespace orvane::remote {
namespace {

using K = PageControlKind;
using W = MainWindow;

// The page's controls: the parameter table's rows that have a control, then the buttons of
// their own.
std::vector<PageControl> MakePageControls(const UnitProfile& unit) {
  // The entries point into the unit's table and button list instead of copying them, so the unit
  // has to outlive the result. The order made here is the order of PageState::controls.
  std::vector<PageControl> all;
  const ParamTable& t = unit.params;
  for (const ParamRow& r : t.Rows()) {
    const auto add = [&](K kind) { all.push_back({r.control, kind, r.number, &r, nullptr}); };
    switch (r.kind) {
      case ParamKind::Slider:
        add(K::Slider);
        break;
      case ParamKind::Group:
        add(K::Row);
        break;
      case ParamKind::Preset:
        // Recall and store are one row of buttons; Save decides which one a click sends.
        if (r.number == t.RecallPreset()) add(K::Row);
        break;
      case ParamKind::CheckBox:
        add(K::CheckBox);
        break;
      case ParamKind::OptionPair:
        add(K::Options);
        break;
      case ParamKind::Spin:
        add(K::Spin);
        break;
      case ParamKind::Command:
        break;  // the system commands: Mute sends the one a page may send
    }
  }
  for (const PageButton& b : unit.page.buttons) {
    all.push_back({b.name, K::Button, b.param, nullptr, b.button});
  }
  return all;
}

QString Str(const std::string& s) { return QString::fromStdString(s); }

// The label that names a control on the window: the caption below a slider or a limit, the
// heading of a row or of the options, a check box's or a button's own caption.
const Control& NamingControl(const MainWindow& w, const PageControl& c) {
  // The vector is a temporary, but its pointers lead to members of the window, so the reference
  // stays valid after it is gone. There must be at least one control, or front() has nothing to
  // give.
  const Control& first = *WindowControls(w, c).front();
  switch (c.kind) {
    case K::Slider:
    case K::Spin:
      return first.SpokenBy ? *first.SpokenBy : first;
    case K::Row:
    case K::Options:
      return first.DescribedBy ? *first.DescribedBy : first;
    case K::CheckBox:
    case K::Button:
      break;
  }
  return first;
}

// A caption in every language for the page, keyed by the language's code, from the caption
// table's page column.
QJsonObject PageCaption(const Panel& p, const Control& c) {
  // Without a row in the caption table, every language gets the same spoken name of the control.
  const CaptionRow* row = CaptionRowOf(p.profile.captions, p.w, c);
  QJsonObject caption;
  for (std::size_t l = 0; l < kLanguageCount; ++l) {
    // A button that shows a picture is named by its sign.
    caption.insert(
        QLatin1String(kLanguages[l].code),
        row ? QString::fromUtf8(row->OnPage(Language(l), p.variant)) : Str(SpokenName(c)));
  }
  return caption;
}
QJsonObject EveryLanguage(const Caption& c) {
  QJsonObject caption;
  for (std::size_t l = 0; l < kLanguageCount; ++l) {
    caption.insert(QLatin1String(kLanguages[l].code), QString::fromUtf8(c.In(Language(l))));
  }
  return caption;
}

// The place of every control in the window's reading order.
std::map<const Control*, int> ReadingPlaces(const MainWindow& w) {
  // Places count up from 0 in tab order. emplace keeps the first place if a control should come up
  // twice.
  std::map<const Control*, int> place;
  int i = 0;
  for (const Control* c : w.TabOrder()) place.emplace(c, i++);
  return place;
}
int PlaceOf(const std::map<const Control*, int>& places, const Control* c) {
  const auto it = places.find(c);
  // A control outside the tab order sorts behind all that are in it: with 40 places, 0 to 39, it
  // gets 40.
  return it == places.end() ? static_cast<int>(places.size()) : it->second;
}
int PlaceOf(const std::map<const Control*, int>& places, const MainWindow& w,
            const PageControl& c) {
  // A control made of several buttons stands where its earliest button stands. Buttons at places
  // 12, 9 and 10 put the row at 9.
  int first = static_cast<int>(places.size());
  for (const Control* m : WindowControls(w, c)) first = std::min(first, PlaceOf(places, m));
  return first;
}

// These words are the "kind" field of the hello, so changing one changes what the page receives.
const char* KindName(K kind) {
  switch (kind) {
    case K::Slider:
      return "slider";
    case K::Row:
      return "row";
    case K::CheckBox:
      return "check";
    case K::Options:
      return "options";
    case K::Spin:
      return "spin";
    case K::Button:
      return "button";
  }
  return "";
}

const char* StatusName(PanelStatus s) {
  switch (s) {
    case PanelStatus::Online:
      return "online";
    case PanelStatus::Offline:
      return "offline";
    case PanelStatus::Waiting:
      return "waiting";
    case PanelStatus::Message:
      return "message";
    case PanelStatus::Dialog:
      return "dialog";
  }
  return "";
}

QString OutOfRange(int lo, int hi) {
  return QStringLiteral("value out of range: %1 to %2").arg(lo).arg(hi);
}

}  // namespace

std::span<const PageControl> PageControls(const UnitProfile& unit) {
  // Made once for each unit, as the program's profiles live as long as it.
  static std::map<const UnitProfile*, std::vector<PageControl>> made;
  // The map's nodes do not move when another unit is added, and a finished list is not changed
  // again. Spans and PageControl pointers given out earlier therefore stay valid, which
  // PageRequest relies on. The key is the profile's address, not its content.
  auto it = made.find(&unit);
  if (it == made.end()) it = made.emplace(&unit, MakePageControls(unit)).first;
  return it->second;
}

std::vector<Control*> WindowControls(MainWindow& w, const PageControl& c) {
  // Null for a button of its own; only the cases of the other kinds may follow it.
  const ParamRow* r = c.row;
  switch (c.kind) {
    case K::Slider:
      return {&(w.*(r->slider))};
    case K::Row: {
      std::vector<Control*> buttons;
      // The position in this vector is the index a request names and the index in `enabled` and
      // `lit`, so the group's order must be kept.
      for (Button& b : r->group(w)) buttons.push_back(&b);
      return buttons;
    }
    case K::CheckBox:
      return {&(w.*(r->check))};
    case K::Options:
      return {&(w.*(r->options[0])), &(w.*(r->options[1]))};
    case K::Spin:
      return {&(w.*(r->spin))};
    case K::Button:
      return {&(w.*(c.button))};
  }
  return {};
}
std::vector<const Control*> WindowControls(const MainWindow& w, const PageControl& c) {
  // Only read here: the parameter table hands out mutable rows.
  const std::vector<Control*> m = WindowControls(const_cast<MainWindow&>(w), c);
  return {m.begin(), m.end()};
}

// The pointer leads into the cached list and may be kept. An unknown name gives nullptr; the
// comparison is case-sensitive.
const PageControl* FindPageControl(const UnitProfile& unit, QStringView name) {
  for (const PageControl& c : PageControls(unit)) {
    if (name == QLatin1String(c.name)) return &c;
  }
  return nullptr;
}

bool ParseRequest(const UnitProfile& unit, QByteArrayView text, PageRequest& request,
                  QString& reason) {
  // Clears what an earlier message left, so a failure before the control is known leaves `control`
  // null.
  request = {};
  // The length is checked before the text is copied and parsed, which bounds the work a single
  // message can cause.
  if (text.size() > kMaxRequestBytes) {
    reason = QStringLiteral("message too long: at most %1 bytes").arg(kMaxRequestBytes);
    return false;
  }
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(text.toByteArray(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) {
    reason = QStringLiteral("not a JSON object");
    return false;
  }
  const QJsonObject o = doc.object();
  for (auto it = o.begin(); it != o.end(); ++it) {
    if (it.key() != QLatin1String("control") && it.key() != QLatin1String("value")) {
      // Only the first 32 characters of a page's own text are repeated, here and for an unknown
      // control, to keep the refusal short.
      reason = QStringLiteral("unknown field: %1").arg(it.key().left(32));
      return false;
    }
  }
  const QJsonValue name = o.value(QLatin1String("control"));
  if (!name.isString()) {
    reason = QStringLiteral("no control named");
    return false;
  }
  request.control = FindPageControl(unit, name.toString());
  if (request.control == nullptr) {
    reason = QStringLiteral("unknown control: %1").arg(name.toString().left(32));
    return false;
  }
  const QJsonValue value = o.value(QLatin1String("value"));
  // A button refuses any value, even null: an absent field is undefined, while a JSON null is
  // present.
  const bool takesValue = request.control->kind != K::Button;
  if (!takesValue) {
    if (!value.isUndefined()) {
      reason = QStringLiteral("%1 takes no value").arg(QLatin1String(request.control->name));
      return false;
    }
    return true;
  }
  if (value.isUndefined()) {
    reason = QStringLiteral("no value for %1").arg(QLatin1String(request.control->name));
    return false;
  }
  const double v = value.toDouble(std::nan(""));
  // JSON has one number type, so 120.0 passes as 120 while 120.5 is refused. A string such as
  // "120" is no number and fails isDouble.
  if (!value.isDouble() || std::trunc(v) != v) {
    reason = QStringLiteral("the value must be a whole number");
    return false;
  }
  // Far outside every range, and refused as out of range: kept from overflowing an int.
  request.value = static_cast<int>(std::clamp(v, -1e6, 1e6));
  return true;
}

// Only for a slider or a limit. Any other kind has no slider in its row, and a button has no row
// at all.
std::pair<int, int> UnitRange(const MainWindow& w, const PageControl& c) {
  if (c.kind == K::Spin) {
    const SpinButton& s = w.*(c.row->spin);
    return {s.Min, s.Max};
  }
  const Slider& s = w.*(c.row->slider);
  // An inverted slider counts from its far end, so the unit's scale starts at 0: a slider from 10
  // to 60 gives 0 to 50.
  if (c.row->mapping == WireMapping::Inverted) return {0, s.Max() - s.Min()};
  return {s.Min(), s.Max()};  // MinMaxInverted and Direct span the slider's own range
}

// The checks run from the panel down to the control, and the first that fails gives the reason.
// Each refusal returns before any User call, so the model stays as it was. `request.control` must
// not be null, which holds after a successful ParseRequest.
bool ApplyRequest(Panel& p, const PageRequest& request, QString& reason, const HostBusy& busy) {
  MainWindow& w = p.w;
  const PageControl& c = *request.control;
  // A box or a dialog is modal: the window takes no input until it is closed, nor does the
  // page. A box the tick opened holds the tick that opened it.
  if (busy.kind == HostBusy::Kind::Dialog) {
    reason = QStringLiteral("the panel has a dialog open");
    return false;
  }
  if (busy.kind == HostBusy::Kind::Message || p.link.TickReporting) {
    reason = QStringLiteral("the panel shows a message");
    return false;
  }
  if (!p.Online()) {
    reason = QStringLiteral("the panel is offline");
    return false;
  }
  if (!w.Window.Enabled) {
    reason = QStringLiteral("the panel is waiting for the unit");
    return false;
  }
  const auto disabled = [&] {
    reason = QStringLiteral("%1 is disabled").arg(QLatin1String(c.name));
    return false;
  };
  // Only a button arrives without a value after ParseRequest, and its case does not read this one.
  const int value = request.value.value_or(0);
  switch (c.kind) {
    case K::Slider: {
      Slider& s = w.*(c.row->slider);
      const auto [lo, hi] = UnitRange(w, c);
      // The range is judged before the control's own state, so a bad value is reported as such
      // even on a disabled slider.
      if (value < lo || value > hi) {
        reason = OutOfRange(lo, hi);
        return false;
      }
      if (!s.Interactive()) return disabled();
      // The page speaks the unit's scale and the slider its own, so FromWire converts between them
      // before the scroll.
      s.UserScroll(p.profile.params.FromWire(w, c.param, value));
      return true;
    }
    case K::Row:
    case K::Options: {
      const std::vector<Control*> members = WindowControls(w, c);
      // Five buttons allow 0 to 4. An empty row gives -1, and then every value is refused before
      // the vector is indexed.
      const int last = static_cast<int>(members.size()) - 1;
      if (value < 0 || value > last) {
        reason = OutOfRange(0, last);
        return false;
      }
      Control* chosen = members[static_cast<std::size_t>(value)];
      // Asks the chosen button, not the row: one button may be disabled while its neighbours take
      // clicks.
      if (!chosen->Interactive()) return disabled();
      if (c.kind == K::Row) {
        // The cast rests on WindowControls, which fills a Row from the group's Button objects and
        // Options from the two option members.
        static_cast<Button*>(chosen)->UserClick();
      } else {
        static_cast<OptionButton*>(chosen)->UserClick();
      }
      return true;
    }
    case K::CheckBox: {
      CheckBox& box = w.*(c.row->check);
      if (value < 0 || value > 1) {
        reason = OutOfRange(0, 1);
        return false;
      }
      if (!box.Interactive()) return disabled();
      // A person's click toggles: the page asks for the state it shows.
      if (box.Value() != value) box.UserClick();
      return true;
    }
    case K::Spin: {
      SpinButton& spin = w.*(c.row->spin);
      const auto [lo, hi] = UnitRange(w, c);
      if (value < lo || value > hi) {
        reason = OutOfRange(lo, hi);
        return false;
      }
      if (!spin.Interactive()) return disabled();
      // The window's limit moves a click of an arrow at a time, each sending the limit and the
      // volume it governs; a page that saw an older value is told the value of now.
      const int now = spin.Value();
      // With the limit at 60, a request for 61 clicks up, 59 clicks down, 60 succeeds without
      // doing anything and 65 is refused with the 60 in the reason.
      if (value == now + 1) {
        spin.UserUp();
      } else if (value == now - 1) {
        spin.UserDown();
      } else if (value != now) {
        reason = QStringLiteral("%1 moves one step at a time: it stands at %2")
                     .arg(QLatin1String(c.name))
                     .arg(now);
        return false;
      }
      return true;
    }
    case K::Button: {
      Button& b = w.*(c.button);
      if (!b.Interactive()) return disabled();
      b.UserClick();
      return true;
    }
  }
  return false;
}

// Reads the panel without changing it. The result owns its strings and lists and can be kept as
// the `before` of a later StateMessage; only `unit` still points to the profile.
PageState TakePageState(const Panel& p, const HostBusy& busy) {
  const MainWindow& w = p.w;
  PageState s;
  s.unit = &p.profile;
  // Both flags are kept beside the status because the status holds one reason only. With a dialog
  // open on an offline panel the status is Dialog while `online` is false.
  s.online = p.Online();
  s.waiting = !w.Window.Enabled;
  s.port = w.ComSelect.Text();
  // The order sets which reason wins: the host's box or dialog, then the tick's box, then offline,
  // then waiting. ApplyRequest refuses in the same order, so the page's status and its refusals
  // agree.
  if (busy.kind == HostBusy::Kind::Message) {
    s.status = PanelStatus::Message;
    s.text = busy.text;
  } else if (busy.kind == HostBusy::Kind::Dialog) {
    s.status = PanelStatus::Dialog;
    s.text = busy.text;
  } else if (p.link.TickReporting) {
    // The flag tells that a box is open but not what it says, so `text` stays empty.
    s.status = PanelStatus::Message;
  } else if (!s.online) {
    s.status = PanelStatus::Offline;
  } else if (s.waiting) {
    s.status = PanelStatus::Waiting;
  } else {
    s.status = PanelStatus::Online;
  }
  const std::span<const PageControl> controls = PageControls(p.profile);
  s.controls.reserve(controls.size());
  // The window's own rule (Interactive) and the page's: nothing unless the panel would take a
  // person's action now.
  const bool ready = s.status == PanelStatus::Online;
  for (const PageControl& c : controls) {
    PageControlState cs;
    const std::vector<const Control*> members = WindowControls(w, c);
    // One entry for each member, in WindowControls order, so an index in a request and an index
    // here mean the same button.
    for (const Control* m : members) cs.enabled.push_back(ready && m->Interactive());
    switch (c.kind) {
      case K::Slider:
        // ToWire gives the value on the unit's scale, the scale UnitRange and incoming requests
        // use.
        cs.value = p.profile.params.ToWire(w, c.param);
        std::tie(cs.min, cs.max) = UnitRange(w, c);
        cs.text = (w.*(c.row->display)).Caption;
        break;
      case K::Spin:
        cs.value = (w.*(c.row->spin)).Value();
        std::tie(cs.min, cs.max) = UnitRange(w, c);
        cs.text = (w.*(c.row->display)).Caption;
        break;
      case K::Row:
        cs.value = c.row->selected(w);
        for (const Control* m : members) {
          const auto& b = static_cast<const Button&>(*m);
          // A button counts as lit when its colour differs from the plain button face or when it
          // shows the PitchPG picture. Several can be lit at once, which is why this is a list
          // beside the one selected index.
          cs.lit.push_back(b.BackColor != kButtonFace || b.Pic == Picture::PitchPG);
        }
        break;
      case K::CheckBox:
        cs.value = (w.*(c.row->check)).Value();
        break;
      case K::Options:
        cs.value = p.profile.params.ToWire(w, c.param);
        break;
      case K::Button:
        // Save is armed for as long as it blinks on the window; the page shows it lit.
        cs.value = c.param == p.profile.params.StorePreset() ? p.link.SaveBlinkTicks > 0
                                                             : (w.*(c.button)).BackColor == kRed;
        break;
    }
    s.controls.push_back(std::move(cs));
  }
  return s;
}

// Entries are compared by position, so `before` should be a snapshot of the same unit. Its `unit`
// is not compared here: on a change of unit, pass null to get a full state.
std::optional<QJsonObject> StateMessage(const PageState& now, const PageState* before) {
  QJsonObject controls;
  const std::span<const PageControl> all =
      now.unit ? PageControls(*now.unit) : std::span<const PageControl>();
  // The name and kind come from the unit's list and the values from the snapshot, so both lengths
  // bound the loop. A state without a unit yields no controls.
  for (std::size_t i = 0; i < now.controls.size() && i < all.size(); ++i) {
    const PageControlState& c = now.controls[i];
    // A control with no earlier entry counts as changed. A changed one is sent with all its
    // fields, not just those that differ.
    if (before && i < before->controls.size() && before->controls[i] == c) continue;
    const PageControl& pc = all[i];
    QJsonObject o{{"value", c.value}};
    if (pc.kind == K::Slider || pc.kind == K::Spin) {
      o.insert("min", c.min);
      o.insert("max", c.max);
      o.insert("text", Str(c.text));
    }
    if (pc.kind == K::Row) {
      QJsonArray lit;
      for (bool l : c.lit) lit.append(l);
      o.insert("lit", lit);
    }
    if (pc.kind == K::Row || pc.kind == K::Options) {
      QJsonArray enabled;
      for (bool e : c.enabled) enabled.append(e);
      o.insert("enabled", enabled);
    } else {
      // A control that is not a row or a pair has a single entry, sent as a plain boolean instead
      // of an array.
      o.insert("enabled", !c.enabled.empty() && c.enabled[0]);
    }
    controls.insert(QLatin1String(pc.name), o);
  }
  const bool headChanged = !before || before->status != now.status || before->port != now.port ||
                           before->text != now.text || before->online != now.online ||
                           before->waiting != now.waiting;
  // A change in the status fields alone is worth a message, with an empty "controls". Conversely,
  // the status fields go along even if only a control changed.
  if (!headChanged && controls.isEmpty()) return std::nullopt;
  return QJsonObject{
      {"type", "state"},        {"full", before == nullptr}, {"panel", StatusName(now.status)},
      {"port", Str(now.port)},  {"text", Str(now.text)},     {"online", now.online},
      {"waiting", now.waiting}, {"controls", controls}};
}

// The page builds itself from this: the controls in the window's reading order, each named by
// the caption table's page column, with its buttons in the order they stand on the window and
// hidden where the window hides them; the window's groups; the host's group.
QJsonObject HelloMessage(const Panel& p) {
  const MainWindow& w = p.w;
  const std::map<const Control*, int> places = ReadingPlaces(w);
  std::vector<const PageControl*> order;
  for (const PageControl& c : PageControls(p.profile)) order.push_back(&c);
  // Controls outside the tab order share the last place; the stable sort leaves those in the order
  // of the parameter table.
  std::stable_sort(order.begin(), order.end(), [&](const PageControl* a, const PageControl* b) {
    return PlaceOf(places, w, *a) < PlaceOf(places, w, *b);
  });

  QJsonArray controls;
  for (const PageControl* c : order) {
    const std::vector<const Control*> members = WindowControls(w, *c);
    QJsonObject o{{"name", QLatin1String(c->name)},
                  {"kind", KindName(c->kind)},
                  {"param", c->param},
                  {"caption", PageCaption(p, NamingControl(w, *c))}};
    bool anyShown = false;
    for (const Control* m : members) anyShown = anyShown || m->Visible;
    // Hidden only if no member is visible. A row with one visible button is shown, and its other
    // buttons are marked one by one below.
    if (!anyShown) o.insert("hidden", true);
    if (c->kind == K::Row || c->kind == K::Options) {
      // Sorts indices rather than the buttons, so each button keeps the index a request must send.
      // Buttons 0, 1 and 2 at places 7, 5 and 6 are listed as 1, 2, 0.
      std::vector<int> indices(members.size());
      for (std::size_t i = 0; i < members.size(); ++i) indices[i] = static_cast<int>(i);
      std::stable_sort(indices.begin(), indices.end(), [&](int a, int b) {
        return PlaceOf(places, members[static_cast<std::size_t>(a)]) <
               PlaceOf(places, members[static_cast<std::size_t>(b)]);
      });
      QJsonArray buttons;
      for (int i : indices) {
        const Control& b = *members[static_cast<std::size_t>(i)];
        QJsonObject button{{"index", i}, {"caption", PageCaption(p, b)}};
        if (!b.Visible) button.insert("hidden", true);
        buttons.append(button);
      }
      o.insert("buttons", buttons);
    }
    controls.append(o);
  }

  QJsonArray groups;
  std::vector<std::pair<int, QJsonObject>> placed;
  for (const PageGroup& g : p.profile.page.groups) {
    std::vector<const PageControl*> members;
    for (const char* name : g.controls) {
      const PageControl* c = FindPageControl(p.profile, QString::fromLatin1(name));
      // A name this unit's page does not have is passed over, and a group left with no control is
      // omitted altogether.
      if (c) members.push_back(c);
    }
    if (members.empty()) continue;
    std::stable_sort(members.begin(), members.end(), [&](const auto* a, const auto* b) {
      return PlaceOf(places, w, *a) < PlaceOf(places, w, *b);
    });
    QJsonArray names;
    for (const PageControl* c : members) names.append(QLatin1String(c->name));
    // The members are sorted, so the first one gives the group its place among the groups.
    placed.emplace_back(
        PlaceOf(places, w, *members.front()),
        QJsonObject{{"caption", PageCaption(p, w.*(g.heading))}, {"controls", names}});
  }
  std::stable_sort(placed.begin(), placed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [place, g] : placed) groups.append(g);

  QJsonArray host;
  // The host's names are passed on as the profile lists them, without a lookup among the page's
  // controls.
  for (const char* name : p.profile.page.host) host.append(QLatin1String(name));

  return QJsonObject{{"type", "hello"},
                     {"title", Str(w.Caption)},
                     {"controls", controls},
                     {"groups", groups},
                     {"host", QJsonObject{{"caption", EveryLanguage(kRemoteHostGroupCaption)},
                                          {"controls", host}}}};
}

QJsonObject RefusedMessage(const PageControl* control, const QString& reason) {
  QJsonObject o{{"type", "refused"}, {"reason", reason}};
  // Left out when the request failed before its control was known, so the page must accept a
  // refusal without a name.
  if (control) o.insert("control", QLatin1String(control->name));
  return o;
}

QJsonObject EndedMessage(const QString& reason) { return {{"type", "ended"}, {"reason", reason}}; }

namespace {

// The page's files (page/remote.qrc) and the panel's installed icon, which a phone shows on
// its home screen.
const PageAsset kAssets[] = {
    {"/", ":/remote/index.html", "text/html; charset=utf-8"},
    {"/app.js", ":/remote/app.js", "text/javascript; charset=utf-8"},
    {"/style.css", ":/remote/style.css", "text/css; charset=utf-8"},
    {"/manifest.webmanifest", nullptr, "application/manifest+json; charset=utf-8"},
    {"/icon-128.png", ":/remote/icon-128.png", "image/png"},
    {"/icon-256.png", ":/remote/icon-256.png", "image/png"},
    {"/icon.svg", ":/remote/icon.svg", "image/svg+xml"},
};

// The page opened from a phone's home screen: full screen, in the window's colours, named as
// the window is.
QByteArray Manifest(const Panel& p) {
  QJsonArray icons;
  for (const char* size : {"128", "256"}) {
    // Both "%1" in "%1x%1" are filled by one arg call: "128" gives "128x128" and the path
    // "/icon-128.png".
    icons.append(QJsonObject{{"src", QStringLiteral("/icon-%1.png").arg(QLatin1String(size))},
                             {"sizes", QStringLiteral("%1x%1").arg(QLatin1String(size))},
                             {"type", "image/png"}});
  }
  icons.append(QJsonObject{{"src", "/icon.svg"}, {"sizes", "any"}, {"type", "image/svg+xml"}});
  // A browser that knows display_override tries its entries in order, full screen and then
  // standalone; others read only "display".
  const QJsonObject manifest{
      {"name", Str(p.w.Caption)},
      {"short_name", "Orvane"},
      {"lang", "zh"},
      {"start_url", "/"},
      {"scope", "/"},
      {"display", "fullscreen"},
      {"display_override", QJsonArray{"fullscreen", "standalone"}},
      {"background_color", "#000000"},
      {"theme_color", kThemeColor},
      {"icons", icons},
  };
  return QJsonDocument(manifest).toJson(QJsonDocument::Compact);
}

}  // namespace

// The span covers a static array, so it and the entries in it stay valid for the whole run.
std::span<const PageAsset> PageAssets() { return kAssets; }

QByteArray PageAssetBody(const Panel& p, const PageAsset& asset) {
  // The manifest has no resource because its name is the window's caption, so it is made anew from
  // the panel at each call.
  if (asset.resource == nullptr) return Manifest(p);
  QFile f(QString::fromLatin1(asset.resource));
  // A resource that cannot be opened gives an empty body, which the caller cannot tell from an
  // empty file.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray PagePolicy(const QByteArray& host) {
  return "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
         "manifest-src 'self'; connect-src 'self' ws://" +
         host + "; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}

}  // namespace orvane::remote
