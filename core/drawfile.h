// Drawing names and paths.
#pragma once
#include <array>
#include <cstdint>
// Holds the drawing name, a geometry path and a directory in fixed 60-character buffers, plus two
// integer fields.
struct PathDirRec {
  std::array<char, 60> DRWNAME{};
  std::array<char, 60> GEOPATH{};
  int16_t IGEOPATH = 0;
  int16_t IGEOCON = 0;
  std::array<char, 60> DIRECTRY{};
};
extern PathDirRec PATHDIR;
