// This package's own programs read back: a short job (a point move, then a chain with an arc cut
// at depth) written in every output type, absolute and incremental, read back with its own
// format as 2.READ CNC reads it (the operator answering the format questions with the format's
// own settings, the start point taken with Return), and the drawing judged as the machinist's
// judge judges a controller's moves: every piece cut at its depth along its length, the
// clearance before any move in the plane, the tool up at the end.
#include <fstream>

#include "core/store.h"
#include "machining/ncconv.h"
#include "machining/ncsimul.h"
#include "ncread/ncread.h"
#include "tests/support/ncjob.h"
#include "tests/unit/ncjobs/job_fixture.h"

using namespace ncjobs;

namespace {
constexpr double kPi = 3.14159265358979323846;

// A failed step of a reading that returns its count.
#define ASSERT_READ(c) \
  do {                 \
    if (!(c)) {        \
      ADD_FAILURE();   \
      return -1;       \
    }                  \
  } while (0)

// How far a type's program is judged here: the bender bends the wire along every move in the
// plane, at whatever height, so only its path is judged; every other type whole.
enum class Judged { whole, path };
Judged judged(int type) { return type == 8 ? Judged::path : Judged::whole; }

class OwnPrograms : public JobTest {
 protected:
  // A shipped format as it is, for the type it is.
  void open_shipped(const char* cfg) {
    fs::copy_file(fs::path(DRAFTMILL_DATA_DIR) / "CAMCFG" / cfg, dir_ / cfg);
    open_file(cfg);
  }
  // CAM-1.CFG with its output type line changed.
  void open_type(int type) {
    std::vector<std::string> lines = testsupport::shipped_format_lines("CAM-1.CFG");
    ASSERT_TRUE(testsupport::set_output_type(lines, type));
    const std::string name = testsupport::made_format_name(type);
    testsupport::write_format(dir_ / name, lines);
    open_file(name);
  }
  void open_file(const std::string& name) {
    engraver_ = false;
    ASSERT_TRUE(testsupport::open_part_job(name));
    if (NCACTION.IDYNAMIT == 1) {
      int16_t st = ST_FAILED;
      NCCONV(st);
    }
    cfg_ = name;
  }
  // The program read back as the reading command reads it, into an empty drawing; the lines
  // it did not read.
  long read_back(const std::vector<std::string>& tap, bool incremental) {
    ASSERT_READ(nc::load_format(cfg_) == 0);
    if (engraver_) engrave();
    const ncread::FormatGuess g = ncread::scan_format(tap);
    const int16_t irlint = NCMOD.IRLINT;
    NCMOD.IABINC = static_cast<int16_t>(g.abinc >= 0 ? g.abinc : (incremental ? 0 : 1));
    if (g.point && irlint >= 10) NCMOD.IRLINT = 0;
    ENTDAT.NUMENT = 0;
    DISPLAY.IDISPLAY = 0;
    NCMOD.XABSOR = NCMOD.YABSOR = NCMOD.ZABSOR = 0.0f;
    feed("key enter");
    int16_t ir = -5;
    SIMZERO(ir);
    EXPECT_EQ(ir, ST_BACK);
    ncsimul::Reading rd;
    rd.div = ncread::divisor(NCMOD.IRLINT, NCMOD2.INCHTOMM);
    NcText<79> work{};
    for (const std::string& l : tap) ncsimul::read_line(l, work, rd);
    return rd.not_read;
  }
  static std::string moves_text(const std::vector<rs274::Move>& v) {
    std::string s;
    for (std::size_t i = 0; i < v.size(); ++i) s += ncrules::detail::at(i, v[i]) + "\n";
    return s;
  }
  // The plotter as an engraver: a clearance and a depth of its own.
  void engrave() {
    engraver_ = true;
    NCMOD.ZCLEAR = 2.0f;
    NCMOD.ZCUT = -1.0f;
    NCMOD.ZCURRENT = MOVDATA.ZLAST = DISPLAY.ZLSTSHW = 2.0f;
  }
  std::string cfg_;
  bool engraver_ = false;
};
}  // namespace

TEST_F(OwnPrograms, EveryOutputTypeReadsBackAsCut) {
  struct Type {
    int type;
    bool incremental;
    const char* shipped = nullptr;  // the shipped format of the type, else CAM-1 made that type
  };
  std::vector<Type> types;
  for (int t = 1; t <= 16; ++t) {
    types.push_back({t, false});
    types.push_back({t, true});
  }
  // The shipped formats of their own words: 4 decimals one axis a line, decimal commas, plotter
  // units, implied decimals of an incremental indexer.
  types.push_back({5, false, "WORDFMT.CFG"});
  types.push_back({6, false, "CONVERS.CFG"});
  types.push_back({16, false, "PLOTTER.CFG"});
  types.push_back({7, true, "INDEXER.CFG"});
  for (const Type& t : types) {
    const std::string trace = "output type " + std::to_string(t.type) + (t.incremental ? ", incremental" : "") +
                              (t.shipped ? std::string(", ") + t.shipped : std::string());
    const Judged how = t.shipped ? Judged::whole : judged(t.type);
    SCOPED_TRACE(trace);
    TearDown();
    SetUp();
    // A chain away from the zero, its right end a half circle, reached by a point move first.
    const Outline away = outline(20, 0, false);
    draw(away.recs);
    view(-5, -5, 80, 45);
    if (t.shipped)
      open_shipped(t.shipped);
    else
      open_type(t.type);
    if (HasFatalFailure()) return;
    if (NCACTION.IHPGL == 1 && t.shipped) engrave();
    if (t.incremental && NCMOD.IABINC != 0) {
      feed("type 6\nkey esc");
      int16_t ir = -5;
      MILLOPTS(ir);
    }
    EXPECT_EQ(point_move(20, 30), 0);
    EXPECT_EQ(chain(40, 0, 55, 0), 0);
    script::queue().clear();
    const double clear = NCMOD.ZCLEAR;
    const auto tap = finish();
    const std::vector<ncjudge::Piece>& want = away.path;
    const long not_read = read_back(tap, t.incremental);
    rs274::Result r;
    r.ran = true;
    r.moves = testsupport::drawn_moves();
    // A control of one rate (no G words, or the wire machine whose every move is G01): a move
    // that ends at the clearance is no cut.
    const bool one_rate = NCMOD2.INOG >= 2 || NCACTION.IAGIE == 1;
    for (auto& m : r.moves)
      if (m.motion <= 1 && one_rate) m.motion = m.z1 >= clear - 0.01 ? 0 : 1;
    // The bender bends from the chain's start on, at whatever height: the moves before it reach
    // the start, every move in the plane after it is the wire's.
    if (NCACTION.IBENDER == 1) {
      bool bending = false;
      for (auto& m : r.moves) {
        bending = bending || (std::hypot(m.x0 - want[0].x0, m.y0 - want[0].y0) <= 0.01 &&
                              std::hypot(m.x1 - m.x0, m.y1 - m.y0) > 0.01);
        if (m.motion <= 1) m.motion = bending ? 1 : 0;
      }
    }
    ncrules::Limits l;
    l.clearance = clear;
    l.tol = 0.01;
    l.max_sweep = 360;
    const auto bad = how == Judged::whole ? ncjudge::judge({}, r, want, {}, l, 0.01) : ncjudge::traces(r.moves, want, 0.01);
    EXPECT_EQ(not_read, 0) << ncjudge::text(tap);
    EXPECT_TRUE(bad.empty()) << (bad.empty() ? "" : bad[0]) << "\nin\n"
                             << ncjudge::text(tap) << "read back as\n" << moves_text(r.moves);
  }
}

// Without G words a line cannot say an arc's sense and the control runs it the short way round:
// a half circle under a full- or half-circle limit goes out in pieces short of half a turn, and
// reads back as the arc it was, every line read.
TEST_F(OwnPrograms, ArcsWithoutGWordsStayShortOfHalfATurn) {
  for (const int type : {3, 4, 12}) {
    for (const int16_t quart : {int16_t{0}, int16_t{1}}) {
      SCOPED_TRACE("output type " + std::to_string(type) + (quart == 0 ? ", full circles" : ", half circles"));
      TearDown();
      SetUp();
      // A line along X and a half circle over it from its end back to its start, away from the
      // zero.
      draw({line(20, 0, 50, 0), arc(35, 0, 15, 0.0f, static_cast<float>(kPi), 1.0f)});
      view(-5, -20, 60, 20);
      open_type(type);
      if (HasFatalFailure()) return;
      NCMOD.IQUART = quart;
      EXPECT_EQ(chain(30, 0, 45, 0), 0);
      script::queue().clear();
      const double clear = NCMOD.ZCLEAR;
      const auto tap = finish();
      const std::vector<ncjudge::Piece> want = {{20, 0, 50, 0}, {50, 0, 20, 0, true, 35, 0, 1}};
      EXPECT_EQ(read_back(tap, false), 0) << ncjudge::text(tap);
      rs274::Result r;
      r.ran = true;
      r.moves = testsupport::drawn_moves();
      for (auto& m : r.moves)
        if (m.motion <= 1) m.motion = m.z1 >= clear - 0.01 ? 0 : 1;
      ncrules::Limits l;
      l.clearance = clear;
      l.tol = 0.01;
      l.max_sweep = 360;
      const auto bad = ncjudge::judge({}, r, want, {}, l, 0.01);
      EXPECT_TRUE(bad.empty()) << (bad.empty() ? "" : bad[0]) << "\nin\n"
                               << ncjudge::text(tap) << "read back as\n" << moves_text(r.moves);
    }
  }
}

TEST_F(OwnPrograms, IncrementalHolesReadBackAtTheirDepth) {
  // An incremental program runs from the clearance over the zero, where the operator sets the
  // tool: its holes read back at the cut depth, not the clearance below it.
  draw({point(10, 10), point(30, 20)});
  view(-5, -5, 80, 45);
  open_type(2);
  ASSERT_FALSE(HasFatalFailure());
  feed("type 6\nkey esc");
  int16_t ir = -5;
  MILLOPTS(ir);
  ASSERT_EQ(NCMOD.IABINC, 0);
  EXPECT_EQ(drill("2", {{10, 10, 0}, {30, 20, 0}}, "type 2\nkey enter\ntype 100\nkey enter"), 27);
  script::queue().clear();
  const double depth = NCMOD.ZCUT;
  const auto tap = finish();
  EXPECT_EQ(read_back(tap, true), 0) << ncjudge::text(tap);
  std::vector<std::array<double, 3>> holes;
  for (int16_t n = 1; n <= ENTDAT.NUMENT; ++n) {
    Eva e{};
    GETENT(n, e);
    if (ENTTYP(e) == 1 && static_cast<int>(EV(e, 8)) == 97) holes.push_back({EV(e, 1), EV(e, 2), EV(e, 3)});
  }
  ASSERT_EQ(holes.size(), 2u) << ncjudge::text(tap);
  const double at[2][2] = {{10, 10}, {30, 20}};
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_NEAR(holes[k][0], at[k][0], 0.001) << ncjudge::text(tap);
    EXPECT_NEAR(holes[k][1], at[k][1], 0.001);
    EXPECT_NEAR(holes[k][2], depth, 0.001);
  }
}
