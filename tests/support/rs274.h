// LinuxCNC's stand-alone G-code interpreter as an outside judge of NC programs: runs `rs274 -g`
// on a file and takes its canonical motion (STRAIGHT_TRAVERSE, STRAIGHT_FEED, ARC_FEED) as
// segments, and anything else it prints that is not a canonical call as an error text.
#pragma once
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace rs274 {
struct Move {
  int motion = 0;  // 0 rapid, 1 feed line, 2 clockwise arc, 3 counter-clockwise arc
  // In the plane of the program: x, y the first and second axes (X, Y for G17; Z, X for G18;
  // Y, Z for G19), z the third; arcs carry their centre.
  double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
  double cx = 0, cy = 0;
  int plane = 17;  // the plane selected when the move was made: 17 XY, 18 XZ, 19 YZ
  long block = -1;  // the N number of the program line that made it, -1 when it had none
  double feed = 0;  // the feed rate in force (SET_FEED_RATE) when it was made
};

struct Result {
  bool ran = false;
  std::vector<std::string> errors;
  std::vector<Move> moves;
};

inline bool available() { return std::system("command -v rs274 >/dev/null 2>&1") == 0; }

namespace detail {
inline std::vector<double> numbers(const std::string& args) {
  std::vector<double> v;
  std::string a = args;
  for (char& c : a)
    if (c == ',') c = ' ';
  std::istringstream in(a);
  for (double d; in >> d;) v.push_back(d);
  return v;
}
}  // namespace detail

// Runs the interpreter on the file. A tool table with tools 1 to 99 and 101 (the lathe's T0101)
// goes beside it, so that tool words are accepted. The interpreter loads its tool table into a
// memory-mapped file in $HOME (.tool.mmap) that every run shares: runs at once (the tests run in
// parallel) clear and refill each other's tools, and a program then "requests a tool not found in
// the tool table" or the interpreter dies. Each run gets the program's folder as its HOME.
inline Result run(const std::filesystem::path& file) {
  Result r;
  const std::filesystem::path dir = std::filesystem::absolute(file).parent_path();
  const std::filesystem::path tbl = dir / "rs274_tools.tbl";
  {
    std::ofstream t(tbl);
    for (int k = 1; k <= 99; ++k) t << "T" << k << " P" << k << " Z0 D0 ;\n";
    t << "T101 P101 Z0 D0 ;\n";
  }
  const std::string cmd = "cd '" + dir.string() + "' && HOME='" + dir.string() + "' rs274 -t '" +
                          tbl.string() + "' -g '" + std::filesystem::absolute(file).string() +
                          "' </dev/null 2>&1";
  // A run that dies of a signal says nothing about the program and is tried again.
  std::string out;
  for (int attempt = 0; attempt < 5; ++attempt) {
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    out.clear();
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int st = pclose(p);
    const bool killed = st == -1 || (WIFEXITED(st) && WEXITSTATUS(st) > 128) || WIFSIGNALED(st);
    if (!killed) break;
  }
  r.ran = true;
  // The plane decides which canonical axes are the arc's: XY by default.
  enum { XY, XZ, YZ } plane = XY;
  double px = 0, py = 0, pz = 0;  // X, Y, Z of the machine
  double feed = 0;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line == "executing" || line.empty()) continue;
    // A canonical call: "   12 N..... NAME(args)".
    std::istringstream ls(line);
    long seq = 0;
    std::string n, call;
    if (!(ls >> seq >> n) || n.empty() || n[0] != 'N') {
      r.errors.push_back(line);
      continue;
    }
    const long block = n.size() > 1 && std::isdigit(static_cast<unsigned char>(n[1])) ? std::atol(n.c_str() + 1) : -1;
    std::getline(ls, call);
    const auto b = call.find_first_not_of(' ');
    call = b == std::string::npos ? "" : call.substr(b);
    const auto open = call.find('(');
    if (open == std::string::npos || call.back() != ')') {
      r.errors.push_back(line);
      continue;
    }
    const std::string name = call.substr(0, open);
    const std::string args = call.substr(open + 1, call.size() - open - 2);
    if (name == "SET_FEED_RATE") {
      const auto v = detail::numbers(args);
      if (!v.empty()) feed = v[0];
    }
    if (name == "SELECT_PLANE")
      plane = args.find("XZ") != std::string::npos ? XZ : args.find("YZ") != std::string::npos ? YZ : XY;
    auto to_plane = [&](double X, double Y, double Z, double& a, double& b, double& c) {
      if (plane == XZ) {
        a = Z, b = X, c = Y;
      } else if (plane == YZ) {
        a = Y, b = Z, c = X;
      } else {
        a = X, b = Y, c = Z;
      }
    };
    if (name == "STRAIGHT_TRAVERSE" || name == "STRAIGHT_FEED") {
      const auto v = detail::numbers(args);
      if (v.size() < 3) continue;
      Move m;
      m.plane = plane == XZ ? 18 : plane == YZ ? 19 : 17;
      m.motion = name == "STRAIGHT_FEED" ? 1 : 0;
      m.block = block;
      m.feed = feed;
      to_plane(px, py, pz, m.x0, m.y0, m.z0);
      px = v[0], py = v[1], pz = v[2];
      to_plane(px, py, pz, m.x1, m.y1, m.z1);
      r.moves.push_back(m);
    } else if (name == "ARC_FEED") {
      // first end, second end, first centre, second centre, rotation, axis end, ...
      const auto v = detail::numbers(args);
      if (v.size() < 6) continue;
      Move m;
      m.plane = plane == XZ ? 18 : plane == YZ ? 19 : 17;
      to_plane(px, py, pz, m.x0, m.y0, m.z0);
      m.x1 = v[0], m.y1 = v[1], m.cx = v[2], m.cy = v[3], m.z1 = v[5];
      m.motion = v[4] > 0 ? 3 : 2;
      m.block = block;
      m.feed = feed;
      if (plane == XZ) {
        px = m.y1, py = m.z1, pz = m.x1;
      } else if (plane == YZ) {
        px = m.z1, py = m.x1, pz = m.y1;
      } else {
        px = m.x1, py = m.y1, pz = m.z1;
      }
      r.moves.push_back(m);
    }
  }
  return r;
}
}  // namespace rs274
