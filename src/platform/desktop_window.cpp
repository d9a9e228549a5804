// The game window as the desktop sees it, set through a connection of its own to the X display.
#include "platform/desktop_window.h"

#include <allegro.h>
// After Allegro: Xlib's names would clash with its own.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern "C" {
// Allegro's X11 window: its class, and the icon the window carries.
void xwin_set_window_name(const char* name, const char* group);
extern void* allegro_icon;
}

const unsigned long* WindowIconArgb = nullptr;
int WindowIconArgbLength = 0;

namespace {

// Allegro's display connection belongs to its input thread and to its own lock, which it does
// not export; so every request here goes over a second connection, used by the main thread
// alone. X applies each client's requests to a window the same way.
Display* Connection = nullptr;
Window GameWindow = 0;

// The window's last size the window manager gave it, and when; Resized while it differs from
// the mode's size.
using TClock = std::chrono::steady_clock;
int ModeW = 0, ModeH = 0, GivenW = 0, GivenH = 0;
bool Resized = false;
TClock::time_point ResizedAt;
// Where the frame stood when a resize was taken: setting the mode maps the window anew, and
// the window manager would place it afresh.
bool KeepPlace = false;
int KeptX = 0, KeptY = 0;
// A drag sends a size for every step of the pointer; the mode follows once the size stands.
constexpr auto RESIZE_SETTLE = std::chrono::milliseconds(150);

// A window that goes while it is looked at (another client's) is no fault of the game's; any
// error on this connection is noted and the request forgotten. Errors on Allegro's connection
// go to the handler that was there.
bool ErrorSeen = false;
XErrorHandler AllegroHandler = nullptr;
int NoteError(Display* display, XErrorEvent* event) {
  if (display == Connection) {
    ErrorSeen = true;
    return 0;
  }
  return AllegroHandler ? AllegroHandler(display, event) : 0;
}

// Holds NoteError while requests of this connection may fail.
struct TErrorsNoted {
  TErrorsNoted() {
    ErrorSeen = false;
    AllegroHandler = XSetErrorHandler(NoteError);
  }
  ~TErrorsNoted() {
    XSync(Connection, False);
    XSetErrorHandler(AllegroHandler);
  }
};

Atom Intern(const char* name) { return XInternAtom(Connection, name, False); }

bool HasName(Window window, const std::string& wanted) {
  char* name = nullptr;
  if (!XFetchName(Connection, window, &name) || !name) return false;
  const bool same = wanted == name;
  XFree(name);
  return same;
}

// The window manager's frames lie between the root and the game's window.
Window FindNamed(Window parent, const std::string& name, int depth) {
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(Connection, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    if (HasName(children[i], name)) found = children[i];
  }
  for (unsigned int i = 0; i < count && !found && depth > 1; ++i) {
    found = FindNamed(children[i], name, depth - 1);
  }
  if (children) XFree(children);
  return found;
}

// Allegro does not say which window is its own: for a moment it bears a caption no other
// window has.
Window FindGameWindow() {
  const std::string mark = "Zarvedel " + std::to_string(getpid()) + " " +
                           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  set_window_title(mark.c_str());
  Window found = 0;
  // Allegro's input thread sends the new caption within a few milliseconds.
  for (int tries = 0; tries < 200 && !found; ++tries) {
    XSync(Connection, False);
    found = FindNamed(DefaultRootWindow(Connection), mark, 4);
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  set_window_title("Zarvedel");
  return found;
}

bool WindowManagerRuns() {
  const Atom check = Intern("_NET_SUPPORTING_WM_CHECK");
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(Connection, DefaultRootWindow(Connection), check, 0, 1,
                                        False, XA_WINDOW, &type, &format, &count, &left,
                                        &data) == Success &&
                     type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return found;
}

void GiveIcons() {
  if (!WindowIconArgb || WindowIconArgbLength <= 0) return;
  // Format 32 properties travel as longs, whatever a long's size.
  std::vector<long> values(WindowIconArgb, WindowIconArgb + WindowIconArgbLength);
  XChangeProperty(Connection, GameWindow, Intern("_NET_WM_ICON"), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(values.data()),
                  static_cast<int>(values.size()));
}

// The frame, through the Motif hints every common window manager reads.
void SetFrame(bool framed) {
  constexpr long MWM_HINTS_DECORATIONS = 1L << 1;
  long hints[5] = {MWM_HINTS_DECORATIONS, 0, framed ? 1L : 0L, 0, 0};
  const Atom motif = Intern("_MOTIF_WM_HINTS");
  XChangeProperty(Connection, GameWindow, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints), 5);
}

// A window manager may show the window full screen only if its size may change.
void AllowSizes(int minW, int minH, int maxW, int maxH) {
  XSizeHints hints{};
  hints.flags = PMinSize | PMaxSize;
  hints.min_width = minW;
  hints.min_height = minH;
  hints.max_width = maxW;
  hints.max_height = maxH;
  XSetWMNormalHints(Connection, GameWindow, &hints);
}

// The frame's outer top-left corner on the root window.
bool FramePosition(int& x, int& y) {
  Window child = 0;
  if (!XTranslateCoordinates(Connection, GameWindow, DefaultRootWindow(Connection), 0, 0, &x, &y,
                             &child)) {
    return false;
  }
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(Connection, GameWindow, Intern("_NET_FRAME_EXTENTS"), 0, 4, False,
                         XA_CARDINAL, &type, &format, &count, &left, &data) == Success &&
      type == XA_CARDINAL && format == 32 && count == 4) {
    const long* extents = reinterpret_cast<const long*>(data);  // left, right, top, bottom
    x -= static_cast<int>(extents[0]);
    y -= static_cast<int>(extents[2]);
  }
  if (data) XFree(data);
  return true;
}

void AskFullscreenState(bool on) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = GameWindow;
  event.xclient.message_type = Intern("_NET_WM_STATE");
  event.xclient.format = 32;
  event.xclient.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD, _REMOVE
  event.xclient.data.l[1] = static_cast<long>(Intern("_NET_WM_STATE_FULLSCREEN"));
  event.xclient.data.l[3] = 1;  // asked by an application
  XSendEvent(Connection, DefaultRootWindow(Connection), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

}  // namespace

void DressWindow(TWindowDress dress, int width, int height, int minW, int minH) {
  if (!Connection) {
    Connection = XOpenDisplay(nullptr);
    if (!Connection) return;
  }
  TErrorsNoted errors;
  if (!GameWindow || !HasName(GameWindow, "Zarvedel")) {
    GameWindow = FindGameWindow();
    if (GameWindow) XSelectInput(Connection, GameWindow, StructureNotifyMask);
  }
  if (!GameWindow) return;
  ModeW = width;
  ModeH = height;
  Resized = false;
  GiveIcons();
  if (dress == TWindowDress::Fullscreen) {
    AllowSizes(minW, minH, width, height);
    SetFrame(false);
    if (WindowManagerRuns()) {
      AskFullscreenState(true);
    } else {
      XMoveResizeWindow(Connection, GameWindow, 0, 0, static_cast<unsigned>(width),
                        static_cast<unsigned>(height));
    }
  } else if (dress == TWindowDress::Framed) {
    SetFrame(true);
    if (WindowManagerRuns()) AskFullscreenState(false);
    // Any size from the smallest up: the picture is shown at the largest scale that fits.
    AllowSizes(minW, minH, 1 << 15, 1 << 15);
    XResizeWindow(Connection, GameWindow, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    // A window's gravity places the frame's corner where the window is asked to go.
    if (KeepPlace) XMoveWindow(Connection, GameWindow, KeptX, KeptY);
  }
  KeepPlace = false;
  XFlush(Connection);
}

bool TakeWindowResize(int& width, int& height) {
  if (!Connection || !GameWindow) return false;
  while (XPending(Connection) > 0) {
    XEvent event;
    XNextEvent(Connection, &event);
    if (event.type != ConfigureNotify || event.xconfigure.window != GameWindow) continue;
    GivenW = event.xconfigure.width;
    GivenH = event.xconfigure.height;
    Resized = GivenW != ModeW || GivenH != ModeH;
    ResizedAt = TClock::now();
  }
  if (!Resized || TClock::now() - ResizedAt < RESIZE_SETTLE) return false;
  Resized = false;
  TErrorsNoted errors;
  KeepPlace = FramePosition(KeptX, KeptY);
  width = GivenW;
  height = GivenH;
  return true;
}

void CloseDesktopConnection() {
  if (!Connection) return;
  XCloseDisplay(Connection);
  Connection = nullptr;
  GameWindow = 0;
  Resized = false;
}

void NameAllegroWindow(const char* name, const char* group, const char** icon) {
  xwin_set_window_name(name, group);
  if (icon) allegro_icon = static_cast<void*>(icon);
}
