// Program start-up, shutdown and the main sequence.
#include "main/startup.h"

#include "actors/usrInput.h"

std::atomic<int32_t> TickCount{0};
std::unique_ptr<TKeyboardInput> KeyboardInput;

void TimerTick() { TickCount.fetch_add(1, std::memory_order_relaxed); }
// The rest of start-up follows.

int RunProgram(int, char**) { return 1; }
