// Program start-up, shutdown and the main sequence.
#include "main/startup.h"

#include <allegro.h>

#include <cerrno>
#include <ctime>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>

#include "actors/usrInput.h"
#include "data/data.h"
#include "graphics/display.h"
#include "graphics/light.h"
#include "main/config.h"
#include "main/demo.h"
#include "main/game.h"
#include "main/lost_display.h"
#include "main/random.h"
#include "main/screens.h"
#include "main/signals.h"
#include "platform/desktop_window.h"
#include "platform/input.h"
#include "world/tilemap.h"

std::atomic<int32_t> TickCount{0};
const char** WindowIcon = nullptr;
std::unique_ptr<TKeyboardInput> KeyboardInput;
std::unique_ptr<TKeyboardInput> SecondKeyboardInput;
std::unique_ptr<TJoystickInput> GamepadInput;
std::unique_ptr<TJoystickInput> SecondGamepadInput;
TCombinedInput PlayerInput(
    1, [] { return KeyboardInput.get(); }, [] { return GamepadInput.get(); });
TCombinedInput SecondPlayerInput(
    2, [] { return SecondKeyboardInput.get(); }, [] { return SecondGamepadInput.get(); });

namespace {

bool AllegroInstalled = false;

// The desktop knows the window by its class, which the menu entry's StartupWMClass names.
void NameTheWindow() { NameAllegroWindow("zarvedel", "Zarvedel", WindowIcon); }

// The desktop's close button and the keyboard focus going and coming back; Allegro calls them
// on its own thread.
void HookTheWindow() {
  set_close_button_callback(NoteCloseButton);
  // The game goes on drawing in the background; it pauses itself instead of being stopped.
  set_display_switch_mode(SWITCH_BACKGROUND);
  set_display_switch_callback(SWITCH_OUT, NoteFocusLost);
  // An Alt held for the window manager's Alt+drag would otherwise stay down for good, and the
  // next Enter on the title would switch the display instead of starting a game.
  set_display_switch_callback(SWITCH_IN, LetGoOfModifiers);
}

// Milliseconds since the system started: the one seed of the run.
uint32_t MillisecondClock() {
  timespec now{};
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                               static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

void ShowLoadingLine() {
  BITMAP* b = BackBuffer.get();
  textout_centre_ex(b, font, "Downgrading your system, please wait...", b->w / 2, b->h / 2,
                    makecol(255, 128, 128), -1);
  Flip();
}

// allegro_exit runs on every way out of the program, exceptions and a failed start-up
// included. Whatever start-up got to create goes first, through Finalize: Allegro cannot
// destroy a bitmap once it is shut down, and the owning globals would try at process exit.
struct TAllegroShutdown {
  ~TAllegroShutdown() {
    if (!AllegroInstalled) return;
    Finalize();
    AllegroInstalled = false;
    allegro_exit();
  }
};

}  // namespace

TCombinedInput& PlayerDevice(int32_t player) {
  return player == 2 ? SecondPlayerInput : PlayerInput;
}

bool PadPauseHeld() {
  bool held = false;
  for (TJoystickInput* pad : {GamepadInput.get(), SecondGamepadInput.get()}) {
    if (!pad) continue;
    pad->Poll();
    held = pad->IsButtonPressed(BUTTON_PAUSE) || held;
  }
  return held;
}

void MakeInputDevices() {
  KeyboardInput = std::make_unique<TKeyboardInput>(1);
  SecondKeyboardInput = std::make_unique<TKeyboardInput>(2);
  GamepadInput.reset();
  SecondGamepadInput.reset();
  // No pad is no failure (num_joysticks stays 0 when the joystick driver is missing): the
  // keyboards then play alone.
  const int32_t firstOwner = FirstPadOwner();
  const int32_t secondOwner = firstOwner == 1 ? 2 : 1;
  auto& first = firstOwner == 1 ? GamepadInput : SecondGamepadInput;
  auto& second = secondOwner == 1 ? GamepadInput : SecondGamepadInput;
  if (PadCount() > 0) first = std::make_unique<TJoystickInput>(firstOwner, 0);
  if (PadCount() > 1) second = std::make_unique<TJoystickInput>(secondOwner, 1);
}

void TimerTick() { TickCount.fetch_add(1, std::memory_order_relaxed); }

void InstallTimer() {
  install_timer();
  install_int_ex(TimerTick, BPS_TO_TIMER(100));
}

bool Initialize(int argc, char** argv) {
  try {
    set_uformat(U_UTF8);
    NoteIgnoredSignals();
    NameTheWindow();
    InstallQuitHandlers();
    InstallLostDisplayHandler();
    {
      // Held back until Allegro's handlers are replaced again; Allegro's threads never see them.
      TQuitSignalsHeld held;
      AllegroInstalled = install_allegro(SYSTEM_AUTODETECT, &errno, nullptr) == 0;
      InstallQuitHandlers();
    }
    if (!AllegroInstalled) throw std::runtime_error("Can't initialize Allegro!");
    LoadConfig(argc, argv);
    // Once a run: the devices are made again after every visit to the options, which refuse
    // such keys themselves.
    for (const std::string& problem : KeyProblems()) std::cerr << problem << std::endl;
    if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) != 0) {
      install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr);  // no music is fine; silence too
    }
    InitGraphics();
    HookTheWindow();
    // From here on the screen can show what went wrong.
    try {
      set_window_title("Zarvedel");
      ShowLoadingLine();
      InstallTimer();
      install_keyboard();
      install_joystick(JOY_TYPE_AUTODETECT);
      MakeInputDevices();
      LoadData();
      InitLight();
      SeedRandom(MillisecondClock());
      return true;
    } catch (const std::exception& failure) {
      ShowError(failure.what());
      return false;
    }
  } catch (const std::exception& failure) {
    std::cout << failure.what() << std::endl;
    return false;
  }
}

void Finalize() {
  // Each step releases only what is there, so a start-up that failed halfway is taken down too.
  FreeLight();
  UnloadData();
  FreeTileSet();
  CloseGraphics();
}

int RunProgram(int argc, char** argv) {
  TAllegroShutdown shutdown;
  int status = 1;
  if (Initialize(argc, argv)) {
    status = 0;
    try {
      if (!DemoOptions.PlaybackPath.empty()) {
        status = PlayBackRecording();
      } else {
        while (!QuitRequested() && TitleScreen()) PlayGame();
      }
    } catch (const std::exception& failure) {
      status = 1;
      ShowError(failure.what());
    }
  }
  // Finalize and allegro_exit follow when `shutdown` goes.
  // Ended by Ctrl+C or a logout: said the way a shell says it of a program the signal ended.
  if (const int signo = QuitSignal()) return 128 + signo;
  return status;
}
