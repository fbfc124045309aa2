// Serial tablet input: any byte stream off the line must give sane events and never hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/globals.h"
#include "core/mouse.h"
#include "core/records.h"

namespace {
const uint8_t* g_data = nullptr;
size_t g_size = 0;
size_t g_pos = 0;
bool g_key = false;  // the last event handed out was a key
constexpr int16_t kEnd = -99;

// Byte 0x00 followed by a byte k means "key k" so that keys mix with packets; 0x01 is a
// receive time-out; everything else is a byte off the line.
bool fz_key(int16_t& k) {
  if (g_pos >= g_size) {
    k = kEnd;
    return true;
  }
  if (g_data[g_pos] != 0x00) return false;
  if (g_pos + 1 >= g_size) {  // a lone marker at the end: the feed is used up
    g_pos = g_size;
    k = kEnd;
    return true;
  }
  k = g_data[g_pos + 1];
  g_pos += 2;
  g_key = true;
  return true;
}
bool fz_byte(uint8_t& b) {
  if (g_pos >= g_size || g_data[g_pos] == 0x00) return false;
  uint8_t v = g_data[g_pos++];
  if (v == 0x01) return false;
  b = v;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_data = data;
  g_size = size;
  g_pos = 0;
  globals::reset();
  DIGSRC = DigSource{fz_key, fz_byte};
  CONFIG.ITBLT = size > 0 && (data[0] & 1) ? DEV_SUMMA9 : DEV_SUMMA12;
  for (int guard = 0; guard < 100000; ++guard) {
    int16_t but = 0, x = 0, y = 0, iret = 0;
    g_key = false;
    DIGREAD(but, x, y, iret);
    if (but == kEnd) break;
    // keys may carry any code; buttons only 0 to 4
    if (!g_key && (but < 0 || but > 4)) std::abort();
    if (iret != 0 && iret != 13 && iret != 93) std::abort();
  }
  DIGSRC = DIGSRC_DEFAULT();
  return 0;
}
