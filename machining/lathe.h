// Lathe roughing: the path that removes the material between an open shape and the line
// through its ends, level by level, with a drawn tool kept clear of the shape; drawn as
// entities for chain cutting. Also the lathe tool of the NC job, drawn at the tool position.
#pragma once
#include <cstdint>
#include <vector>

#include "core/records.h"
#include "machining/lathetool.h"

// The command: the status of a cancelled pick or prompt, or that of the last message.
void LATHRUF(int16_t& IRETCOD);

namespace lathe {
// One place where a level crosses the shape: X, the position of the entity in the shape list
// (1-based) and its line style (1 when below 1).
struct Crossing {
  float x = 0.0f;
  int16_t idx = 0;
  int16_t flag = 1;
};
// A tool placed against a shape: the shape entities from..to (1-based, inclusive) of `shape`,
// the tool entities and their reference point.
struct Setup {
  const std::vector<Eva>* shape = nullptr;
  const std::vector<Eva>* tool = nullptr;
  float rx = 0.0f, ry = 0.0f;
};

// The crossings of the level at height Y with the entities, in list order; the joint of two
// entities counts once.
std::vector<Crossing> LRUFINT(const std::vector<Eva>& list, float Y);
// Does the tool with its reference point at (X, Y) touch shape entities from..to?
bool TOOLHIT(const Setup& s, int from, int to, float X, float Y);
// Slides X along D until the tool just clears shape entities from..to; S the first step, its
// sign the side to escape to. False (X unchanged) when the tool cannot be cleared.
bool TOOLAPR(const Setup& s, int from, int to, float& X, float Y, float DX, float S);

// Messages of the command.
constexpr const char* MSG_OPEN = "SHAPE MUST BE OPEN";
constexpr const char* MSG_CLOSED_TOOL = "TOOL MUST BE A CLOSED CONTOUR";
constexpr const char* MSG_EXTREME = "BEGIN AND END OF CONTOUR MUST BE EXTREME POINTS";
constexpr const char* MSG_UPPER = "REFPOINT MUST BE ON UPPERSIDE OF TOOL";
constexpr const char* MSG_LOWER = "REFPOINT MUST BE ON LOWERSIDE OF TOOL";
constexpr const char* MSG_LINES = "TOO MANY LINES";
constexpr const char* MSG_CONTOUR = "SOMETHING WRONG WITH THE CONTOUR";

// Whether the lathe tool is on the screen (TOOLSHAPE keeps it).
bool tool_shown();
}  // namespace lathe
