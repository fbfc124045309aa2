// The milling main menu with its tool submenu, the tool icon in the menu column, the
// tool-position marker of the output type that keeps one, and the options menu with its modal
// codes.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "core/records.h"
#include "core/ncrecords.h"

// Line table of the tool icon: pixel segments, y counting upward from the bottom of the screen.
struct ToolPicRec {
  std::array<int16_t, 30> ITLX1{}, ITLY1{}, ITLX2{}, ITLY2{};
  int16_t NTLSEG = 0;
};
extern ToolPicRec TOOLPIC;

// Main menu item 14: the milling menus; the status for the main program.
void MILLENTRY(int16_t& IRETCOD);
// Runs the milling menus until the operator leaves them: 13 back, 93 main menu, a letter code
// to chain, or the status of a failed job opening.
void MILLMAIN(int16_t& IRETCOD);
// Fills the icon table; IRETCOD is not changed.
void TOOLICIN(int16_t& IRETCOD);
// Draws the tool icon raised ("UP") or lowered ("DN"), erasing it at the other height.
void TOOLICON(const NcText<2>& STATE);
// Tool-position marker (only with DESIGNCM.IROLAND 1): MODE 1 creates it at the position of
// record IREC, 0 takes its picture off the screen, 3 deletes it.
void TOOLMARK(int16_t IREC, int16_t MODE);
// "1.MODALS": modal blocks, blocks at a picked point, new zero and tool displacement.
void MILLOPTS(int16_t& IRETCOD);

namespace millmenu {
// The labels of the milling main menu as they stand for the current switches, and how many
// items it has.
int16_t main_items(std::array<std::string, 9>& labels);
// The labels of the tool submenu and how many items it has.
int16_t tool_items(std::array<std::string, 9>& labels);
// The title of the milling main menu (40 characters).
std::string main_title();
// The entity number of the marker circle; 0 when none is stored.
int16_t marker_entity();
// Forgets the marker without touching the drawing (a new drawing, a packed table).
void forget_marker();
// A clearance or depth the NC output can work with.
bool depth_ok(float z);
// Whether the tool's position, with the displacement (dx, dy, dz) and at height z, can be written
// in the loaded format's number fields.
bool position_fits(float dx, float dy, float dz, float z);
}  // namespace millmenu
