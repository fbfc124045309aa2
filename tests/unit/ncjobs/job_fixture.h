// Whole NC jobs as an operator runs them from the milling menus: a drawing in view, a new job in
// a shipped format with the modes a job starts with, the menu commands (point move, chain cut,
// drilling, options) answered with scripted keys, and the finished program judged as a controller
// runs it.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/cursor.h"
#include "core/globals.h"
#include "core/view.h"
#include "core/records.h"
#include "machining/chaincut.h"
#include "machining/drill.h"
#include "machining/lathe_command.h"
#include "machining/millmenu.h"
#include "machining/ncconv.h"
#include "ncout/nc.h"
#include "machining/toolmove.h"
#include "platform/fields.h"
#include "platform/script.h"
#include "tests/support/headless.h"
#include "tests/support/ncjob.h"
#include "tests/support/ncjudge.h"
#include "tests/support/records.h"
#include "tests/support/rs274.h"
#include "tests/support/workfolder.h"

namespace ncjobs {
namespace fs = std::filesystem;
using testsupport::arc;
using testsupport::line;
using testsupport::Outline;
using testsupport::outline;
using testsupport::point;

// The G-code mill formats the interpreter runs, with the longest arc a block may hold.
struct MillFormat {
  const char* cfg;
  double max_sweep;
  double unit;  // the last digit written
};
inline const MillFormat kMillFormats[] = {{"CAM-1.CFG", 360, 0.001}, {"MILLINCH.CFG", 180, 0.0001}};

// The rules' tolerance for a format: an arc block's start, end and centre are each rounded to the
// last digit, so its two radii agree within two and a half units.
inline double rules_tol(const MillFormat& f) { return 2.5 * f.unit + 1e-6; }

inline bool has_axis_word(const std::string& line, char letter) {
  for (const auto& w : ncjudge::detail::words(line))
    if (w.letter == letter) return true;
  return false;
}

// A block of one motion word and nothing else: the control only changes its mode.
inline bool motion_word_alone(const std::string& line) {
  const auto w = ncjudge::detail::words(line);
  return w.size() == 1 && w[0].letter == 'G' && w[0].value >= 0 && w[0].value <= 3 &&
         w[0].value == std::floor(w[0].value);
}

// The program as the interpreter takes it from a start it cannot know: a line after the start
// lines (in the units they set) puts the machine there. A control without G words runs every block at its one
// rate: the interpreter gets a G01 in front of each block that moves.
inline std::vector<std::string> for_rs274(const std::vector<std::string>& tap, std::size_t start_lines,
                                   const double start[3], bool no_g) {
  std::vector<std::string> out;
  char pre[120];
  std::snprintf(pre, sizeof pre, "G90 G00 X%.4f Y%.4f Z%.4f", start[0], start[1], start[2]);
  for (std::size_t k = 0; k < tap.size(); ++k) {
    const std::string& l = tap[k];
    if (k == start_lines) out.push_back(pre);
    std::string t = l;
    if (no_g && (has_axis_word(t, 'X') || has_axis_word(t, 'Y') || has_axis_word(t, 'Z'))) {
      bool g = false;
      for (const auto& w : ncjudge::detail::words(t)) g = g || w.letter == 'G';
      if (!g) {
        // After the block number, which must come first.
        std::size_t n = 0;
        if (!t.empty() && (t[0] == 'N' || t[0] == 'n')) {
          n = 1;
          while (n < t.size() && std::isdigit(static_cast<unsigned char>(t[n]))) ++n;
          while (n < t.size() && t[n] == ' ') ++n;
        }
        t.insert(n, "G01 ");
      }
    }
    out.push_back(t);
  }
  return out;
}

// A wire program as the interpreter reads it: absolute arc centres (G90.1), the pause word as
// M00, and numbers without a point (WIRE-CH's, four implied decimals) with their point put in.
inline std::vector<std::string> wire_for_rs274(const std::vector<std::string>& tap) {
  std::vector<std::string> out;
  const bool implied = NCMOD.IRLINT >= 10;
  const double div = std::pow(10.0, NCMOD.IRLINT - 8);
  for (const std::string& l : tap) {
    std::string t = l;
    const auto p = t.find("Pause");
    if (p != std::string::npos) t.replace(p, 5, "M00");
    if (implied && t != "%") {
      std::string u;
      for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        u += c;
        if (std::string("XYIJ").find(c) == std::string::npos) continue;
        std::size_t j = i + 1;
        std::string num;
        if (j < t.size() && (t[j] == '-' || t[j] == '+')) num += t[j++];
        while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) num += t[j++];
        if (num.find_first_of("0123456789") == std::string::npos || (j < t.size() && t[j] == '.')) continue;
        char b[40];
        std::snprintf(b, sizeof b, "%.4f ", std::strtod(num.c_str(), nullptr) / div);
        u += b;
        i = j - 1;
      }
      t = u;
    }
    out.push_back(t);
    if (t == "%" && out.size() == 1) out.push_back("G90.1");
  }
  return out;
}

// The ways an operator starts a job (and goes on with one).
enum class Start { point_move, auto_zero, auto_away, cutall, drill, g53, g92, last_file, refused, left_and_back };

// What a start must leave in the program: the path cut, the holes drilled, and whether the closed
// outline may be cut either way round from any of its pieces.
struct Wanted {
  std::vector<ncjudge::Piece> path;
  std::vector<ncrules::Hole> holes;
  bool either_way = false;
};

class JobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DRAFTMILL_XMS_KB", "0", 1);
    testsupport::start_headless("unit_ncjobs");
    NCEND();
    NCINIT();
    dir_ = folder_.enter("ncjobs_");
    script::queue().clear();
    globals::reset();
    CONFIG.ISCRN = 16;
    CONFIG.IHORRES = 640;
    CONFIG.IVERRES = 480;
    CURMODE.IPICKCLR = 12;
    CURMODE.IHICOLR = 11;
    CURMODE.IMENCLR = 7;
    CURMODE.CHAINGAP = 0.001f;
    // The layer and line style a drawing session starts with: what the drawing commands (the
    // offset, the pocket) give the entities they add.
    CURSTAT.ICURLAY = 1;
    CURSTAT.ICURFNT = 1;
    CURSTAT.PIXPMM = 4.0f;
    CURSTAT.ASPRAT = 1.0f;
    CURSTAT.MOUSPCTG = 100;
    DISPLAY.IDISPLAY = 1;
    CURSDAT.CURPX = 320.0f;
    CURSDAT.CURPY = 240.0f;
    px_ = 320.0f;
    py_ = 240.0f;
    drill::params() = drill::Params{};
    drill::forget_holes();
  }
  void TearDown() override {
    EXPECT_TRUE(script::queue().empty()) << "input left over";
    script::queue().clear();
    nc::recfile_close();
    NCFILE.INCFILOP = 0;
    folder_.leave();
  }

  void draw(const std::vector<Eva>& recs) {
    ENTDAT.NUMENT = static_cast<int16_t>(recs.size());
    for (std::size_t i = 0; i < recs.size(); ++i) SETENT(static_cast<int16_t>(i + 1), recs[i]);
  }
  // The view over a box of the drawing, so that its pieces can be picked.
  void view(double x0, double y0, double x1, double y1) {
    const double m = 0.1 * std::max(x1 - x0, y1 - y0) + 2;
    const double s = std::min(600.0 / (x1 - x0 + 2 * m), 440.0 / (y1 - y0 + 2 * m));
    CURSTAT.SCLPIXX = static_cast<float>(s);
    CURSTAT.YSCLPIXX = static_cast<float>(s);
    CURSTAT.SCALE = CURSTAT.PIXPMM / CURSTAT.SCLPIXX;
    CURSTAT.XORIG = static_cast<float>(x0 - m);
    CURSTAT.YORIG = static_cast<float>(y0 - m);
  }

  // A new job PART in a shipped format, as the job menu opens it: the format's clearance and cut
  // depth, the tool up at the clearance over the program zero, the rate the format leaves.
  void open_job(const char* cfg) {
    fs::copy_file(fs::path(DRAFTMILL_DATA_DIR) / "CAMCFG" / cfg, dir_ / cfg);
    ASSERT_TRUE(testsupport::open_part_job(cfg));
  }
  std::vector<std::string> finish() {
    std::vector<std::string> messages;
    nc::finish_job(messages, nullptr);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0]);
    std::ifstream f("PART.TAP", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
    return lines;
  }

  static void feed(const std::string& text) { testsupport::feed(text); }
  void go(float x, float y) { feed(testsupport::keys_to(x, y, px_, py_)); }
  void pick(float x, float y) {
    go(x, y);
    feed("key space");
  }

  // 1.POINT MOVE to a picked point.
  int16_t point_move(float x, float y) {
    pick(x, y);
    int16_t ir = -5;
    PNTMOVE("POINT MOVE", ir);
    return ir;
  }
  // 5.AUTO: the first piece and its direction, "]" for the whole chain; a rate question is
  // answered with 1.FEED MODE.
  int16_t auto_chain(float px, float py, float dx, float dy) {
    pick(px, py);
    pick(dx, dy);
    feed("key 93\ntype 1");
    int16_t ir = -5;
    CHAINCUT("auto", ir);
    script::queue().clear();  // the rate answer goes unused where nothing asks
    return ir;
  }
  // 2.DRILL: the cycle item, its holes; the parameters (typed lines) where they are asked.
  int16_t drill(const char* item, const std::vector<ncrules::Hole>& holes, const std::string& params) {
    feed(std::string("type ") + item);
    for (std::size_t i = 0; i < holes.size(); ++i) {
      pick(static_cast<float>(holes[i].x), static_cast<float>(holes[i].y));
      if (i == 0 && !params.empty()) feed(params);
    }
    feed("key esc\nkey esc");
    int16_t ir = -5;
    DRILLCYC(ir);
    return ir;
  }
  int16_t tool_up() {
    fld::set_text(NCSTATE.TOOLUD, "UP");
    int16_t ir = -5;
    feed("type 2");  // a rate question: 2.RAPID MODE
    ZMOVE(ir);
    script::queue().clear();
    return ir;
  }

  int16_t option_block(const char* item, float x, float y) {
    feed(std::string("type ") + item);
    pick(x, y);
    feed("key esc");
    int16_t ir = -5;
    MILLOPTS(ir);
    return ir == ST_BACK ? 0 : ir;  // Esc leaves the menu
  }
  // 5.AUTO: the first piece, its direction, "]" for the whole chain; the routing parameters
  // (asked first) kept, a rate question answered 1.FEED MODE, a refusal's message taken.
  int16_t chain(float px, float py, float dx, float dy) {
    if (NCACTION.IMORBID == 1) feed("key esc");
    pick(px, py);
    pick(dx, dy);
    feed("key 93\ntype 1\nkey enter");
    int16_t ir = -5;
    CHAINCUT("auto", ir);
    script::queue().clear();  // answers nothing asked for
    return ir;
  }
  int16_t cut_all() {
    feed("type 1");  // go to the clearance between passes
    int16_t ir = -5;
    CLEARPASS(ir);
    return ir;
  }
  // A new job; the word-format writer started as the format menu starts it.
  void start(const char* cfg) {
    open_job(cfg);
    if (NCACTION.IDYNAMIT == 1) {
      int16_t st = ST_FAILED;
      NCCONV(st);
    }
  }

  // The drawing a start cuts: the outline away from the zero where the start goes there first,
  // the holes' points for 2.DRILL, else the outline from the zero.
  static std::vector<Eva> start_drawing(Start s, const Outline& zero, const Outline& away,
                                        const std::vector<ncrules::Hole>& holes) {
    if (s == Start::drill) {
      std::vector<Eva> d;
      for (const auto& h : holes) d.push_back(point(static_cast<float>(h.x), static_cast<float>(h.y)));
      return d;
    }
    return s == Start::auto_away || s == Start::point_move || s == Start::g53 ? away.recs : zero.recs;
  }
  // 2.LAST FILE: the job of its start lines alone finished, then continued in CFG as the job menu
  // does; false where it could not go on (the failure reported).
  [[nodiscard]] bool continue_last_file(const std::string& cfg) {
    finish();
    const auto loaded = nc::load_format(cfg);
    EXPECT_EQ(loaded, 0) << cfg;
    if (loaded != 0) return false;
    if (NCACTION.IDYNAMIT == 1) {
      int16_t st = ST_FAILED;
      NCCONV(st);
    }
    fld::set_text(NCFILE.CAMFILE, "PART.TAP");
    fld::set_text(NCFILE.NCTMP, "PART.TMP");
    const bool going = nc::continue_job("PART.TMP");
    EXPECT_TRUE(going);
    return going;
  }
  // The plotter as an engraver: a clearance and a depth set in the NC window.
  static void plotter_as_engraver() {
    if (NCACTION.IHPGL == 1) {
      NCMOD.ZCLEAR = 2.0f;
      NCMOD.ZCUT = -1.0f;
      NCMOD.ZCURRENT = MOVDATA.ZLAST = DISPLAY.ZLSTSHW = 2.0f;
    }
  }
  // Whether 2.DRILL asks its cycle's parameters: controls without cycles drill with plain moves
  // and ask nothing.
  static bool drill_asks_parameters() {
    const int16_t inog = NCMOD2.INOG;
    return NCACTION.IDYNAMIT != 1 && NCACTION.IHEIDENH != 1 && NCACTION.IHPGL != 1 && NCACTION.ILPTINDX != 1 &&
           inog != 2 && inog != 3 && inog != 11 && NCACTION.IMORBID != 1;
  }
  // The moves of start S on the drawing start_drawing gives (the job open, its options set); what
  // the program must then hold. 2.DRILL drills HOLES with the drill menu's item DRILL_ITEM,
  // typing DRILL_PARAMS where the parameters are asked.
  Wanted run_start(Start s, const Outline& zero, const Outline& away, const std::vector<ncrules::Hole>& holes,
                   const char* drill_item, const std::string& drill_params) {
    Wanted w;
    switch (s) {
      case Start::point_move:
        EXPECT_EQ(point_move(20, 30), 0);
        EXPECT_EQ(chain(40, 0, 55, 0), 0);
        w.path = away.path;
        break;
      case Start::auto_zero:
      case Start::last_file:
        EXPECT_EQ(chain(20, 0, 35, 0), 0);
        w.path = zero.path;
        break;
      case Start::auto_away:
        EXPECT_EQ(chain(40, 0, 55, 0), 0);
        w.path = away.path;
        break;
      case Start::cutall:
        EXPECT_EQ(cut_all(), 0);
        w.path = zero.path;
        w.either_way = true;
        break;
      case Start::drill:
        EXPECT_EQ(drill(drill_item, holes, drill_asks_parameters() ? drill_params : ""), 27);
        for (auto h : holes) w.holes.push_back({h.x, h.y, NCMOD.ZCUT});
        break;
      case Start::g53:
        EXPECT_EQ(option_block("4", 20, 0), 0);
        EXPECT_EQ(chain(40, 0, 55, 0), 0);
        w.path = away.path;
        break;
      case Start::g92:
        EXPECT_EQ(option_block("7", 0, 0), 0);
        EXPECT_EQ(chain(20, 0, 35, 0), 0);
        w.path = zero.path;
        break;
      case Start::refused:
        chain(20, 0, 35, 0);  // refused at the diagonal: its message taken with Enter
        break;
      case Start::left_and_back: {
        // The point move picks the outline's corner; the menus entered again (the job open) put
        // the entity of the last record on the pick list, and 9.CUTALL is chosen there, then Esc.
        EXPECT_EQ(point_move(40, 30), 0);
        NCMOD2.IFIRSTNC = 1;
        feed("type 9\ntype 1\nkey esc");
        int16_t ir = -5;
        MILLMAIN(ir);
        w.path = zero.path;
        w.either_way = true;
        break;
      }
    }
    script::queue().clear();
    return w;
  }

  // The lathe's roughing (3.ROUGH) of PROFILE with a groove cut into it beside (44, 5), where the
  // tool is drawn: the profile picked at PICK and its direction at TOWARD, the whole chain, the
  // tool and its reference point, 1.5 between cuts. PATH gets the path's lines in cutting order
  // (its points mark where it starts and ends); false where the roughing failed (reported).
  [[nodiscard]] bool rough_grooved(const std::vector<Eva>& profile, float pick_x, float pick_y, float toward_x,
                                   float toward_y, std::vector<Eva>& path) {
    std::vector<Eva> all = profile;
    for (const Eva& e : {line(44, 5, 43, 8), line(43, 8, 46, 8), line(46, 8, 44, 5)}) all.push_back(e);
    all.push_back(point(44, 5));
    draw(all);
    view(-2, 0, 50, 25);
    const int n0 = static_cast<int>(all.size());
    pick(pick_x, pick_y);  // the shape and its direction
    pick(toward_x, toward_y);
    feed("type ]\ntype 1");
    pick(43.5f, 6.5f);  // the tool, its reference point, the distance between cuts
    feed("type 1");
    pick(44, 5);
    feed("type 1.5\nkey enter");
    int16_t st = -5;
    LATHRUF(st);
    EXPECT_EQ(st, 0);
    if (st != 0) return false;
    script::queue().clear();
    path.clear();
    for (int n = n0 + 1; n <= ENTDAT.NUMENT; ++n) {
      const Eva e = testsupport::rec(n);
      if (fld::nint16(EV(e, 7)) == ENT_LINE) path.push_back(e);
    }
    return true;
  }

  // The finished program through the interpreter, judged; the moves for further checks.
  rs274::Result judge(const std::vector<ncjudge::Piece>& pieces, const std::vector<ncrules::Hole>& holes,
                      double max_sweep, double tol, const std::string& trace) {
    const auto tap = finish();
    rs274::Result r = rs274::run(dir_ / "PART.TAP");
    ncrules::Limits l;
    l.clearance = NCMOD.ZCLEAR;
    l.max_sweep = max_sweep;
    l.tol = tol;
    const auto bad = ncjudge::judge(tap, r, closed_ ? ncjudge::from_first_cut(r.moves, pieces, 0.001) : pieces,
                                    holes, l);
    EXPECT_TRUE(bad.empty()) << trace << "\n" << (bad.empty() ? "" : bad[0]) << "\nin\n" << ncjudge::text(tap);
    return r;
  }

  // Lines run through the interpreter as a program of their own (START.NGC in the job's folder).
  rs274::Result run_lines(const std::vector<std::string>& lines) {
    {
      std::ofstream out(dir_ / "START.NGC", std::ios::binary);
      for (const auto& l : lines) out << l << "\n";
    }
    return rs274::run(dir_ / "START.NGC");
  }

  bool closed_ = false;  // the pieces close: the cut may start at any of them
  testsupport::WorkFolder folder_;
  fs::path dir_;
  float px_ = 0.0f, py_ = 0.0f;
};

// A job whose program LinuxCNC's interpreter runs: skipped where it is not installed.
class InterpretedJobTest : public JobTest {
 protected:
  void SetUp() override {
    if (!rs274::available()) GTEST_SKIP() << "rs274 (linuxcnc-uspace) is not installed";
    JobTest::SetUp();
  }
  void TearDown() override {
    if (rs274::available()) JobTest::TearDown();
  }
};

}  // namespace ncjobs
