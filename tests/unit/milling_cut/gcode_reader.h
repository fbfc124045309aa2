// An NC program reader of the tests' own, written apart from the block formatter: it takes the
// words of each line (N, G, X, Y, Z, I, J, ...) with the usual modal rules and rebuilds the tool
// path as segments, so that the tests can lay the path over the drawn entities.
#pragma once
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace gcode {
struct Seg {
  int motion;  // 0 rapid, 1 feed line, 2 clockwise arc, 3 counter-clockwise arc, 4 arc of an
               // output without G words (turning sense not written)
  double x0, y0, z0, x1, y1, z1;
  double cx, cy;  // arcs: the centre
};

struct Options {
  bool incremental = false;  // start in G91
  double divisor = 1.0;      // implied decimals: the written number divided by this
  int motion = 1;            // the motion in force before any G word
  bool arcs_by_ij = false;   // an output without G words: I or J in a line make it an arc
};

// The words of one line; false for a line that is not a block (%, an O number alone, blank).
inline bool words(const std::string& line, std::multimap<char, double>& w) {
  w.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(line[i])));
    if (c == '(' || c == ';') break;
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    ++i;
    std::size_t j = i;
    while (j < line.size() && (std::isdigit(static_cast<unsigned char>(line[j])) || line[j] == '.' ||
                               line[j] == '-' || line[j] == '+'))
      ++j;
    if (j == i) continue;
    w.emplace(c, std::strtod(line.substr(i, j - i).c_str(), nullptr));
    i = j;
  }
  return !w.empty() && !(w.size() == 1 && w.count('O'));
}

inline std::vector<Seg> read(const std::vector<std::string>& lines, const Options& o, double x = 0.0,
                             double y = 0.0, double z = 0.0) {
  std::vector<Seg> path;
  bool inc = o.incremental;
  int motion = o.motion;
  std::multimap<char, double> w;
  for (const std::string& l : lines) {
    if (!words(l, w)) continue;
    for (auto [it, end] = w.equal_range('G'); it != end; ++it) {
      const int g = static_cast<int>(std::lround(it->second));
      if (g >= 0 && g <= 3) motion = g;
      if (g == 90) inc = false;
      if (g == 91) inc = true;
    }
    const bool has_xyz = w.count('X') || w.count('Y') || w.count('Z');
    if (!has_xyz) continue;
    auto val = [&](char c, double cur) {
      auto it = w.find(c);
      if (it == w.end()) return inc ? 0.0 : cur;
      return it->second / o.divisor;
    };
    Seg s{};
    s.x0 = x;
    s.y0 = y;
    s.z0 = z;
    s.x1 = inc ? x + val('X', x) : val('X', x);
    s.y1 = inc ? y + val('Y', y) : val('Y', y);
    s.z1 = inc ? z + val('Z', z) : val('Z', z);
    s.motion = motion;
    const bool ij = w.count('I') || w.count('J');
    if (o.arcs_by_ij) s.motion = ij ? 4 : 1;
    if (s.motion >= 2) {
      // Centre words: from the start of the arc.
      s.cx = x + (w.count('I') ? w.find('I')->second / o.divisor : 0.0);
      s.cy = y + (w.count('J') ? w.find('J')->second / o.divisor : 0.0);
    }
    path.push_back(s);
    x = s.x1;
    y = s.y1;
    z = s.z1;
  }
  return path;
}
}  // namespace gcode
