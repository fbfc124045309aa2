#include "platform/printer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/runtime.h"
#include "platform/screen.h"

namespace {
struct Dump {
  bool open = false;
  std::string name;
  // The records as they will stand in the file; the file is written whole by DFINIS, so that
  // it is complete or left as it was.
  std::vector<uint8_t> bytes;
  int32_t xmax = 0;
};
Dump g_dump;

[[noreturn]] void fail(const char* text) {
  // The message stays on the text screen as well as on stderr: the program ends right after.
  int16_t col = 0, row = 0;
  QCPOS(col, row);
  QCMOV(0, row);
  for (const char* p = text; *p; ++p) QTYPE(static_cast<unsigned char>(*p), 7);
  std::fprintf(stderr, "%s\n", text);
  g_dump = Dump{};
  plat::exit_program(1);
}

void put(int32_t a, int32_t b) {
  const std::string r = prn::record(a, b);
  g_dump.bytes.insert(g_dump.bytes.end(), r.begin(), r.end());
  g_dump.bytes.push_back('\r');
  g_dump.bytes.push_back('\n');
}

// A start value is written negated; -0 would not mark the start, so 0 goes out as -1.
int32_t start_mark(int32_t v) { return v == 0 ? -1 : -v; }

int32_t round_dot(double v) { return fld::nint32(v); }

// Liang-Barsky against the dot window; false when nothing of the segment lies inside.
bool clip(double& x1, double& y1, double& x2, double& y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - prn::WIN_X1, prn::WIN_X2 - x1, y1 - prn::WIN_Y1, prn::WIN_Y2 - y1};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0.0) {
      if (q[k] < 0.0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0.0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  const double ax = x1 + t0 * dx, ay = y1 + t0 * dy, bx = x1 + t1 * dx, by = y1 + t1 * dy;
  x1 = ax;
  y1 = ay;
  x2 = bx;
  y2 = by;
  return true;
}
}  // namespace

namespace prn {
bool open() { return g_dump.open; }

const std::vector<uint8_t>& pending() { return g_dump.bytes; }

std::string record(int32_t a, int32_t b) { return fld::fmt_i(a, 6) + fld::fmt_i(b, 6); }
}  // namespace prn

void DINIT(std::string_view FNAME) {
  std::vector<uint8_t> words;
  if (!dos::read_file("DPRINT.PRT", words) || words.size() < 4) fail(prn::MSG_DPRINT);
  std::vector<uint8_t> font;
  if (!dos::read_file("normal.fnt", font)) fail(prn::MSG_NORMAL);
  g_dump = Dump{};
  g_dump.name = std::string(fld::rtrim(FNAME));
  if (g_dump.name.empty() || dos::is_directory(g_dump.name)) fail(prn::MSG_DUMP);
  g_dump.open = true;
}

void DLINE(int32_t IX1, int32_t IY1, int32_t IX2, int32_t IY2, int16_t IPEN) {
  if (IPEN == 0 || !g_dump.open) return;
  double x1 = IX1, y1 = IY1, x2 = IX2, y2 = IY2;
  if (!clip(x1, y1, x2, y2)) return;
  const int32_t a = round_dot(x1), b = round_dot(y1), c = round_dot(x2), d = round_dot(y2);
  put(start_mark(a), b);
  put(c, d);
  g_dump.xmax = std::max({g_dump.xmax, a, c});
}

void DDASH(int32_t IX1, int32_t IY1, int32_t IX2, int32_t IY2, int16_t IPEN, int16_t ION, int16_t IOFF) {
  if (IPEN == 0 || !g_dump.open) return;
  const int32_t a = std::clamp(IX1, prn::WIN_X1, prn::WIN_X2);
  const int32_t b = std::clamp(IY1, prn::WIN_Y1, prn::WIN_Y2);
  // An end outside the window is brought onto its edge along the line: a value wider than the
  // six columns would leave asterisks in the dump, and the dump program draws only inside.
  int32_t c = IX2, d = IY2;
  if (c < prn::WIN_X1 || c > prn::WIN_X2 || d < prn::WIN_Y1 || d > prn::WIN_Y2) {
    double x1 = a, y1 = b, x2 = IX2, y2 = IY2;
    clip(x1, y1, x2, y2);  // the start lies inside, so some of the line always does
    c = round_dot(x2);
    d = round_dot(y2);
  }
  put(start_mark(a), start_mark(b));
  put(c, d);
  put(ION, IOFF);
  g_dump.xmax = std::max({g_dump.xmax, a, c});
}

void DFINIS() {
  if (!g_dump.open) return;
  put(g_dump.xmax + 30, 10);
  put(32032, 32032);
  const bool good = dos::write_file(g_dump.name, g_dump.bytes);
  g_dump = Dump{};
  if (!good) fail(prn::MSG_DUMP);
}
