// What the NC job tests of every area share: a new job PART opened as the job menu opens it, a
// shipped format copied with its output type line changed, the outline they cut, and the moves
// the reading command stores taken back as a controller's moves.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/records.h"
#include "ncout/nc.h"
#include "platform/fields.h"
#include "tests/support/ncjudge.h"
#include "tests/support/records.h"
#include "tests/support/rs274.h"

namespace testsupport {

// The names a new job PART takes in the job menu, the tool up.
inline void name_part_job() {
  fld::set_text(NCACTION.NCTYP, "ML25");
  NCFILE.ADDSTR.fill(' ');
  fld::set_text(NCFILE.CAMFILE, "PART.TAP");
  fld::set_text(NCFILE.NCTMP, "PART.TMP");
  fld::set_text(NCSTATE.TOOLUD, "UP");
}

// A new job PART in the format CFG (a file the format reader finds); false where it could not be
// opened (the failure reported).
[[nodiscard]] inline bool open_part_job(const std::string& cfg) {
  const auto loaded = nc::load_format(cfg);
  EXPECT_EQ(loaded, 0) << cfg;
  if (loaded != 0) return false;
  name_part_job();
  const auto started = nc::start_new_job("PART.TMP", nullptr);
  EXPECT_EQ(started, 0);
  return started == 0;
}

// The lines of a shipped format, without their line ends.
inline std::vector<std::string> shipped_format_lines(const std::string& base) {
  std::ifstream in(std::filesystem::path(DRAFTMILL_DATA_DIR) / "CAMCFG" / base, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string s; std::getline(in, s);) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
    lines.push_back(s);
  }
  return lines;
}

// A format's output type line (the 23rd) changed to TYPE; false where the format is too short
// to have one (the failure reported).
[[nodiscard]] inline bool set_output_type(std::vector<std::string>& lines, int type) {
  EXPECT_GE(lines.size(), 23u);
  if (lines.size() < 23) return false;
  char b[32];
  std::snprintf(b, sizeof b, "%20d", type);
  lines[22] = b;
  return true;
}

// The name a format made of another output type is written under.
inline std::string made_format_name(int type) { return "TYPE" + std::to_string(type) + ".CFG"; }

// Format lines written as the shipped files are, each ended by CR LF.
inline void write_format(const std::filesystem::path& to, const std::vector<std::string>& lines) {
  std::ofstream out(to, std::ios::binary);
  for (const auto& s : lines) out << s << "\r\n";
}

constexpr double kOutlinePi = 3.14159265358979323846;

// The outline from (X0, Y0) (counter-clockwise, its right end a half circle): its records and the
// path a cut of it must follow.
struct Outline {
  std::vector<Eva> recs;
  std::vector<ncjudge::Piece> path;
};
// DIAGONAL slants the top side down to the left; without arcs (for a control that cannot tell
// their sense) the right end is a straight side.
inline Outline outline(double x0, double y0, bool diagonal, bool arcs = true) {
  Outline o;
  const float fx = static_cast<float>(x0), fy = static_cast<float>(y0);
  o.recs = {line(fx, fy, fx + 40, fy),
            arcs ? arc(fx + 40, fy + 15, 15, static_cast<float>(-kOutlinePi / 2), static_cast<float>(kOutlinePi / 2), 1.0f)
                 : line(fx + 40, fy, fx + 40, fy + 30),
            diagonal ? line(fx + 40, fy + 30, fx, fy + 20) : line(fx + 40, fy + 30, fx, fy + 30),
            diagonal ? line(fx, fy + 20, fx, fy) : line(fx, fy + 30, fx, fy)};
  o.path = {{x0, y0, x0 + 40, y0},
            arcs ? ncjudge::Piece{x0 + 40, y0, x0 + 40, y0 + 30, true, x0 + 40, y0 + 15, 1}
                 : ncjudge::Piece{x0 + 40, y0, x0 + 40, y0 + 30},
            {x0 + 40, y0 + 30, x0, y0 + 30},
            {x0, y0 + 30, x0, y0}};
  return o;
}

// A line the reading command stored for a move (a rapid on layer 98, a feed on 99) as the
// interpreter's move is held; false for any other record.
inline bool stored_line_move(const Eva& e, rs274::Move& m) {
  const int layer = static_cast<int>(EV(e, 8));
  if (ENTTYP(e) != 2 || (layer != 98 && layer != 99)) return false;
  m.motion = layer == 98 ? 0 : 1;
  m.x0 = EV(e, 1), m.y0 = EV(e, 2), m.z0 = EV(e, 3);
  m.x1 = EV(e, 4), m.y1 = EV(e, 5), m.z1 = EV(e, 6);
  return true;
}

// The moves the reading command stored, as the interpreter's moves are held: rapids on layer 98,
// feeds and arcs on 99; every other record left out.
inline std::vector<rs274::Move> drawn_moves() {
  std::vector<rs274::Move> v;
  for (int16_t n = 1; n <= ENTDAT.NUMENT; ++n) {
    Eva e{};
    GETENT(n, e);
    const int layer = static_cast<int>(EV(e, 8));
    rs274::Move m;
    if (!stored_line_move(e, m)) {
      if (ENTTYP(e) != 3 || layer != 99) continue;
      const bool cw = EV(e, 10) < 0;
      m.motion = cw ? 2 : 3;
      m.cx = EV(e, 1), m.cy = EV(e, 2);
      const double r = EV(e, 4);
      const double a0 = cw ? EV(e, 6) : EV(e, 5), a1 = cw ? EV(e, 5) : EV(e, 6);
      m.x0 = m.cx + r * std::cos(a0), m.y0 = m.cy + r * std::sin(a0);
      m.x1 = m.cx + r * std::cos(a1), m.y1 = m.cy + r * std::sin(a1);
      m.z0 = m.z1 = EV(e, 3);
    }
    v.push_back(m);
  }
  return v;
}

}  // namespace testsupport
