// The main-menu page filler, which the menu routine calls for the main-menu pages, and the two
// empty hooks. They stand apart from the main program because the message routines, which the
// companion programs share, call the prompt hook.
#pragma once
#include <cstdint>

// Fills the texts of a main-menu page (title 40 characters, ten labels of 12) for the menu routine.
void MAINMEN(int16_t& itype, int16_t& nitems, char* title, char (*items)[12], int16_t& iretcod);
void INITSTUB(int16_t& iretcod);
// Called before a prompt or message is shown; leaves its arguments unchanged.
void PROMPGET(char* line, int16_t& m);
