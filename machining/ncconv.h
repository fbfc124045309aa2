// Conversational, word-format and plotter outputs (declared here for the line output and the
// block formatter, which hand lines to them).
#pragma once
#include <cstdint>
void HEIDWRITE(int16_t& IRETCOD);
void NCCONV(int16_t& IRETCOD);
void NCBLKNUM();
void HPGLOUT(int16_t& IRETCOD);
namespace nc {
// Starts the plotter's count of moves between queue control lines afresh (a format loaded).
void plotter_restart();
}  // namespace nc
