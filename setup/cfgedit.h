// hwsetup: the one-screen editor of CAD.CFG (layout in core/cadcfg.h).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/cadcfg.h"

// The program: reads CAD.CFG (or offers to create it), lets the operator step the 19 settings
// and saves with S or leaves with Q.
void CFGEDIT();

namespace hw {
constexpr int NITEMS = 19;
// The label of item k (1 to 19) as it stands on the screen, without the padding to 66.
std::string_view label(int k);
// Option texts of a list item (empty for a number item).
int option_count(int k);
std::string_view option(int k, int n);  // n from 1
bool is_list(int k);
// Default aspect ratio of graphics card 1 to 5 (1.25 for anything else).
float default_aspect(int card);
// Step of the chain gap at value v.
double chain_step(double v);
// The display rule's change of slot k by step s (-1, 0, +1) and its limits. List items are held
// to their options, number items to their limits.
void apply(cadcfg::Slots& slots, int k, int s);
// A list item stepped by a sideways key: stops at the first and last option.
void step_list(cadcfg::Slots& slots, int k, int s);
// What a change of the graphics card does to the colours and the aspect ratio.
void card_changed(cadcfg::Slots& slots);
// The editing screen and its key loop on the given settings: returns false when the operator
// quit, true once the settings are saved in NAME. A save that fails is reported on the screen
// and the editing goes on. DAMAGED: the settings were mended on reading (cadcfg::mend), which
// the screen says until the first key.
bool edit(cadcfg::Slots& slots, std::string_view name, bool damaged = false);
// Text shown at column 38 for item k.
std::string value_text(const cadcfg::Slots& slots, int k);
}  // namespace hw
