// Preloaded into the game by the end-to-end tests: makes chosen library calls fail or wait.
//
// Each trick is off unless its environment variable is set, so the library is harmless in any
// other process it lands in (stdbuf, which starts the game, loads it too):
//   ZARVEDEL_REFUSE_GFX_MODE=1        every set_gfx_mode but the switch to text mode fails
//   ZARVEDEL_REFUSE_GFX_SIZE=<w>x<h>[f|w],...  set_gfx_mode of that size fails (f: only full
//                                     screen, w: only a window, neither: both)
//   ZARVEDEL_HOLD_OPEN=<name>         opening a file named <name> (in any folder) waits while
//   ZARVEDEL_HOLD_WHILE=<path>        <path> exists; <path>.held is made when the wait begins
//   ZARVEDEL_REFUSE_BITMAP=<w>x<h>    create_bitmap(w, h) answers nothing while
//   ZARVEDEL_REFUSE_WHILE=<path>      <path> exists
//   ZARVEDEL_FAKE_JOYSTICK=<path>     <path> (a named pipe the test writes joystick events to)
//                                     answers the joystick ioctls as a pad with 8 axes and 11
//                                     buttons would, so Allegro's Linux driver takes it for one
//   ZARVEDEL_FAKE_JOYSTICK_2=<path>   the same for a second pad
#include <allegro.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <class Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using OpenFunction = int (*)(const char*, int, ...);
using FopenFunction = FILE* (*)(const char*, const char*);

bool Exists(const char* path) {
  struct stat info;
  return path != nullptr && stat(path, &info) == 0;
}

const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// O_TMPFILE shares bits with O_DIRECTORY, so it is tested whole.
bool NeedsMode(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

void HoldIfAsked(const char* path) {
  const char* name = std::getenv("ZARVEDEL_HOLD_OPEN");
  const char* gate = std::getenv("ZARVEDEL_HOLD_WHILE");
  if (name == nullptr || gate == nullptr || path == nullptr) return;
  if (std::strcmp(BaseName(path), name) != 0 || !Exists(gate)) return;
  // The test waits for this before it looks at the screen.
  static const OpenFunction realOpen = Next<OpenFunction>("open");
  const std::string held = std::string(gate) + ".held";
  const int marker = realOpen(held.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (marker >= 0) close(marker);
  while (Exists(gate)) usleep(10000);
}

bool RefusesBitmap(int w, int h) {
  const char* size = std::getenv("ZARVEDEL_REFUSE_BITMAP");
  if (size == nullptr || !Exists(std::getenv("ZARVEDEL_REFUSE_WHILE"))) return false;
  int refusedW = 0, refusedH = 0;
  return std::sscanf(size, "%dx%d", &refusedW, &refusedH) == 2 && refusedW == w && refusedH == h;
}

// The descriptors the game opened the fake joysticks on, or -1.
std::atomic<int> FakeJoysticks[2] = {{-1}, {-1}};
const char* const FAKE_JOYSTICK_VARIABLES[2] = {"ZARVEDEL_FAKE_JOYSTICK",
                                                "ZARVEDEL_FAKE_JOYSTICK_2"};
constexpr unsigned char FAKE_AXES = 8;
constexpr unsigned char FAKE_BUTTONS = 11;
constexpr char FAKE_NAME[] = "Zarvedel test pad";

void NoteIfFakeJoystick(const char* path, int file) {
  for (int pad = 0; pad < 2; ++pad) {
    const char* fake = std::getenv(FAKE_JOYSTICK_VARIABLES[pad]);
    if (fake != nullptr && path != nullptr && file >= 0 && std::strcmp(path, fake) == 0) {
      FakeJoysticks[pad] = file;
    }
  }
}

bool IsFakeJoystick(int file) {
  return file >= 0 && (file == FakeJoysticks[0].load() || file == FakeJoysticks[1].load());
}

// The joystick ioctls answered as the kernel's joystick driver answers them; -1 for any other.
int AnswerJoystick(unsigned long request, void* argument) {
  if (request == JSIOCGVERSION) {
    *static_cast<uint32_t*>(argument) = JS_VERSION;
    return 0;
  }
  if (request == JSIOCGAXES) {
    *static_cast<unsigned char*>(argument) = FAKE_AXES;
    return 0;
  }
  if (request == JSIOCGBUTTONS) {
    *static_cast<unsigned char*>(argument) = FAKE_BUTTONS;
    return 0;
  }
  if (_IOC_TYPE(request) == 'j' && _IOC_NR(request) == _IOC_NR(JSIOCGNAME(0))) {
    const size_t room = _IOC_SIZE(request);
    if (room == 0) return 0;
    std::strncpy(static_cast<char*>(argument), FAKE_NAME, room);
    static_cast<char*>(argument)[room - 1] = '\0';
    return static_cast<int>(std::strlen(static_cast<char*>(argument)));
  }
  if (std::getenv("ZARVEDEL_FAKE_JOYSTICK_LOG"))
    std::fprintf(stderr, "fake joystick: ioctl %#lx\n", request);
  errno = EINVAL;
  return -1;
}

// Both opens: the mode is there only when the flags call for one, so only then is it read.
int OpenAfterHold(OpenFunction real, const char* path, int flags, va_list rest) {
  const mode_t mode = NeedsMode(flags) ? static_cast<mode_t>(va_arg(rest, int)) : 0;
  HoldIfAsked(path);
  const int file = real(path, flags, mode);
  NoteIfFakeJoystick(path, file);
  return file;
}

// Whether ZARVEDEL_REFUSE_GFX_SIZE names this mode.
bool RefusesSize(int card, int w, int h) {
  const char* list = std::getenv("ZARVEDEL_REFUSE_GFX_SIZE");
  if (list == nullptr || card == GFX_TEXT) return false;
  const bool fullscreen = card == GFX_AUTODETECT_FULLSCREEN;
  std::string entries(list);
  size_t start = 0;
  while (start <= entries.size()) {
    const size_t end = entries.find(',', start);
    const std::string entry =
        entries.substr(start, end == std::string::npos ? std::string::npos : end - start);
    int refusedW = 0, refusedH = 0;
    char kind = 0;
    const int read = std::sscanf(entry.c_str(), "%dx%d%c", &refusedW, &refusedH, &kind);
    if (read >= 2 && refusedW == w && refusedH == h) {
      if (read == 2 || (kind == 'f' && fullscreen) || (kind == 'w' && !fullscreen)) return true;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  static const OpenFunction real = Next<OpenFunction>("open");
  va_list rest;
  va_start(rest, flags);
  const int file = OpenAfterHold(real, path, flags, rest);
  va_end(rest);
  return file;
}

int open64(const char* path, int flags, ...) {
  static const OpenFunction real = Next<OpenFunction>("open64");
  va_list rest;
  va_start(rest, flags);
  const int file = OpenAfterHold(real, path, flags, rest);
  va_end(rest);
  return file;
}

FILE* fopen(const char* path, const char* how) {
  HoldIfAsked(path);
  static const FopenFunction real = Next<FopenFunction>("fopen");
  return real(path, how);
}

FILE* fopen64(const char* path, const char* how) {
  HoldIfAsked(path);
  static const FopenFunction real = Next<FopenFunction>("fopen64");
  return real(path, how);
}

int set_gfx_mode(int card, int w, int h, int v_w, int v_h) {
  const char* refuse = std::getenv("ZARVEDEL_REFUSE_GFX_MODE");
  if (refuse != nullptr && std::strcmp(refuse, "1") == 0 && card != GFX_TEXT) return -1;
  if (RefusesSize(card, w, h)) return -1;
  using Function = int (*)(int, int, int, int, int);
  static const Function real = Next<Function>("set_gfx_mode");
  return real(card, w, h, v_w, v_h);
}

BITMAP* create_bitmap(int w, int h) {
  if (RefusesBitmap(w, h)) return nullptr;
  using Function = BITMAP* (*)(int, int);
  static const Function real = Next<Function>("create_bitmap");
  return real(w, h);
}

int ioctl(int file, unsigned long request, ...) {
  va_list rest;
  va_start(rest, request);
  void* argument = va_arg(rest, void*);
  va_end(rest);
  if (IsFakeJoystick(file)) return AnswerJoystick(request, argument);
  using Function = int (*)(int, unsigned long, void*);
  static const Function real = Next<Function>("ioctl");
  return real(file, request, argument);
}

int close(int file) {
  for (std::atomic<int>& fake : FakeJoysticks) {
    int expected = file;
    fake.compare_exchange_strong(expected, -1);
  }
  using Function = int (*)(int);
  static const Function real = Next<Function>("close");
  return real(file);
}

}  // extern "C"
