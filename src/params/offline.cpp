#include "params/offline.h"

#include "panel/messages.h"
#include "params/param_table.h"

namespace orvane {
namespace {

void SetLimitDefault(MainWindow& w, const ParamTable& t, const ParamRow& row) {
  SpinButton& spin = w.*(row.spin);
  spin.SetValue(row.offline);
  (w.*(row.display)).Caption = std::to_string(spin.Value());
  // The spin button's own handler rescales its volume when the value
  // changes; when it did not change (or the handler is not wired) the
  // volume must still end with the limit as its Max.
  t.SliderOf(w, row.chained)->SetMax(spin.Value());
}

// Every row to its offline default, in table order: the limits come before
// the volumes they govern, so each volume's default is measured against its
// limit. Only the check box, the options and the spin buttons raise their
// handlers when set from code, and with Mute disabled those send nothing.
void SetDefaults(MainWindow& w, const ParamTable& t) {
  for (const ParamRow& row : t.Rows()) {
    if (row.kind == ParamKind::Spin) {
      SetLimitDefault(w, t, row);
    } else {
      t.SetFromWire(w, row.number, row.offline);
    }
  }
}

}  // namespace

void OffLineStatus(Panel& p) {
  MainWindow& w = p.w;
  w.Window.Enabled = false;
  // Going offline sends nothing: with Mute disabled before the spin buttons,
  // the check box and the options are reset, their handlers only rescale
  // and repaint. (Mute is disabled again, and painted, further down.)
  w.Mute.Enabled = false;
  w.StatusDisplay.Caption = kStatusOfflineCaption.In(p.CurrentLanguage());

  SetDefaults(w, p.profile.params);

  w.Mute.Enabled = false;
  w.Mute.BackColor = kButtonFace;
  w.MenuOffline.Enabled = false;
  w.MenuConnect.Enabled = true;
  w.ComSelect.Enabled = true;

  LinkState& l = p.link;
  l.TxParam = 0;
  l.TxValue = 0;
  l.AckWaitTicks = 0;
  l.TxRetries = 0;
  l.LinkWatchdogTicks = 0;
  w.LoadFile.SetValue(0);
  l.UploadStep = 0;
  l.ReportWaitTicks = 0;
  l.RxHeld.clear();
  w.Window.Enabled = true;
}

}  // namespace orvane
