// Program entry.
#include <allegro.h>

#include "main/startup.h"

#ifdef ZARVEDEL_WINDOW_ICON
// Drawn by the build from the knight's sprite sheet (tools/makeicons).
extern const char* ZarvedelWindowIcon[];
#endif

int main(int argc, char** argv) {
#ifdef ZARVEDEL_WINDOW_ICON
  WindowIcon = ZarvedelWindowIcon;
#endif
  return RunProgram(argc, argv);
}
END_OF_MAIN()
