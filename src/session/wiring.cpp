/*
 * Joins the window's controls to the code that answers them, then brings the panel to its starting
 * state. The handlers are small lambdas that hold the panel's address and, where several controls
 * share one function, a number telling them apart. LoadWindow binds them before the port scan,
 * because opening the first listed port relies on the list's click handler.
 */
#include "files/param_file.h"
#include "panel/language.h"
#include "panel/messages.h"
#include "params/handlers.h"
#include "params/offline.h"
#include "params/param_table.h"
#include "session/session.h"

namespace orvane {

void WireHandlers(Panel& p) {
  MainWindow& w = p.w;
  // The lambdas keep this address, so the Panel must neither move nor be destroyed while its
  // controls can still fire.
  Panel* panel = &p;
  for (std::uint8_t n : SliderParams()) {
    SliderOf(w, n)->OnScroll = [panel, n] { SliderScroll(*panel, n); };
  }
  for (int param : {13, 14, 19, 20, 27, 28}) {
    std::span<Button> row = Param(param).group(w);
    for (std::size_t i = 0; i < row.size(); ++i) {
      // The position is copied into the lambda and counts from 0: the third button of a group
      // passes 2.
      row[i].OnClick = [panel, param, i] { GroupClick(*panel, param, static_cast<int>(i)); };
    }
  }
  for (std::size_t i = 0; i < w.RunMode.size(); ++i) {
    w.RunMode[i].OnClick = [panel, i] { RunModeClick(*panel, static_cast<int>(i)); };
  }
  w.Mute.OnClick = [panel] { MuteClick(*panel); };
  w.SaveMode.OnClick = [panel] { SaveModeClick(*panel); };
  w.SuperBass.OnClick = [panel] { SuperBassClick(*panel); };
  w.SurroundMode1.OnClick = [panel] { SurroundModeClick(*panel, 0); };
  w.SurroundMode2.OnClick = [panel] { SurroundModeClick(*panel, 1); };
  w.MaxMusicVolume.OnChange = [panel] { MaxVolumeChange(*panel, 30); };
  w.MaxMicVolume.OnChange = [panel] { MaxVolumeChange(*panel, 31); };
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
  WireHandlers(p);
  p.link.ModelVariant = static_cast<std::uint8_t>(p.variant);
  OffLineStatus(p);
  ScanComPort(p);
  if (!p.w.ComSelect.Entries().empty()) {
    // The scan leaves the port closed, so the first entry's port has to be opened afresh.
    p.w.ComSelect.Select(0);
  } else {
    DisplayNotCom(p);
  }
  p.w.ApplyVariantLayout(p.link.ModelVariant);
}

}  // namespace orvane
