#include "files/param_file.h"
#include "panel/language.h"
#include "panel/messages.h"
#include "params/handlers.h"
#include "params/offline.h"
#include "params/param_table.h"
#include "session/session.h"

namespace orvane {
namespace {

// The controls of the parameter rows are wired from the table; the RunMode
// row of the two preset parameters, the check box and the options by name,
// as their handlers are named after them.
void WireParamControls(Panel& p) {
  MainWindow& w = p.w;
  Panel* panel = &p;
  for (std::uint8_t n : SliderParams()) {
    SliderOf(w, n)->OnScroll = [panel, n] { SliderScroll(*panel, n); };
  }
  for (std::uint8_t param : SelectorParams()) {
    std::span<Button> row = Param(param).group(w);
    for (std::size_t i = 0; i < row.size(); ++i) {
      row[i].OnClick = [panel, param, i] { GroupClick(*panel, param, static_cast<int>(i)); };
    }
  }
  for (const ParamRow& r : AllParams()) {
    if (r.kind != ParamKind::Spin) continue;
    const std::uint8_t n = r.number;
    (w.*(r.spin)).OnChange = [panel, n] { MaxVolumeChange(*panel, n); };
  }
  for (std::size_t i = 0; i < w.RunMode.size(); ++i) {
    w.RunMode[i].OnClick = [panel, i] { RunModeClick(*panel, static_cast<int>(i)); };
  }
  w.Mute.OnClick = [panel] { MuteClick(*panel); };
  w.SaveMode.OnClick = [panel] { SaveModeClick(*panel); };
  w.SuperBass.OnClick = [panel] { SuperBassClick(*panel); };
  w.SurroundMode1.OnClick = [panel] { SurroundModeClick(*panel, 0); };
  w.SurroundMode2.OnClick = [panel] { SurroundModeClick(*panel, 1); };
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
