#include "keyfuzz.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <thread>

#include "../../support/records.h"
#include "app/cadmain.h"
#include "app/startup.h"
#include "core/dgnfile.h"
#include "core/matrix.h"
#include "core/nomemory.h"

namespace fs = std::filesystem;

namespace keyfuzz {
namespace {

// splitmix64: the same numbers from a seed with every compiler and library.
struct Rng {
  std::uint64_t s;
  std::uint64_t next() {
    std::uint64_t z = (s += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  // A coordinate on a 0.5 grid, so that picks and typed values meet ends now and then.
  float coord(int lo, int hi) { return static_cast<float>(between(lo * 2, hi * 2)) * 0.5f; }
};

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void spill(const fs::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The view of the drawing file: the point (30, 0) at the centre of the drawing area.
constexpr float kXorig = -104.5f, kYorig = -108.75f, kScale = 1.5f;
constexpr float kCx = 30.0f, kCy = 0.0f;

// Where the script's steps go: weights of each kind of step.
enum Step {
  MAIN_ITEM,   // a main menu command letter
  DIGIT,       // a menu item or a cursor step
  CURSOR_RUN,  // several cursor steps one way
  VALUE,       // a typed number and Enter
  ENTER,
  ESC,
  SPACE,
  BACKSPACE,
  LAST_KEYS,   // `.`, `]`, `+`, `-`: delete last, to the chain's end, zoom
  YES_NO,
  MOUSE_MOVE,
  LEFT_CLICK,
  RIGHT_CLICK,
  EXT_KEY,
  PRINTABLE,
  TEXT_LINE,   // a short text and Enter
  SAVE,
  COMMAND,     // a command a few menus deep, from the main menu
  STEPS
};
constexpr int kWeights[STEPS] = {8, 22, 10, 9, 9, 5, 8, 2, 4, 2, 5, 6, 4, 3, 2, 2, 1, 6};

// Commands that pick chains and ask for values: verify's area, hatching, text, the pocket,
// offsets, delete, trim, break, copy, the milling menu.
const char* const kCommands[] = {"V3", "V1", "V2", "D8", "D61", "D62", "D1", "O5", "O1", "O2", "O4", "O7",
                                 "E1", "E6", "E7", "E2", "E3", "C1", "C2", "L1", "L2", "A1", "A2", "P1", "N"};

// The commands the fuzzer goes through: edit, points, lines, arcs, other curves (pocket),
// copy and move, zoom, verify, dimensions (text, hatch), milling, and now and then the
// utilities with the quit question.
const char kMainLetters[] = "EETPLLAAOOOCZWVVDDDNNNU";

}  // namespace

std::vector<uint8_t> drawing(std::uint64_t seed) {
  using namespace testsupport;
  Rng r{seed * 2654435761u + 17};
  dgn::Image img;
  img.has_header = true;
  img.icurlay = 1;
  img.icurfnt = 1;
  img.xorig = kXorig;
  img.yorig = kYorig;
  img.scale = kScale;
  img.has_version = true;
  img.version = dgn::VERSION;
  img.has_trailer = true;
  MATINI(img.mat3d);
  auto& v = img.records;
  // A rectangle, as a chain of four lines.
  if (r.below(4) != 0) {
    const float x = kCx + r.coord(-70, -10), y = kCy + r.coord(-50, -5);
    const float w = r.coord(8, 50), h = r.coord(6, 40);
    for (const Eva& e : polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}})) v.push_back(e);
  }
  // A triangle.
  if (r.below(3) == 0) {
    const float x = kCx + r.coord(0, 40), y = kCy + r.coord(0, 30);
    for (const Eva& e : polygon({{x, y}, {x + r.coord(5, 30), y}, {x + r.coord(0, 20), y + r.coord(5, 25)}}))
      v.push_back(e);
  }
  // Circles.
  for (int n = r.below(3); n > 0; --n)
    v.push_back(arc(kCx + r.coord(-50, 50), kCy + r.coord(-40, 40), r.coord(2, 20), 0.0f,
                    2.0f * std::numbers::pi_v<float>));
  // An open path of a line and an arc.
  if (r.below(2) == 0) {
    const float x = kCx + r.coord(-60, 40), y = kCy + r.coord(-40, 30), l = r.coord(5, 30), rad = r.coord(3, 15);
    v.push_back(line(x, y, x + l, y));
    v.push_back(arc(x + l, y + rad, rad, -std::numbers::pi_v<float> / 2.0f, 0.0f));
  }
  // Loose lines and points.
  for (int n = r.below(4); n > 0; --n)
    v.push_back(line(kCx + r.coord(-70, 70), kCy + r.coord(-50, 50), kCx + r.coord(-70, 70), kCy + r.coord(-50, 50)));
  for (int n = r.below(4); n > 0; --n) v.push_back(point(kCx + r.coord(-70, 70), kCy + r.coord(-50, 50)));
  return dgn::write_binary(img);
}

Script script(std::uint64_t seed, int tokens) {
  Rng r{seed};
  Script s;
  std::ostringstream o;
  o << "# keyfuzz seed " << seed << ", " << tokens << " steps\n";
  // The time stands still, so that nothing on the screen follows the wall clock.
  o << "clock 10:00\n";
  // The last drawing: BASE.DGN.
  o << "type 3\n";
  s.events = 1;
  int total = 0;
  for (int k = 0; k < STEPS; ++k) total += kWeights[k];
  int dumps = 0;
  for (int t = 0; t < tokens; ++t) {
    int pick = r.below(total), step = 0;
    while (pick >= kWeights[step]) pick -= kWeights[step++];
    switch (static_cast<Step>(step)) {
      case MAIN_ITEM:
        // Back to the main menu first, most of the time, so that the letter is a command.
        if (r.below(3) != 0) {
          o << "press 2\nrelease 2\npress 2\nrelease 2\n";
          s.events += 4;
        }
        o << "type " << kMainLetters[r.below(static_cast<int>(sizeof kMainLetters) - 1)] << "\n";
        ++s.events;
        break;
      case DIGIT:
        o << "type " << r.between(0, 9) << "\n";
        ++s.events;
        break;
      case CURSOR_RUN: {
        const char d = "2468"[r.below(4)];
        const int n = r.between(1, 25);
        o << "type " << std::string(static_cast<std::size_t>(n), d) << "\n";
        s.events += n;
        break;
      }
      case VALUE: {
        static const char* const odd[] = {"0", "-0", "1e9", "-1e9", "0.0001", "360", "-360", "99999", ".", "-"};
        std::string val;
        if (r.below(5) == 0)
          val = odd[r.below(10)];
        else {
          std::ostringstream n;
          n << (r.below(4) == 0 ? "-" : "") << r.between(0, 120);
          if (r.below(3) == 0) n << "." << r.between(0, 99);
          val = n.str();
        }
        o << "type " << val << "\nkey enter\n";
        s.events += static_cast<int>(val.size()) + 1;
        break;
      }
      case ENTER: o << "key enter\n"; ++s.events; break;
      case ESC: o << "key esc\n"; ++s.events; break;
      case SPACE: o << "key space\n"; ++s.events; break;
      case BACKSPACE: o << "key bs\n"; ++s.events; break;
      case LAST_KEYS: o << "type " << ".]+-"[r.below(4)] << "\n"; ++s.events; break;
      case YES_NO: o << "type " << "YNyn"[r.below(4)] << "\n"; ++s.events; break;
      case MOUSE_MOVE:
        o << "mouse " << r.between(-160, 160) << " " << r.between(-120, 120) << "\n";
        ++s.events;
        break;
      case LEFT_CLICK: o << "press 1\nrelease 1\n"; s.events += 2; break;
      case RIGHT_CLICK: o << "press 2\nrelease 2\n"; s.events += 2; break;
      case EXT_KEY: {
        static const char* const ext[] = {"f1", "f2", "f3", "home", "up", "down", "left", "right",
                                          "pgup", "pgdn", "end", "ins", "del", "f10"};
        o << "ext " << ext[r.below(14)] << "\n";
        ++s.events;
        break;
      }
      case PRINTABLE: o << "key " << r.between(33, 126) << "\n"; ++s.events; break;
      case TEXT_LINE: {
        std::string text;
        for (int n = r.between(1, 8); n > 0; --n) text += static_cast<char>("ABCXYZ019 -"[r.below(11)]);
        // "type" takes what follows the first blank, so a text may start or end with blanks.
        o << "type " << text << "\nkey enter\n";
        s.events += static_cast<int>(text.size()) + 1;
        break;
      }
      case SAVE: o << "type S\n"; ++s.events; break;
      case COMMAND: {
        const std::string path = kCommands[r.below(static_cast<int>(std::size(kCommands)))];
        o << "press 2\nrelease 2\npress 2\nrelease 2\npress 2\nrelease 2\n";
        for (char c : path) o << "type " << c << "\n";
        s.events += 6 + static_cast<int>(path.size());
        break;
      }
      case STEPS: break;
    }
    if (t % 20 == 19) o << "cells @WORK@/dump" << ++dumps << ".txt\n";
  }
  o << "cells @WORK@/dump_last.txt\nscreen @WORK@/last.png\n";
  s.text = o.str();
  return s;
}

namespace {
int run_program() {
  startup::clear_stale_saves();
  CADMAIN();
  return 0;
}

[[noreturn]] void child(const fs::path& dir) {
  const int out = ::open((dir / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int in = ::open("/dev/null", O_RDONLY);
  if (out < 0 || err < 0 || in < 0 || ::chdir(dir.c_str()) != 0) ::_exit(120);
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  for (const char* name : {"DRAFTMILL_COM1", "DRAFTMILL_LPT1", "DRAFTMILL_MOTOR", "DRAFTMILL_XMS_KB"})
    unsetenv(name);
  setenv("DRAFTMILL_VIDEO", "headless", 1);
  // Host paths are taken from the folder the test program started in: these are absolute.
  setenv("DRAFTMILL_SCRIPT", (dir / "script.txt").c_str(), 1);
  setenv("DRAFTMILL_LOG", (dir / "events.log").c_str(), 1);
  nomem::run("draftmill", run_program);
}

void collect(const fs::path& dir, std::map<std::string, std::string>& files) {
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    files[fs::relative(e.path(), dir).string()] = slurp(e.path());
  }
}
}  // namespace

Run run(const fs::path& dir, const std::vector<uint8_t>& dgn, const std::string& script_text, int timeout_s) {
  Run res;
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(DRAFTMILL_DATA_DIR, dir, fs::copy_options::recursive);
  spill(dir / "BASE.DGN", std::string(dgn.begin(), dgn.end()));
  std::string rec = "BASE.DGN";
  rec.resize(60, ' ');
  spill(dir / "LSTDGN.REC", rec);
  std::string text = script_text;
  for (std::size_t at; (at = text.find("@WORK@")) != std::string::npos;) text.replace(at, 6, dir.string());
  spill(dir / "script.txt", text);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) child(dir);
  if (pid < 0) return res;
  int wstatus = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  for (;;) {
    const pid_t w = ::waitpid(pid, &wstatus, WNOHANG);
    if (w == pid) break;
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &wstatus, 0);
      res.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(wstatus)) res.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) res.status = 128 + WTERMSIG(wstatus);
  collect(dir, res.files);
  res.stderr_text = res.files["stderr.txt"];
  return res;
}

namespace {
// The first line where two texts part, as both have it.
std::string first_difference(const std::string& a, const std::string& b) {
  std::istringstream ia(a), ib(b);
  std::string la, lb;
  for (int n = 1;; ++n) {
    const bool ga = static_cast<bool>(std::getline(ia, la)), gb = static_cast<bool>(std::getline(ib, lb));
    if (!ga && !gb) return "";
    if (ga != gb || la != lb)
      return "  line " + std::to_string(n) + ": \"" + (ga ? la : "(end)") + "\"\n  then     \"" + (gb ? lb : "(end)") +
             "\"\n";
  }
}
}  // namespace

std::string judge(const Run& a, const Run& b) {
  std::ostringstream o;
  for (const Run* r : {&a, &b}) {
    if (r->timed_out) o << "a run did not end (killed)\n";
    else if (r->status != 0 && r->status != 3) o << "a run ended with status " << r->status << "\n";
  }
  if (a.status != b.status) o << "exit status " << a.status << " then " << b.status << "\n";
  for (const auto& [name, bytes] : a.files) {
    auto it = b.files.find(name);
    if (it == b.files.end()) o << name << ": only in the first run\n";
    else if (it->second != bytes) {
      o << name << ": differs\n";
      if (name.ends_with(".txt") || name.ends_with(".log")) o << first_difference(bytes, it->second);
    }
  }
  for (const auto& [name, bytes] : b.files)
    if (!a.files.count(name)) o << name << ": only in the second run\n";
  if (!o.str().empty()) {
    std::string tail = a.stderr_text.size() > 1500 ? a.stderr_text.substr(a.stderr_text.size() - 1500) : a.stderr_text;
    o << "stderr of the first run (end):\n" << tail;
  }
  return o.str();
}

}  // namespace keyfuzz
