// PNG writer for screen dumps: 8-bit RGB, no interlace.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace png {
// Encodes width x height pixels given as 0xRRGGBB values, top row first.
std::vector<uint8_t> encode_rgb(const uint32_t* rgb, int width, int height);

}  // namespace png
