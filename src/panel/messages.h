// The panel's words to the user: the five message boxes, the status texts,
// the few boxes the panel adds for failures of the port and the disk, and
// what the box of a refused parameter file tells under its text. Each is
// one row with a column per language (model/text_columns.h), chosen in the
// current language at the moment it is shown.
#pragma once

#include <string>

#include "model/captions.h"
#include "panel/panel.h"

namespace orvane {

// The application title: the caption of every message box.
std::string AppTitle(const Panel& p);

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
std::string MessageText(Message m, Language l);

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

// Why the panel refuses a parameter file, and what its box tells under its
// text: texts with blanks (FillIn) that files/ fills in.
enum class FileText {
  TooFewLines,         // %1 lines, %2 the lines a file has
  TooFewLinesOne,      // the same for a text of one line
  LineShown,           // %1 the line's number, two digits; %2 the line, quoted
  NotItsNumber,        // %1 the line, shown; %2 its number
  NoValue,             // %1 the line, shown
  AboveHighest,        // %1 the line, shown; %2 the value; %3 the line's highest
  Refused,             // the panel refuses it, no line to blame
  NoSuchFile,          //
  NotPlainFile,        //
  Unreadable,          // %1 the lines a file has
  RefusedDetails,      // %1 the file, %2 why
  RefusedOnline,       // what became of the panel, online
  RefusedOffline,      // and offline
  PanelValuesNotUnits  // the last paragraph: whose values the window shows
};
std::string FileTextIn(FileText t, Language l);

// The panel has gone online: the watchdog starts (kWatchdogTicks) and the status
// line shows the online text of the current language.
void DisplayConnect(Panel& p);

}  // namespace orvane
