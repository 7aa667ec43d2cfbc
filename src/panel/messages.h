// The panel's words to the user: the five message boxes, the status texts,
// and the few boxes the panel adds for failures of the port and the disk.
// Every text is chosen in the current language at the moment it is shown.
#pragma once

#include <string>

#include "model/captions.h"
#include "panel/panel.h"

namespace orvane {

// The application title: the caption of every message box.
std::string AppTitle(const Panel& p);

// The status line's texts, from the caption table.
inline constexpr const char* kStatusOnlineZh = kStatusOnlineCaption.zh;
inline constexpr const char* kStatusOnlineEn = kStatusOnlineCaption.en;
inline constexpr const char* kStatusOfflineZh = kStatusOfflineCaption.zh;
inline constexpr const char* kStatusOfflineEn = kStatusOfflineCaption.en;

// The texts of the boxes in one language.
enum class Message {
  NotCom,             // no usable serial port found
  SelectCom,          // Connect with no open port
  Error,              // a command not acknowledged after 10 sends
  Offline,            // the unit went silent
  FileError,          // a parameter file failed its checks or could not be read
  SaveError,          // a parameter file could not be written; the old one is whole
  SaveFailedInPlace,  // a file written in place failed midway: it may be cut short
  PortDenied,         // the device refuses us: not in the dialout group
  PortLost,           // the open port failed in use (adapter pulled)
  PortOpenFailed,     // the selected port could not be opened
};
std::string MessageText(Message m, bool chinese);

void DisplayNotCom(Panel& p);
void DisplaySelectCom(Panel& p);
void DisplayError(Panel& p);
void DisplayOffline(Panel& p);
void DisplayFileError(Panel& p);
void DisplaySaveError(Panel& p);
void DisplayMessage(Panel& p, Message m);
// The same box with `details` (in the panel's language) under its text, as the toolkit shows
// details (Qt's "Show Details...").
void DisplayMessage(Panel& p, Message m, const std::string& details);

// The panel has gone online: the watchdog starts (kWatchdogTicks) and the status
// line shows the online text of the current language.
void DisplayConnect(Panel& p);

}  // namespace orvane
