// Program entry.
#include <allegro.h>

#include "main/startup.h"
#include "platform/desktop_window.h"

#ifdef ZARVEDEL_WINDOW_ICON
// Drawn by the build from the knight's sprite sheet (tools/makeicons).
extern const char* ZarvedelWindowIcon[];
extern const unsigned long ZarvedelWindowIconArgb[];
extern const int ZarvedelWindowIconArgbLength;
#endif

int main(int argc, char** argv) {
#ifdef ZARVEDEL_WINDOW_ICON
  WindowIcon = ZarvedelWindowIcon;
  WindowIconArgb = ZarvedelWindowIconArgb;
  WindowIconArgbLength = ZarvedelWindowIconArgbLength;
#endif
  return RunProgram(argc, argv);
}
END_OF_MAIN()
