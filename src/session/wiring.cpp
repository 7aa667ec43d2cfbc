#include "session/wiring.h"

#include "files/param_file.h"
#include "panel/language.h"
#include "panel/messages.h"
#include "params/handlers.h"
#include "params/offline.h"
#include "params/param_table.h"
#include "session/connection.h"
#include "session/ports.h"

namespace orvane {
namespace {

// The controls of the parameter rows are wired from the unit's table: the
// sliders, the selector rows, the limits, the check box (SuperBass) and the
// option pair (SurroundMode1, SurroundMode2); the preset row to the presets'
// own handler, which sends the recall or the store. Mute and SaveMode have
// no row.
void WireParamControls(Panel& p) {
  MainWindow& w = p.w;
  Panel* panel = &p;
  const ParamTable& t = p.profile.params;
  for (const ParamRow& r : t.Rows()) {
    const std::uint8_t n = r.number;
    switch (r.kind) {
      case ParamKind::Slider:
        (w.*(r.slider)).OnScroll = [panel, n] { SliderScroll(*panel, n); };
        break;
      case ParamKind::Group: {
        std::span<Button> row = r.group(w);
        for (std::size_t i = 0; i < row.size(); ++i) {
          row[i].OnClick = [panel, n, i] { GroupClick(*panel, n, static_cast<int>(i)); };
        }
        break;
      }
      case ParamKind::Preset: {
        if (n != t.RecallPreset()) break;  // the store shares the recall's buttons
        std::span<Button> row = r.group(w);
        for (std::size_t i = 0; i < row.size(); ++i) {
          row[i].OnClick = [panel, i] { RunModeClick(*panel, static_cast<int>(i)); };
        }
        break;
      }
      case ParamKind::Spin:
        (w.*(r.spin)).OnChange = [panel, n] { MaxVolumeChange(*panel, n); };
        break;
      case ParamKind::CheckBox:
        (w.*(r.check)).OnClick = [panel, n] { CheckBoxClick(*panel, n); };
        break;
      case ParamKind::OptionPair:
        for (int i = 0; i < 2; ++i) {
          (w.*(r.options[i])).OnClick = [panel, n, i] { OptionClick(*panel, n, i); };
        }
        break;
      case ParamKind::Command:
        break;
    }
  }
  w.Mute.OnClick = [panel] { MuteClick(*panel); };
  w.SaveMode.OnClick = [panel] { SaveModeClick(*panel); };
}

}  // namespace

void WireHandlers(Panel& p) {
  MainWindow& w = p.w;
  Panel* panel = &p;
  WireParamControls(p);
  w.ComSelect.OnClick = [panel] { ComSelectClick(*panel); };
  w.ComSelect.OnDropDown = [panel] { ComSelectDropDown(*panel); };
  w.MenuOpenFile.OnClick = [panel] { MenuOpenFileClick(*panel); };
  w.MenuSaveFile.OnClick = [panel] { MenuSaveFileClick(*panel); };
  w.MenuConnect.OnClick = [panel] { MenuConnectClick(*panel); };
  w.MenuOffline.OnClick = [panel] { MenuOfflineClick(*panel); };
  w.MenuReset.OnClick = [panel] { MenuResetClick(*panel); };
  w.MenuChineseEnglish.OnClick = [panel] { ChineseEnglishSwitch(*panel); };
  w.MenuExit.OnClick = [panel] { MenuExitClick(*panel); };
}

void LoadWindow(Panel& p) {
  LoadWindowWithoutPorts(p);
  LoadPorts(p);
}

void LoadWindowWithoutPorts(Panel& p) {
  WireHandlers(p);
  p.link.ModelVariant = static_cast<std::uint8_t>(p.variant);
  OffLineStatus(p);
  p.w.ApplyVariantLayout(p.link.ModelVariant);
}

void LoadPorts(Panel& p) {
  ScanComPort(p);
  if (!p.w.ComSelect.Entries().empty()) {
    p.w.ComSelect.Select(0);
  } else {
    DisplayNotCom(p);
  }
}

}  // namespace orvane
