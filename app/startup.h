// From the start screen to an open drawing: the start screen and its options, the built-in
// defaults with CAD.CFG applied, and the new, existing, last or DXF drawing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/cadcfg.h"

void STARTSCR(int16_t& iretcod);
void INITCFG(int16_t& iretcod);
void STARTDWG(int16_t& iretcod);

// Extra configuration values that are kept but not used further.
struct CfgXtraRec {
  int16_t ICFG20 = 0;
  int16_t ICFG21 = 0;
  float CFG22 = 0.0f;
  float CFG23 = 0.0f;
};
extern CfgXtraRec CFGXTRA;

namespace startup {
// Applies the first 30 CAD.CFG values to the global records (only when all 30 were read).
void apply_cadcfg(const cadcfg::Slots& slots);
// Screen geometry of a mode: pixels per millimetre and the resolution; false leaves them.
bool screen_table(int16_t iscrn, float& pixpmm, int16_t& ihorres, int16_t& iverres);
// MENU.INI: the drawing named by its lines (false when none is named).
bool menu_ini_name(const std::vector<std::string>& lines, std::string& name);
// Resets the first-start flag (MENU.INI is read only at the first start of a run).
void reset_first_start();
// Removes what saves cut short by a kill left behind, in every folder the programs save into
// and in the folders of the last drawing and the last NC job.
void clear_stale_saves();
}  // namespace startup
