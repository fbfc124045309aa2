// Stand-ins for the routines of other parts of the core that the menus call, counting calls.
#pragma once
#include <cstdint>
#include <string>

namespace fakes {
extern int redraws, dellasts, saves, zooms;
extern std::string save_mode, save_name;
extern int16_t zoom_status;       // what the zoom menu returns
extern std::string nc_mode_seen;  // the NC mode word when a text was last shown
void reset();
}  // namespace fakes
