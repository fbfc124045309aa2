// Names and paths of the current run: the drawing name, the geometry path put in front of
// drawing names by the print program, and a directory that a caller hands to the file window.
#pragma once
#include <array>
#include <cstdint>

struct PathDirRec {
  std::array<char, 60> DRWNAME{};
  std::array<char, 60> GEOPATH{};
  int16_t IGEOPATH = 0;  // 1: put GEOPATH in front of drawing names
  int16_t IGEOCON = 0;   // kept, not used
  std::array<char, 60> DIRECTRY{};
};

extern PathDirRec PATHDIR;
