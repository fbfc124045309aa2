// The main program of draftmill: the start/restart cycle, the main-menu loop with the autosave
// reminder and the status-code dispatch.
#pragma once
#include <cstdint>
#include <string>

void CADMAIN();

namespace mainloop {
using Command = void (*)(int16_t& iretcod);

// One row of the dispatch table: a main-menu item number and the letters that chain to it.
struct Entry {
  int16_t item;
  const char* letters;
  Command command;
};

// Calls the commands whose item or letter match, testing the table in its three groups
// (items 1-4, 5-8, 10-14): the first match of a group ends that group only. The status of the
// last command called is left in iretcod; with no match it stays as it was.
void dispatch(const Entry* table, int count, int16_t item, int16_t letter, int16_t& iretcod);
// The program's own table.
const Entry* table(int& count);

// Minutes elapsed between two minutes of the day, counted on across midnight.
int16_t elapsed_minutes(int16_t start, int16_t now);

// The autosave reminder's pass counter and clock: returns true when this pass must ask.
// Reads the clock through now_minute() only from the 11th pass on.
struct AutosaveClock {
  int16_t pass = 0;   // survives restarts
  int16_t start = 0;  // minute of the day of the last reset
};
bool autosave_due(AutosaveClock& clock, int16_t ifiltim, int16_t (*now_minute)(), int16_t& now);

// Minute of the day from the screen kit's clock.
int16_t clock_minute();
}  // namespace mainloop
