// The main program of draftmill and its hooks.
#pragma once
#include <cstdint>
#include <string>

void CADMAIN();
void MAINMEN(int16_t& itype, int16_t& nitems, char* title, char (*items)[12], int16_t& iretcod);
void INITSTUB(int16_t& iretcod);
void PROMPGET(std::string& line, int16_t& m);
