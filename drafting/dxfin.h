// Reading the ENTITIES section of a DXF text file into the drawing: points, lines, arcs,
// circles and polylines (as straight lines, placed through their extrusion and elevation).
// Entities of other types, polyface and polygon meshes among them, are skipped and counted, and
// so are the curved (bulged) polyline sides that come in straight.
// The file is read from memory in one pass, each entity handed over as soon as it is complete,
// so a file cut short or damaged part-way keeps everything before the fault.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"

// Chooses a DXF file and appends its entities. MODE ' ' (start screen) or 'R' (utilities
// menu), blank on return. IRETCOD 0, or 13 when no file was chosen.
void DXFIN(char& MODE, int16_t& IRETCOD);
// The utilities menu's READ DXF.
void DXFREAD(int16_t& IRETCOD);

namespace dxfin {
constexpr int MAXLAYERS = 50;  // layer names told apart; further names share the last layer

// What the receiver of an entity did with it.
enum class Take { stored, refused, full };
// Receives each complete entity with the layer current for it; `full` stops the reading.
using Sink = std::function<Take(Eva& rec, int16_t layer)>;

struct Result {
  // The file could not be read to its end: a line that is no group code, a number that cannot
  // be read, no final EOF. What came before it was handed over,
  // the last entity too when all its groups came before the text ended.
  bool error = false;
  int skipped = 0;       // entities of the ENTITIES section of types that are not imported, meshes
  int straightened = 0;  // polyline sides stored as straight lines though they had a bulge
  int layers = 0;        // layer names met
  int left_out = 0;      // records that found the drawing full; the rest of the file was read
};

// Reads a whole DXF text. BASE_LAYER is the current layer, which holds for entities without a
// layer name.
Result read(std::string_view text, int16_t base_layer, const Sink& sink);

// The same, collecting the entities instead of appending them; ROOM is how many can be taken.
struct Item {
  Eva rec{};
  int16_t layer = 0;
};
struct Collected : Result {
  std::vector<Item> items;
};
Collected parse(std::string_view text, int16_t base_layer, int32_t room);

// The drawing name a DXF file's name gives: the extension of its file-name part replaced by
// ".DGN" (or ".DGN" added when it has none); the directory part is kept as it is.
std::string drawing_name(const std::string& dxfname);
// The whole of a file (a host path) in memory; false when it cannot be opened or read.
bool load(const std::string& host_file, std::string& text);
// The messages the import shows after the reading, in order: how many entities were left out
// of a full drawing (or else the file message when the file could not be read to its end), then
// the skipped and straightened counts.
std::vector<std::string> messages(const Result& r);
// The one message that tells how many entities were skipped and how many curved polyline sides
// came in straight (at most 60 characters).
std::string skipped_message(int count, int straightened = 0);
}  // namespace dxfin
