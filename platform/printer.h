// The printer kit: collects printer-dot line segments in a dump file that a printer-dump
// program outside the package prints.
//
// Dot coordinates: x along the paper, y across it. The dot window is x 1 to 32000, y 1 to 5000.
//
// Dump file (text, one record per line, each line two integers in the format (2I6): two
// right-justified 6-character fields, then CR LF):
//   (-X1, Y1), (X2, Y2)                  a solid line from (X1, Y1) to (X2, Y2); the negative x
//                                        marks the start of a line
//   (-X1, -Y1), (X2, Y2), (ION, IOFF)    a dashed line, ION dots drawn and IOFF left out
//   (XMAX + 30, 10)                      after the last line; XMAX is the largest x of any line
//                                        end written (0 when there was none)
//   (32032, 32032)                       end marker
// A start value that would be written as -0 is written as -1. A value too wide for its field
// shows six asterisks (cannot happen inside the window).
//
// The records are collected as they come and DFINIS writes the dump file whole (a new file
// beside it, then renamed over it), so an interrupted print leaves the old dump file as it was
// and never a half one, nor old records behind the new ones.
//
// The kit needs its data files DPRINT.PRT (at least two 16-bit words, read and not used) and
// normal.fnt (opened, not read) in the current directory; when one is missing, or the dump
// file cannot be made, it writes a message on the screen and on stderr and ends the program
// with status 1.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Opens the dump file FNAME (80 characters, blank-padded), sets the dot window and the largest
// x to 0.
void DINIT(std::string_view FNAME);
// A solid line; nothing when IPEN is 0. The segment is clipped to the dot window; nothing is
// written when none of it lies inside.
void DLINE(int32_t IX1, int32_t IY1, int32_t IX2, int32_t IY2, int16_t IPEN);
// A dashed line; nothing when IPEN is 0. The start point is moved into the dot window; the end
// point is written as given while it lies inside the window, else where the line leaves it.
void DDASH(int32_t IX1, int32_t IY1, int32_t IX2, int32_t IY2, int16_t IPEN, int16_t ION, int16_t IOFF);
// Writes the two closing records and closes the dump file.
void DFINIS();

namespace prn {
constexpr int32_t WIN_X1 = 1, WIN_X2 = 32000, WIN_Y1 = 1, WIN_Y2 = 5000;
constexpr const char* MSG_DPRINT = "PRINTER KIT: DATA FILE DPRINT.PRT NOT FOUND OR DAMAGED";
constexpr const char* MSG_NORMAL = "PRINTER KIT: FONT FILE normal.fnt NOT FOUND";
constexpr const char* MSG_DUMP = "PRINTER KIT: CANNOT WRITE THE DUMP FILE";
// True between DINIT and DFINIS.
bool open();
// The dump file's bytes as DFINIS will write them, so far (for the tests).
const std::vector<uint8_t>& pending();
// One dump record as it is written (without the line end).
std::string record(int32_t a, int32_t b);
}  // namespace prn
