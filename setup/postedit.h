// postsetup: the five-page editor of NC output format files (layout in ncout/ncformat.h).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "ncout/ncformat.h"

// The program: chooses a format file in CAMCFG, edits it page by page and saves it with S.
void POSTEDIT();

// Defaults, the choice of the file and its reading. NAME in/out (40 characters). IRETCOD 0 when
// the file was loaded or the defaults are to be edited, -1 to stop.
void LOADCFG(std::string& NAME, ncfmt::FormatFile& F, int16_t& IRETCOD);

// Pages 2 to 5: each draws itself on a cleared screen, edits its values in F and returns the
// plain key that ended it.
int16_t EDITPARAM(ncfmt::FormatFile& F);
int16_t EDITHEADTAIL(ncfmt::FormatFile& F);
int16_t EDITBLOCKS(ncfmt::FormatFile& F);
int16_t EDITMACRO(ncfmt::FormatFile& F);

namespace postedit {
// Pages 1 to 5 on the loaded values of the file NAME (40 characters): false when the operator
// quit, true once saved. A save that fails shows "FILE ERROR !", waits for a key and goes back
// to page 1 with every edit kept.
bool edit(const std::string& name, ncfmt::FormatFile& f);
// Editor text of option n (from 1) of format item k; empty beyond the last option and for the
// items without texts.
std::string_view option_text(int k, int n);
// Page 1's row of item k, or -1 for an item that is never shown.
int row_of(int k);
// Page 1's next current item from item k after a vertical step dy.
int next_item(int k, int dy);
// Page 1's option number after a sideways step dx.
int16_t step_option(int k, int16_t value, int dx);
// The editor's reading of a typed real: five implied decimals when it has no period.
bool read_real(std::string_view typed, float& value);
}  // namespace postedit
