// What a program states between the operator's commands, where nothing on the screen shows it:
// a value the format's number field cannot hold is refused with a message (never dropped), no
// block is written that moves nothing, an entity counts as cut only when a cut came from it, the
// height and the feed are stated again after a drilling cycle, and on the lathe no rapid ends in
// the stock.
#include <unistd.h>

#include <cstdio>

#include "core/picklist.h"
#include "job_fixture.h"
#include "machining/lathe_command.h"
#include "machining/routing.h"

using namespace ncjobs;

namespace {
class QuietFaults : public JobTest {};
class InterpretedQuietFaults : public InterpretedJobTest {};

int start_lines() {
  int n = 0;
  while (n < 10 && !nc::blank(NCMOD.NCLINE[static_cast<std::size_t>(n)])) ++n;
  return n;
}

// The program through the interpreter from a start it cannot know: after the start lines a line
// puts the machine low and off the part.
rs274::Result run_from_anywhere(const fs::path& dir, const std::vector<std::string>& tap, int lines) {
  {
    std::ofstream out(dir / "ANY.NGC", std::ios::binary);
    for (std::size_t k = 0; k < tap.size(); ++k) {
      if (k == static_cast<std::size_t>(lines)) out << "G90 G00 X-7.3 Y11.9 Z-2.2\n";
      out << tap[k] << "\n";
    }
  }
  return rs274::run(dir / "ANY.NGC");
}

// The text rows of the screen as a script's "cells" line wrote them.
std::string cells_text(const std::string& path) {
  std::ifstream f(path);
  std::string all;
  for (std::string l; std::getline(f, l);) all += l + "\n";
  return all;
}

std::string dump_path(const char* tag) {
  return (fs::temp_directory_path() / ("dm_" + std::string(tag) + "_" + std::to_string(::getpid()) + ".txt"))
      .string();
}
}  // namespace

// A feed (or any cycle value) that the format's number field cannot hold is refused with the
// message and asked again; nothing is stored, and the value typed next drills the holes. WIRE-CH
// writes 4 implied decimals in 6 digits: F 100 (1000000) does not fit, F 10 does.
TEST_F(QuietFaults, ACycleValueTooLongForTheFormatIsRefusedAndAskedAgain) {
  struct Case {
    const char* cfg;
    const char* too_long;
    const char* fits;
    float f;
  };
  const Case cases[] = {{"WIRE-CH.CFG", "100", "10", 10.0f}, {"CAM-1.CFG", "20000", "100", 100.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cfg);
    TearDown();
    SetUp();
    draw({point(10, 10), point(30, 20)});
    view(0, 0, 40, 30);
    open_job(c.cfg);
    const std::string dump = dump_path("drillfeed");
    feed("type 2");  // G81 DRILL
    pick(10, 10);
    feed(std::string("type 2\nkey enter\ntype ") + c.too_long + "\nkey enter");
    feed("cells " + dump + "\nkey enter");
    feed(std::string("type 2\nkey enter\ntype ") + c.fits + "\nkey enter");
    pick(30, 20);
    feed("key esc\nkey esc\nkey esc\nkey esc\nkey esc\nkey esc");
    int16_t ir = -5;
    DRILLCYC(ir);
    script::queue().clear();  // Escs to spare, should the keys be taken otherwise
    EXPECT_EQ(ir, 27);
    EXPECT_NE(cells_text(dump).find(nc::kTooLong), std::string::npos) << cells_text(dump);
    fs::remove(dump);
    EXPECT_FLOAT_EQ(drill::params().f, c.f);
    const auto tap = finish();
    // The cycle block of the first hole with its R and F, the second hole's block after it.
    std::size_t k = 0;
    while (k < tap.size() && tap[k].find("G81") == std::string::npos) ++k;
    ASSERT_LT(k + 1, tap.size()) << ncjudge::text(tap);
    EXPECT_NE(tap[k].find('R'), std::string::npos) << ncjudge::text(tap);
    EXPECT_NE(tap[k].find('F'), std::string::npos) << ncjudge::text(tap);
    EXPECT_NE(tap[k + 1].find('X'), std::string::npos) << ncjudge::text(tap);
  }
}

// A clearance, a cutting depth or a tool displacement that cannot be written is refused with the
// message and not stored: every move would be refused after it.
TEST_F(QuietFaults, ADepthOrDisplacementTooLongForTheFormatIsNotStored) {
  draw({point(10, 10)});
  view(0, 0, 40, 30);
  open_job("WIRE-CH.CFG");
  const float zclear = NCMOD.ZCLEAR, zcut = NCMOD.ZCUT;
  const std::string dump = dump_path("depth");
  for (const char* item : {"1", "5"}) {
    SCOPED_TRACE(item);
    // 7.TOOL UP/DN: the clearance (1) or the depth (5), 500 (5000000 in 6 digits); Esc leaves.
    NCMOD2.IFIRSTNC = 1;  // the job was opened at the first entry
    feed(std::string("type 7\ntype ") + item + "\ntype 500\nkey enter\ncells " + dump +
         "\nkey enter\nkey esc\nkey esc\nkey esc");
    int16_t ir = ST_DONE;
    MILLMAIN(ir);
    script::queue().clear();
    EXPECT_NE(cells_text(dump).find(nc::kTooLong), std::string::npos) << cells_text(dump);
    fs::remove(dump);
    EXPECT_FLOAT_EQ(NCMOD.ZCLEAR, zclear);
    EXPECT_FLOAT_EQ(NCMOD.ZCUT, zcut);
  }
  // 9.TOOL DISPLCM: X 500.
  feed("type 9\ntype 500\nkey enter\nkey enter\nkey enter\ncells " + dump + "\nkey enter\nkey esc\nkey esc");
  int16_t ir = ST_DONE;
  MILLOPTS(ir);
  script::queue().clear();
  EXPECT_NE(cells_text(dump).find(nc::kTooLong), std::string::npos) << cells_text(dump);
  fs::remove(dump);
  EXPECT_FLOAT_EQ(NCMOD.XTOOLDIS, 0.0f);
  finish();
}

// The routing panel's size, asked when a ROUTER job starts: a dimension its number field cannot
// hold (20000.000 in 8 columns) is refused with the message and asked again; the panel block
// then carries the size typed next.
TEST_F(QuietFaults, APanelDimensionTooLongForTheFormatIsAskedAgain) {
  open_job("ROUTER.CFG");
  const int32_t n0 = NCSTATE.NUMREC;
  const std::string dump = dump_path("panel");
  feed("type 20000\nkey enter\ntype 800\nkey enter\ntype 19\nkey enter\ncells " + dump + "\nkey enter");
  feed("type 2000\nkey enter\nkey enter\nkey enter\nkey esc\nkey esc\nkey esc");
  int16_t st = 7;
  PANELDIM(st);
  script::queue().clear();  // Escs to spare, should the keys be taken otherwise
  EXPECT_EQ(st, 0);
  EXPECT_NE(cells_text(dump).find(nc::kTooLong), std::string::npos) << cells_text(dump);
  fs::remove(dump);
  ASSERT_EQ(NCSTATE.NUMREC, n0 + 1);
  int32_t n = NCSTATE.NUMREC;
  int16_t ir = 0;
  TPRECIO("R0", n, ir);
  const std::string panel = nc::trimmed(RDWRTCMN.RWSTR);
  EXPECT_EQ(panel.rfind("HDX2000.000", 0), 0u) << panel;
  finish();
}

namespace {
const std::vector<Eva> kBox = {line(0, 0, 40, 0), line(40, 0, 40, 30), line(40, 30, 0, 30), line(0, 30, 0, 0)};

// Each side of the box fed along at the cutting depth, either way.
std::vector<std::string> sides_uncut(const rs274::Result& r, double zcut) {
  std::vector<std::string> bad;
  for (const Eva& s : kBox) {
    const double ax = line_x1(s), ay = line_y1(s), bx = line_x2(s), by = line_y2(s);
    bool cut = false;
    for (const auto& m : r.moves) {
      if (m.motion != 1 || std::fabs(m.z0 - zcut) > 1e-3 || std::fabs(m.z1 - zcut) > 1e-3) continue;
      const bool fwd = std::hypot(m.x0 - ax, m.y0 - ay) < 0.01 && std::hypot(m.x1 - bx, m.y1 - by) < 0.01;
      const bool back = std::hypot(m.x0 - bx, m.y0 - by) < 0.01 && std::hypot(m.x1 - ax, m.y1 - ay) < 0.01;
      cut = cut || fwd || back;
    }
    char t[120];
    std::snprintf(t, sizeof t, "the side (%g,%g)-(%g,%g) is never cut", ax, ay, bx, by);
    if (!cut) bad.push_back(t);
  }
  return bad;
}
}  // namespace

// 9.CUTALL after the operator left the milling menus and came back: the entity of the job's last
// record is taken as cut (highlighted, and passed over) only when that record cut it. A point move
// to a side's end, or a G53 block at it, leaves the side to be cut; after a cut the side cut last
// is not cut again.
TEST_F(InterpretedQuietFaults, CutAllAfterComingBackCutsWhatThePointMoveOnlyReached) {
  enum class Before { point_move, g53, cut };
  struct Case {
    const char* name;
    Before before;
  };
  const Case cases[] = {{"3.POINT MOVE", Before::point_move}, {"1.MODALS G53", Before::g53}, {"5.AUTO", Before::cut}};
  for (const MillFormat& f : kMillFormats) {
    for (const Case& c : cases) {
      const std::string trace = std::string(f.cfg) + ", " + c.name + ", Esc, N, 9.CUTALL";
      SCOPED_TRACE(trace);
      TearDown();
      SetUp();
      draw(kBox);
      view(0, 0, 40, 30);
      open_job(f.cfg);
      NCMOD2.IFIRSTNC = 1;  // the job was opened at the first entry
      int16_t ir = -5;
      if (c.before == Before::point_move) {
        EXPECT_EQ(point_move(40, 29), 0);  // the right side, near its upper end
      } else if (c.before == Before::g53) {
        feed("type 4");
        pick(40, 29);
        feed("key esc");
        MILLOPTS(ir);
      } else {
        // The bottom side alone, picked as first and last entity.
        pick(20, 0);
        pick(30, 0);
        pick(20, 0);
        feed("type 1");
        CHAINCUT("auto", ir);
        script::queue().clear();
        EXPECT_EQ(ir, 0);
      }
      // Leaving the menus clears the pick list; coming back highlights what the last record cut.
      PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
      NCRUN.ICUTAUTO = 0;
      feed("type 9\ntype 1\nkey esc");  // 9.CUTALL, to the clearance between passes; Esc leaves
      MILLMAIN(ir);
      const auto tap = finish();
      const rs274::Result r = rs274::run(dir_ / "PART.TAP");
      std::vector<std::string> bad = sides_uncut(r, NCMOD.ZCUT);
      for (const auto& e : r.errors) bad.push_back("the controller stops: " + e);
      EXPECT_TRUE(bad.empty()) << (bad.empty() ? "" : bad[0]) << "\nin\n" << ncjudge::text(tap);
      if (c.before == Before::cut) {
        // The bottom side is cut once only.
        int bottom = 0;
        for (const auto& m : r.moves)
          bottom += m.motion == 1 && std::fabs(m.y0) < 0.01 && std::fabs(m.y1) < 0.01 &&
                    std::fabs(m.x1 - m.x0) > 39.9;
        EXPECT_EQ(bottom, 1) << ncjudge::text(tap);
      }
    }
  }
}

// No block is written that moves nothing: a rapid back to where the tool stands after its lift, an
// incremental step of nothing, a plotter hole whose depth is the pen's height. Blocks that move
// one axis keep the words the format writes for the others (X0.000 Y0.000 Z-6.000 of a plunge).
// The G-code programs run through the interpreter from a start they cannot know: no move of no
// length.
TEST_F(InterpretedQuietFaults, NoBlockMovesNothing) {
  struct Case {
    const char* cfg;
    bool incremental;
    bool holes;  // 2.DRILL (the plain drill item on the plotter), else 9.CUTALL
  };
  const Case cases[] = {{"MILLINCH.CFG", false, false},
                        {"CAM-1.CFG", false, false},
                        {"CAM-1.CFG", true, false},
                        {"MILLINCH.CFG", true, false},
                        {"PLOTTER.CFG", false, true}};
  for (const Case& c : cases) {
    const std::string trace = std::string(c.cfg) + (c.incremental ? ", incremental" : "") +
                              (c.holes ? ", 2.DRILL" : ", 9.CUTALL");
    SCOPED_TRACE(trace);
    TearDown();
    SetUp();
    std::vector<Eva> d = kBox;
    d.push_back(point(10, 10));
    d.push_back(point(30, 20));
    draw(d);
    view(0, 0, 40, 30);
    open_job(c.cfg);
    if (c.incremental) NCMOD.IABINC = 0;
    int16_t ir = -5;
    if (c.holes) {
      EXPECT_EQ(drill("8", {{10, 10, 0}, {30, 20, 0}}, ""), 27);
    } else {
      feed("type 1");
      CLEARPASS(ir);
      EXPECT_EQ(ir, 0);
    }
    const auto tap = finish();
    if (NCACTION.IHPGL == 1) {
      // The pen's position after each command: no command leaves it where it was.
      std::string last;
      for (const auto& l : tap) {
        if (l.rfind("PA", 0) != 0) continue;
        EXPECT_NE(l, last) << ncjudge::text(tap);
        last = l;
      }
      continue;
    }
    const rs274::Result r = run_from_anywhere(dir_, tap, start_lines());
    EXPECT_TRUE(r.errors.empty()) << (r.errors.empty() ? "" : r.errors[0]) << "\nin\n" << ncjudge::text(tap);
    for (std::size_t i = 0; i < r.moves.size(); ++i) {
      const auto& m = r.moves[i];
      const double len = std::hypot(m.x1 - m.x0, m.y1 - m.y0, m.z1 - m.z0);
      EXPECT_GT(len, 1e-6) << "a block that moves nothing: " << ncrules::detail::at(i, m) << "\nin\n"
                           << ncjudge::text(tap);
    }
    EXPECT_TRUE(sides_uncut(r, NCMOD.ZCUT).empty() || c.incremental) << ncjudge::text(tap);
  }
}

namespace {
const std::vector<Eva> kPlate = {line(20, 10, 80, 10), line(80, 10, 80, 50), line(80, 50, 20, 50),
                                 line(20, 50, 20, 10)};
const std::vector<ncrules::Hole> kPlateHoles = {{30, 20, 0}, {70, 20, 0}};
}  // namespace

// After canned cycles the control stands at the height the cycle returned to, which the program
// cannot know: the start lines' G98 (back to the start height) is the format's, not the control's
// for certain. The move after the cycles states its height before it goes across, and the first
// cut after a cycle with a feed of its own states the program's feed again (F200 of CAM-1's start
// lines after G83 F100, F8 of MILLINCH's after F4). Run with G99 in place of G98 (the cycle returns
// to its R level), no move in the plane off the holes is made below the clearance, and every cut
// in the plane runs at the start lines' feed.
TEST_F(InterpretedQuietFaults, AfterCyclesTheHeightAndTheFeedAreStatedAgain) {
  struct Fmt {
    const char* cfg;
    const char* params;  // R, the cycle's feed, the peck
    double feed;         // the start lines'
  };
  const Fmt fmts[] = {{"CAM-1.CFG", "type 2\nkey enter\ntype 100\nkey enter\ntype 0.5\nkey enter", 200},
                      {"MILLINCH.CFG", "type 0.1\nkey enter\ntype 4\nkey enter\ntype 0.02\nkey enter", 8}};
  for (const Fmt& f : fmts) {
    for (const bool changed_only : {false, true}) {
      for (const bool g80 : {false, true}) {
        const std::string trace = std::string(f.cfg) + (changed_only ? ", changed coordinates only" : "") +
                                  ", G83" + (g80 ? ", G80" : "") + ", then 5.AUTO";
        SCOPED_TRACE(trace);
        TearDown();
        SetUp();
        std::vector<Eva> d = kPlate;
        for (const auto& h : kPlateHoles) d.push_back(point(static_cast<float>(h.x), static_cast<float>(h.y)));
        draw(d);
        view(0, 0, 90, 60);
        open_job(f.cfg);
        if (changed_only) NCMOD.ICORCLN = 1;
        EXPECT_EQ(drill("3", kPlateHoles, f.params), 27);
        if (g80) {
          feed("type 9\nkey esc");
          int16_t ir = -5;
          DRILLCYC(ir);
        }
        EXPECT_EQ(auto_chain(50, 10, 70, 10), 0);
        std::vector<std::string> tap = finish();
        for (auto& l : tap) {
          const auto p = l.find("G98");
          if (p != std::string::npos) l.replace(p, 3, "G99");
        }
        const rs274::Result r = run_from_anywhere(dir_, tap, start_lines());
        std::vector<std::string> bad;
        for (const auto& e : r.errors) bad.push_back("the controller stops: " + e);
        auto at_hole = [](double x, double y) {
          for (const auto& h : kPlateHoles)
            if (std::hypot(x - h.x, y - h.y) < 1e-3) return true;
          return false;
        };
        const double tol = 1e-4;
        for (std::size_t i = 0; i < r.moves.size(); ++i) {
          const auto& m = r.moves[i];
          // The line that puts the machine at its unknown start has no block number.
          const bool in_plane = std::hypot(m.x1 - m.x0, m.y1 - m.y0) > 1e-6;
          if (!in_plane || m.block < 0) continue;
          if (m.motion == 0 && !at_hole(m.x1, m.y1) &&
              (m.z0 < NCMOD.ZCLEAR - tol || m.z1 < NCMOD.ZCLEAR - tol))
            bad.push_back("a rapid in the plane below the clearance: " + ncrules::detail::at(i, m));
          if (m.motion != 0 && std::fabs(m.feed - f.feed) > 1e-6)
            bad.push_back("a cut at the feed " + std::to_string(m.feed) + ": " + ncrules::detail::at(i, m));
        }
        EXPECT_TRUE(bad.empty()) << (bad.empty() ? "" : bad[0]) << "\nin\n" << ncjudge::text(tap);
      }
    }
  }
}

namespace {
// A bar of 30 (radius 15), 26 long from the face at 0: a shape from (0, 15) down to a floor at 10
// and back up to (26, 15).
const std::vector<Eva> kBarShape = {line(0, 15, 6, 10), line(6, 10, 20, 10), line(20, 10, 26, 15)};

// How far (z, r) lies outside the bar: 0 within it.
double outside_bar(double z, double r) {
  const double dz = z < 0 ? -z : z > 26 ? z - 26 : 0.0;
  const double dr = r > 15 ? r - 15 : 0.0;
  return std::hypot(dz, dr);
}
}  // namespace

// LATHE: the tool reaches a cut's start at the rapid rate only to the clearance outside it, and
// feeds the rest: a roughing path starts 0.01 inside the bar (X29.980 of a diameter of 30), a
// profile on the bar's corner. The roughing path's returns end in the room the last level cut,
// and the step down to the next level is fed. Run in the interpreter's lathe plane, no rapid comes
// within half a unit of the stock left.
TEST_F(InterpretedQuietFaults, LatheRapidsStopClearOfTheStock) {
  for (const bool roughing : {true, false}) {
    SCOPED_TRACE(roughing ? "the roughing path of a bar of 30" : "the profile on the bar's corner");
    TearDown();
    SetUp();
    std::vector<Eva> path = kBarShape;
    if (roughing) {
      ASSERT_TRUE(rough_grooved(kBarShape, 3.0f, 12.5f, 5.0f, 10.8f, path));
      ASSERT_GT(path.size(), 4u);
    }
    draw(path);
    view(-2, 0, 50, 25);
    open_job("LATHE.CFG");
    const Eva& e = path[0];
    const float x0 = line_x1(e), y0 = line_y1(e), x1 = line_x2(e), y1 = line_y2(e);
    EXPECT_EQ(auto_chain(x0 + 0.5f * (x1 - x0), y0 + 0.5f * (y1 - y0), x0 + 0.9f * (x1 - x0), y0 + 0.9f * (y1 - y0)),
              0);
    const auto tap = finish();
    const rs274::Result r = rs274::run(dir_ / "PART.TAP");
    std::vector<std::string> bad;
    for (const auto& err : r.errors) bad.push_back("the controller stops: " + err);
    // A rapid comes no nearer than half a unit to the bar, unless it runs in the room the levels
    // cut so far have cleared: above the lowest of them. The first move comes from wherever the
    // interpreter has the tool (the axis, at the face), the last from the end lines' G53 X0 Z0 to
    // the machine's home, which the interpreter without a work offset puts on the work's zero.
    double lowest = 15;
    for (std::size_t i = 1; i + 1 < r.moves.size(); ++i) {
      const auto& m = r.moves[i];
      if (m.motion != 0) {
        if (std::fabs(m.x1 - m.x0) > 0.5 && std::fabs(m.y1 - m.y0) < 1e-4) lowest = std::min(lowest, m.y1);
        continue;
      }
      for (int k = 0; k <= 100; ++k) {
        const double z = m.x0 + (m.x1 - m.x0) * k / 100.0, rad = m.y0 + (m.y1 - m.y0) * k / 100.0;
        if (outside_bar(z, rad) < 0.5 && rad < lowest + 1e-3) {
          bad.push_back("a rapid at the stock: " + ncrules::detail::at(i, m));
          break;
        }
      }
    }
    // The first cut starts where the path does.
    std::size_t f = 0;
    while (f < r.moves.size() && r.moves[f].motion == 0) ++f;
    const ncjudge::Piece start{line_x1(e), line_y1(e), line_x2(e), line_y2(e)};
    if (f < r.moves.size() && !ncjudge::lathe_entry(r.moves[f], start, 0.002))
      bad.push_back("the tool is not fed onto the path's start: " + ncrules::detail::at(f, r.moves[f]));
    EXPECT_TRUE(bad.empty()) << (bad.empty() ? "" : bad[0]) << "\nin\n" << ncjudge::text(tap);
  }
}
