// Reading the ENTITIES section of a DXF text file into the drawing: points, lines, arcs,
// circles and polylines (as straight lines). Everything else in the file is skipped. The whole
// file is read before anything is appended, so a file that cannot be read adds nothing.
#pragma once
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "core/records.h"

// Chooses a DXF file and appends its entities. MODE ' ' (start screen) or 'R' (utilities
// menu), blank on return. IRETCOD 0, or 13 when no file was chosen or nothing could be read.
void DXFIN(char& MODE, int16_t& IRETCOD);
// The utilities menu's READ DXF.
void DXFREAD(int16_t& IRETCOD);

namespace dxfin {
constexpr int MAXLAYERS = 50;  // layer names told apart; further names share the last layer

struct Item {
  Eva rec{};
  int16_t layer = 0;  // the layer current for it
};
struct Result {
  bool ok = true;
  std::string message;  // why nothing can be taken (blank-padded to no more than 60)
  std::vector<Item> items;
  int layers = 0;  // layer names met
};
// Reads a whole DXF text. BASE_LAYER is the current layer, which holds for entities without a
// layer name; ROOM the records the drawing can still take (a file with more is refused).
Result parse(std::istream& in, int16_t base_layer, int32_t room);
// The drawing name a DXF file's name gives: its extension replaced by ".DGN".
std::string drawing_name(const std::string& dxfname);
}  // namespace dxfin
