// How jobs begin and end: every way an operator starts a job (a point move, 5.AUTO on a chain at
// the program zero or away from it, 9.CUTALL, 2.DRILL, a G53 or G92 block, 2.LAST FILE going on
// with a job, a lathe profile) in every shipped format and with the number-format options that
// change what a block holds (changed coordinates only, incremental, modal G words, no G words).
// Each program is run from a start the program cannot know: the tool low and off the part (for
// an incremental program, where the operator sets it: over the zero at the clearance). The
// machinist's judge (tests/support/ncjudge.h) and the readers of tests/support/ncreaders.h hold it
// to the rules, and on top: the first move in the plane carries every axis word of the plane, no
// block holds a motion word alone, a refused move leaves the tool at the clearance, and on the
// lathe the tool leaves the part outward before it travels along the axis and reaches a start on
// the face from in front of it.
#include <cstdio>
#include <limits>

#include "job_fixture.h"
#include "machining/lathe_command.h"
#include "machining/ncconv.h"
#include "tests/support/ncreaders.h"

using namespace ncjobs;

namespace {
constexpr double PI = 3.14159265358979323846;

enum class Option { shipped, changed_only, incremental, incremental_changed_only, modal, no_g };
enum class Judge { rs274, wire, convers, wordfmt, plotter, indexer };

const char* name_of(Start s) {
  switch (s) {
    case Start::point_move: return "1.POINT MOVE, then 5.AUTO away from the zero";
    case Start::auto_zero: return "5.AUTO on a chain from the zero";
    case Start::auto_away: return "5.AUTO on a chain away from the zero";
    case Start::cutall: return "9.CUTALL";
    case Start::drill: return "2.DRILL G81";
    case Start::g53: return "a G53 block, then 5.AUTO away from the zero";
    case Start::g92: return "a G92 block at the zero, then 5.AUTO from it";
    case Start::last_file: return "2.LAST FILE of a job of start lines, then 5.AUTO from the zero";
    case Start::refused: return "5.AUTO on a chain the format refuses after its first side";
    case Start::left_and_back: return "1.POINT MOVE, the milling menus left and entered again, 9.CUTALL";
  }
  return "";
}
const char* name_of(Option o) {
  switch (o) {
    case Option::shipped: return "as shipped";
    case Option::changed_only: return "changed coordinates only";
    case Option::incremental: return "incremental";
    case Option::incremental_changed_only: return "incremental, changed coordinates only";
    case Option::modal: return "modal G words";
    case Option::no_g: return "no G words";
  }
  return "";
}

struct Format {
  const char* cfg;
  Judge judge;
  double tol;        // the written resolution, and a little
  double max_sweep;  // the longest arc of one block
  std::vector<Option> options;
  std::vector<Start> starts;
};

const std::vector<Start> kMillStarts = {Start::point_move, Start::auto_zero, Start::auto_away,
                                        Start::cutall,     Start::drill,     Start::g53,
                                        Start::g92,        Start::last_file};
const std::vector<Start> kPlainStarts = {Start::point_move, Start::auto_zero, Start::auto_away,
                                         Start::cutall,     Start::drill,     Start::last_file};

const std::vector<Format> kFormats = {
    {"CAM-1.CFG",
     Judge::rs274,
     2.5e-3 + 1e-6,
     360,
     {Option::shipped, Option::changed_only, Option::incremental, Option::incremental_changed_only,
      Option::no_g},
     kMillStarts},
    {"MILLINCH.CFG",
     Judge::rs274,
     2.5e-4 + 1e-6,
     180,
     {Option::shipped, Option::changed_only, Option::incremental, Option::incremental_changed_only,
      Option::modal, Option::no_g},
     kMillStarts},
    {"ROUTER.CFG",
     Judge::rs274,
     2.5e-3 + 1e-6,
     360,
     {Option::shipped, Option::changed_only},
     {Start::point_move, Start::auto_zero, Start::auto_away, Start::last_file}},
    {"WIRE.CFG",
     Judge::wire,
     2.5e-4 + 1e-6,
     90,
     {Option::shipped},
     {Start::point_move, Start::auto_zero, Start::auto_away, Start::cutall, Start::last_file}},
    {"WIRE-CH.CFG",
     Judge::wire,
     2.5e-4 + 1e-6,
     360,
     {Option::shipped},
     {Start::point_move, Start::auto_zero, Start::auto_away, Start::cutall, Start::last_file}},
    {"CONVERS.CFG", Judge::convers, 1e-3, 360, {Option::shipped, Option::changed_only}, kPlainStarts},
    {"WORDFMT.CFG",
     Judge::wordfmt,
     1e-3,
     360,
     {Option::shipped},
     {Start::point_move, Start::auto_zero, Start::auto_away, Start::cutall, Start::drill, Start::last_file,
      Start::refused}},
    {"PLOTTER.CFG", Judge::plotter, 0.5 / 40 + 1e-3, 360, {Option::shipped}, kPlainStarts},
    {"INDEXER.CFG", Judge::indexer, 1e-3, 90, {Option::shipped}, kPlainStarts},
};

const std::vector<ncrules::Hole> kHoles = {{10, 10, 0}, {30, 20, 0}};
const char* const kG81Params = "type 2\nkey enter\ntype 100\nkey enter";

class JobStarts : public JobTest {
 protected:
  void run_format(const Format& f);
  // The options, set as the operator sets them before the first move: the option menu's
  // G91 INCRMNTL for incremental, the format's words for the rest.
  void set_option(Option o) {
    switch (o) {
      case Option::shipped: break;
      case Option::changed_only: NCMOD.ICORCLN = 1; break;
      case Option::modal: NCMOD2.INOG = 1; break;
      case Option::no_g: NCMOD2.INOG = 2; break;
      case Option::incremental_changed_only: NCMOD.ICORCLN = 1; [[fallthrough]];
      case Option::incremental: {
        feed("type 6\nkey esc");
        int16_t ir = -5;
        MILLOPTS(ir);
        break;
      }
    }
  }
};
}  // namespace

// Every start with every option of one format.
void JobStarts::run_format(const Format& f) {
  if ((f.judge == Judge::rs274 || f.judge == Judge::wire) && !rs274::available())
    GTEST_SKIP() << "rs274 (linuxcnc-uspace) is not installed";
  {
    for (const Option o : f.options) {
      for (const Start s : f.starts) {
        const std::string trace = std::string(f.cfg) + ", " + name_of(o) + ", " + name_of(s);
        SCOPED_TRACE(trace);
        TearDown();
        SetUp();
        const bool arcs = o != Option::no_g;
        // Away from the zero along X: its start shares Y with the zero.
        const Outline zero = outline(0, 0, s == Start::refused, arcs), away = outline(20, 0, false, arcs);
        const std::vector<Eva> d = start_drawing(s, zero, away, kHoles);
        draw(d);
        view(-5, -5, 80, 45);
        start(f.cfg);
        const std::size_t start_lines = static_cast<std::size_t>(NCSTATE.NUMREC - 1);
        if (s == Start::last_file) {
          ASSERT_TRUE(continue_last_file(f.cfg));
        }
        plotter_as_engraver();
        set_option(o);
        const bool incremental = NCMOD.IABINC == 0;
        const Wanted w = run_start(s, zero, away, kHoles, "2", kG81Params);
        const std::vector<ncjudge::Piece>& want = w.path;
        const std::vector<ncrules::Hole>& holes = w.holes;
        const bool either_way = w.either_way;
        const auto tap = finish();
        // Where the tool stands when the program starts: low and off the part, at an unknown
        // height; an incremental program runs from where the operator sets the tool.
        const double clear = NCMOD.ZCLEAR;
        double at[3] = {-37, -23, -7};
        if (f.judge == Judge::wire) at[0] = at[1] = at[2] = 0;  // threaded where its program says
        if (s == Start::g92) at[0] = at[1] = 0;                 // the block says where the tool is
        if (incremental) at[0] = 0, at[1] = 0, at[2] = clear;
        rs274::Result r;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        switch (f.judge) {
          case Judge::rs274: {
            r = run_lines(for_rs274(tap, start_lines, at, NCMOD2.INOG >= 2));
            if (!r.moves.empty()) r.moves.erase(r.moves.begin());  // the move to the start
            if (NCMOD2.INOG >= 2) {
              // One rate for every block: a move in the plane above the stock is no cut.
              for (auto& m : r.moves)
                if (m.motion == 1 && std::min(m.z0, m.z1) >= clear - f.tol) m.motion = 0;
            }
            break;
          }
          case Judge::wire: {
            r = run_lines(wire_for_rs274(tap));
            break;
          }
          case Judge::convers: r = ncreaders::convers(tap, {at[0], at[1], incremental ? at[2] : nan}); break;
          case Judge::wordfmt: r = ncreaders::wordfmt(tap, {at[0], at[1], incremental ? at[2] : nan}); break;
          case Judge::plotter: r = ncreaders::plotter(tap, 40.0, {at[0], at[1], nan}); break;
          case Judge::indexer: r = ncreaders::indexer(tap, 1000.0, {0, 0, clear}); break;
        }
        // The indexer and the plotter move at one rate: a move in the plane at the clearance is
        // no cut.
        if (f.judge == Judge::indexer || f.judge == Judge::plotter)
          for (auto& m : r.moves)
            if (m.motion == 1 && std::min(m.z0, m.z1) >= clear - f.tol) m.motion = 0;
        ncrules::Limits l;
        l.clearance = clear;
        l.tol = f.tol;
        l.max_sweep = f.max_sweep;
        std::vector<std::string> bad;
        if (s == Start::refused) {
          bad = ncrules::check(r.moves, l);
          for (const auto& e : r.errors) bad.push_back("the controller stops: " + e);
        } else {
          bad = ncjudge::judge(tap, r, want, holes, l, f.tol);
          if (either_way && !bad.empty()) {
            // The closed outline may be cut either way round from any of its pieces.
            auto other = ncjudge::judge(
                tap, r, ncjudge::from_first_cut(r.moves, ncjudge::reversed(want), f.tol), holes, l, f.tol);
            auto same =
                ncjudge::judge(tap, r, ncjudge::from_first_cut(r.moves, want, f.tol), holes, l, f.tol);
            bad = other.size() < same.size() ? other : same;
          }
        }
        // The tool reaches the clearance before any move in the plane (a tool set there has).
        bad.erase(std::remove_if(bad.begin(), bad.end(),
                                 [](const std::string& b) {
                                   return b.rfind("the first move in the plane is below", 0) == 0;
                                 }),
                  bad.end());
        {
          double top = at[2];
          for (std::size_t i = 0; i < r.moves.size(); ++i) {
            const rs274::Move& m = r.moves[i];
            if (ncrules::detail::moves_xy(m, f.tol)) {
              if (!(top >= clear - f.tol) || std::isnan(m.z0))
                bad.push_back("a move in the plane before the tool reached the clearance: " +
                              ncrules::detail::at(i, m));
              break;
            }
            if (!std::isnan(m.z1)) top = std::isnan(top) ? m.z1 : std::max(top, m.z1);
          }
        }
        // The blocks: the first that moves in the plane names both axes; none is a motion word
        // alone. (The word-format control runs one axis a line: its readers follow the position.)
        if ((f.judge == Judge::rs274 || f.judge == Judge::wire) && !incremental) {
          bool first = true;
          for (std::size_t i = 0; i < tap.size(); ++i) {
            const std::string& line = tap[i];
            if (line.find("G92") != std::string::npos) continue;
            if (first && (has_axis_word(line, 'X') || has_axis_word(line, 'Y'))) {
              first = false;
              if (!has_axis_word(line, 'X') || !has_axis_word(line, 'Y'))
                bad.push_back("the first move in the plane lacks an axis of the plane: " + line);
            }
          }
        }
        for (const auto& line : tap)
          if (motion_word_alone(line)) bad.push_back("a block of its motion word alone: " + line);
        EXPECT_TRUE(bad.empty()) << (bad.empty() ? "" : bad[0]) << "\nin\n" << ncjudge::text(tap);
      }
    }
  }
}

TEST_F(JobStarts, Cam1) { run_format(kFormats[0]); }
TEST_F(JobStarts, Millinch) { run_format(kFormats[1]); }
TEST_F(JobStarts, Router) { run_format(kFormats[2]); }
TEST_F(JobStarts, Wire) { run_format(kFormats[3]); }
TEST_F(JobStarts, WireCh) { run_format(kFormats[4]); }
TEST_F(JobStarts, Convers) { run_format(kFormats[5]); }
TEST_F(JobStarts, Wordfmt) { run_format(kFormats[6]); }
TEST_F(JobStarts, Plotter) { run_format(kFormats[7]); }
TEST_F(JobStarts, Indexer) { run_format(kFormats[8]); }

namespace {
// A turned shaft (drawing X along the spindle, Y the radius): the face from the axis, a chamfer,
// a diameter of 24 with a groove, a shoulder and a diameter of 30 to Z-60.
const std::vector<ncjudge::Piece> kShaft = {{0, 0, 0, 10},      {0, 10, -2, 12},    {-2, 12, -20, 12},
                                            {-20, 12, -20, 9},  {-20, 9, -24, 9},   {-24, 9, -24, 12},
                                            {-24, 12, -35, 12}, {-35, 12, -35, 15}, {-35, 15, -60, 15}};

// The finished part's radius at axial position z (the larger at a wall); -1 beside the part.
double shaft_radius(double z) {
  double r = -1;
  for (const auto& p : kShaft) {
    const double lo = std::min(p.x0, p.x1), hi = std::max(p.x0, p.x1);
    if (z < lo || z > hi) continue;
    r = std::max(r,
                 hi - lo < 1e-9 ? std::max(p.y0, p.y1) : p.y0 + (p.y1 - p.y0) * (z - p.x0) / (p.x1 - p.x0));
  }
  return r;
}
}  // namespace

TEST_F(JobStarts, LatheProfile) {
  if (!rs274::available()) GTEST_SKIP() << "rs274 (linuxcnc-uspace) is not installed";
  struct Case {
    const char* name;
    bool from_face;  // else from the far end towards the face
    int16_t inog;    // 1 modal G words, 0 on every block
  };
  const Case cases[] = {{"5.AUTO from the face, modal G words", true, 1},
                        {"5.AUTO from the face, G words on every block", true, 0},
                        {"5.AUTO from the far end, modal G words", false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    std::vector<Eva> d;
    for (const auto& p : kShaft)
      d.push_back(line(static_cast<float>(p.x0), static_cast<float>(p.y0), static_cast<float>(p.x1),
                       static_cast<float>(p.y1)));
    draw(d);
    view(-65, -5, 5, 20);
    start("LATHE.CFG");
    NCMOD2.INOG = c.inog;
    const std::size_t start_lines = static_cast<std::size_t>(NCSTATE.NUMREC - 1);
    if (c.from_face)
      EXPECT_EQ(chain(0, 5, 0, 9), 0);
    else
      EXPECT_EQ(chain(-50, 15, -40, 15), 0);
    const auto tap = finish();
    // The tool stands behind the part near the axis, where the program cannot know it.
    std::vector<std::string> prog;
    for (std::size_t k = 0; k < tap.size(); ++k) {
      if (k == start_lines) prog.push_back("G00 X6.000 Z-80.000");
      prog.push_back(tap[k]);
    }
    rs274::Result r = run_lines(prog);
    if (!r.moves.empty()) r.moves.erase(r.moves.begin());
    // The end lines' G53 move goes to the machine's home, which the interpreter puts on the work's
    // zero: it is left out.
    if (!r.moves.empty()) r.moves.pop_back();
    std::vector<ncjudge::Piece> want = kShaft;
    if (!c.from_face) want = ncjudge::reversed(want);
    std::vector<std::string> bad;
    for (const auto& e : r.errors) bad.push_back("the controller stops: " + e);
    const auto t = ncjudge::traces(r.moves, want, 0.001);
    bad.insert(bad.end(), t.begin(), t.end());
    const double tol = 0.001;
    bool cut_before = false, first = true;
    std::size_t first_cut = r.moves.size();
    // The first cut of the drawing: a fed entry onto its start comes before it.
    for (std::size_t i = 0; i < r.moves.size(); ++i)
      if (r.moves[i].motion != 0 && !(!want.empty() && ncjudge::lathe_entry(r.moves[i], want[0], tol))) {
        first_cut = i;
        break;
      }
    for (std::size_t i = 0; i < r.moves.size(); ++i) {
      const rs274::Move& m = r.moves[i];
      const std::string at = ncrules::detail::at(i, m);
      if (m.plane != 18) bad.push_back("a move outside the lathe plane: " + at);
      const bool along = std::fabs(m.x1 - m.x0) > tol, inward = m.y1 < m.y0 - tol;
      // From where it stands, and after a cut, the tool goes out before it travels along the axis.
      if (m.motion == 0 && (first || cut_before) && (along || inward))
        bad.push_back("the tool travels before it has left the part outward: " + at);
      // A start on the face is reached from in front of it, along the axis.
      if (c.from_face && i + 1 == first_cut && (std::fabs(m.y1 - m.y0) > tol || !(m.x0 > m.x1 + tol)))
        bad.push_back("the face is reached other than from in front of it: " + at);
      if (m.motion == 0) {
        for (int k = 0; k <= 100; ++k) {
          const double z = m.x0 + (m.x1 - m.x0) * k / 100.0, rad = m.y0 + (m.y1 - m.y0) * k / 100.0;
          if (z < -tol && z > -60 + tol && rad < shaft_radius(z) - tol) {
            bad.push_back("a rapid through the part: " + at);
            break;
          }
        }
      }
      first = false;
      cut_before = m.motion != 0;
    }
    EXPECT_TRUE(bad.empty()) << (bad.empty() ? "" : bad[0]) << "\nin\n" << ncjudge::text(tap);
  }
}

// The plotter writes whole plotter units: an arc whose ends round to one point would be an arc
// command ending where the pen stands, which a plotter draws as a whole circle. Such an arc is
// drawn as a line; an arc of a few units and a whole circle stay arcs.
TEST_F(JobStarts, PlotterArcsWhoseEndsRoundToOnePointAreLines) {
  struct Case {
    const char* name;
    double sweep;  // radians, about (0, 0) from (5, 0)
    bool arc_written;
  };
  const Case cases[] = {{"a thousandth of a radian (a fifth of a unit along)", 0.001, false},
                        {"most of a unit along", 0.004, false},
                        {"six units along", 0.03, true},
                        {"a whole circle", 2 * PI, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    draw({arc(0, 0, 5, 0.0f, static_cast<float>(c.sweep), 1.0f)});
    view(-6, -6, 6, 6);
    start("PLOTTER.CFG");
    NCMOD.ZCLEAR = 2.0f;
    NCMOD.ZCUT = -1.0f;
    NCMOD.ISPEED = 1;
    int16_t ir = -5;
    CUTENT(1, 'Y', ir);
    ASSERT_EQ(ir, 0);
    const auto tap = finish();
    const rs274::Result r = ncreaders::plotter(tap, 40.0);
    EXPECT_TRUE(r.errors.empty()) << (r.errors.empty() ? "" : r.errors[0]) << "\nin\n" << ncjudge::text(tap);
    double swept = 0;
    bool arcs = false;
    for (const auto& m : r.moves) {
      if (m.motion < 2) continue;
      arcs = true;
      const bool whole = std::hypot(m.x1 - m.x0, m.y1 - m.y0) < 0.5 / 40;
      EXPECT_FALSE(whole && c.sweep < PI) << "an arc command ending where the pen stands\nin\n"
                                          << ncjudge::text(tap);
      swept += whole ? 2 * PI
                     : std::fabs(std::atan2(m.y1 - m.cy, m.x1 - m.cx) - std::atan2(m.y0 - m.cy, m.x0 - m.cx));
    }
    EXPECT_EQ(arcs, c.arc_written) << ncjudge::text(tap);
    if (c.arc_written) {
      EXPECT_NEAR(swept, c.sweep, 0.01) << ncjudge::text(tap);
    }
    // The pen is drawn to the arc's end.
    bool reached = false;
    for (const auto& m : r.moves)
      reached = reached || (m.motion != 0 && std::hypot(m.x1 - 5 * std::cos(c.sweep),
                                                        m.y1 - 5 * std::sin(c.sweep)) < 1.0 / 40);
    EXPECT_TRUE(reached) << ncjudge::text(tap);
  }
}

// A job whose moves are all taken back (the NC editor's step back) starts again as a new job:
// up to the clearance and over the start before the next chain is cut.
TEST_F(JobStarts, AJobTakenBackToItsStartLinesStartsAgain) {
  if (!rs274::available()) GTEST_SKIP() << "rs274 (linuxcnc-uspace) is not installed";
  const Outline zero = outline(0, 0, false);
  draw(zero.recs);
  view(-5, -5, 80, 45);
  start("CAM-1.CFG");
  const int32_t start_records = NCSTATE.NUMREC;
  EXPECT_EQ(chain(20, 0, 35, 0), 0);
  while (NCSTATE.NUMREC > start_records) {
    int16_t ir = -5;
    NCSTEPBK(ir);
    ASSERT_EQ(ir, 0);
  }
  EXPECT_EQ(chain(20, 0, 35, 0), 0);
  const auto tap = finish();
  const double at[3] = {-37, -23, -7};
  rs274::Result r = run_lines(for_rs274(tap, static_cast<std::size_t>(start_records - 1), at, false));
  if (!r.moves.empty()) r.moves.erase(r.moves.begin());
  ncrules::Limits l;
  l.clearance = NCMOD.ZCLEAR;
  l.tol = 2.5e-3 + 1e-6;
  const auto bad = ncjudge::judge(tap, r, zero.path, {}, l);
  EXPECT_TRUE(bad.empty()) << (bad.empty() ? "" : bad[0]) << "\nin\n" << ncjudge::text(tap);
}

// A G53 block goes to machine coordinates, which a G-code controller takes in absolute words only:
// in an incremental program the block states G90 with the words an absolute program writes, and
// G91 follows it, so that the moves after it run from where it went.
TEST_F(JobStarts, AG53BlockInAnIncrementalProgram) {
  if (!rs274::available()) GTEST_SKIP() << "rs274 (linuxcnc-uspace) is not installed";
  for (const MillFormat& f : kMillFormats) {
    SCOPED_TRACE(f.cfg);
    TearDown();
    SetUp();
    const Outline away = outline(20, 0, false);
    draw(away.recs);
    view(-5, -5, 80, 45);
    start(f.cfg);
    const std::size_t start_lines = static_cast<std::size_t>(NCSTATE.NUMREC - 1);
    set_option(Option::incremental);
    // Away from the zero first, so that the block's increment is not its absolute word.
    EXPECT_EQ(point_move(40, 30), 0);
    EXPECT_EQ(option_block("4", 20, 0), 0);
    EXPECT_EQ(chain(40, 0, 55, 0), 0);
    script::queue().clear();
    const auto tap = finish();
    const double clear = NCMOD.ZCLEAR, at[3] = {0, 0, clear};
    rs274::Result r = run_lines(for_rs274(tap, start_lines, at, false));
    if (!r.moves.empty()) r.moves.erase(r.moves.begin());
    ncrules::Limits l;
    l.clearance = clear;
    l.tol = rules_tol(f);
    l.max_sweep = f.max_sweep;
    auto bad = ncjudge::judge(tap, r, away.path, {}, l, l.tol);
    // The machine stands at the G53 point before the cut starts there.
    bool reached = false;
    for (const auto& m : r.moves)
      reached = reached || (m.motion == 0 && std::hypot(m.x1 - 20, m.y1) <= l.tol && m.z1 >= clear - l.tol);
    if (!reached) bad.push_back("the G53 point is never reached at the clearance");
    EXPECT_TRUE(bad.empty()) << (bad.empty() ? "" : bad[0]) << "\nin\n" << ncjudge::text(tap);
  }
}
