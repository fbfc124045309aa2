// The wire and routing formats: their first lines set a feed (a controller cuts nothing at feed
// zero), WIRE-CH's closing percent sign stands alone like the other formats', and the routing
// machine lifts the tool over a dashed entity and at the end of the job.
#include "job_fixture.h"

using namespace ncjobs;

namespace {
class WireRouter : public JobTest {};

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
