#include "keyfuzz.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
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

// The view of the drawing file. With the shipped CAD.CFG it opens with (30, 11.25) at the
// screen's centre, where '5' puts the cursor, and a cursor key moves it 3 units; the entities
// lie around (30, 0).
constexpr float kXorig = -104.5f, kYorig = -108.75f, kScale = 1.5f;
constexpr float kCentreX = 30.0f, kCentreY = 11.25f, kCursorStep = 3.0f;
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

Drawing drawing(std::uint64_t seed) {
  using namespace testsupport;
  Drawing d;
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
    d.targets.push_back({x + w / 2, y, true});
    d.targets.push_back({x + w, y + h / 2, true});
    d.targets.push_back({x + w / 2, y + h, true});
    d.targets.push_back({x, y + h / 2, true});
    // An island in it, now and then.
    if (r.below(2) == 0 && w > 20 && h > 16) {
      const float cr = r.coord(2, 5);
      v.push_back(arc(x + w / 2, y + h / 2, cr, 0.0f, 2.0f * std::numbers::pi_v<float>));
      d.targets.push_back({x + w / 2 + cr, y + h / 2, true});
    }
  }
  // A triangle.
  if (r.below(3) == 0) {
    const float x = kCx + r.coord(0, 40), y = kCy + r.coord(0, 30);
    const float bx = x + r.coord(5, 30), tx = x + r.coord(0, 20), ty = y + r.coord(5, 25);
    for (const Eva& e : polygon({{x, y}, {bx, y}, {tx, ty}})) v.push_back(e);
    d.targets.push_back({(x + bx) / 2, y, true});
    d.targets.push_back({(bx + tx) / 2, (y + ty) / 2, true});
  }
  // Circles.
  for (int n = r.below(3); n > 0; --n) {
    const float cx = kCx + r.coord(-50, 50), cy = kCy + r.coord(-40, 40), rad = r.coord(2, 20);
    v.push_back(arc(cx, cy, rad, 0.0f, 2.0f * std::numbers::pi_v<float>));
    d.targets.push_back({cx + rad, cy, true});
  }
  // An open path of a line and an arc.
  if (r.below(2) == 0) {
    const float x = kCx + r.coord(-60, 40), y = kCy + r.coord(-40, 30), l = r.coord(5, 30), rad = r.coord(3, 15);
    v.push_back(line(x, y, x + l, y));
    v.push_back(arc(x + l, y + rad, rad, -std::numbers::pi_v<float> / 2.0f, 0.0f));
    d.targets.push_back({x + l / 2, y});
  }
  // Loose lines and points.
  for (int n = r.below(4); n > 0; --n) {
    const float x1 = kCx + r.coord(-70, 70), y1 = kCy + r.coord(-50, 50);
    const float x2 = kCx + r.coord(-70, 70), y2 = kCy + r.coord(-50, 50);
    v.push_back(line(x1, y1, x2, y2));
    d.targets.push_back({(x1 + x2) / 2, (y1 + y2) / 2});
  }
  for (int n = r.below(4); n > 0; --n) {
    const float x = kCx + r.coord(-70, 70), y = kCy + r.coord(-50, 50);
    v.push_back(point(x, y));
    d.targets.push_back({x, y, false, true});
  }
  d.dgn = dgn::write_binary(img);
  return d;
}

namespace {
// Writes script lines and counts the events among them.
struct Writer {
  std::ostringstream o;
  int events = 0;
  void line(const std::string& l, int n = 1) {
    o << l << "\n";
    events += n;
  }
  void type(const std::string& t) { line("type " + t, static_cast<int>(t.size())); }
  void key(const char* k) { line(std::string("key ") + k); }
  void click(int button) {
    line("press " + std::to_string(button));
    line("release " + std::to_string(button));
  }
  // The right button a few times: back to the main menu from wherever the program is.
  void main_menu() {
    for (int k = 0; k < 3; ++k) click(2);
  }
};

std::string number(Rng& r) {
  static const char* const odd[] = {"0", "-0", "1e9", "-1e9", "0.0001", "360", "-360", "99999", ".", "-"};
  if (r.below(5) == 0) return odd[r.below(10)];
  std::ostringstream n;
  n << (r.below(4) == 0 ? "-" : "") << r.between(0, 120);
  if (r.below(3) == 0) n << "." << r.between(0, 99);
  return n.str();
}

void random_step(Rng& r, Writer& w) {
  int total = 0;
  for (int k = 0; k < STEPS; ++k) total += kWeights[k];
  int pick = r.below(total), step = 0;
  while (pick >= kWeights[step]) pick -= kWeights[step++];
  switch (static_cast<Step>(step)) {
    case MAIN_ITEM:
      // Back to the main menu first, most of the time, so that the letter is a command.
      if (r.below(3) != 0) w.main_menu();
      w.type(std::string(1, kMainLetters[r.below(static_cast<int>(sizeof kMainLetters) - 1)]));
      break;
    case DIGIT: w.type(std::to_string(r.between(0, 9))); break;
    case CURSOR_RUN: w.type(std::string(static_cast<std::size_t>(r.between(1, 25)), "2468"[r.below(4)])); break;
    case VALUE:
      w.type(number(r));
      w.key("enter");
      break;
    case ENTER: w.key("enter"); break;
    case ESC: w.key("esc"); break;
    case SPACE: w.key("space"); break;
    case BACKSPACE: w.key("bs"); break;
    case LAST_KEYS: w.type(std::string(1, ".]+-"[r.below(4)])); break;
    case YES_NO: w.type(std::string(1, "YNyn"[r.below(4)])); break;
    case MOUSE_MOVE:
      w.line("mouse " + std::to_string(r.between(-160, 160)) + " " + std::to_string(r.between(-120, 120)));
      break;
    case LEFT_CLICK: w.click(1); break;
    case RIGHT_CLICK: w.click(2); break;
    case EXT_KEY: {
      static const char* const ext[] = {"f1", "f2", "f3", "home", "up", "down", "left", "right",
                                        "pgup", "pgdn", "end", "ins", "del", "f10"};
      w.line(std::string("ext ") + ext[r.below(14)]);
      break;
    }
    case PRINTABLE: w.key(std::to_string(r.between(33, 126)).c_str()); break;
    case TEXT_LINE: {
      std::string text;
      for (int n = r.between(1, 8); n > 0; --n) text += "ABCXYZ019 -"[r.below(11)];
      // "type" takes what follows the first blank, so a text may start or end with blanks.
      w.type(text);
      w.key("enter");
      break;
    }
    case SAVE: w.type("S"); break;
    case COMMAND: {
      w.main_menu();
      for (char c : std::string(kCommands[r.below(static_cast<int>(std::size(kCommands)))]))
        w.type(std::string(1, c));
      break;
    }
    case STEPS: break;
  }
}

// The parts of a command carried through: its menu keys, picks and values.
enum class Part { KEYS, PICK, PICK_CLOSED, PICK_POINT, VALUE, SMALL, RANDOM };
struct Piece {
  Part part;
  const char* keys = "";
};
using P = Piece;
// Each command as the operator would give it; the values are drawn at random.
const std::vector<std::vector<Piece>> kRecipes = {
    // POCKET, AUTO or MANUAL: the outside, the tool, step and stock, an island, the end.
    {{Part::KEYS, "O5"}, {Part::KEYS, "12"}, {Part::PICK_CLOSED}, {Part::KEYS, "1"}, {Part::SMALL}, {Part::VALUE},
     {Part::SMALL}, {Part::PICK_CLOSED}, {Part::KEYS, "1"}, {Part::KEYS, "\x1b"}, {Part::KEYS, "\x1b"}},
    // HATCH: distance, angle, a selection mode, picks, the end of the picks, hatching.
    {{Part::KEYS, "D8"}, {Part::SMALL}, {Part::VALUE}, {Part::KEYS, "123"}, {Part::PICK_CLOSED}, {Part::PICK_CLOSED},
     {Part::KEYS, "\x1b"}, {Part::KEYS, "R"}},
    // VERIFY's area: a contour, its direction, to the end of the chain.
    {{Part::KEYS, "V3"}, {Part::PICK_CLOSED}, {Part::PICK_CLOSED}, {Part::KEYS, "]."}, {Part::PICK_CLOSED},
     {Part::KEYS, "]"}},
    // OFFSET of a chain: the mode, the distance, the chain, the side.
    {{Part::KEYS, "O2"}, {Part::KEYS, "123"}, {Part::KEYS, "123"}, {Part::SMALL}, {Part::PICK}, {Part::PICK},
     {Part::KEYS, "]"}, {Part::KEYS, "12"}, {Part::KEYS, "12"}},
    // WRITE FONT and CAD TEXT: the text, its values, the start.
    {{Part::KEYS, "D6"}, {Part::KEYS, "12"}, {Part::RANDOM}, {Part::SMALL}, {Part::SMALL}, {Part::VALUE},
     {Part::SMALL}, {Part::PICK_POINT}, {Part::PICK_POINT}},
    // DELETE, TRIM, BREAK: a mode and picks, taken back now and then.
    {{Part::KEYS, "E"}, {Part::KEYS, "1167"}, {Part::KEYS, "1234"}, {Part::PICK}, {Part::KEYS, ".\b "},
     {Part::PICK}, {Part::KEYS, "\x1b"}},
    // A milling job: a new NC file, a format, a chain cut with its direction and end.
    {{Part::KEYS, "N"}, {Part::KEYS, "1"}, {Part::KEYS, "J"}, {Part::KEYS, "1"}, {Part::KEYS, "35"},
     {Part::KEYS, "123456"}, {Part::PICK}, {Part::PICK}, {Part::KEYS, "]"}, {Part::KEYS, "\x1b"}},
    // COPY or MOVE of picked entities by a vector.
    {{Part::KEYS, "C"}, {Part::KEYS, "12"}, {Part::KEYS, "1"}, {Part::KEYS, "1"}, {Part::PICK}, {Part::KEYS, "\x1b"},
     {Part::SMALL}, {Part::SMALL}},
};

// Cursor keys from the screen's centre ('5') to a drawing point, in the view the drawing
// opens in (a changed view makes it another pick), then the pick.
void pick_at(Rng& r, Writer& w, const Target& t) {
  w.type("5");
  const int nx = static_cast<int>(std::lround((t.x - kCentreX) / kCursorStep));
  const int ny = static_cast<int>(std::lround((t.y - kCentreY) / kCursorStep));
  if (nx) w.type(std::string(static_cast<std::size_t>(std::abs(nx)), nx > 0 ? '6' : '4'));
  if (ny) w.type(std::string(static_cast<std::size_t>(std::abs(ny)), ny > 0 ? '8' : '2'));
  if (r.below(3) == 0)
    w.click(1);
  else
    w.key("space");
}

void key_of(Writer& w, char c) {
  if (c == '\x1b') w.key("esc");
  else if (c == '\b') w.key("bs");
  else if (c == ' ') w.key("space");
  else if (c == 'R') w.click(2);
  else if (c == 'J') {
    w.type("JOB");
    w.key("enter");
  } else w.type(std::string(1, c));
}

void recipe(Rng& r, Writer& w, const Drawing& d) {
  const auto& rec = kRecipes[static_cast<std::size_t>(r.below(static_cast<int>(kRecipes.size())))];
  w.main_menu();
  for (const Piece& p : rec) {
    // Now and then a random step instead, or before, the part.
    if (r.below(10) == 0) {
      random_step(r, w);
      if (r.below(2) == 0) continue;
    }
    switch (p.part) {
      case Part::KEYS: {
        const std::string k = p.keys;
        // A command's own letters are all typed; a set of choices gives one of them.
        if (k.size() > 1 && (k[0] < '0' || k[0] > '9') && k.find_first_of("\x1b.]") == std::string::npos)
          for (char c : k) key_of(w, c);
        else
          key_of(w, k[static_cast<std::size_t>(r.below(static_cast<int>(k.size())))]);
        break;
      }
      case Part::PICK:
      case Part::PICK_CLOSED:
      case Part::PICK_POINT: {
        std::vector<Target> fit;
        for (const Target& t : d.targets)
          if (p.part == Part::PICK || (p.part == Part::PICK_CLOSED && t.closed) || (p.part == Part::PICK_POINT && t.point))
            fit.push_back(t);
        if (fit.empty()) fit = d.targets;
        if (fit.empty()) break;
        pick_at(r, w, fit[static_cast<std::size_t>(r.below(static_cast<int>(fit.size())))]);
        break;
      }
      case Part::VALUE:
        w.type(number(r));
        w.key("enter");
        break;
      case Part::SMALL:
        w.type(std::to_string(r.between(1, 12)));
        w.key("enter");
        break;
      case Part::RANDOM: {
        std::string text;
        for (int n = r.between(1, 6); n > 0; --n) text += "ABCXYZ019"[r.below(9)];
        w.type(text);
        w.key("enter");
        break;
      }
    }
  }
}
}  // namespace

Script script(std::uint64_t seed, int tokens, const Drawing& d) {
  Rng r{seed};
  Writer w;
  w.o << "# keyfuzz seed " << seed << ", " << tokens << " steps\n";
  // The time stands still, so that nothing on the screen follows the wall clock.
  w.o << "clock 10:00\n";
  // The last drawing: BASE.DGN.
  w.type("3");
  int dumps = 0;
  for (int t = 0; t < tokens; ++t) {
    // A command carried through, one step in eight; the first one most often opens the script,
    // while the view is still the one the picks are counted in.
    if (r.below(8) == 0 || (t == 0 && r.below(4) != 0))
      recipe(r, w, d);
    else
      random_step(r, w);
    if (t % 20 == 19) w.o << "cells @WORK@/dump" << ++dumps << ".txt\n";
  }
  w.o << "cells @WORK@/dump_last.txt\nscreen @WORK@/last.png\n";
  return Script{w.o.str(), w.events};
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
