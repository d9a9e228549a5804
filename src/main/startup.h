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
// The one keyboard device, for player 1; read by the knight. Lives until the process ends.
extern std::unique_ptr<TKeyboardInput> KeyboardInput;
// The pad for player 1 when Allegro found one at start-up, else empty.
extern std::unique_ptr<TJoystickInput> GamepadInput;
// What the knight asks: KeyboardInput and GamepadInput together, the keyboard first.
extern TCombinedInput PlayerInput;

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

// The whole program: Initialize, title screens and games, Finalize, allegro_exit.
// Returns the process exit status: 0 after a normal quit, 1 after any failure, 128 + the
// signal's number after SIGINT, SIGQUIT, SIGHUP or SIGTERM. Losing the display ends the
// process from wherever that is noticed, with status 1 (main/lost_display.h).
int RunProgram(int argc, char** argv);
