// Program start-up, shutdown and the main sequence of title screens and games.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

class TCombinedInput;
class TJoystickInput;
class TKeyboardInput;

// Logic ticks pending; the 100 Hz timer adds to it on Allegro's timer thread.
extern std::atomic<int32_t> TickCount;
// The keyboard devices of player 1 (the knight) and player 2 (the torch-bearer). Live until the
// process ends.
extern std::unique_ptr<TKeyboardInput> KeyboardInput;
extern std::unique_ptr<TKeyboardInput> SecondKeyboardInput;
// Each player's pad when Allegro found one for him at start-up, else empty.
extern std::unique_ptr<TJoystickInput> GamepadInput;
extern std::unique_ptr<TJoystickInput> SecondGamepadInput;
// Each player's keyboard and pad together, the keyboard first; the game loop reads them once a
// logic step.
extern TCombinedInput PlayerInput;
extern TCombinedInput SecondPlayerInput;
// Player 1's or 2's devices together.
TCombinedInput& PlayerDevice(int32_t player);
// True while the pause button of either player's pad is held; reads the pads afresh, since the
// players' commands carry no pause. Asked by the game loop each step and by the title.
bool PadPauseHeld();
// Builds both players' keyboards and pads from the configuration as it stands: the first pad
// Allegro found for "[gamepad] player", the second for the other player. Called by start-up
// once the keyboard and the joystick are installed, and again whenever the settings change.
void MakeInputDevices();

// XPM data of the window's icon, or null for Allegro's own; set by main before RunProgram.
extern const char** WindowIcon;

// The timer callback: adds 1 to TickCount and nothing else.
void TimerTick();
// Installs Allegro's timer and TimerTick at 100 ticks a second; results ignored.
void InstallTimer();

// Brings every subsystem up in order; reports a failure itself and returns false.
bool Initialize(int argc, char** argv);
// Releases what Initialize created, in order: the light, the data, the display. RunProgram
// calls it once on its way out, after a failed Initialize too (whatever is missing is passed
// over), and then shuts Allegro down.
void Finalize();

// The whole program: Initialize, title screens and games (or, with -playdemo or -timedemo, the
// recording's playback alone), Finalize, allegro_exit.
// Returns the process exit status: 0 after a normal quit, 1 after any failure or a damaged
// recording, 128 + the signal's number after SIGINT, SIGQUIT, SIGHUP or SIGTERM. Losing the
// display ends the process from wherever that is noticed, with status 1 (main/lost_display.h).
int RunProgram(int argc, char** argv);
