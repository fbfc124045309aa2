// A machinist's judge of a G-code program: what the controller does with it (rs274's canonical
// moves, tests/support/rs274.h) and what its blocks state. The program runs to its end; its
// cutting moves trace the drawn pieces in order within the tolerance (arcs about the drawn centre
// in the drawn sense); the moves keep the rules of tests/support/ncrules.h (no rapid below the
// stock top but straight up, no first move in the plane below the clearance, no arc longer than
// the format takes or of no length, the tool up at the end); no move in the plane below the stock
// top at the rapid rate; every block that starts a canned cycle states Z, R and F (Q for the peck
// cycles, never 0; P for the dwell), and no cycle runs with cutter compensation on. Each breach is
// one text.
#pragma once
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ncrules.h"
#include "tests/support/rs274.h"

namespace ncjudge {

// One drawn piece in travel order: a line, or an arc about (cx, cy), sense +1 counter-clockwise
// and -1 clockwise; an arc whose ends meet is a whole circle.
struct Piece {
  double x0, y0, x1, y1;
  bool arc = false;
  double cx = 0, cy = 0;
  int sense = 0;
};

namespace detail {
constexpr double kPi = 3.14159265358979323846;

inline double length(const Piece& p, double tol) {
  if (!p.arc) return std::hypot(p.x1 - p.x0, p.y1 - p.y0);
  const double r = std::hypot(p.x0 - p.cx, p.y0 - p.cy);
  const double a0 = std::atan2(p.y0 - p.cy, p.x0 - p.cx), a1 = std::atan2(p.y1 - p.cy, p.x1 - p.cx);
  double d = p.sense > 0 ? a1 - a0 : a0 - a1;
  (void)tol;
  while (d < 0) d += 2 * kPi;
  if (d < 1e-12) d = 2 * kPi;  // ends that meet: a whole circle
  return r * d;
}

inline double move_length(const rs274::Move& m) {
  if (m.motion < 2) return std::hypot(m.x1 - m.x0, m.y1 - m.y0);
  const double r = std::hypot(m.x0 - m.cx, m.y0 - m.cy);
  const double a0 = std::atan2(m.y0 - m.cy, m.x0 - m.cx), a1 = std::atan2(m.y1 - m.cy, m.x1 - m.cx);
  double d = m.motion == 3 ? a1 - a0 : a0 - a1;
  while (d <= 1e-12) d += 2 * kPi;
  return r * d;
}

inline double dist_to_line(double px, double py, const Piece& p) {
  const double dx = p.x1 - p.x0, dy = p.y1 - p.y0;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - p.x0) * dx + (py - p.y0) * dy) / len2 : 0.0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return std::hypot(px - (p.x0 + t * dx), py - (p.y0 + t * dy));
}

inline std::string at(std::size_t i, const rs274::Move& m) { return ncrules::detail::at(i, m); }

// The words of one block: letter and number, comments and the block number left out.
struct Word {
  char letter;
  double value;
};
inline std::vector<Word> words(const std::string& line) {
  std::vector<Word> w;
  std::string s;
  bool comment = false;
  for (char c : line) {
    if (c == '(') comment = true;
    if (!comment) s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c == ')') comment = false;
  }
  for (std::size_t i = 0; i < s.size();) {
    if (!std::isalpha(static_cast<unsigned char>(s[i]))) {
      ++i;
      continue;
    }
    const char l = s[i++];
    std::size_t j = i;
    while (j < s.size() && s[j] == ' ') ++j;
    char* end = nullptr;
    const double v = std::strtod(s.c_str() + j, &end);
    if (end == s.c_str() + j) continue;
    i = static_cast<std::size_t>(end - s.c_str());
    if (l != 'N') w.push_back({l, v});
  }
  return w;
}
}  // namespace detail

// A lathe's fed entry onto a cut's start: the rapids stop clear of the stock, and the last few
// units, straight in along X or onto a face along Z, are fed. In the lathe plane only (on a mill a
// feed in the plane is a cut).
inline bool lathe_entry(const rs274::Move& m, const Piece& next, double tol) {
  if (m.motion != 1 || m.plane != 18) return false;
  if (std::hypot(m.x1 - next.x0, m.y1 - next.y0) > tol) return false;
  const double len = std::hypot(m.x1 - m.x0, m.y1 - m.y0);
  const bool radial_in = std::fabs(m.x1 - m.x0) <= tol && m.y1 < m.y0;
  const bool axial = std::fabs(m.y1 - m.y0) <= tol;
  return len > tol && len <= 5.0 && (radial_in || axial);
}

// The cutting moves (feed moves in the plane) trace the pieces in order.
inline std::vector<std::string> traces(const std::vector<rs274::Move>& moves, const std::vector<Piece>& pieces,
                                       double tol) {
  std::vector<std::string> bad;
  std::vector<std::size_t> cuts;
  for (std::size_t i = 0; i < moves.size(); ++i)
    if (moves[i].motion >= 2 ||
        (moves[i].motion == 1 && std::hypot(moves[i].x1 - moves[i].x0, moves[i].y1 - moves[i].y0) > tol))
      cuts.push_back(i);
  std::size_t k = 0;
  for (std::size_t n = 0; n < pieces.size(); ++n) {
    const Piece& p = pieces[n];
    const std::string piece = "piece " + std::to_string(n + 1);
    if (k >= cuts.size()) {
      bad.push_back("the cuts end before " + piece);
      return bad;
    }
    if (k + 1 < cuts.size() && lathe_entry(moves[cuts[k]], p, tol)) ++k;
    const rs274::Move& first = moves[cuts[k]];
    if (std::hypot(first.x0 - p.x0, first.y0 - p.y0) > tol)
      bad.push_back(piece + " is not cut from its start: " + detail::at(cuts[k], first));
    const double want = detail::length(p, tol);
    double got = 0;
    // Moves until the piece's end is reached with (about) its length, so that a whole circle
    // is not taken as done at its start.
    for (;;) {
      if (k >= cuts.size()) break;
      const std::size_t i = cuts[k++];
      const rs274::Move& m = moves[i];
      got += detail::move_length(m);
      if (!p.arc) {
        if (m.motion != 1 || detail::dist_to_line(m.x1, m.y1, p) > tol ||
            detail::dist_to_line((m.x0 + m.x1) / 2, (m.y0 + m.y1) / 2, p) > tol)
          bad.push_back("a cut off the line of " + piece + ": " + detail::at(i, m));
      } else {
        const double r = std::hypot(p.x0 - p.cx, p.y0 - p.cy);
        if (m.motion != (p.sense > 0 ? 3 : 2) || std::hypot(m.cx - p.cx, m.cy - p.cy) > tol ||
            std::fabs(std::hypot(m.x1 - p.cx, m.y1 - p.cy) - r) > tol)
          bad.push_back("a cut off the arc of " + piece + ": " + detail::at(i, m));
      }
      if (std::hypot(m.x1 - p.x1, m.y1 - p.y1) <= tol && got >= want - 8 * tol - 1e-4 * want) break;
      if (got > want + 8 * tol + 1e-4 * want) break;
    }
    // An arc about a centre rounded to the last digit sweeps a little more or less.
    if (std::fabs(got - want) > 8 * tol + 1e-4 * want)
      bad.push_back(piece + " is cut " + std::to_string(got) + " long, drawn " + std::to_string(want));
    if (k > 0) {
      const rs274::Move& last = moves[cuts[k - 1]];
      if (std::hypot(last.x1 - p.x1, last.y1 - p.y1) > tol)
        bad.push_back(piece + " is not cut to its end: " + detail::at(cuts[k - 1], last));
    }
    if (!bad.empty()) return bad;
  }
  if (k != cuts.size()) bad.push_back("the program cuts on after the drawing: " + detail::at(cuts[k], moves[cuts[k]]));
  return bad;
}

// A closed chain may be cut from any of its pieces (the pick names one near the cursor): the
// pieces in travel order from the piece whose start the first cut leaves.
inline std::vector<Piece> from_first_cut(const std::vector<rs274::Move>& moves, std::vector<Piece> pieces,
                                         double tol) {
  for (const auto& m : moves) {
    if (!(m.motion >= 2 || (m.motion == 1 && std::hypot(m.x1 - m.x0, m.y1 - m.y0) > tol))) continue;
    for (std::size_t k = 0; k < pieces.size(); ++k)
      if (std::hypot(pieces[k].x0 - m.x0, pieces[k].y0 - m.y0) <= tol) {
        std::rotate(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(k), pieces.end());
        break;
      }
    break;
  }
  return pieces;
}

// The same closed chain travelled the other way round: pieces in reverse order, each from its end
// to its start, arcs of the opposite sense (any piece with ends x0 y0 x1 y1 and a turning sense).
template <class P>
std::vector<P> reversed(std::vector<P> p) {
  std::reverse(p.begin(), p.end());
  for (auto& q : p) {
    std::swap(q.x0, q.x1);
    std::swap(q.y0, q.y1);
    q.sense = -q.sense;
  }
  return p;
}

// The blocks: a canned cycle started states its words, never a zero peck, and never with cutter
// compensation on.
inline std::vector<std::string> blocks(const std::vector<std::string>& lines) {
  std::vector<std::string> bad;
  int motion = -1;
  bool comp = false;
  for (const std::string& line : lines) {
    const auto w = detail::words(line);
    int cycle = 0;
    bool has_motion = false;
    for (const auto& x : w) {
      if (x.letter != 'G') continue;
      const int g = static_cast<int>(std::lround(x.value * 10));
      if (g == 400) comp = false;
      if (g == 410 || g == 420) comp = true;
      if (g == 0 || g == 10 || g == 20 || g == 30 || g == 800) {
        motion = g / 10;
        has_motion = true;
      }
      if (g == 730 || (g >= 810 && g <= 890)) {
        cycle = g / 10;
        has_motion = true;
      }
    }
    (void)has_motion;
    if (cycle == 0) continue;
    auto has = [&](char l) {
      for (const auto& x : w)
        if (x.letter == l) return true;
      return false;
    };
    auto value = [&](char l) {
      for (const auto& x : w)
        if (x.letter == l) return x.value;
      return 0.0;
    };
    if (comp) bad.push_back("a canned cycle with cutter compensation on: " + line);
    if (cycle != motion) {
      for (char l : {'Z', 'R', 'F'})
        if (!has(l)) bad.push_back(std::string("a cycle started without its ") + l + ": " + line);
      if ((cycle == 73 || cycle == 83) && !(has('Q') && value('Q') > 0))
        bad.push_back("a peck cycle started without a peck above 0: " + line);
      if ((cycle == 82 || cycle == 88 || cycle == 89) && !has('P'))
        bad.push_back("a dwell cycle started without its P: " + line);
    }
    motion = cycle;
  }
  return bad;
}

// Everything: the run, the moves, the path and holes, and the blocks.
// l.tol is the resolution of the written numbers (ends of an arc block agree within it); the
// path is traced within trace_tol.
inline std::vector<std::string> judge(const std::vector<std::string>& lines, const rs274::Result& r,
                                      const std::vector<Piece>& pieces, const std::vector<ncrules::Hole>& holes,
                                      const ncrules::Limits& l, double trace_tol = 0.001) {
  std::vector<std::string> bad;
  if (!r.ran) bad.push_back("the program was not run");
  for (const auto& e : r.errors) bad.push_back("the controller stops: " + e);
  auto add = [&](std::vector<std::string> v) { bad.insert(bad.end(), v.begin(), v.end()); };
  add(ncrules::check(r.moves, l));
  add(ncrules::check_holes(r.moves, holes, l));
  for (std::size_t i = 0; i < r.moves.size(); ++i) {
    const rs274::Move& m = r.moves[i];
    if (m.motion == 0 && std::hypot(m.x1 - m.x0, m.y1 - m.y0) > l.tol && std::min(m.z0, m.z1) < -l.tol)
      bad.push_back("a cut at the rapid rate: " + detail::at(i, m));
  }
  add(traces(r.moves, pieces, trace_tol));
  add(blocks(lines));
  return bad;
}

inline std::string text(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x + "\n";
  return s;
}

}  // namespace ncjudge
