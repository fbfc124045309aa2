// NC program reader: any bytes as an NC program read back. The first bytes pick the format
// switches the reading depends on; then the format guess, and every line parsed and plotted
// (the plot's geometry only: nothing is drawn or stored).
#include <cstdint>
#include <string>
#include <vector>

#include "core/globals.h"
#include "ncread/ncread.h"
#include "machining/ncsimul.h"
#include "platform/dos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  globals::reset();
  uint8_t sw[4] = {0, 0, 0, 0};
  // Up to four leading bytes pick the switches; short input leaves the rest at zero. The same
  // bytes are still read as program text.
  for (size_t i = 0; i < 4 && i < size; ++i) sw[i] = data[i];
  NCMOD.IABINC = sw[0] & 1;
  // When bit 1 is set, IRLINT is 10 to 13, otherwise 0 to 3. For example, 0x0A has bit 1 set and
  // bits 2–3 equal to 2, which gives 12.
  NCMOD.IRLINT = static_cast<int16_t>((sw[0] >> 1) & 1 ? 10 + ((sw[0] >> 2) & 3) : (sw[0] >> 2) & 3);
  NCMOD.ILEAD0 = static_cast<int16_t>((sw[0] >> 4) & 3);
  NCMOD.ICIRCL = static_cast<int16_t>(sw[1] & 3);
  NCMOD.ICIRAI = static_cast<int16_t>((sw[1] >> 2) & 1);
  NCACTION.ILATHE = (sw[1] >> 3) & 1;
  NCMOD2.IXIDIAM = static_cast<int16_t>((sw[1] >> 4) & 3);
  NCACTION.IHEIDENH = (sw[1] >> 6) & 1;
  NCACTION.IMORBID = (sw[1] >> 7) & 1;
  NCMOD2.INOG = static_cast<int16_t>(sw[2] & 15);
  NCMOD2.INCHTOMM = static_cast<int16_t>((sw[2] >> 4) & 3);
  SWAPAXIS.ISWAPAXS = (sw[2] >> 6) & 1;
  SWAPAXIS.SWAPUNIT[0].fill(' ');
  SWAPAXIS.SWAPUNIT[1].fill(' ');
  SWAPAXIS.SWAPUNIT[0][0] = 'X';
  SWAPAXIS.SWAPUNIT[0][1] = 'Y';
  // The second swap unit takes byte 3 and that byte with its low bit flipped. For example, 'A'
  // (0x41) gives 'A' and '@'.
  SWAPAXIS.SWAPUNIT[1][0] = static_cast<char>(sw[3]);
  SWAPAXIS.SWAPUNIT[1][1] = static_cast<char>(sw[3] ^ 1);

  std::vector<std::string> lines;
  dos::split_lines(data, size, lines);
  ncread::scan_format(lines);
  // The divisor comes from the switches once, before any line is read.
  const float div = ncread::divisor(NCMOD.IRLINT, NCMOD2.INCHTOMM);
  int16_t code = 0, slot = 0, status = 0;
  std::array<float, 10> values{};
  int plane = 17, diameter = -1;
  for (const std::string& l : lines) {
    if (ncread::beyond_reading(l)) continue;
    for (const ncread::GWord& w : ncread::g_words(l))
      if (w.sub < 0 && (w.num == 7 || w.num == 8)) diameter = w.num == 7 ? 1 : 0;
    const int mode = ncread::distance_mode(l);
    if (mode >= 0) NCMOD.IABINC = static_cast<int16_t>(mode);
    const int p = ncread::plane_selected(l);
    if (p > 0) plane = p;
    const std::string words = ncread::words_squeezed(l);
    // Squeezed words of 79 characters or more are skipped without being parsed.
    if (words.size() >= 79) continue;
    ncread::parse(words, code, values, slot, status);
    // Only a line that parsed with status 0 and filled a slot is plotted.
    if (status != 0 || slot == 0) continue;
    ncread::PlotOut out;
    if (ncread::plot_geometry(values, code, div, out, plane, diameter)) {
      DISPLAY.XLSTSHW = out.ex;
      DISPLAY.YLSTSHW = out.ey;
      // Z is updated only when the plot is not four-axis.
      if (!out.four) DISPLAY.ZLSTSHW = out.ez;
    }
    // With IABINC 0, the values are cleared after each line; otherwise they carry into the next
    // line.
    if (NCMOD.IABINC == 0) values.fill(0.0f);
  }
  return 0;
}
