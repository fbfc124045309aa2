// Every output type in every mode that changes a block, and every way a job starts and goes on:
// each program judged (a) as its controller runs it from a start the program cannot know (the
// interpreter for the G-code types, the tests' own readers for the rest), and (b) read back by the
// package's own READ CNC, whose drawing is laid over what was drawn to be cut: every entity cut at
// its depth along its whole length, the clearance reached before any move in the plane, nothing
// at depth off the path, after the tool goes down the next move in the plane a cut, each hole
// drilled to its depth, the tool up at the end. The judge of the read-back drawing looks at the
// stored records only (the layers the reading stores moves on, their ends and heights). Jobs are
// drawn at random from a seed (DRAFTMILL_SEED, DRAFTMILL_CASES): a small sample in CI, a long
// run at other seeds by hand.
#include <cstdio>
#include <fstream>
#include <limits>
#include <random>

#include "job_fixture.h"
#include "machining/ncsimul.h"
#include "tests/support/generated.h"
#include "tests/support/ncreaders.h"

using namespace ncjobs;

namespace {
enum class Mode { shipped, incremental, changed_only, modal, no_g, three_d_low, three_d_high, displaced };
enum class Reader { rs274, no_g, separators, wire, convers, wordfmt, plotter, indexer };

const char* name_of(Mode m) {
  switch (m) {
    case Mode::shipped: return "as shipped";
    case Mode::incremental: return "incremental";
    case Mode::changed_only: return "changed coordinates only";
    case Mode::modal: return "modal G words";
    case Mode::no_g: return "no G words";
    case Mode::three_d_low: return "3-D on, chains drawn at Z-2";
    case Mode::three_d_high: return "3-D on, chains drawn at Z10, above the clearance";
    case Mode::displaced: return "tool displacement 3, -2, 0.5";
  }
  return "";
}
const char* name_of(Start g) {
  switch (g) {
    case Start::point_move: return "3.POINT MOVE, then 5.AUTO away from the zero";
    case Start::auto_zero: return "5.AUTO from the zero";
    case Start::auto_away: return "5.AUTO away from the zero";
    case Start::cutall: return "9.CUTALL";
    case Start::drill: return "2.DRILL";
    case Start::g53: return "G53, then 5.AUTO";
    case Start::g92: return "G92 at the zero, then 5.AUTO";
    case Start::last_file: return "2.LAST FILE of a job of start lines, then 5.AUTO";
    case Start::refused: return "5.AUTO on a chain the format refuses";
    case Start::left_and_back: return "3.POINT MOVE, the milling menus left and entered again, 9.CUTALL";
  }
  return "";
}

// One format of an output type: shipped, or made from a shipped one by its type line.
struct Format {
  int type;
  const char* base;  // the shipped file
  bool made;         // the type line changed
  Reader reader;
  double tol;  // the written resolution, and a little
  bool arcs;   // the control can tell an arc's sense
  bool cycles;  // every drilling cycle can be chosen (a control without cycles takes G81 alone)
};

const Format kFormats[] = {
    {1, "MILLINCH.CFG", false, Reader::rs274, 2.5e-4 + 1e-6, true, true},
    {2, "CAM-1.CFG", false, Reader::rs274, 2.5e-3 + 1e-6, true, true},
    {3, "CAM-1.CFG", true, Reader::no_g, 2.5e-3 + 1e-6, false, false},
    {4, "CAM-1.CFG", true, Reader::separators, 2.5e-3 + 1e-6, false, false},
    {5, "WORDFMT.CFG", false, Reader::wordfmt, 1e-3, true, false},
    {6, "CONVERS.CFG", false, Reader::convers, 1e-3, true, false},
    {7, "INDEXER.CFG", false, Reader::indexer, 1e-3, false, false},
    {8, "CAM-1.CFG", true, Reader::no_g, 2.5e-3 + 1e-6, false, false},
    {8, "WIRE.CFG", true, Reader::no_g, 2.5e-4 + 1e-6, false, false},  // no height
    {9, "WIRE.CFG", false, Reader::wire, 2.5e-4 + 1e-6, true, false},
    {10, "CAM-1.CFG", true, Reader::no_g, 2.5e-3 + 1e-6, false, true},
    {11, "CAM-1.CFG", true, Reader::rs274, 2.5e-3 + 1e-6, true, true},
    {12, "CAM-1.CFG", true, Reader::separators, 2.5e-3 + 1e-6, false, false},
    {13, "WIRE-CH.CFG", false, Reader::wire, 2.5e-4 + 1e-6, true, false},
    {13, "CAM-1.CFG", true, Reader::rs274, 2.5e-3 + 1e-6, true, true},
    {14, "ROUTER.CFG", false, Reader::rs274, 2.5e-3 + 1e-6, true, false},
    {15, "CAM-1.CFG", true, Reader::no_g, 2.5e-3 + 1e-6, false, true},
    {16, "PLOTTER.CFG", false, Reader::plotter, 0.5 / 40 + 1e-3, true, false},
};

// The drilling cycles of the drill menu (item, name, the parameters typed: R, F and Q or P).
struct Cycle {
  const char* item;
  const char* name;
  const char* params;
};
const Cycle kCycles[] = {
    {"1", "G73", "type 2\nkey enter\ntype 100\nkey enter\ntype 1\nkey enter"},
    {"2", "G81", "type 2\nkey enter\ntype 100\nkey enter"},
    {"3", "G83", "type 2\nkey enter\ntype 100\nkey enter\ntype 1\nkey enter"},
    {"4", "G84", "type 2\nkey enter\ntype 100\nkey enter"},
    {"5", "G85", "type 2\nkey enter\ntype 100\nkey enter"},
    {"6", "G87", "type 2\nkey enter\ntype 100\nkey enter\ntype 1\nkey enter"},
    {"7", "G88", "type 2\nkey enter\ntype 100\nkey enter\ntype 1\nkey enter"},
};

bool gcode(const Format& f) { return f.type == 1 || f.type == 2; }

// Whether a mode can be set in a format: the wire machine writes absolute words only; G-word
// switches only mean something where G words are written; the lathe-free drawing of 3-D only
// where a tool goes up and down.
bool applies(const Format& f, Mode m) {
  switch (m) {
    case Mode::shipped: return true;
    // The option menu's G91 is a G-code line: the conversational control and the indexer (whose
    // format is incremental already) have none.
    case Mode::incremental: return f.type != 9 && f.type != 16 && f.type != 5 && f.type != 6 && f.type != 7;
    case Mode::changed_only: return f.type != 5;
    case Mode::modal:
    case Mode::no_g: return gcode(f);
    case Mode::three_d_low:
    case Mode::three_d_high: return f.type != 8 && f.type != 9 && !(f.type == 13 && !f.made) && f.type != 16;
    // Increments are not displaced; a wire threaded where its start lines say is not moved by one.
    case Mode::displaced:
      return f.type != 5 && f.type != 7 && std::string(f.base) != "WIRE.CFG" && std::string(f.base) != "WIRE-CH.CFG";
  }
  return false;
}
bool applies(const Format& f, Mode m, Start g) {
  if (!applies(f, m)) return false;
  const bool three_d = m == Mode::three_d_low || m == Mode::three_d_high;
  switch (g) {
    // The router drills through its own routing words (its tests are the routing panel's).
    case Start::drill: return !three_d && f.type != 8 && f.type != 9 && f.type != 13 && f.type != 14 && f.type != 16;
    case Start::g53:
    case Start::g92: return gcode(f) && !three_d;
    case Start::refused: return f.type == 5 && m == Mode::shipped;
    // The bender has no 9.CUTALL; the router's asks its routing words first (its own tests).
    case Start::cutall:
    case Start::left_and_back: return f.type != 8 && f.type != 14;
    default: return true;
  }
}

// The moves of a program as the read-back drawing holds them: rapids, feeds and arcs, and the
// holes the reading marks (a point at each bottom).
struct Drawn {
  std::vector<rs274::Move> moves;  // in order; motion 0 rapid, 1 feed, 2/3 arcs, 9 a hole
};

Drawn drawn_after(int first) {
  Drawn d;
  for (int n = first; n <= ENTDAT.NUMENT; ++n) {
    const Eva e = testsupport::rec(n);
    const int layer = static_cast<int>(layer_no(e) + 0.5f);
    const int t = static_cast<int>(type_code(e) + 0.5f);
    rs274::Move m;
    if (t == 1 && layer == 97) {
      // The bottom of a hole: the dashed line before it only marks the cycle.
      if (!d.moves.empty() && d.moves.back().motion == 9) d.moves.pop_back();
      m.motion = 9;
      m.x0 = m.x1 = point_x(e), m.y0 = m.y1 = point_y(e), m.z0 = m.z1 = point_z(e);
    } else if (t == 2 && (layer == 98 || layer == 99)) {
      m.motion = layer == 98 ? 0 : (line_style(e) == 2.0f ? 9 : 1);
      m.x0 = line_x1(e), m.y0 = line_y1(e), m.z0 = line_z1(e);
      m.x1 = line_x2(e), m.y1 = line_y2(e), m.z1 = line_z2(e);
    } else if (t == 3 && layer == 99) {
      const bool cw = direction(e) < 0;
      m.motion = cw ? 2 : 3;
      m.cx = arc_cx(e), m.cy = arc_cy(e);
      const double r = arc_radius(e);
      const double a0 = cw ? arc_end(e) : arc_start(e), a1 = cw ? arc_start(e) : arc_end(e);
      m.x0 = m.cx + r * std::cos(a0), m.y0 = m.cy + r * std::sin(a0);
      m.x1 = m.cx + r * std::cos(a1), m.y1 = m.cy + r * std::sin(a1);
      m.z0 = m.z1 = arc_cz(e);
    } else {
      continue;
    }
    d.moves.push_back(m);
  }
  return d;
}

// What the read-back drawing must show.
struct Expect {
  std::vector<ncjudge::Piece> pieces;
  std::vector<ncrules::Hole> holes;
  double depth;      // where a cut is made (in 3-D the height the chains were drawn at)
  double clearance;  // the tool's height between cuts
  double tol;
  bool bends;    // the bending machine: every move in the plane is the wire's, at any height
  bool refused;  // a chain stopped short: only the rules, no path
  double start_z = -std::numeric_limits<double>::infinity();  // where the tool is known to stand
  // The height the tool ends at or above: the end lines of a format may lift it to the clearance
  // as the program counts it, without the tool's displacement.
  double end_clearance = 0;
};

namespace judge_detail {
constexpr double kPi = 3.14159265358979323846;
double dist_to_piece(double x, double y, const ncjudge::Piece& p) {
  if (!p.arc) {
    const double dx = p.x1 - p.x0, dy = p.y1 - p.y0, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((x - p.x0) * dx + (y - p.y0) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (p.x0 + t * dx), y - (p.y0 + t * dy));
  }
  // Within the arc's sweep: off the circle by the radius' difference; else to the nearer end.
  const double r = std::hypot(p.x0 - p.cx, p.y0 - p.cy);
  const double a0 = std::atan2(p.y0 - p.cy, p.x0 - p.cx), a1 = std::atan2(p.y1 - p.cy, p.x1 - p.cx);
  const double a = std::atan2(y - p.cy, x - p.cx);
  auto ccw_from = [](double from, double to) {
    double d = to - from;
    while (d < 0) d += 2 * kPi;
    while (d >= 2 * kPi) d -= 2 * kPi;
    return d;
  };
  const double s = p.sense > 0 ? ccw_from(a0, a1) : ccw_from(a1, a0);
  const double at = p.sense > 0 ? ccw_from(a0, a) : ccw_from(a1, a);
  if (at <= s + 1e-9) return std::fabs(std::hypot(x - p.cx, y - p.cy) - r);
  return std::min(std::hypot(x - p.x0, y - p.y0), std::hypot(x - p.x1, y - p.y1));
}
// Points along a move in the plane, its ends among them, with their heights.
struct Sample {
  double x, y, z;
};
std::vector<Sample> samples(const rs274::Move& m, int n) {
  std::vector<Sample> v;
  double a0 = 0, sweep = 0, r = 0;
  if (m.motion == 2 || m.motion == 3) {
    r = std::hypot(m.x0 - m.cx, m.y0 - m.cy);
    a0 = std::atan2(m.y0 - m.cy, m.x0 - m.cx);
    const double a1 = std::atan2(m.y1 - m.cy, m.x1 - m.cx);
    sweep = m.motion == 3 ? a1 - a0 : a0 - a1;
    while (sweep <= 1e-9) sweep += 2 * kPi;
    if (m.motion == 2) sweep = -sweep;
  }
  for (int k = 0; k <= n; ++k) {
    const double t = static_cast<double>(k) / n;
    const double z = m.z0 + (m.z1 - m.z0) * t;
    if (m.motion == 2 || m.motion == 3)
      v.push_back({m.cx + r * std::cos(a0 + sweep * t), m.cy + r * std::sin(a0 + sweep * t), z});
    else
      v.push_back({m.x0 + (m.x1 - m.x0) * t, m.y0 + (m.y1 - m.y0) * t, z});
  }
  return v;
}
std::vector<Sample> samples(const ncjudge::Piece& p, int n) {
  rs274::Move m;
  m.motion = p.arc ? (p.sense > 0 ? 3 : 2) : 1;
  m.x0 = p.x0, m.y0 = p.y0, m.x1 = p.x1, m.y1 = p.y1, m.cx = p.cx, m.cy = p.cy;
  return samples(m, n);
}
bool in_plane(const rs274::Move& m, double tol) {
  return m.motion == 2 || m.motion == 3 || std::hypot(m.x1 - m.x0, m.y1 - m.y0) > tol;
}
std::string at(std::size_t i, const rs274::Move& m) { return ncrules::detail::at(i, m); }
}  // namespace judge_detail

// The read-back drawing against what was drawn to be cut.
std::vector<std::string> judge_drawing(const Drawn& d, const Expect& x) {
  using namespace judge_detail;
  std::vector<std::string> bad;
  const double tol = x.tol;
  const auto& mv = d.moves;
  auto on_path = [&](double px, double py) {
    for (const auto& p : x.pieces)
      if (dist_to_piece(px, py, p) <= tol) return true;
    return false;
  };
  // A cut: a move in the plane below the clearance (where the control has one rate, rapid and
  // feed cannot be told apart), or on the bender any move in the plane.
  auto is_cut = [&](const rs274::Move& m) {
    if (m.motion == 9 || !in_plane(m, tol)) return false;
    if (x.bends) return true;
    return std::min(m.z0, m.z1) < x.clearance - tol || m.motion >= 1;
  };
  // The clearance reached before the first move in the plane.
  {
    double top = x.start_z;
    for (std::size_t i = 0; i < mv.size(); ++i) {
      if (in_plane(mv[i], tol) && mv[i].motion != 9) {
        if (!(top >= x.clearance - tol))
          bad.push_back("a move in the plane before the tool reached the clearance: " + at(i, mv[i]));
        break;
      }
      top = std::max({top, mv[i].z0, mv[i].z1});
    }
  }
  // Nothing at depth off the path; no rapid in the plane below the stock top; after the tool went
  // down (not at a hole) the next move in the plane is a cut along the drawing.
  // Going down counts below the clearance, or below the height of the last cut (a chain drawn
  // above the clearance): a lift to the clearance from there is a move down.
  bool went_down = false;
  double last_cut = -std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < mv.size(); ++i) {
    const rs274::Move& m = mv[i];
    if (m.motion == 9) {
      went_down = false;
      continue;
    }
    if (!in_plane(m, tol)) {
      if (m.z1 < m.z0 - tol && m.z1 < std::max(x.clearance, last_cut) - tol) went_down = true;
      if (m.z1 > m.z0 + tol) went_down = false;
      continue;
    }
    if (is_cut(m) && on_path(m.x1, m.y1)) last_cut = std::max(m.z0, m.z1);
    const bool below = std::min(m.z0, m.z1) < -tol;
    if (m.motion == 0 && below && !x.bends) bad.push_back("a rapid in the plane below the stock top: " + at(i, m));
    if (!x.bends && (below || went_down) && !x.refused) {
      for (const auto& s : samples(m, 8))
        if (!on_path(s.x, s.y)) {
          bad.push_back(std::string(went_down && !below ? "a move in the plane after the tool went down, off the path: "
                                                        : "a move at depth off the path: ") +
                        at(i, m));
          break;
        }
    }
    went_down = false;
  }
  // Every piece cut at its depth along its whole length.
  if (!x.refused) {
    for (std::size_t n = 0; n < x.pieces.size(); ++n) {
      for (const auto& s : samples(x.pieces[n], 12)) {
        bool cut = false;
        for (const auto& m : mv) {
          if (!is_cut(m)) continue;
          for (const auto& q : samples(m, 48)) {
            // The cut's own points lie on the piece near this one, at the depth.
            if (std::hypot(q.x - s.x, q.y - s.y) <= 2 * tol + std::hypot(m.x1 - m.x0, m.y1 - m.y0) / 48 + 1e-6 &&
                (x.bends || std::fabs(q.z - x.depth) <= tol) && dist_to_piece(q.x, q.y, x.pieces[n]) <= tol) {
              cut = true;
              break;
            }
          }
          if (cut) break;
        }
        if (!cut) {
          char b[160];
          std::snprintf(b, sizeof b, "piece %zu is not cut at %.3f through %.3f,%.3f", n + 1, x.depth, s.x, s.y);
          bad.push_back(b);
          break;
        }
      }
    }
  }
  // Each hole to its depth.
  for (const auto& h : x.holes) {
    bool found = false;
    for (const auto& m : mv)
      found = found || (m.motion == 9 && std::hypot(m.x1 - h.x, m.y1 - h.y) <= tol && std::fabs(m.z1 - h.z) <= tol);
    if (!found) {
      char b[120];
      std::snprintf(b, sizeof b, "the hole %.3f,%.3f is not drilled to %.3f", h.x, h.y, h.z);
      bad.push_back(b);
    }
  }
  // The tool up at the end (after a hole, at the height the cycle returned to).
  if (!mv.empty() && !x.bends) {
    const rs274::Move& last = mv.back();
    if (last.motion != 9 && last.z1 < x.end_clearance - tol)
      bad.push_back("the program ends with the tool below the clearance: " + at(mv.size() - 1, last));
  }
  if (mv.empty() && !(x.pieces.empty() && x.holes.empty())) bad.push_back("nothing was read back");
  return bad;
}

// A hole drilled with plain moves (or by a controller's cycle) is a plunge straight down and a
// retract straight up: its bottom is marked as the reading marks a cycle's. BY_HAND: the cycle
// leaves the tool at the bottom (G88), for the operator to take it up to the clearance.
std::vector<rs274::Move> plunged_holes(std::vector<rs274::Move> moves, double tol, double clear, bool by_hand) {
  std::vector<rs274::Move> out;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    out.push_back(moves[i]);
    const rs274::Move& m = moves[i];
    const bool down = !judge_detail::in_plane(m, tol) && m.z1 < m.z0 - tol;
    const bool up_next =
        i + 1 < moves.size() && !judge_detail::in_plane(moves[i + 1], tol) && moves[i + 1].z1 > m.z1 + tol;
    if (!down || !(up_next || by_hand)) continue;
    rs274::Move h = m;
    h.motion = 9;
    h.x0 = h.x1, h.y0 = h.y1, h.z0 = h.z1;
    out.push_back(h);
    if (by_hand && !up_next) {
      h.motion = 0;
      h.z1 = clear;
      out.push_back(h);
      if (i + 1 < moves.size()) moves[i + 1].z0 = h.z1;
    }
  }
  return out;
}

std::string text(const Drawn& d) {
  std::string s;
  for (std::size_t i = 0; i < d.moves.size(); ++i) s += judge_detail::at(i, d.moves[i]) + "\n";
  return s;
}

// A separator program (tab or comma in place of each letter) as the interpreter takes it: each
// field gets the letter of its place, X, Y, Z, then R for a cycle's level.
std::vector<std::string> separators_as_letters(const std::vector<std::string>& tap, char sep) {
  std::vector<std::string> out;
  for (const std::string& l : tap) {
    // An empty field (two separators in a row) leaves its axis alone.
    std::string t;
    int place = 0;
    char pending = 0;
    for (char c : l) {
      if (c == sep) {
        pending = "XYZRQ"[std::min(place++, 4)];
        t += ' ';
      } else if (c == ' ') {
        t += c;
      } else {
        if (pending) t += pending;
        pending = 0;
        t += c;
      }
    }
    out.push_back(t);
  }
  return out;
}

struct Row;

class RoundTrip : public JobTest {
 protected:
  // The format of a row in the job's folder under its own name: the shipped file, or a copy with
  // its type line changed.
  std::string format_file(const Format& f) {
    const std::string name = f.made ? testsupport::made_format_name(f.type) : f.base;
    std::vector<std::string> lines = testsupport::shipped_format_lines(f.base);
    if (f.made) {
      EXPECT_TRUE(testsupport::set_output_type(lines, f.type));
    }
    fs::create_directories(dir_ / "CAMCFG");
    for (const fs::path& p : {dir_ / name, dir_ / "CAMCFG" / name}) testsupport::write_format(p, lines);
    std::ofstream(dir_ / "CAMCFG" / "CAMCFG.LST", std::ios::binary) << name << "\r\n";
    return name;
  }
  void start_job(const std::string& cfg) {
    ASSERT_TRUE(testsupport::open_part_job(cfg));
    if (NCACTION.IDYNAMIT == 1) {
      int16_t st = ST_FAILED;
      NCCONV(st);
    }
  }
  // The program through READ CNC as the operator reads it: the program file, the format of the
  // list, the questions the first lines leave open answered as the format writes, the program
  // zero (Return), to the end (E). The drawing's records from FIRST on are what it stored.
  Drawn read_back(int16_t iabinc, int16_t irlint, int first) {
    script::queue().clear();
    std::string keys = "key enter\next right\nkey enter\ntype 1\n";
    std::vector<std::string> lines;
    {
      std::ifstream f(dir_ / "PART.TAP", std::ios::binary);
      for (std::string l; std::getline(f, l);) lines.push_back(l);
    }
    const ncread::FormatGuess g = ncread::scan_format(lines);
    if (g.abinc < 0) keys += iabinc == 0 ? "type 2\n" : "type 1\n";
    if (!g.point) keys += irlint >= 10 ? "type " + std::to_string(irlint - 8) + "\n" : "type 1\n";
    keys += "key enter\ntype E\nkey enter\n";
    feed(keys);
    DISPLAY.IDISPLAY = 0;
    NcText<79> work{};
    int16_t ir = -5;
    NCSIMUL(work, ir);
    script::queue().clear();
    return drawn_after(first);
  }
  // One job: judged by its controller, then read back by READ CNC.
  void one(const Format& f, Mode m, Start g, const Cycle& cycle);
  void run_rows(std::uint64_t fixed_seed, int release_count, int sanitized_count);
  // Every row of the table that WANTED names.
  void run_matching(bool (*wanted)(const Row&));
};

void RoundTrip::one(const Format& f, Mode mode, Start go, const Cycle& cycle) {
  const bool three_d = mode == Mode::three_d_low || mode == Mode::three_d_high;
  const double zdrawn = mode == Mode::three_d_high ? 10.0 : -2.0;
  const bool arcs = f.arcs && mode != Mode::no_g;
  const Outline zero = outline(0, 0, go == Start::refused, arcs), away = outline(20, 0, false, arcs);
  const std::vector<ncrules::Hole> holes = {{10, 10, 0}, {30, 20, 0}};
  std::vector<Eva> d = start_drawing(go, zero, away, holes);
  if (three_d)
    for (auto& e : d) {
      if (type_nearest(e) == ENT_LINE) line_z1(e) = line_z2(e) = static_cast<float>(zdrawn);
      if (type_nearest(e) == ENT_ARC) arc_cz(e) = static_cast<float>(zdrawn);
    }
  draw(d);
  const int drawn_records = ENTDAT.NUMENT;
  view(-5, -5, 80, 45);
  const std::string cfg = format_file(f);
  start_job(cfg);
  const std::size_t start_lines = static_cast<std::size_t>(NCSTATE.NUMREC - 1);
  if (go == Start::last_file) {
    ASSERT_TRUE(continue_last_file(cfg));
  }
  plotter_as_engraver();
  // A format without a height (the wire machines) writes no Z: its wire stands at 0 from the
  // start, and a Z displacement moves nothing.
  const bool height = NCMOD.ZCLEAR != 0.0f || NCMOD.ZCUT != 0.0f;
  const double dx = mode == Mode::displaced ? 3.0 : 0.0, dy = mode == Mode::displaced ? -2.0 : 0.0,
               dz = mode == Mode::displaced && height ? 0.5 : 0.0;
  switch (mode) {
    case Mode::incremental: {
      feed("type 6\nkey esc");
      int16_t ir = -5;
      MILLOPTS(ir);
      break;
    }
    case Mode::changed_only: NCMOD.ICORCLN = 1; break;
    case Mode::modal: NCMOD2.INOG = 1; break;
    case Mode::no_g: NCMOD2.INOG = 2; break;
    case Mode::three_d_low:
    case Mode::three_d_high: NCSTATE.IZ3D = 1; break;
    case Mode::displaced:
      NCMOD.XTOOLDIS = static_cast<float>(dx);
      NCMOD.YTOOLDIS = static_cast<float>(dy);
      NCMOD.ZTOOLDIS = static_cast<float>(dz);
      break;
    case Mode::shipped: break;
  }
  const bool incremental = NCMOD.IABINC == 0;
  const Wanted w = run_start(go, zero, away, holes, cycle.item, cycle.params);
  const std::vector<ncjudge::Piece>& want = w.path;
  const std::vector<ncrules::Hole>& want_holes = w.holes;
  const double clear = NCMOD.ZCLEAR, depth = three_d ? zdrawn : NCMOD.ZCUT;
  const auto tap = finish();
  const bool bends = NCACTION.IBENDER == 1;

  const bool one_rate = f.reader == Reader::no_g || f.reader == Reader::separators || f.type == 11 ||
                        f.reader == Reader::indexer || f.reader == Reader::plotter || mode == Mode::no_g;
  // Where rapid and feed cannot be told apart, a move below the clearance is the cut it is, one
  // above a traverse; of chains drawn above the clearance, a move in the plane at their height.
  auto one_rate_motion = [&](const rs274::Move& mv) {
    if (mode == Mode::three_d_high)
      return judge_detail::in_plane(mv, f.tol) && std::fabs(mv.z0 - zdrawn - dz) <= f.tol &&
                     std::fabs(mv.z1 - zdrawn - dz) <= f.tol
                 ? 1
                 : 0;
    return std::min(mv.z0, mv.z1) < clear + dz - f.tol ? 1 : 0;
  };
  const bool by_hand = go == Start::drill && std::string(cycle.name) == "G88";
  // (a) The controller from a start it cannot know. The interpreter's back bore takes its shift as
  // I, J and K, where these controls take Q: it is judged on the read-back alone.
  const bool interpreted = f.reader == Reader::rs274 || f.reader == Reader::no_g ||
                           f.reader == Reader::separators || f.reader == Reader::wire;
  if (!(go == Start::drill && std::string(cycle.name) == "G87" && interpreted)) {
    double at[3] = {-37, -23, -7};
    // A format without a height places the wire (or the bender's) where its start lines say.
    if (f.reader == Reader::wire || !height) at[0] = at[1] = at[2] = 0;
    if (go == Start::g92) at[0] = dx, at[1] = dy;  // the block says where the tool is
    if (incremental) at[0] = 0, at[1] = 0, at[2] = clear + dz;
    rs274::Result r;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    switch (f.reader) {
      case Reader::rs274: r = run_lines(for_rs274(tap, start_lines, at, mode == Mode::no_g)); break;
      case Reader::no_g: r = run_lines(for_rs274(tap, start_lines, at, true)); break;
      case Reader::separators:
        r = run_lines(for_rs274(separators_as_letters(tap, f.type == 4 ? '\t' : ','), start_lines, at, true));
        break;
      case Reader::wire: {
        // An incremental program's arc centres count from the arc's start, as G91.1 takes them.
        auto lines = wire_for_rs274(tap);
        if (incremental)
          for (auto& l : lines)
            if (l == "G90.1") l = "G91.1";
        r = run_lines(lines);
        break;
      }
      case Reader::convers: r = ncreaders::convers(tap, {at[0], at[1], incremental ? at[2] : nan}); break;
      case Reader::wordfmt: r = ncreaders::wordfmt(tap, {at[0], at[1], incremental ? at[2] : nan}); break;
      case Reader::plotter: r = ncreaders::plotter(tap, 40.0, {at[0], at[1], nan}); break;
      case Reader::indexer: r = ncreaders::indexer(tap, 1000.0, {0, 0, clear}); break;
    }
    if (interpreted && !r.moves.empty() && f.reader != Reader::wire) r.moves.erase(r.moves.begin());
    // The judge of the drawing holds for the controller's moves too.
    Drawn run;
    run.moves = r.moves;
    for (auto& mv : run.moves)
      if (one_rate && (mv.motion == 0 || mv.motion == 1)) mv.motion = one_rate_motion(mv);
    Expect x{{}, {}, depth + dz, clear + dz, f.tol, bends, go == Start::refused};
    x.end_clearance = clear;
    if (incremental) x.start_z = at[2];
    if (!height) x.start_z = 0;
    for (auto p : want) {
      p.x0 += dx, p.x1 += dx, p.cx += dx, p.y0 += dy, p.y1 += dy, p.cy += dy;
      x.pieces.push_back(p);
    }
    for (auto h : want_holes) x.holes.push_back({h.x + dx, h.y + dy, h.z + dz});
    if (!x.holes.empty()) run.moves = plunged_holes(run.moves, f.tol, clear + dz, by_hand);
    auto bad = judge_drawing(run, x);
    for (const auto& e : r.errors) bad.insert(bad.begin(), "the controller stops: " + e);
    EXPECT_TRUE(bad.empty()) << "(a) the controller: " << (bad.empty() ? "" : bad[0]) << "\nin\n"
                             << ncjudge::text(tap) << "run as\n"
                             << text(run);
  }

  // (b) The package's own reading.
  // The reading takes the format from its file, whose type line writes G words: a program of the
  // G-word switch turned off is read with the format made the type that writes none, as the
  // operator reads it.
  const int16_t iabinc = NCMOD.IABINC, irlint = NCMOD.IRLINT;
  if (mode == Mode::no_g) {
    Format none = f;
    none.type = 3;
    none.made = true;
    format_file(none);
  }
  Drawn back = read_back(iabinc, irlint, drawn_records + 1);
  // Without G words the reading cannot tell a rapid from a feed: a move below the clearance is
  // taken as the cut it is, one above as a traverse.
  for (auto& mv : back.moves)
    if (one_rate && (mv.motion == 0 || mv.motion == 1)) mv.motion = one_rate_motion(mv);
  Expect x{{}, {}, depth + dz, clear + dz, f.tol, bends, go == Start::refused};
  x.end_clearance = clear;
  for (auto p : want) {
    p.x0 += dx, p.x1 += dx, p.cx += dx, p.y0 += dy, p.y1 += dy, p.cy += dy;
    x.pieces.push_back(p);
  }
  for (auto h : want_holes) x.holes.push_back({h.x + dx, h.y + dy, h.z + dz});
  if (!height) x.start_z = 0;
  // An incremental program is read from where it starts, the clearance over the zero. The
  // plotter's start lines lift the pen (PU) before it moves: the reading lifts it to the
  // format's clearance, which the engraver's job (its clearance set in the NC window) does not
  // store, so the pen counts as up from the start, as the controller's judge takes it.
  if (incremental || f.reader == Reader::plotter) x.start_z = clear + dz;
  // A control without cycles drills with plain moves, which the reading draws as they are.
  if (!x.holes.empty()) back.moves = plunged_holes(back.moves, f.tol, clear + dz, false);
  const auto bad = judge_drawing(back, x);
  EXPECT_TRUE(bad.empty()) << "(b) READ CNC: " << (bad.empty() ? "" : bad[0]) << "\nin\n"
                           << ncjudge::text(tap) << "read back as\n"
                           << text(back);
}

const Mode kModes[] = {Mode::shipped,  Mode::incremental,   Mode::changed_only,  Mode::modal,
                       Mode::no_g,     Mode::three_d_low,   Mode::three_d_high, Mode::displaced};
const Start kGoes[] = {Start::point_move, Start::auto_zero, Start::auto_away, Start::cutall,  Start::drill,
                    Start::g53,        Start::g92,       Start::last_file, Start::refused, Start::left_and_back};

struct Row {
  const Format* f;
  Mode m;
  Start g;
  const Cycle* c;
};
std::vector<Row> all_rows() {
  std::vector<Row> rows;
  for (const Format& f : kFormats)
    for (Mode m : kModes)
      for (Start g : kGoes) {
        if (!applies(f, m, g)) continue;
        if (g == Start::drill && f.cycles) {
          for (const Cycle& c : kCycles) rows.push_back({&f, m, g, &c});
        } else {
          rows.push_back({&f, m, g, &kCycles[1]});
        }
      }
  return rows;
}

void RoundTrip::run_rows(std::uint64_t fixed_seed, int release_count, int sanitized_count) {
  if (!rs274::available()) GTEST_SKIP() << "rs274 (linuxcnc-uspace) is not installed";
  const std::vector<Row> rows = all_rows();
  // A sample of the table drawn from the seed; DRAFTMILL_CASES at the table's size (or more) runs
  // every row.
  const std::uint64_t seed = testsupport::generated_seed(fixed_seed);
  const int n = testsupport::generated_cases(release_count, sanitized_count);
  std::mt19937_64 rnd(seed);
  std::vector<std::size_t> order(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), rnd);
  // DRAFTMILL_KEEP_GOING runs on past a failing row (a long run's list of every one).
  const bool keep_going = std::getenv("DRAFTMILL_KEEP_GOING") != nullptr;
  if (std::getenv("DRAFTMILL_TRACE")) std::fprintf(stderr, "%zu rows, %d cases\n", rows.size(), n);
  for (int k = 0; k < n && (keep_going || !HasFailure()); ++k) {
    const Row& r = rows[order[static_cast<std::size_t>(k) % order.size()]];
    const std::string trace = "type " + std::to_string(r.f->type) + " (" + r.f->base +
                              (r.f->made ? ", its type line changed" : "") + "), " + name_of(r.m) + ", " +
                              name_of(r.g) + (r.g == Start::drill ? std::string(" ") + r.c->name : "") + "; seed " +
                              std::to_string(seed) + " case " + std::to_string(k) + " (DRAFTMILL_SEED=" +
                              std::to_string(seed) + " DRAFTMILL_CASES=" + std::to_string(k + 1) + ")";
    // DRAFTMILL_ROW (a part of a row's name) runs the rows it names alone.
    if (const char* only = std::getenv("DRAFTMILL_ROW"); only && trace.find(only) == std::string::npos) continue;
    SCOPED_TRACE(trace);
    if (std::getenv("DRAFTMILL_TRACE")) std::fprintf(stderr, "%s\n", trace.c_str());  // a long run's log
    TearDown();
    SetUp();
    one(*r.f, r.m, r.g, *r.c);
  }
}

void RoundTrip::run_matching(bool (*wanted)(const Row&)) {
  if (!rs274::available()) GTEST_SKIP() << "rs274 (linuxcnc-uspace) is not installed";
  int n = 0;
  for (const Row& r : all_rows()) {
    if (!wanted(r)) continue;
    SCOPED_TRACE("type " + std::to_string(r.f->type) + " (" + r.f->base + (r.f->made ? ", its type line changed" : "") +
                 "), " + name_of(r.m) + ", " + name_of(r.g));
    TearDown();
    SetUp();
    one(*r.f, r.m, r.g, *r.c);
    ++n;
  }
  EXPECT_GT(n, 0) << "no row of the table is named";
}
}  // namespace

TEST_F(RoundTrip, EveryTypeModeAndStart) { run_rows(4101, 150, 12); }

// The separator types write a word's axis as its place: a block of the height alone (the start
// block, the end lift) and a block of changed coordinates keep the places before the words they
// write, so that Z is not read as X.
TEST_F(RoundTrip, SeparatorTypesKeepEachWordInItsPlace) {
  run_matching([](const Row& r) {
    return (r.f->type == 4 || r.f->type == 12) && (r.m == Mode::shipped || r.m == Mode::changed_only) &&
           (r.g == Start::auto_zero || r.g == Start::point_move);
  });
}

// In 3-D the tool goes to a chain's start at its drawn height before it cuts, lifts to the
// clearance and never down to it (chains drawn above the clearance), and a point move goes across
// before it goes down.
TEST_F(RoundTrip, ThreeDPlungesAtTheChainsStartAndNeverLiftsDown) {
  run_matching([](const Row& r) {
    return (r.f->type == 2 || r.f->type == 4) && (r.m == Mode::three_d_low || r.m == Mode::three_d_high) &&
           (r.g == Start::auto_zero || r.g == Start::auto_away || r.g == Start::point_move || r.g == Start::cutall);
  });
}

// The start block and the end lift follow whether the job has a height, not the machine family:
// the bender, the AGIE and the Charmilles types of a format with a clearance and a depth; the
// bender reaches each chain's start before it bends it.
TEST_F(RoundTrip, TheStartRuleFollowsTheHeightNotTheFamily) {
  run_matching([](const Row& r) {
    return (r.f->type == 8 || r.f->type == 11 || (r.f->type == 13 && r.f->made)) &&
           (r.m == Mode::shipped || r.m == Mode::changed_only) &&
           (r.g == Start::auto_zero || r.g == Start::auto_away || r.g == Start::point_move);
  });
}

// The router's rapids state their height always; in an incremental program that is the step the
// height takes, not one counted from a far height no field holds.
TEST_F(RoundTrip, IncrementalRoutingStatesItsHeightAsAStep) {
  run_matching([](const Row& r) { return r.f->type == 14 && r.m == Mode::incremental; });
}

// An incremental program runs from the clearance over the zero: its drawing starts there, a G53
// line (absolute words) before the first move keeps that height, and a G92 line moves no axis
// it does not name.
TEST_F(RoundTrip, IncrementalProgramsReadBackFromTheClearance) {
  run_matching([](const Row& r) {
    return gcode(*r.f) && r.m == Mode::incremental &&
           (r.g == Start::g53 || r.g == Start::g92 || r.g == Start::auto_zero || r.g == Start::point_move);
  });
}

// Every control that runs canned cycles counts an incremental cycle's R from the height the
// series starts at and its Z from the R level, whatever words its lines are written in.
TEST_F(RoundTrip, IncrementalCyclesReachTheirDepthInEveryType) {
  run_matching([](const Row& r) { return r.m == Mode::incremental && r.g == Start::drill && r.f->cycles; });
}

// The plotter's pen-up lifts to the clearance, never down from above it (an engraver's clearance
// set in the job and not in its format).
TEST_F(RoundTrip, PlotterPenUpNeverTakesThePenDown) {
  run_matching([](const Row& r) {
    return r.f->type == 16 && (r.g == Start::auto_zero || r.g == Start::auto_away || r.g == Start::point_move);
  });
}

// The lathe: a turned profile (drawing X along the spindle, Y the radius) cut from the face, read
// back: every piece fed along its length, no rapid through the part, the tool out of it at the end.
TEST_F(RoundTrip, LatheProfileReadsBackAsDrawn) {
  const std::vector<ncjudge::Piece> shaft = {{0, 0, 0, 10},     {0, 10, -2, 12},   {-2, 12, -20, 12},
                                             {-20, 12, -20, 9}, {-20, 9, -24, 9},  {-24, 9, -24, 12},
                                             {-24, 12, -35, 12}, {-35, 12, -35, 15}, {-35, 15, -60, 15}};
  for (const int16_t inog : {int16_t{1}, int16_t{0}}) {
    SCOPED_TRACE(inog == 1 ? "modal G words" : "G words on every block");
    TearDown();
    SetUp();
    std::vector<Eva> d;
    for (const auto& p : shaft)
      d.push_back(line(static_cast<float>(p.x0), static_cast<float>(p.y0), static_cast<float>(p.x1),
                       static_cast<float>(p.y1)));
    draw(d);
    view(-65, -5, 5, 20);
    Format f{2, "LATHE.CFG", false, Reader::rs274, 2.5e-3 + 1e-6, true, false};
    start_job(format_file(f));
    NCMOD2.INOG = inog;
    EXPECT_EQ(chain(0, 5, 0, 9), 0);
    const auto tap = finish();
    const Drawn back = read_back(NCMOD.IABINC, NCMOD.IRLINT, static_cast<int>(shaft.size()) + 1);
    std::vector<std::string> bad;
    const double tol = 0.01;
    for (std::size_t n = 0; n < shaft.size(); ++n)
      for (const auto& s : judge_detail::samples(shaft[n], 8)) {
        bool cut = false;
        for (const auto& m : back.moves)
          if (m.motion == 1)
            for (const auto& q : judge_detail::samples(m, 64))
              cut = cut || std::hypot(q.x - s.x, q.y - s.y) <= tol + std::hypot(m.x1 - m.x0, m.y1 - m.y0) / 64;
        if (!cut) {
          bad.push_back("piece " + std::to_string(n + 1) + " is not fed along");
          break;
        }
      }
    // A rapid never runs inside the finished part's outline (below its radius along its length).
    for (std::size_t i = 0; i < back.moves.size(); ++i) {
      const rs274::Move& m = back.moves[i];
      if (m.motion != 0) continue;
      for (const auto& q : judge_detail::samples(m, 50)) {
        double r = -1;
        for (const auto& p : shaft) {
          const double lo = std::min(p.x0, p.x1), hi = std::max(p.x0, p.x1);
          if (q.x < lo || q.x > hi) continue;
          r = std::max(r, hi - lo < 1e-9 ? std::max(p.y0, p.y1) : p.y0 + (p.y1 - p.y0) * (q.x - p.x0) / (p.x1 - p.x0));
        }
        if (q.x < -tol && q.x > -60 + tol && q.y < r - tol) {
          bad.push_back("a rapid through the part: " + judge_detail::at(i, m));
          break;
        }
      }
    }
    if (back.moves.empty()) bad.push_back("nothing was read back");
    EXPECT_TRUE(bad.empty()) << (bad.empty() ? "" : bad[0]) << "\nin\n" << ncjudge::text(tap) << "read back as\n"
                             << text(back);
  }
}
