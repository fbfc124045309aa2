// CAD.CFG: exactly 50 32-bit floats, little-endian, no header. Slot k (1 to 50) is value k.
// The main program reads it at every drawing start; the configuration editor writes it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cadcfg {
constexpr int SLOTS = 50;
using Slots = std::array<float, SLOTS>;  // slot k in [k-1]

constexpr int GRAPHICS_CARD = 1, ASPECT = 2, SCREEN_COLOUR = 3, MENU_COLOUR = 4, HILITE_COLOUR = 5,
              ENTITY_COLOUR = 6, LINE_STYLE = 7, INPUT_DEVICE = 8, UNITS = 9, AXIS = 10, MOUSE_SPEED = 11,
              AUTOSAVE = 12, SCALE = 13, X_CORNER = 14, Y_CORNER = 15, PLOT_PORT = 16, PLOT_PAPER = 17,
              PLOT_BAUD = 18, CHAIN_GAP = 19, EXTRA20 = 20, EXTRA21 = 21, EXTRA22 = 22, EXTRA23 = 23;

// The settings the main program starts a drawing with when there is no CAD.CFG, as the slots
// that give them (EGA, aspect 1.25, black screen, white menu, light cyan hi-lite, white
// entities, solid, mouse, inches, axes on, mouse speed 100 %, save every 20 minutes, scale 3,
// corner (-12, -10), the smallest chain gap); device extras and the slots carried along are
// 1.0. A new file made by the configuration editor starts from these, so that saving it at once
// gives the picture and the input the main program would have had without it.
Slots builtin();

// Default aspect ratio of graphics card 1 to 5 (1.25 for any other value, a screen mode named
// by its number).
float default_aspect(int card);
// Is v a value slot k (1 to 50) can hold: a finite number within the slot's limits? List slots
// hold one of their option numbers (slot 1 also a screen mode the main program knows, 20 for
// Hercules; the plotter's slots 16 to 18, which no program reads, any whole number); number slots the widest range the programs give a meaning to (the editor then
// holds a value to its own narrower limits); the device extras (20 to 23) any finite value that
// fits their fields; slots 24 to 50, carried along, anything.
bool sound(int k, float v);
// Every slot among the first `count` that is not sound takes the value a new CAD.CFG has
// (the aspect ratio: the default of the card); returns how many did. The main program and the
// configuration editor both mend a file so, and say once that it was damaged (MSG_DAMAGED).
int mend(Slots& slots, int count);
constexpr std::string_view MSG_DAMAGED = "FILE \"CAD.CFG\" DAMAGED, BUILT-IN VALUES USED";

// Takes up to 50 values from the bytes of the file; returns how many whole values there were.
int parse(const uint8_t* data, std::size_t size, Slots& slots);
// Reads up to 50 values from the file; returns how many whole values were read (0 when the
// file cannot be opened).
int read(std::string_view name, Slots& slots);
// Writes all 50 values; the old file stays when the write fails.
bool write(std::string_view name, const Slots& slots);
}  // namespace cadcfg
