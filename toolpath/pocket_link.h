// The parts of pocketing that the scan lines, the linking, the runs of their own and the
// one-chain step share, for the pocket's own files: none of it is for callers outside them.
#pragma once
#include <cstddef>
#include <unordered_set>
#include <vector>

#include "core/records.h"

namespace pocket::detail {
// A line from (x1, y1, z1) to (x2, y2, z2) in the given line style, travelled forward.
Eva line_record(float x1, float y1, float z1, float x2, float y2, float z2, float style);
// Whether the store keeps the record as given (the store's test works on a copy).
bool storable(Eva e);
// The length of a line or arc in the plane.
double piece_length(const Eva& e);
// When an end of the line or arc joins (x, y, z) within the gap, turns it to start there (as the
// chain walk's end match does) and says so.
bool turn_to_start_at(Eva& e, float x, float y, float z, float gap);
// The closed rings of the boundary records no parallel line reaches that bound the area from
// inside: each a run of its own (pocket_runs.cpp).
std::vector<std::vector<std::size_t>> missed_rings(const std::vector<Eva>& recs, std::size_t first_line,
                                                   std::size_t end_line, std::size_t end_boundary,
                                                   const std::unordered_set<std::size_t>& ever, float gap);
// The sides the zigzag leaves that go out of the lines' reach, each a chain in travel order along
// the boundary (pocket_runs.cpp).
std::vector<std::vector<std::size_t>> stray_chains(const std::vector<Eva>& recs, std::size_t first_line,
                                                   std::size_t end_line, std::size_t end_boundary,
                                                   const std::unordered_set<std::size_t>& in_path, float dist,
                                                   float gap);
}  // namespace pocket::detail
