/*
 * Watches the X server for new top-level windows and drives them with input. Open must succeed
 * first; it selects the root window's events, and from then on Pump feeds the queued events to
 * Handle, which keeps a Painting per window and notes the time under the window's title once the
 * drawing covers it. Events are handled only inside Pump, so callers must keep pumping for
 * FirstFrameNs to change and for its times to lie close to the drawing.
 */
#include "program/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

namespace orvane::bench {
namespace {

// Windows come and go while we watch: a request on one that has just gone is
// answered with an error, which is no fault of ours.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

XSession::~XSession() {
  if (xdo_)
    xdo_free(xdo_);  // closes the display it was given
  else if (display_)
    XCloseDisplay(display_);
}

bool XSession::Open(std::string& error) {
  display_ = XOpenDisplay(nullptr);
  if (!display_) {
    error = "cannot open the X display (DISPLAY unset?)";
    return false;
  }
  // Xlib's default handler ends the process on a protocol error; the handler set here holds for
  // the whole process.
  XSetErrorHandler(IgnoreErrors);
  int damageError = 0;
  if (!XDamageQueryExtension(display_, &damageEvent_, &damageError)) {
    error = "the X server has no DAMAGE extension";
    return false;
  }
  netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
  utf8_ = XInternAtom(display_, "UTF8_STRING", False);
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  xdo_ = xdo_new_with_opened_display(display_, nullptr, 1);
  if (!xdo_) {
    error = "xdotool's library could not take the display";
    return false;
  }
  // Waits until the server has taken the selection, so a program started after Open cannot create
  // a window unseen.
  XSync(display_, False);
  return true;
}

void XSession::Track(Window w, int width, int height) {
  if (windows_.count(w) != 0) return;
  // Raw rectangles keep being reported without the damage having to be subtracted first. The
  // return above keeps a window from getting a second damage object and losing its box.
  XDamageCreate(display_, w, XDamageReportRawRectangles);
  Painting p;
  p.width = width;
  p.height = height;
  windows_[w] = p;
}

void XSession::Handle(XEvent& e) {
  if (e.type == CreateNotify && e.xcreatewindow.parent == DefaultRootWindow(display_)) {
    Track(e.xcreatewindow.window, e.xcreatewindow.width, e.xcreatewindow.height);
  } else if (e.type == ConfigureNotify) {
    auto it = windows_.find(e.xconfigure.window);
    if (it != windows_.end()) {
      it->second.width = e.xconfigure.width;
      it->second.height = e.xconfigure.height;
    }
  } else if (e.type == DestroyNotify) {
    windows_.erase(e.xdestroywindow.window);
  } else if (e.type == damageEvent_ + XDamageNotify) {
    const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
    auto it = windows_.find(d.drawable);
    if (it == windows_.end() || it->second.done) return;
    Painting& p = it->second;
    // The box grows to enclose each drawn rectangle. In a window of 100 by 50, full-width strips
    // at y 0 with height 30 and at y 30 with height 20 give 0,0 to 100,50, which completes it. A
    // window 1 pixel wide never completes.
    const int x1 = d.area.x + d.area.width, y1 = d.area.y + d.area.height;
    p.x0 = p.any ? std::min(p.x0, int{d.area.x}) : d.area.x;
    p.y0 = p.any ? std::min(p.y0, int{d.area.y}) : d.area.y;
    p.x1 = p.any ? std::max(p.x1, x1) : x1;
    p.y1 = p.any ? std::max(p.y1, y1) : y1;
    p.any = true;
    if (p.x0 <= 0 && p.y0 <= 0 && p.x1 >= p.width && p.y1 >= p.height && p.width > 1) {
      p.done = true;
      // The title is read once, at this moment; a window without one leaves no entry, and an
      // earlier time under the same title stands until Forget.
      const std::string title = TitleOf(d.drawable);
      if (!title.empty() && firstFrame_.count(title) == 0) firstFrame_[title] = NowNs();
    }
  }
}

void XSession::Pump(int ms) {
  const std::int64_t end = NowNs() + std::int64_t{ms} * 1000000;
  do {
    // Xlib may already hold events in its own queue while the socket is silent, so the queue is
    // emptied before poll; XPending also flushes requests not yet sent.
    while (XPending(display_) > 0) {
      XEvent e;
      XNextEvent(display_, &e);
      Handle(e);
    }
    // Rounded up, as poll takes whole milliseconds: with 300,000 ns left this gives 1, where plain
    // division would give 0 and end the wait early.
    const auto left = static_cast<int>((end - NowNs() + 999999) / 1000000);
    if (left <= 0) break;
    pollfd p{ConnectionNumber(display_), POLLIN, 0};
    poll(&p, 1, left);
  } while (NowNs() < end);
}

std::int64_t XSession::FirstFrameNs(const std::string& title) const {
  const auto it = firstFrame_.find(title);
  return it == firstFrame_.end() ? -1 : it->second;
}

void XSession::Forget(const std::string& title) { firstFrame_.erase(title); }

std::string XSession::TitleOf(Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  // A property that is absent or not of type UTF8_STRING leaves the title empty, and the older
  // WM_NAME is tried below.
  if (XGetWindowProperty(display_, w, netWmName_, 0, 1024, False, utf8_, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(display_, w, &name) && name) {
      title = name;
      XFree(name);
    }
  }
  return title;
}

Window XSession::Find(const std::string& title) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int n = 0;
  Window found = 0;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &n)) return 0;
  // The children come bottom first.
  for (unsigned int i = n; i-- > 0 && found == 0;) {
    XWindowAttributes a;
    if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable &&
        TitleOf(children[i]) == title) {
      found = children[i];
    }
  }
  if (children) XFree(children);
  return found;
}

ScreenRect XSession::RectOf(Window w) {
  XWindowAttributes a;
  ScreenRect r;
  if (!XGetWindowAttributes(display_, w, &a)) return r;
  Window child = 0;
  XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &r.x, &r.y, &child);
  r.width = a.width;
  r.height = a.height;
  return r;
}

void XSession::Raise(Window w) {
  XRaiseWindow(display_, w);
  XSync(display_, False);
}

void XSession::Focus(Window w) {
  XSetInputFocus(display_, w, RevertToPointerRoot, CurrentTime);
  XSync(display_, False);
}

void XSession::Close(Window w) {
  // This is only a request: with no event mask it goes to the client that created the window,
  // which may keep the window open.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, w, False, NoEventMask, &e);
  XSync(display_, False);
}

void XSession::MoveMouse(int x, int y) { xdo_move_mouse(xdo_, x, y, 0); }
void XSession::Press() { xdo_mouse_down(xdo_, CURRENTWINDOW, 1); }
void XSession::Release() { xdo_mouse_up(xdo_, CURRENTWINDOW, 1); }

void XSession::Click(int x, int y) {
  MoveMouse(x, y);
  // The pause gives the program under the pointer time to react to the move before the button goes
  // down.
  Pump(30);
  Press();
  Pump(30);
  Release();
}

void XSession::Type(const std::string& text) {
  // The delay is in microseconds, so 2 ms; the text goes to whichever window has the focus.
  xdo_enter_text_window(xdo_, CURRENTWINDOW, text.c_str(), 2000);
}
void XSession::Keys(const char* sequence) {
  xdo_send_keysequence_window(xdo_, CURRENTWINDOW, sequence, 2000);
}
void XSession::KeyDown(const char* keysym) {
  xdo_send_keysequence_window_down(xdo_, CURRENTWINDOW, keysym, 0);
}
void XSession::KeyUp(const char* keysym) {
  xdo_send_keysequence_window_up(xdo_, CURRENTWINDOW, keysym, 0);
}

}  // namespace orvane::bench
