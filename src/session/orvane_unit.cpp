#include "session/orvane_unit.h"

#include "files/param_file.h"
#include "files/param_file_format.h"
#include "link/frame.h"
#include "model/captions.h"
#include "params/param_table.h"

namespace orvane {
namespace {

using W = MainWindow;

// The window's groups, each under its heading, as the page shows them. The
// page orders the groups and the controls in each by the window's reading
// order (its Tab order), not by this table.
const char* const kMusicInput[] = {"MusicSelect"};
const char* const kVocal[] = {"MusicVocal"};
const char* const kPitch[] = {"MusicPitch"};
const char* const kMusicEq[] = {"MusicTreble", "MusicMid", "MusicBass"};
const char* const kMusicOther[] = {"MusicBalance", "MusicInputGain", "SubwoofLpf", "MaxMusicVolume",
                                   "MaxMicVolume", "SuperBass",      "Mute",       "SurroundMode1"};
const char* const kMaster[] = {"MicVolume", "MusicVolume"};
const char* const kOutputs[] = {"BgmVolume", "SubwoofVolume", "CenterVolume", "SurroundVolume"};
const char* const kMicEq[] = {"MicEQ100Hz", "MicEQ300Hz", "MicEQ900Hz", "MicEQ2k7Hz", "MicEQ8kHz"};
const char* const kMicOther[] = {"MicExciter", "MicNoiseGate", "SingSubwoofVolume", "FeedbackTime",
                                 "FeedbackMode"};
const char* const kEffects[] = {"EchoDelay", "EchoRepat", "ReverbDelay", "ReverbLevel",
                                "EffectLevel"};
const char* const kKaraoke[] = {"KaraokeMode"};
const char* const kEcho[] = {"EchoMode"};
const char* const kPresets[] = {"RunMode", "SaveMode"};
const PageGroup kPageGroups[] = {
    {&W::Label100, kMusicInput}, {&W::Label200, kVocal},      {&W::Label300, kPitch},
    {&W::Label400, kMusicEq},    {&W::Label500, kMusicOther}, {&W::Label800, kMaster},
    {&W::Label900, kOutputs},    {&W::Label2200, kMicEq},     {&W::Label2300, kMicOther},
    {&W::Label2400, kEffects},   {&W::Label3500, kKaraoke},   {&W::Label3600, kEcho},
    {&W::Label3700, kPresets},
};

// What the host of the evening reaches for, in the order a phone shows it
// first.
const char* const kHostControls[] = {"MicVolume",   "MusicVolume", "EchoDelay",   "EchoRepat",
                                     "ReverbDelay", "ReverbLevel", "EffectLevel", "MusicPitch",
                                     "RunMode",     "SaveMode",    "Mute"};

}  // namespace

const UnitProfile& OrvaneUnit() {
  // The page's two buttons with no row of their own: Mute sends the system
  // command a page may send, Save arms the store of a preset.
  static const PageButton buttons[] = {
      {"Mute", &W::Mute, kSystemParam},
      {"SaveMode", &W::SaveMode, OrvaneParamTable().StorePreset()},
  };
  static const UnitProfile unit{
      .name = "Orvane",
      .params = OrvaneParamTable(),
      .fileLayout = OrvaneFileLayout(),
      .uploadSequence = OrvaneUploadSequence(),
      .captions = CaptionRows(),
      .page = {.buttons = buttons, .groups = kPageGroups, .host = kHostControls},
  };
  return unit;
}

}  // namespace orvane
