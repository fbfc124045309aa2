// Two generators of tool-path-like geometry: a spiral of arcs that clears a picked circle, and a
// spiral of straight lines about a picked point for thread milling.
#pragma once
#include <cstdint>

// The five values of the thread generator, kept for the whole run.
struct SpiralMemRec {
  float STRTRAD = 0.0f;
  float ENDRAD = 0.0f;
  float ZDEPTH = 0.0f;
  float TURNS = 0.0f;
  float LINES = 0.0f;  // lines per turn
};
extern SpiralMemRec SPIRALMEM;

// CLEAN CIRC: 0 after making the spiral, else the status of the value menu or the pick.
void CLNCIRC(int16_t& IRETCOD);
// THREAD: 0 after making the spiral, else the status of the value menu or the pick.
void SPIRAL(int16_t& IRETCOD);
