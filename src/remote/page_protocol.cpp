/*
 * Translates between the panel and the JSON messages of a remote page. A request is first parsed
 * against a fixed list of controls, then applied to the window through the same user actions a
 * person's click or scroll would raise. In the other direction a snapshot of those controls is
 * taken and compared with an earlier one, and only the differences become a message. Slider values
 * travel as wire values throughout, so the page never sees the inverted slider positions.
 */
#include "remote/page_protocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <algorithm>
#include <cmath>

#include "model/captions.h"
#include "model/selector.h"
#include "params/param_table.h"

namespace orvane::remote {
namespace {

using K = PageControlKind;

// The page's controls, in the order the page shows them.
const PageControl kPageControls[] = {
    {"MusicVolume", K::Slider, 32, nullptr},   {"MicVolume", K::Slider, 33, nullptr},
    {"EchoDelay", K::Slider, 2, nullptr},      {"EchoRepat", K::Slider, 3, nullptr},
    {"ReverbDelay", K::Slider, 4, nullptr},    {"ReverbLevel", K::Slider, 5, nullptr},
    {"EffectLevel", K::Slider, 6, nullptr},    {"MusicPitch", K::Row, 19, nullptr},
    {"RunMode", K::Row, 38, nullptr},          {"SaveMode", K::Button, 0, &MainWindow::SaveMode},
    {"Mute", K::Button, 0, &MainWindow::Mute},
};

// Headings of the page's sections, as the window captions them.
const Label MainWindow::*const kSectionHeadings[] = {&MainWindow::Label800, &MainWindow::Label2400};
// Runs parallel to kSectionHeadings: HelloMessage pairs the two by index, so both need the same
// length and order.
const char* const kSectionHeadingNames[] = {"Label800", "Label2400"};

// The cast only satisfies the accessor's signature; the result is a span of const buttons. The
// parameter must be one with a button group.
std::span<const Button> RowOf(const MainWindow& w, int param) {
  return Param(param).group(const_cast<MainWindow&>(w));
}

QString Str(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

std::span<const PageControl> PageControls() { return kPageControls; }

// The name must match exactly, including case. The pointer refers to the constant table and stays
// valid for the whole run.
const PageControl* FindPageControl(QStringView name) {
  for (const PageControl& c : kPageControls) {
    if (name == QLatin1String(c.name)) return &c;
  }
  return nullptr;
}

// Clears the request first, so nothing survives from an earlier use. If parsing fails after the
// name was recognised, request.control stays set, and the refusal can still name the control.
bool ParseRequest(QByteArrayView text, PageRequest& request, QString& reason) {
  request = {};
  // Checked before parsing, so an oversized message costs no JSON work.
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
      // Names from the page are cut to 32 characters before they are echoed, which keeps the
      // refusal short.
      reason = QStringLiteral("unknown field: %1").arg(it.key().left(32));
      return false;
    }
  }
  const QJsonValue name = o.value(QLatin1String("control"));
  if (!name.isString()) {
    reason = QStringLiteral("no control named");
    return false;
  }
  request.control = FindPageControl(name.toString());
  if (request.control == nullptr) {
    reason = QStringLiteral("unknown control: %1").arg(name.toString().left(32));
    return false;
  }
  const QJsonValue value = o.value(QLatin1String("value"));
  const bool takesValue = request.control->kind != K::Button;
  if (!takesValue) {
    // A missing field is undefined, but an explicit null is not, so
    // {"control":"Mute","value":null} is refused as well.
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
  // A string such as "5" is refused because only JSON numbers pass isDouble. 5.0 counts as whole,
  // 2.5 does not.
  if (!value.isDouble() || std::trunc(v) != v) {
    reason = QStringLiteral("the value must be a whole number");
    return false;
  }
  // Far outside every range, and refused as out of range: kept from overflowing an int.
  request.value = static_cast<int>(std::clamp(v, -1e6, 1e6));
  return true;
}

// The range in wire values. With Inverted, the slider's Max is wire 0 and its Min is Max - Min, so
// a volume limited to 50 with Min 0 spans 0 to 50. The parameter must have a slider, since the
// pointer is not tested.
std::pair<int, int> UnitRange(const MainWindow& w, int param) {
  const Slider& s = *SliderOf(w, param);
  if (Param(param).mapping == WireMapping::Inverted) return {0, s.Max() - s.Min()};
  return {s.Min(), s.Max()};  // MinMaxInverted and Direct span the slider's own range
}

// Expects a request that ParseRequest accepted: control is set, and value too for sliders and
// rows. Every check comes before the user action, so a refused request changes nothing.
bool ApplyRequest(Panel& p, const PageRequest& request, QString& reason) {
  MainWindow& w = p.w;
  const PageControl& c = *request.control;
  if (!p.Online()) {
    reason = QStringLiteral("the panel is offline");
    return false;
  }
  if (!w.Window.Enabled) {
    reason = QStringLiteral("the panel is waiting for the unit");
    return false;
  }
  // A box the tick opened is modal: the window takes no input until it is closed, nor does
  // the page (the tick that opened it has not finished).
  if (p.link.TickReporting) {
    reason = QStringLiteral("the panel shows a message");
    return false;
  }
  // Returns false itself, so each branch can set the reason and leave in one statement.
  const auto disabled = [&] {
    reason = QStringLiteral("%1 is disabled").arg(QLatin1String(c.name));
    return false;
  };
  switch (c.kind) {
    case K::Slider: {
      Slider& s = *SliderOf(w, c.param);
      // Measured against the limits of this moment, not those the page last saw: if the volume
      // limit has since dropped from 62 to 50, a request for 55 is refused.
      const auto [lo, hi] = UnitRange(w, c.param);
      if (*request.value < lo || *request.value > hi) {
        reason = QStringLiteral("value out of range: %1 to %2").arg(lo).arg(hi);
        return false;
      }
      if (!s.Interactive()) return disabled();
      // The page's number is a wire value and the slider wants its own: with Max 62, a request for
      // 40 scrolls to Value 22.
      s.UserScroll(FromWire(w, c.param, *request.value));
      return true;
    }
    case K::Row: {
      std::span<Button> row = Param(c.param).group(w);
      const int last = static_cast<int>(row.size()) - 1;
      if (*request.value < 0 || *request.value > last) {
        reason = QStringLiteral("value out of range: 0 to %1").arg(last);
        return false;
      }
      // The value is the button's index in its row. Each button is tested on its own, so one
      // disabled button does not block its neighbours.
      Button& b = row[static_cast<std::size_t>(*request.value)];
      if (!b.Interactive()) return disabled();
      b.UserClick();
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

// Copies everything it needs, so the snapshot can be kept and compared after the window has
// changed. The states are stored in the order of kPageControls, which StateMessage relies on.
PageState TakePageState(const Panel& p) {
  const MainWindow& w = p.w;
  PageState s;
  s.online = p.Online();
  s.waiting = !w.Window.Enabled;
  s.controls.reserve(std::size(kPageControls));
  // The window's own rule (Interactive) and the page's: nothing while offline.
  const auto takes = [&](const Control& c) { return s.online && c.Interactive(); };
  for (const PageControl& c : kPageControls) {
    PageControlState cs;
    switch (c.kind) {
      case K::Slider: {
        const Slider& slider = *SliderOf(w, c.param);
        // The same scale as UnitRange and ApplyRequest, so the page can send back a number it was
        // shown.
        cs.value = ToWire(w, c.param);
        std::tie(cs.min, cs.max) = UnitRange(w, c.param);
        cs.text = DisplayOf(const_cast<MainWindow&>(w), c.param)->Caption;
        cs.enabled = {takes(slider)};
        break;
      }
      case K::Row: {
        std::span<const Button> row = RowOf(w, c.param);
        // A negative index, meaning nothing selected, is passed on as it is, whereas ToWire would
        // turn it into 0. The pitch row again needs its own lookup.
        cs.value = c.param == 19 ? SelectedPitch(w) : SelectedIndex(row);
        for (const Button& b : row) cs.enabled.push_back(takes(b));
        break;
      }
      case K::Button: {
        const Button& b = w.*(c.button);
        // A button has no value of its own, so its colour stands in: red counts as 1, anything
        // else as 0.
        cs.value = b.BackColor == kRed ? 1 : 0;
        cs.enabled = {takes(b)};
        break;
      }
    }
    s.controls.push_back(std::move(cs));
  }
  return s;
}

// Without an earlier state the message holds every control and is marked full. With one, it holds
// the changed controls only, and nothing is returned if neither they nor the online and waiting
// flags differ. When only Mute turns red, "controls" has the single entry "Mute", while both flags
// are sent again.
std::optional<QJsonObject> StateMessage(const PageState& now, const PageState* before) {
  QJsonObject controls;
  for (std::size_t i = 0; i < now.controls.size(); ++i) {
    const PageControlState& c = now.controls[i];
    if (before && i < before->controls.size() && before->controls[i] == c) continue;
    const PageControl& pc = kPageControls[i];
    QJsonObject o{{"value", c.value}};
    if (pc.kind == K::Slider) {
      o.insert("min", c.min);
      o.insert("max", c.max);
      o.insert("text", Str(c.text));
    }
    // A row sends one flag per button, in index order; the other kinds send a single flag.
    if (pc.kind == K::Row) {
      QJsonArray enabled;
      for (bool e : c.enabled) enabled.append(e);
      o.insert("enabled", enabled);
    } else {
      o.insert("enabled", !c.enabled.empty() && c.enabled[0]);
    }
    controls.insert(QLatin1String(pc.name), o);
  }
  const bool headChanged =
      !before || before->online != now.online || before->waiting != now.waiting;
  if (!headChanged && controls.isEmpty()) return std::nullopt;
  return QJsonObject{{"type", "state"},
                     {"full", before == nullptr},
                     {"online", now.online},
                     {"waiting", now.waiting},
                     {"controls", controls}};
}

// The page's captions come from the panel's one caption table: a slider is named by the
// caption below it, a row by its heading, a button by its own caption.
QJsonObject HelloMessage(const Panel& p) {
  auto& w =
      const_cast<MainWindow&>(p.w);  // the caption table's accessors hand out mutable controls
  QJsonObject languages;
  // Both languages go into the one message, whichever the panel is showing.
  for (const bool chinese : {true, false}) {
    QJsonObject t;
    const auto captionOf = [&](const Control& c) {
      // A control without a row in the caption table keeps its present caption in both languages,
      // and a row without an English text falls back to the Chinese one.
      const CaptionRow* row = CaptionRowOf(w, c);
      if (row == nullptr) return Str(c.Caption);
      return QString::fromUtf8(chinese || row->text.en == nullptr ? row->text.zh : row->text.en);
    };
    for (const PageControl& c : kPageControls) {
      const QLatin1String name(c.name);
      switch (c.kind) {
        case K::Slider:
          // The links to the describing labels are followed without a test, so each slider listed
          // must have SpokenBy set, and the first button of each row DescribedBy.
          t.insert(name, captionOf(*SliderOf(w, c.param)->SpokenBy));
          break;
        case K::Row: {
          std::span<const Button> buttons = RowOf(w, c.param);
          t.insert(name, captionOf(*buttons[0].DescribedBy));
          for (std::size_t i = 0; i < buttons.size(); ++i) {
            // Buttons are keyed by row name and index, such as "RunMode.0", with the same index
            // the page sends as the value.
            t.insert(QStringLiteral("%1.%2").arg(name).arg(i), captionOf(buttons[i]));
          }
          break;
        }
        case K::Button:
          t.insert(name, captionOf(w.*(c.button)));
          break;
      }
    }
    for (std::size_t i = 0; i < std::size(kSectionHeadings); ++i) {
      t.insert(QLatin1String(kSectionHeadingNames[i]), captionOf(w.*(kSectionHeadings[i])));
    }
    const auto both = [&](const Caption& c) { return QString::fromUtf8(chinese ? c.zh : c.en); };
    t.insert("StatusOnline", both(kStatusOnlineCaption));
    t.insert("StatusOffline", both(kStatusOfflineCaption));
    languages.insert(chinese ? "zh" : "en", t);
  }
  return QJsonObject{{"type", "hello"}, {"title", Str(w.Caption)}, {"captions", languages}};
}

QJsonObject RefusedMessage(const PageControl* control, const QString& reason) {
  QJsonObject o{{"type", "refused"}, {"reason", reason}};
  // Without a recognised control the field is left out altogether, so a message that could not be
  // read is still answered with its reason.
  if (control) o.insert("control", QLatin1String(control->name));
  return o;
}

}  // namespace orvane::remote
