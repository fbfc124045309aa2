// One reset of the drawing core's global records, so that the program, the fuzz targets and the
// test fixtures all begin from the same state and a fixture sets only what its tests are about.
#pragma once

namespace globals {
// Every global record of the drawing core back to the state it has when the program is loaded:
// configuration, modes and view, the entity and text tables (with the end index over them), the
// stroke font, the menu, help, pick and selection records, the input and cursor records, the
// names and paths, the text attributes and the NC records. The entity limit goes back to the
// in-memory table's; the extended-memory block, the input sources tests plug in and the values
// commands remember between calls stay as they are. The main program calls it once, before
// NCINIT takes the extended memory and sets the limit.
void reset();
}  // namespace globals
