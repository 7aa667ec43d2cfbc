// The panel's words to the user: the five message boxes, the status texts,
// and the few boxes the panel adds for failures of the port and the disk.
// Every text is chosen in the current language at the moment it is shown.
#pragma once

#include <string>

#include "panel/panel.h"

namespace orvane {

// The application title: the caption of every message box.
std::string AppTitle(const Panel& p);

inline constexpr const char* kStatusOnlineZh = "当前状态：联机";
inline constexpr const char* kStatusOnlineEn = "Status：Connect";
inline constexpr const char* kStatusOfflineZh = "当前状态：脱机";
inline constexpr const char* kStatusOfflineEn = "Status：offline";

// The texts of the boxes in one language.
enum class Message {
  NotCom,          // no usable serial port found
  SelectCom,       // Connect with no open port
  Error,           // a command not acknowledged after 10 sends
  Offline,         // the unit went silent
  FileError,       // a parameter file failed its checks or could not be read
  SaveError,       // a parameter file could not be written
  PortDenied,      // the device refuses us: not in the dialout group
  PortLost,        // the open port failed in use (adapter pulled)
  PortOpenFailed,  // the selected port could not be opened
};
std::string MessageText(Message m, bool chinese);

void DisplayNotCom(Panel& p);
void DisplaySelectCom(Panel& p);
void DisplayError(Panel& p);
void DisplayOffline(Panel& p);
void DisplayFileError(Panel& p);
void DisplaySaveError(Panel& p);
void DisplayMessage(Panel& p, Message m);

// The panel has gone online: the watchdog starts (500 ticks) and the status
// line shows the online text of the current language.
void DisplayConnect(Panel& p);

}  // namespace orvane
