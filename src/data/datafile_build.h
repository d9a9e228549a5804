// Allegro's datafile objects made from a checked file (datafile_check.h), by Allegro's own readers.
#pragma once

#include <vector>

#include "data/datafile_check.h"
#include "graphics/allegro_ptr.h"

// The objects as load_datafile makes them, ended by DAT_END; null when one can't be made. A
// passed-over object keeps its type, properties and size, with no data. Every object read must
// be whole. Called by the data loader for tileset.dat, gui.dat and sound.dat, and by the tests.
DatafilePtr BuildDatafile(const std::vector<TCheckedObject>& objects);

// One object as load_datafile_object makes it; null when it is passed over, not whole, or can't
// be made. Called by the data loader for each sprite sheet.
DatafileObjectPtr BuildObject(const TCheckedObject& object);
