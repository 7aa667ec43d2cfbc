// The benchmark's own connection to the X server the programs under test run
// on (Xvfb): it sees every top-level window they create, tells when one is
// first painted in full (the X Damage extension reports each drawing into a
// window), finds windows by title, and sends real input through the XTEST
// extension with xdotool's library, as a person's mouse and keyboard would.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <cstdint>
#include <map>
#include <string>

extern "C" {
#include <xdo.h>
}

namespace orvane::bench {

// Nanoseconds on the monotonic clock, which every process of the machine shares.
std::int64_t NowNs();

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

class XSession {
 public:
  XSession() = default;
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // Connects to $DISPLAY; false, with the reason, when it cannot.
  bool Open(std::string& error);

  // Handles X events for `ms` milliseconds (and those waiting, with 0).
  void Pump(int ms);
  // Pumps until `done` holds or `timeoutMs` pass; returns whether it held.
  template <class Pred>
  bool PumpUntil(Pred done, int timeoutMs) {
    const std::int64_t end = NowNs() + std::int64_t{timeoutMs} * 1000000;
    while (!done()) {
      if (NowNs() >= end) return false;
      Pump(1);  // each wait is short: the figures are taken by the units' own clocks
    }
    return true;
  }

  // When a top-level window with this title was first painted over its whole
  // area (after the last Forget of the title); -1 while it has not been.
  std::int64_t FirstFrameNs(const std::string& title) const;
  void Forget(const std::string& title);

  // The top-level window with this title, 0 when none is mapped; the topmost of several
  // (a window mapped last lies on top).
  Window Find(const std::string& title);
  ScreenRect RectOf(Window w);
  void Raise(Window w);
  void Focus(Window w);
  // Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
  void Close(Window w);

  // Real input, through XTEST.
  void MoveMouse(int x, int y);
  void Press();
  void Release();
  void Click(int x, int y);
  void Type(const std::string& text);
  // A key or chord by xdotool's names ("ctrl+a", "Escape"), pressed and released.
  void Keys(const char* sequence);
  void KeyDown(const char* keysym);
  void KeyUp(const char* keysym);

 private:
  struct Painting {
    int width = 0, height = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the box of what was drawn so far
    bool any = false, done = false;
  };
  void Handle(XEvent& e);
  void Track(Window w, int width, int height);
  std::string TitleOf(Window w);

  Display* display_ = nullptr;
  xdo_t* xdo_ = nullptr;
  int damageEvent_ = 0;
  Atom netWmName_ = 0, utf8_ = 0;
  std::map<Window, Painting> windows_;
  std::map<std::string, std::int64_t> firstFrame_;
};

}  // namespace orvane::bench
