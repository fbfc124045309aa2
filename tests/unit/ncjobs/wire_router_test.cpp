// The wire and routing formats: their first lines set a feed (a controller cuts nothing at feed
// zero), WIRE-CH's closing percent sign stands alone like the other formats', and the routing
// machine lifts the tool over a dashed entity and at the end of the job; a WIRE job from a new
// job cuts at the feed, run by the interpreter with its dialect lines translated.
#include "job_fixture.h"

using namespace ncjobs;

namespace {
class WireRouter : public JobTest {
 protected:
  // A new job in the format, the outline (its first piece from (20,10) along y = 10) cut with
  // 5.AUTO as the first thing the job does, the rate question answered 1.FEED MODE; `keys`
  // answers what the job asks before (the routing parameters). The finished program.
  std::vector<std::string> outline_from_new_job(const char* cfg, const std::vector<Eva>& outline, const char* keys) {
    draw(outline);
    view(0, 0, 90, 75);
    open_job(cfg);
    EXPECT_EQ(NCMOD.ISPEED, 0);
    if (*keys) feed(keys);
    pick(50, 10);
    pick(70, 10);
    feed("key 93\ntype 1");
    int16_t ir = -5;
    CHAINCUT("auto", ir);
    EXPECT_EQ(ir, 0);
    return finish();
  }
};

bool has_feed_word(const std::string& line) {
  for (std::size_t i = 0; i + 1 < line.size(); ++i)
    if (line[i] == 'F' && (std::isdigit(static_cast<unsigned char>(line[i + 1])) || line[i + 1] == '.')) return true;
  return false;
}
}  // namespace

TEST_F(WireRouter, FirstLinesSetAFeedBeforeTheFirstCut) {
  for (const char* cfg : {"CAM-1.CFG", "MILLINCH.CFG", "WIRE.CFG", "WIRE-CH.CFG", "ROUTER.CFG"}) {
    SCOPED_TRACE(cfg);
    TearDown();
    SetUp();
    draw({line(0, 0, 10, 0)});
    open_job(cfg);
    const auto tap = finish();
    bool feed_set = false;
    for (const auto& l : tap) feed_set = feed_set || has_feed_word(l);
    EXPECT_TRUE(feed_set) << ncjudge::text(tap);
  }
}

TEST_F(WireRouter, WireChClosesWithAnUnnumberedPercentSign) {
  draw({line(0, 0, 10, 0)});
  open_job("WIRE-CH.CFG");
  const auto tap = finish();
  ASSERT_FALSE(tap.empty());
  EXPECT_EQ(tap.back(), "%") << ncjudge::text(tap);
}

TEST_F(WireRouter, RouterLiftsOverADashedEntityAndAtTheEnd) {
  // Solid, dashed, solid: cut at depth, up to the clearance before the dashed one is travelled,
  // fed down again where the cut goes on, and up when the job is finished.
  draw({line(0, 0, 30, 0), line(30, 0, 60, 0, 2.0f), line(60, 0, 90, 0)});
  view(0, -10, 90, 10);
  open_job("ROUTER.CFG");
  NCMOD.ISPEED = 1;
  fld::set_text(NCSTATE.TOOLUD, "DN");
  NCMOD.ZCURRENT = NCMOD.ZCUT;
  MOVDATA.ZLAST = NCMOD.ZCUT;
  feed("key esc");  // the routing parameters asked first: kept as they are
  pick(15, 0);
  pick(25, 0);
  feed("key 93");
  int16_t ir = -5;
  CHAINCUT("auto", ir);
  script::queue().clear();
  EXPECT_EQ(ir, 0);
  const auto tap = finish();
  // The height before each move, from the Z words.
  double z = NCMOD.ZCUT;
  bool dashed_low = false;
  for (const auto& l : tap) {
    const auto w = ncjudge::detail::words(l);
    double x = -1;
    bool rapid = false;
    for (const auto& word : w) {
      if (word.letter == 'Z') z = word.value;
      if (word.letter == 'X') x = word.value;
      if (word.letter == 'G' && word.value == 0) rapid = true;
    }
    if (rapid && x > 59 && x < 61 && z < NCMOD.ZCLEAR - 0.001) dashed_low = true;
  }
  EXPECT_FALSE(dashed_low) << ncjudge::text(tap);
  EXPECT_GE(z, NCMOD.ZCLEAR - 0.001) << "the job ends with the tool down\n" << ncjudge::text(tap);
}

TEST_F(WireRouter, WireJobFromANewJobCutsTheContourAtTheFeed) {
  // A new job starts in rapid mode: the first cut asks for the rate (1.FEED MODE), and the wire
  // then cuts the contour (an arc of a half circle in its quarters) from its start.
  if (!rs274::available()) GTEST_SKIP() << "rs274 (linuxcnc-uspace) is not installed";
  const auto tap = outline_from_new_job("WIRE.CFG",
                                        {line(20, 10, 80, 10), line(80, 10, 80, 50), arc(60, 50, 20, 0, 3.14159265f, 1.0f),
                                         line(40, 50, 20, 50), line(20, 50, 20, 10)},
                                        "");
  {
    std::ofstream f(dir_ / "WIRE.NGC", std::ios::binary);
    for (const auto& l : wire_for_rs274(tap)) f << l << "\n";
  }
  const rs274::Result r = rs274::run(dir_ / "WIRE.NGC");
  ncrules::Limits l;
  l.clearance = 0;  // no Z axis: the moves stay at 0
  l.max_sweep = 90;
  l.tol = 2.5e-4 + 1e-6;
  const std::vector<ncjudge::Piece> want = {
      {20, 10, 80, 10}, {80, 10, 80, 50}, {80, 50, 40, 50, true, 60, 50, 1}, {40, 50, 20, 50}, {20, 50, 20, 10}};
  const auto bad = ncjudge::judge(tap, r, want, {}, l);
  EXPECT_TRUE(bad.empty()) << (bad.empty() ? "" : bad[0]) << "\nin\n" << ncjudge::text(tap);
  // No move in the plane at the rapid rate but the approach to the start.
  int rapids = 0;
  for (const auto& m : r.moves) rapids += m.motion == 0 && std::hypot(m.x1 - m.x0, m.y1 - m.y0) > 0.001;
  EXPECT_EQ(rapids, 1) << ncjudge::text(tap);
}

TEST_F(WireRouter, RouterJobFromANewJobApproachesTheChainAtTheClearance) {
  // A new job is in rapid mode with the tool at the program zero. The chain away from there is
  // reached at the clearance, the tool fed down at its start, the rate asked before the first cut
  // (1.FEED MODE), and the outline cut at the feed: no rapid at depth through the panel.
  if (!rs274::available()) GTEST_SKIP() << "rs274 (linuxcnc-uspace) is not installed";
  // The routing parameters are asked first: kept as they are.
  const auto tap = outline_from_new_job(
      "ROUTER.CFG", {line(20, 10, 80, 10), line(80, 10, 80, 50), line(80, 50, 20, 50), line(20, 50, 20, 10)}, "key esc");
  const rs274::Result r = rs274::run(dir_ / "PART.TAP");
  ncrules::Limits l;
  l.clearance = NCMOD.ZCLEAR;
  const std::vector<ncjudge::Piece> want = {{20, 10, 80, 10}, {80, 10, 80, 50}, {80, 50, 20, 50}, {20, 50, 20, 10}};
  const auto bad = ncjudge::judge(tap, r, want, {}, l);
  EXPECT_TRUE(bad.empty()) << (bad.empty() ? "" : bad[0]) << "\nin\n" << ncjudge::text(tap);
  for (const auto& m : r.moves)
    EXPECT_FALSE(m.motion == 0 && std::min(m.z0, m.z1) < 0 && std::hypot(m.x1 - m.x0, m.y1 - m.y0) > 0.001)
        << "a rapid in the plane below the panel top\n"
        << ncjudge::text(tap);
}
