// The direct tool commands of the milling menus: a move to a picked point (also as a ramp),
// the tool up or down, cut all, jogging through the device MOTOR, taking back the last move
// and setting a new program zero.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ncrecords.h"

// MODE "POINT MOVE" or "TOOLRAMP" (blank-padded to 12); any other text does nothing.
void PNTMOVE(std::string_view MODE, int16_t& IRETCOD);
// Moves Z to the state named by NCSTATE.TOOLUD, which the caller sets first. When nothing is
// moved (a warning answered with Esc) the tool state is given back as it was.
void ZMOVE(int16_t& IRETCOD);
// "9.CUTALL": every line and arc of the drawing, chain by chain.
void CLEARPASS(int16_t& IRETCOD);
// Jog mode: -1 when the operator ends it, 0 when the device cannot be opened or written.
void JOGTOOL(int16_t& IRETCOD);
// Takes back the last record of the job.
void NCSTEPBK(int16_t& IRETCOD);
// MODE 0 erases the zero cross; any other value asks for a new zero point.
void NEWZERO(int16_t MODE, int16_t& IRETCOD);

namespace toolmove {
// Sets the tool state for a ZMOVE that follows, remembering the state it replaces so that a
// cancelled ZMOVE can give it back. Callers that set NCSTATE.TOOLUD themselves get the state
// judged from the tool's height instead.
void set_tool(std::string_view state);
// The rate questions (in ratequestion.cpp, so that a caller links no tool move with them): a beep
// and a choice of 1.FEED MODE and 2.RAPID MODE under the title; the menu's result (1 feed,
// 2 rapid, above 10 left).
int16_t rate_question(const char* title);
// Before a cut at the rapid rate: "WARNING: FEED RATE IS RAPID, SELECT RATE"; feed mode sets
// NCMOD.ISPEED to 1. False, with the menu's status in IRETCOD, when the operator leaves it.
bool ask_feed_rate(int16_t& IRETCOD);
// Jog device lines: a key step on one axis, a mouse step on X and Y.
std::string jog_key_line(bool feed, char axis, long step);
std::string jog_mouse_line(bool feed, char xaxis, long xstep, char yaxis, long ystep);
// The axis letter the jog lines use for axis 0 (X), 1 (Y) or 2 (Z).
char jog_axis(int axis);
// True while the zero cross is on the screen.
bool zero_cross_shown();
}  // namespace toolmove
