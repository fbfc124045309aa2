// Lathe roughing: the command that takes an open shape and a closed tool from the operator's
// picks and stores the roughing path the kernel (toolpath/lathe_kernel.h) works out for them, drawn
// as entities for chain cutting. Also the lathe tool of the NC job, drawn at the tool position
// (core/lathetool.h).
#pragma once
#include <cstdint>

#include "core/lathetool.h"
#include "toolpath/lathe_kernel.h"

// The command: the status of a cancelled pick or prompt, or that of the last message.
void LATHRUF(int16_t& IRETCOD);

namespace lathe {
// Messages of the command.
constexpr const char* MSG_OPEN = "SHAPE MUST BE OPEN";
constexpr const char* MSG_CLOSED_TOOL = "TOOL MUST BE A CLOSED CONTOUR";
constexpr const char* MSG_EXTREME = "BEGIN AND END OF CONTOUR MUST BE EXTREME POINTS";
constexpr const char* MSG_UPPER = "REFPOINT MUST BE ON UPPERSIDE OF TOOL";
constexpr const char* MSG_LOWER = "REFPOINT MUST BE ON LOWERSIDE OF TOOL";
constexpr const char* MSG_LINES = "TOO MANY LINES";
constexpr const char* MSG_CONTOUR = "SOMETHING WRONG WITH THE CONTOUR";
}  // namespace lathe
